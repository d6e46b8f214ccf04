// The trend chart's stored properties: 293 keys, each the name of its property, in one order
// for load and save: Pv0Caption..Pv94Caption, ChartMaxCh, Charttime, XScaleLong, YScaleLow,
// YScaleHigh, XScaleShort, XScaleTime, YScaleDivision, Sv0Caption..Sv94Caption,
// Stat0Caption..Stat94Caption.
#include "Velmor_ChartCtl.h"

#include "ChartNumbers.h"
#include "ChartPropertyNames.h"
#include "ChartScalePanel.h"
#include "PropertyBag.h"

#include <QLabel>
#include <QRadioButton>

namespace zdk {

namespace {
// Stands for an absent Pv or Sv caption on load, goes beside the value on save, and fills both
// caption arrays in UserControl_InitProperties, so the three agree on what an unset caption is.
const QString kZero = QStringLiteral("0");
const QString kDefaultYLow = QStringLiteral("0");
const QString kDefaultYHigh = QStringLiteral("400");
const QString kDefaultPeriod = QStringLiteral("5");
const QString kDefaultDivisions = QStringLiteral("4");

// ch stays -1 for a property that exists once; the three caption families pass a channel from 0 to
// kChannels - 1. Callers bind the result by reference, so the name has to outlive the call.
const QString &key(ChartProperty property, int ch = -1) {
    return ChartPropertyNames::name(property, ch);
}

// A stored value read with its default, converted to the key's kind; nullopt when the stored
// value does not convert (the load stops there).
class StoredReader {
public:
    explicit StoredReader(const PropertyBag &bag) : values(bag.values()) {}

    // There are three outcomes: an absent key gives the default, a value with a text form gives
    // that text, and anything else gives nullopt, which makes the load stop at this key.
    std::optional<QString> text(const QString &name, const QString &defaultValue) const {
        const auto it = values.constFind(name);
        if (it == values.cend())
            return defaultValue;
        const int type = it->typeId();
        // Lists and maps are refused by type before canConvert is asked, because Qt reports a
        // QStringList as convertible to QString although only a list of one item yields its text.
        if (type == QMetaType::QStringList || type == QMetaType::QVariantList ||
            type == QMetaType::QVariantMap || !it->canConvert<QString>())
            return std::nullopt;
        return it->toString();
    }
    // The default is returned without any conversion. A value that is present goes through
    // chartnum, and a nullopt from there is passed on; int32 and boolean work the same way.
    std::optional<int16_t> int16(const QString &name, int16_t defaultValue) const {
        const auto it = values.constFind(name);
        return it == values.cend() ? std::optional<int16_t>(defaultValue) : chartnum::variantToInt16(*it);
    }
    std::optional<int32_t> int32(const QString &name, int32_t defaultValue) const {
        const auto it = values.constFind(name);
        return it == values.cend() ? std::optional<int32_t>(defaultValue) : chartnum::variantToInt32(*it);
    }
    std::optional<bool> boolean(const QString &name, bool defaultValue) const {
        const auto it = values.constFind(name);
        return it == values.cend() ? std::optional<bool>(defaultValue) : chartnum::variantToBool(*it);
    }

private:
    // A reference into the bag, not a copy: the bag must outlive the reader.
    const QVariantMap &values;
};
} // namespace

// Resets the members only. The scale settings live in the widgets of the scale panel and are left
// as they are here.
void Velmor_ChartCtl::UserControl_InitProperties() {
    pvText_.fill(kZero);
    maxCh_ = 0;
    chartTime_ = 0;
    svText_.fill(kZero);
    statValue_.fill(0);
}

// Returns an empty string when every key was read, otherwise the name of the first key that did
// not convert. Nothing is rolled back: if Charttime fails, the Pv captions and maxCh_ already hold
// the loaded values, while the keys after it keep their former state.
QString Velmor_ChartCtl::UserControl_ReadProperties(const PropertyBag &bag) {
    applyCaptions();
    const StoredReader in(bag);
    ChartScalePanel &s = *scale_;

    for (int ch = 0; ch < kChannels; ++ch) {
        const QString &name = key(ChartProperty::PvCaption, ch);
        const std::optional<QString> v = in.text(name, kZero);
        if (!v)
            return name;
        pvText_[ch] = *v;
    }
    if (const auto v = in.int16(key(ChartProperty::ChartMaxCh), 0))
        maxCh_ = *v;
    else
        return key(ChartProperty::ChartMaxCh);
    if (const auto v = in.int32(key(ChartProperty::Charttime), 0))
        chartTime_ = *v;
    else
        return key(ChartProperty::Charttime);
    if (const auto v = in.boolean(key(ChartProperty::XScaleLong), true))
        s.optLong->setChecked(*v);
    else
        return key(ChartProperty::XScaleLong);

    struct LabelKey {
        ChartProperty property;
        QLabel *label;
        const QString &defaultValue;
    };
    // Sets the label and returns true, or leaves the label untouched and returns false; the caller
    // then names the key. The text is not checked for being a number, so a stored "abc" is shown
    // as it is.
    const auto readLabel = [&](const LabelKey &k) {
        const std::optional<QString> v = in.text(key(k.property), k.defaultValue);
        if (v)
            k.label->setText(*v);
        return bool(v);
    };
    if (!readLabel({ChartProperty::YScaleLow, s.lblSL, kDefaultYLow}))
        return key(ChartProperty::YScaleLow);
    if (!readLabel({ChartProperty::YScaleHigh, s.lblSH, kDefaultYHigh}))
        return key(ChartProperty::YScaleHigh);
    // Read after XScaleLong. Where the two radio buttons exclude each other, a bag holding true
    // for both therefore ends with optShort checked.
    if (const auto v = in.boolean(key(ChartProperty::XScaleShort), false))
        s.optShort->setChecked(*v);
    else
        return key(ChartProperty::XScaleShort);
    if (!readLabel({ChartProperty::XScaleTime, s.lblChartitv, kDefaultPeriod}))
        return key(ChartProperty::XScaleTime);
    if (!readLabel({ChartProperty::YScaleDivision, s.Lbl_Y, kDefaultDivisions}))
        return key(ChartProperty::YScaleDivision);

    for (int ch = 0; ch < kChannels; ++ch) {
        const QString &name = key(ChartProperty::SvCaption, ch);
        const std::optional<QString> v = in.text(name, kZero);
        if (!v)
            return name;
        svText_[ch] = *v;
    }
    for (int ch = 0; ch < kChannels; ++ch) {
        const QString &name = key(ChartProperty::StatCaption, ch);
        const std::optional<int16_t> v = in.int16(name, 0);
        if (!v)
            return name;
        statValue_[ch] = *v;
    }
    return {};
}

// Mirrors UserControl_ReadProperties: a key added or a default changed in one must be changed in
// the other, or a saved chart loads differently. The scale settings are taken from the widgets
// themselves, as they have no member of their own here.
void Velmor_ChartCtl::UserControl_WriteProperties(PropertyBag &bag) const {
    const ChartScalePanel &s = *scale_;
    for (int ch = 0; ch < kChannels; ++ch)
        bag.writeText(key(ChartProperty::PvCaption, ch), pvText_[ch], kZero);
    bag.writeInt(key(ChartProperty::ChartMaxCh), maxCh_, 0);
    bag.writeInt(key(ChartProperty::Charttime), chartTime_, 0);
    bag.writeBool(key(ChartProperty::XScaleLong), s.optLong->isChecked(), true);
    bag.writeText(key(ChartProperty::YScaleLow), s.lblSL->text(), kDefaultYLow);
    bag.writeText(key(ChartProperty::YScaleHigh), s.lblSH->text(), kDefaultYHigh);
    bag.writeBool(key(ChartProperty::XScaleShort), s.optShort->isChecked(), false);
    bag.writeText(key(ChartProperty::XScaleTime), s.lblChartitv->text(), kDefaultPeriod);
    bag.writeText(key(ChartProperty::YScaleDivision), s.Lbl_Y->text(), kDefaultDivisions);
    for (int ch = 0; ch < kChannels; ++ch)
        bag.writeText(key(ChartProperty::SvCaption, ch), svText_[ch], kZero);
    for (int ch = 0; ch < kChannels; ++ch)
        bag.writeInt(key(ChartProperty::StatCaption, ch), statValue_[ch], 0);
}

} // namespace zdk
