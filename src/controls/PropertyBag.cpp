/*
 * Converts between a control's typed values and the variants of one map. A reader looks the name
 * up, converts, checks the result and falls back to the caller's default; a writer hands its
 * comparison with the default to put, which stores or removes the entry. Reader and writer of a
 * name must be given the same default, since an omitted value comes back as whatever the reader
 * passes.
 */
#include "PropertyBag.h"

#include <cmath>

namespace zdk {

float PropertyBag::readFloat(const QString &name, float defaultValue) const {
    const auto it = values_.constFind(name);
    if (it == values_.cend())
        return defaultValue;
    bool ok = false;
    const double v = it->toDouble(&ok);
    // Checked before the cast, as a double outside the range of float has no defined conversion.
    if (!ok || !std::isfinite(v) || std::fabs(v) > 3.4e38)
        return defaultValue;
    return float(v);
}

int PropertyBag::readInt(const QString &name, int defaultValue, int lowest, int highest) const {
    const auto it = values_.constFind(name);
    if (it == values_.cend())
        return defaultValue;
    bool ok = false;
    // Read as 64 bits so that 3000000000 fails the range test instead of wrapping into an int.
    const qlonglong v = it->toLongLong(&ok);
    if (!ok || v < lowest || v > highest)
        return defaultValue;
    return int(v);
}

bool PropertyBag::readBool(const QString &name, bool defaultValue) const {
    const auto it = values_.constFind(name);
    if (it == values_.cend())
        return defaultValue;
    if (it->typeId() == QMetaType::Bool)
        return it->toBool();
    // Numbers are tried before words: "1" is settled here, while "true" as text fails the
    // conversion and reaches the comparisons below.
    bool ok = false;
    const qlonglong v = it->toLongLong(&ok); // -1 / 1 true, 0 false
    if (ok)
        return v != 0;
    const QString t = it->toString().trimmed();
    if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return true;
    if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        return false;
    return defaultValue;
}

QString PropertyBag::readText(const QString &name, const QString &defaultValue) const {
    const auto it = values_.constFind(name);
    if (it == values_.cend() || !it->canConvert<QString>())
        return defaultValue;
    return it->toString();
}

QFont PropertyBag::readFont(const QString &name, const QFont &defaultValue) const {
    const auto it = values_.constFind(name);
    if (it == values_.cend())
        return defaultValue;
    if (it->typeId() == QMetaType::QFont)
        return it->value<QFont>();
    QFont f;
    if (!f.fromString(it->toString()))
        return defaultValue;
    return f;
}

// Removing matters when a bag is written again: a value set back to its default would otherwise
// leave its old entry behind.
void PropertyBag::put(const QString &name, const QVariant &value, bool isDefault) {
    if (isDefault)
        values_.remove(name);
    else
        values_.insert(name, value);
}

void PropertyBag::writeFloat(const QString &name, float value, float defaultValue) {
    put(name, QVariant(value), value == defaultValue);
}

void PropertyBag::writeInt(const QString &name, int value, int defaultValue) {
    put(name, QVariant(value), value == defaultValue);
}

void PropertyBag::writeBool(const QString &name, bool value, bool defaultValue) {
    put(name, QVariant(value), value == defaultValue);
}

void PropertyBag::writeText(const QString &name, const QString &value, const QString &defaultValue) {
    put(name, QVariant(value), value == defaultValue);
}

void PropertyBag::writeFont(const QString &name, const QFont &value, const QFont &defaultValue) {
    put(name, QVariant(value.toString()), value == defaultValue);
}

} // namespace zdk
