// Number conversions of the chart: texts of its labels and stored or by-name property values
// to the integer kinds of its properties. Rounding is to the nearest integer, halves to even.
#pragma once

#include <QString>
#include <QVariant>
#include <cstdint>
#include <optional>

namespace zdk::chartnum {

// The whole text as a number ("300", " -50 ", "12.5"); nullopt when it is not a number or
// lies outside the signed 16-bit range once rounded.
std::optional<int16_t> toInt16(const QString &text);
// The number at the start of a label's text (0 when there is none), rounded and kept within
// the signed 16-bit range.
int16_t labelInt16(const QString &text);
// A number rounded and kept within the signed 32-bit range.
int32_t roundedInt32(double value);

// A stored or by-name value: a number, or a text holding one; nullopt when it does not convert
// or does not fit.
std::optional<int16_t> variantToInt16(const QVariant &value);
std::optional<int32_t> variantToInt32(const QVariant &value);
// true / false, a number (non-zero true) or the texts "true" / "false" (any case).
std::optional<bool> variantToBool(const QVariant &value);

} // namespace zdk::chartnum
