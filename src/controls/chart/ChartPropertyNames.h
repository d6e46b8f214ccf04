// Names of the chart's properties, which are also their keys among the stored properties and
// the argument of the change notice: eight scalar properties and three families of 95
// per-channel members, "Pv0Caption" .. "Pv94Caption", "Sv0Caption" .. "Sv94Caption" and
// "Stat0Caption" .. "Stat94Caption" (channel index in decimal, no leading zeros).
//
// The names are built once; handing one out never allocates.
#pragma once

#include <QString>
#include <QStringView>

namespace zdk {

enum class ChartProperty {
    Unknown,
    PvCaption,   // + channel
    SvCaption,   // + channel
    StatCaption, // + channel
    ChartMaxCh,
    Charttime,
    XScaleLong,
    YScaleLow,
    YScaleHigh,
    YScaleDivision,
    XScaleShort,
    XScaleTime,
};

struct ChartPropertyId {
    ChartProperty property = ChartProperty::Unknown;
    int ch = -1; // channel index of a family member, else -1
};

class ChartPropertyNames {
public:
    ChartPropertyNames() = delete;

    // Name of a family member (ch 0..94) or of a scalar property (ch ignored).
    static const QString &name(ChartProperty property, int ch = -1);
    // The property a name stands for; names compare without regard to case. Unknown for
    // anything else, a member number outside 0..94 or with a leading zero included.
    static ChartPropertyId parse(QStringView name);
};

} // namespace zdk
