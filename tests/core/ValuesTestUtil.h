// Helpers shared by the value-text and input-range tests.
#pragma once

#include "CoreUi.h"
#include "SharedData.h"
#include "StringTable.h"

#include <QString>
#include <QStringList>
#include <QtTest>

namespace zdk::test {

// The input types as the instrument documentation lists them, written out independently of
// the product's own table. sensorId 565: the sensor name comes from the string table.
struct ExpectedType {
    int low, high;
    const char *range;
    int unitId;
    const char *sensor;
    int sensorId;
};

inline const ExpectedType kStandard[18] = {
    {0, 1370, "0 to 1370 ", 215, " K", 0},          {0, 1000, "0 to 1000 ", 215, " J", 0},
    {0, 1390, "0 to 1390 ", 215, "", 565},          {0, 1300, "0 to 1300 ", 215, " N", 0},
    {0, 800, "0 to 800 ", 215, " E", 0},            {-1999, 8500, "-199.9 to 850.0 ", 215, " Pt100", 0},
    {-1999, 5000, "-199.9 to 500.0 ", 215, " JPt100", 0}, {-200, 850, "-200 to 850 ", 215, " Pt100", 0},
    {-200, 500, "-200 to 500 ", 215, " JPt100", 0}, {0, 2500, "0 to 2500 ", 216, " K", 0},
    {0, 1800, "0 to 1800 ", 216, " J", 0},          {0, 2500, "0 to 2500 ", 216, "", 565},
    {0, 2300, "0 to 2300 ", 216, " N", 0},          {0, 1500, "0 to 1500 ", 216, " E", 0},
    {-1999, 9999, "-199.9 to 999.9 ", 216, " Pt100", 0}, {-1999, 9000, "-199.9 to 900.0 ", 216, " JPt100", 0},
    {-300, 1500, "-300 to 1500 ", 216, " Pt100", 0}, {-300, 900, "-300 to 900 ", 216, " JPt100", 0},
};
inline const ExpectedType kRestricted[4] = {
    {0, 400, "0 to 400 ", 215, " K", 0},
    {0, 4000, "0.0 to 400.0 ", 215, " K", 0},
    {0, 750, "0 to 750 ", 216, " K", 0},
    {0, 7500, "0.0 to 750.0 ", 216, " K", 0},
};

inline int typeCount(bool restricted) { return restricted ? 4 : 18; }
inline const ExpectedType *expectedType(bool restricted, int type) {
    if (type < 0 || type >= typeCount(restricted))
        return nullptr;
    return restricted ? &kRestricted[type] : &kStandard[type];
}
inline bool expectTenths(bool restricted, int type) {
    return restricted ? (type == 1 || type == 3) : (type == 5 || type == 6 || type == 14 || type == 15);
}
// Range text as shown: range, unit text and sensor; empty for an unknown type.
inline QString expectedRangeText(bool restricted, int type) {
    const ExpectedType *e = expectedType(restricted, type);
    if (!e)
        return {};
    const QString sensor = e->sensorId ? QLatin1Char(' ') + LoadResString(e->sensorId) : QString::fromLatin1(e->sensor);
    return QString::fromLatin1(e->range) + LoadResString(e->unitId) + sensor;
}

// Input types worth trying on a model: every known one, the first unknown ones on both sides
// and the 16-bit extremes.
inline QList<int> typesToTry(bool restricted) {
    QList<int> types;
    for (int type = -1; type <= typeCount(restricted); ++type)
        types << type;
    if (restricted)
        types << 5 << 17;
    types << -32768 << 32767;
    return types;
}

inline const char *modelName(bool restricted) { return restricted ? "restricted" : "standard"; }

// Test rows: every model with every input type worth trying (columns restricted, type).
inline void addModelTypeRows() {
    QTest::addColumn<bool>("restricted");
    QTest::addColumn<int>("type");
    for (bool restricted : {false, true})
        for (int type : typesToTry(restricted))
            QTest::addRow("%s type %d", modelName(restricted), type) << restricted << type;
}
// The same crossed with the items firstItem..lastItem (columns restricted, type, item).
inline void addModelTypeItemRows(int firstItem, int lastItem) {
    QTest::addColumn<bool>("restricted");
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("item");
    for (bool restricted : {false, true})
        for (int type : typesToTry(restricted))
            for (int item = firstItem; item <= lastItem; ++item)
                QTest::addRow("%s type %d item %d", modelName(restricted), type, item) << restricted << type << item;
}

// Puts a channel on a model and an input type.
inline void setInput(SharedTables &t, int ch, bool restricted, int type) {
    t.Model_data[ch] = restricted ? ModelRestricted : 0;
    t.Para_data[ch][ItemInput] = static_cast<int16_t>(type);
}

// True when the English string table is present; literal English checks skip otherwise.
inline bool englishTablePresent() {
    setLanguage(Language::English);
    return !LoadResString(101).isEmpty();
}

// Records what the core writes into the numeric-entry dialogs' labels.
class FakeUi : public CoreUi {
public:
    QStringList currentValues, ranges;
    void entrySetCurrentValue(const QString &text) override { currentValues << text; }
    void entrySetRange(const QString &text) override { ranges << text; }
};

} // namespace zdk::test
