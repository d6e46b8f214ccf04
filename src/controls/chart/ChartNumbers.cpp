/*
 * Turns label texts and variant values into integers and booleans, with a double as the step
 * between. fitted refuses a number that does not fit the target type, while clamped moves it to
 * the nearest limit for callers that need a number in any case. variantNumber does the reading for
 * the three variant functions.
 */
#include "ChartNumbers.h"

#include "ControlText.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace zdk::chartnum {

namespace {
template <typename T> std::optional<T> fitted(double v) {
    if (!std::isfinite(v))
        return std::nullopt;
    // Rounding comes before the range check: for int16_t, 32767.4 becomes 32767 and fits, while
    // 32767.5 becomes 32768 and is refused.
    const double r = std::nearbyint(v);
    if (r < double(std::numeric_limits<T>::min()) || r > double(std::numeric_limits<T>::max()))
        return std::nullopt;
    return T(r);
}

// The value must not be NaN, which std::clamp would pass on to the cast.
template <typename T> T clamped(double v) {
    const double r = std::nearbyint(v);
    return T(std::clamp(r, double(std::numeric_limits<T>::min()), double(std::numeric_limits<T>::max())));
}

std::optional<double> variantNumber(const QVariant &value) {
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool() ? -1.0 : 0.0; // true counts as -1, as the stored forms write it
    case QMetaType::QString: {
        bool ok = false;
        const double v = value.toString().trimmed().toDouble(&ok);
        return ok ? std::optional<double>(v) : std::nullopt;
    }
    default: {
        bool ok = false;
        const double v = value.toDouble(&ok);
        return ok ? std::optional<double>(v) : std::nullopt;
    }
    }
}
} // namespace

std::optional<int16_t> toInt16(const QString &text) {
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    return ok ? fitted<int16_t>(v) : std::nullopt;
}

int16_t labelInt16(const QString &text) {
    return clamped<int16_t>(leadingNumber(text));
}

int32_t roundedInt32(double value) {
    // Infinities give 0 here, not a range limit, and NaN is stopped before the cast.
    return std::isfinite(value) ? clamped<int32_t>(value) : 0;
}

std::optional<int16_t> variantToInt16(const QVariant &value) {
    const std::optional<double> v = variantNumber(value);
    return v ? fitted<int16_t>(*v) : std::nullopt;
}

std::optional<int32_t> variantToInt32(const QVariant &value) {
    const std::optional<double> v = variantNumber(value);
    return v ? fitted<int32_t>(*v) : std::nullopt;
}

// The two words are tried first because variantNumber cannot read them. Numbers are not rounded,
// so 0.4 counts as true.
std::optional<bool> variantToBool(const QVariant &value) {
    if (value.typeId() == QMetaType::Bool)
        return value.toBool();
    if (value.typeId() == QMetaType::QString) {
        const QString text = value.toString().trimmed();
        if (text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
            return true;
        if (text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
            return false;
    }
    const std::optional<double> v = variantNumber(value);
    return v ? std::optional<bool>(*v != 0.0) : std::nullopt;
}

} // namespace zdk::chartnum
