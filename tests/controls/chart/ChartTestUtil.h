// Helpers of the chart tests: a private program folder for the chart settings files and byte
// level access to them.
#pragma once

#include "ChartFiles.h"
#include "ChartRecords.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

namespace zdk::test {

inline QByteArray fileBytes(const QString &path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

inline void writeBytes(const QString &path, const QByteArray &bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(bytes), bytes.size());
}

// The raw 4 bytes of record n.
inline QByteArray recordBytes(const QByteArray &file, int record) {
    return file.mid((record - 1) * 4, 4);
}

// Value of record n read the way the file format defines it (32-bit for 1..99, 16-bit after).
inline int recordValue(const QByteArray &file, int record) {
    const QByteArray b = recordBytes(file, record);
    if (b.size() != 4)
        return INT_MIN;
    return record <= 99 ? int(qFromLittleEndian<qint32>(b.constData()))
                        : int(qFromLittleEndian<qint16>(b.constData()));
}

// A folder of its own for the chart settings files.
struct ChartFolder {
    QTemporaryDir dir;
    ChartFiles files{dir.path()};
    QString path(ChartTrace kind) const { return files.path(kind); }
    QByteArray bytes(ChartTrace kind) const { return fileBytes(path(kind)); }
    int record(ChartTrace kind, int n) const { return recordValue(bytes(kind), n); }
};

} // namespace zdk::test

#include "ChartCanvas.h"
#include "ScriptedPrompt.h"
#include "SharedData.h"
#include "StringTable.h"
#include "Velmor_ChartCtl.h"

#include <QEvent>
#include <QPaintEvent>
#include <QSignalSpy>
#include <memory>

namespace zdk::test {

// A chart on its own, with its own shared tables, settings folder and scripted prompts.
struct ChartRig {
    SharedTables t;
    ChartFolder folder;
    ScriptedPrompt prompt;
    std::unique_ptr<Velmor_ChartCtl> chart;

    explicit ChartRig(bool init = true) {
        setLanguage(Language::English);
        chart = std::make_unique<Velmor_ChartCtl>(t);
        chart->setSettingsFolder(folder.dir.path());
        chart->resize(1000, 600);
        chart->show(); // lays the chart out: the canvas gets its real size
        if (!QTest::qWaitForWindowExposed(chart.get()))
            qWarning("chart not exposed: pixel checks will fail");
        if (init)
            chart->system_init();
    }
    int record(ChartTrace kind, int n) const { return folder.record(kind, n); }
    // Selects exactly the given traces (and writes them, as "Selection completed" does).
    void selectOnly(std::initializer_list<std::pair<ChartTrace, int>> traces) {
        ChartRecordImage image;
        for (ChartTrace kind : {ChartTrace::Pv, ChartTrace::Sv}) {
            folder.files.readAll(kind, image);
            for (int ch = 0; ch < kChannels; ++ch)
                image[chartrec::kSelectFirst + ch - 1] = 0;
            for (const auto &tr : traces)
                if (tr.first == kind)
                    image[chartrec::kSelectFirst + tr.second - 1] = 1;
            folder.files.writeAll(kind, image);
        }
        chart->color_set();
    }
    ChartCanvas &canvas() const { return *chart->picCanbus(); }
    // Colour of the canvas at a canvas position, as the screen shows it.
    QColor shown(double x, double y) const {
        return canvas().grab().toImage().pixelColor(canvas().widgetPixel(x, y));
    }
};

// Collects the areas a widget repaints.
class PaintRects : public QObject {
public:
    explicit PaintRects(QWidget *w) { w->installEventFilter(this); }
    QRegion region;
    int count = 0;

protected:
    bool eventFilter(QObject *, QEvent *e) override {
        if (e->type() == QEvent::Paint) {
            region += static_cast<QPaintEvent *>(e)->rect();
            ++count;
        }
        return false;
    }
};

} // namespace zdk::test
