/*
 * Translates property ids to names and back. The names sit in one table, built at the first call
 * of table() and kept until the program ends, so the references that name hands out stay valid.
 * The table depends on the order of ChartProperty: families and scalars are indexed by enum value
 * minus the first value of their group, so a change to the enum needs the same change in the
 * arrays. For family members parse searches no names but takes suffix, prefix and number apart.
 */
#include "ChartPropertyNames.h"

#include "SharedData.h"

#include <array>

namespace zdk {

namespace {
struct Table {
    std::array<std::array<QString, kChannels>, 3> families;
    std::array<QString, 8> scalars;
    QString none;

    Table() {
        const std::array<const char *, 3> prefixes = {"Pv", "Sv", "Stat"};
        for (int f = 0; f < 3; ++f)
            for (int ch = 0; ch < kChannels; ++ch)
                families[f][ch] = QLatin1String(prefixes[f]) + QString::number(ch) + QLatin1String("Caption");
        // Same order as the enum from ChartMaxCh on: YScaleLow has the value 7, and 7 less
        // kFirstScalar, 4, gives element 3.
        scalars = {QStringLiteral("ChartMaxCh"),  QStringLiteral("Charttime"),
                   QStringLiteral("XScaleLong"),  QStringLiteral("YScaleLow"),
                   QStringLiteral("YScaleHigh"),  QStringLiteral("YScaleDivision"),
                   QStringLiteral("XScaleShort"), QStringLiteral("XScaleTime")};
    }
};

const Table &table() {
    static const Table t;
    return t;
}

constexpr int kFirstScalar = int(ChartProperty::ChartMaxCh);

// Channel number of the middle part of a member name: decimal, 0..94, no leading zero.
int memberNumber(QStringView digits) {
    // With two digits at most, n cannot overflow. "7" gives 7, while "07", "95" and an empty part
    // give -1.
    if (digits.isEmpty() || digits.size() > 2 || (digits.size() == 2 && digits[0] == u'0'))
        return -1;
    int n = 0;
    for (QChar c : digits) {
        if (c < u'0' || c > u'9')
            return -1;
        n = n * 10 + (c.unicode() - u'0');
    }
    return n < kChannels ? n : -1;
}
} // namespace

const QString &ChartPropertyNames::name(ChartProperty property, int ch) {
    const Table &t = table();
    switch (property) {
    case ChartProperty::Unknown:
        return t.none;
    case ChartProperty::PvCaption:
    case ChartProperty::SvCaption:
    case ChartProperty::StatCaption:
        // A channel outside the range gets the empty name instead of a read beyond the row.
        if (ch < 0 || ch >= kChannels)
            return t.none;
        return t.families[int(property) - int(ChartProperty::PvCaption)][ch];
    default:
        return t.scalars[int(property) - kFirstScalar];
    }
}

ChartPropertyId ChartPropertyNames::parse(QStringView name) {
    // The families first: they are what the refresh sets 190 times per poll step. No scalar
    // name ends in "Caption".
    static const QLatin1String suffix("Caption");
    if (!name.endsWith(suffix, Qt::CaseInsensitive)) {
        const Table &t = table();
        for (int i = 0; i < int(t.scalars.size()); ++i)
            if (name.compare(t.scalars[i], Qt::CaseInsensitive) == 0)
                return {ChartProperty(kFirstScalar + i), -1};
        return {};
    }
    const QStringView head = name.chopped(suffix.size());
    struct Prefix {
        QLatin1String text;
        ChartProperty property;
    };
    static const std::array<Prefix, 3> prefixes = {{{QLatin1String("Stat"), ChartProperty::StatCaption},
                                                    {QLatin1String("Pv"), ChartProperty::PvCaption},
                                                    {QLatin1String("Sv"), ChartProperty::SvCaption}}};
    // No prefix begins another, so the first match decides: "sv12caption" leaves the head "sv12",
    // then "12", and gives SvCaption with channel 12.
    for (const Prefix &p : prefixes) {
        if (!head.startsWith(p.text, Qt::CaseInsensitive))
            continue;
        const int ch = memberNumber(head.mid(p.text.size()));
        return ch < 0 ? ChartPropertyId{} : ChartPropertyId{p.property, ch};
    }
    return {};
}

} // namespace zdk
