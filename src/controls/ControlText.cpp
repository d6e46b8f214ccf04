/*
 * Converts between label texts and numbers for the controls. Neither direction reports an error: a
 * text without a number and a value that is not finite both count as 0. The formatters write a
 * decimal point and no exponent whatever the locale, so leadingNumber() can read their texts back.
 */
#include "ControlText.h"

#include <cmath>

namespace zdk {

// Text after the number is ignored: "12.5 C" gives 12.5, ".5" gives 0.5, "-" gives 0.
double leadingNumber(const QString &text) {
    int i = 0;
    const int n = text.size();
    while (i < n && (text[i] == QLatin1Char(' ') || text[i] == QLatin1Char('\t')))
        ++i;
    const int start = i;
    if (i < n && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-')))
        ++i;
    int digits = 0;
    // isDigit() also accepts digits of other scripts; the bound keeps to ASCII.
    while (i < n && text[i].isDigit() && text[i].unicode() < 128) {
        ++i;
        ++digits;
    }
    if (i < n && text[i] == QLatin1Char('.')) {
        ++i;
        while (i < n && text[i].isDigit() && text[i].unicode() < 128) {
            ++i;
            ++digits;
        }
    }
    if (digits == 0)
        return 0.0;
    int end = i;
    // Exponent, taken only when it is complete ("1e5", not "1e").
    if (i < n && (text[i] == QLatin1Char('e') || text[i] == QLatin1Char('E'))) {
        int j = i + 1;
        if (j < n && (text[j] == QLatin1Char('+') || text[j] == QLatin1Char('-')))
            ++j;
        const int expStart = j;
        while (j < n && text[j].isDigit() && text[j].unicode() < 128)
            ++j;
        if (j > expStart)
            end = j;
    }
    bool ok = false;
    const double v = QStringView(text).mid(start, end - start).toDouble(&ok);
    return ok && std::isfinite(v) ? v : 0.0;
}

QString fixedText(double value, int decimals) {
    if (!std::isfinite(value))
        value = 0.0;
    QString s = QString::number(value, 'f', decimals);
    // Drops the sign of a rounded zero: -0.04 with one decimal becomes "0.0", while -0.06 stays
    // "-0.1".
    if (s.startsWith(QLatin1Char('-'))) {
        bool allZero = true;
        for (int i = 1; i < s.size() && allZero; ++i)
            allZero = s[i] == QLatin1Char('0') || s[i] == QLatin1Char('.');
        if (allZero)
            s.remove(0, 1);
    }
    return s;
}

QString floatText(float value) {
    if (!std::isfinite(value) || value == 0.0f)
        return QStringLiteral("0");
    // Seven significant digits: what a single-precision value carries.
    QString s = QString::number(double(value), 'g', 7);
    // 12345678 first comes out as "1.234568e+07" and is rewritten as "12345678".
    if (s.contains(QLatin1Char('e'))) // very large or very small: written out in full
        s = QString::number(double(value), 'f', std::fabs(value) >= 1.0f ? 0 : 10);
    return s;
}

} // namespace zdk
