// Number texts of the display controls: the labels of a gauge hold its numbers as text, and
// reading such a number back takes the number at the start of the text.
#pragma once

#include <QString>

namespace zdk {

// The number at the start of the text: leading blanks, an optional sign, digits with an
// optional decimal point and an optional exponent. A text without a leading number gives 0
// ("12.5 deg" -> 12.5, "----" -> 0, "" -> 0).
double leadingNumber(const QString &text);

// The value with a fixed number of decimals, '.' as the decimal mark, no digit grouping and
// at least one integer digit ("0" -> "12", "0.0" -> "12.3", "0.00" -> "-0.50"). A value that
// rounds to zero shows without a minus sign.
QString fixedText(double value, int decimals);

// A single-precision value as plain decimal text: integral values without decimals ("100"),
// others with as many decimals as single precision carries ("12.5", "-0.1").
QString floatText(float value);

} // namespace zdk
