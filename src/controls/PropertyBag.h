// The stored state of one control placed on a host window: named values the control writes
// when the host saves its layout and reads back when the host creates it again.
//
// Every value is read with a default, returned when the name is absent or the stored value
// does not fit the type (a corrupt or hand-edited store never breaks a control). Every value
// is written with its default; a value equal to its default is not stored, so a bag holds
// only what differs from a fresh control. The host keeps the bag as a QVariantMap (values())
// and stores it as it likes.
#pragma once

#include <QFont>
#include <QString>
#include <QVariant>
#include <QVariantMap>

namespace zdk {

class PropertyBag {
public:
    PropertyBag() = default;
    explicit PropertyBag(const QVariantMap &values) : values_(values) {}

    const QVariantMap &values() const { return values_; }
    bool contains(const QString &name) const { return values_.contains(name); }
    bool isEmpty() const { return values_.isEmpty(); }

    float readFloat(const QString &name, float defaultValue) const;
    // An integer outside lowest..highest reads as the default.
    int readInt(const QString &name, int defaultValue, int lowest, int highest) const;
    bool readBool(const QString &name, bool defaultValue) const;
    QString readText(const QString &name, const QString &defaultValue) const;
    QFont readFont(const QString &name, const QFont &defaultValue) const;

    void writeFloat(const QString &name, float value, float defaultValue);
    void writeInt(const QString &name, int value, int defaultValue);
    void writeBool(const QString &name, bool value, bool defaultValue);
    void writeText(const QString &name, const QString &value, const QString &defaultValue);
    // Stored as the font's description text (QFont::toString()).
    void writeFont(const QString &name, const QFont &value, const QFont &defaultValue);

private:
    void put(const QString &name, const QVariant &value, bool isDefault);
    QVariantMap values_;
};

} // namespace zdk
