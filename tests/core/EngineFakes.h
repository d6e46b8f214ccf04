// Test doubles for the engine: a window side that records what the core asks of it, a
// history sink that records the engine's entries, and a scripted instrument line standing in
// for the communication component.
#pragma once

#include "CoreUi.h"
#include "Exchange.h"
#include "SharedData.h"

#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVector>
#include <Velmorcomm.h>
#include <functional>
#include <optional>

namespace zdk::test {

// The window side: every call the engine makes, in order, as a short text.
class FakeUi : public CoreUi {
public:
    QStringList calls;
    QStringList messages;        // postMessage texts
    QString panel[5];            // status-bar panels 1..4
    bool commErrorText = false;  // Text_readmsg2
    bool keyOperationText = false; // Text_readmsg3
    int beeps = 0;
    int refreshes = 0;
    int splashLast = -1, splashMax = -1, splashSteps = 0;
    QMap<int, bool> timeoutChecks;
    QMap<int, QPair<bool, bool>> logChecks; // ch -> (enabled, ticked)
    QString commPort, commSpeed, commNotice;
    QStringList splashTexts; // every line the splash was given, in order
    int commDialogShown = 0;
    bool commDialogShutDown = false; // the operator's answer to the dialog
    bool chartRunning = false;
    QString savename;
    std::function<void()> onCommDialog; // runs while the dialog is "open"
    std::function<void()> onRefresh;

    void postMessage(const QString &text, const QString &) override { messages << text; }
    void beep() override { ++beeps; }
    void setStatusPanel(int p, const QString &text) override {
        if (p >= 1 && p <= 4)
            panel[p] = text;
        calls << QStringLiteral("panel%1:%2").arg(p).arg(text);
    }
    void setCommErrorTextVisible(bool v) override { commErrorText = v; }
    void setKeyOperationTextVisible(bool v) override {
        keyOperationText = v;
        calls << QStringLiteral("keytext:%1").arg(v);
    }
    void setTileCommErrorMark(int tile, bool v, const QString &) override {
        calls << QStringLiteral("tile%1:%2").arg(tile).arg(v);
    }
    void setTimeoutMenuChecked(int no, bool checked) override { timeoutChecks[no] = checked; }
    void SelectDispItem() override {
        ++refreshes;
        if (onRefresh)
            onRefresh();
    }
    void showMainWindow() override { calls << QStringLiteral("showMain"); }
    void setLogCheck(int ch, bool enabled, bool ticked) override { logChecks[ch] = {enabled, ticked}; }
    void setSavenameText(const QString &path) override { savename = path; }
    void Command1_Click(int index) override { calls << QStringLiteral("Command1_Click:%1").arg(index); }
    void setChartMaxCh(int) override {}
    void chartAutoRun() override { calls << QStringLiteral("chartAutoRun"); }
    bool chartWasRunning() override { return chartRunning; }
    QString LogFile_name() override { return QStringLiteral("/data/Logging/default.csv"); }
    void splashProgress(int value, int maximum) override {
        splashLast = value;
        splashMax = maximum;
        ++splashSteps;
    }
    void splashClose() override { calls << QStringLiteral("splashClose"); }
    void splashStatus(const QString &text) override { splashTexts << text; }
    void commDialogSetNotice(const QString &text) override { commNotice = text; }
    void commDialogSetPort(const QString &port) override { commPort = port; }
    void commDialogSetSpeed(const QString &speed) override { commSpeed = speed; }
    bool commDialogExec() override {
        ++commDialogShown;
        if (onCommDialog)
            onCommDialog();
        return !commDialogShutDown;
    }
};

// The engine's history entries ("NAK", "CHKSUM", "" begin/end of a communication error).
class RecordingHistory : public HistorySink {
public:
    struct Entry {
        QString kind;
        int ch;
        int state;
    };
    QVector<Entry> entries;
    QVector<int> alarmChecks;
    std::function<void(int)> alarmChk; // optional: the real alarm check

    void AlarmChk(int ch) override {
        alarmChecks << ch;
        if (alarmChk)
            alarmChk(ch);
    }
    void History_Write(const QString &kind, int ch, int state) override { entries.push_back({kind, ch, state}); }
    int count(const QString &kind, int ch = -1) const {
        int n = 0;
        for (const Entry &e : entries)
            if (e.kind == kind && (ch < 0 || e.ch == ch))
                ++n;
        return n;
    }
};

// A scripted line: connected channels answer from a value table; per-channel replies can be
// forced. Replies are shaped like the component's: kind, address, status, then the data.
class FakeLine : public velmor::Velmorcomm {
public:
    struct Call {
        int ch;
        QChar command;
        QString code, data;
        int mode;
        QString text() const { return QStringLiteral("%1%2%3%4").arg(ch).arg(command).arg(code).arg(data); }
    };
    QVector<Call> calls;
    QStringList ops; // every other operation in order
    QSet<int> connected;
    QMap<QPair<int, QString>, int16_t> values; // (channel, code) -> value
    // A reply of the script replaces the table's answer.
    std::function<std::optional<QString>(const Call &)> script;
    std::function<void(const Call &)> onTransact;
    // What the last PortOpen reports.
    velmor::PortFault openFault = velmor::PortFault::None;
    QString openFaultText;
    bool lastSpoiled = false;

    static QString ack(int ch, const QString &data = {}) {
        return QString(QChar(velmor::kReplyPositive)) + QChar(0x20 + ch) + QLatin1Char('0') + data;
    }
    static QString nak(int ch, char status = '1') {
        return QString(QChar(velmor::kReplyNegative)) + QChar(0x20 + ch) + QLatin1Char(status);
    }
    static QString checksum(int ch) { return QString(QChar(velmor::kReplyChecksum)) + QChar(0x20 + ch); }
    // A script's reply garbled or cut on the line: Transact returns "" and ReplySpoiled() is
    // true, as the component does.
    static QString spoiled() { return QStringLiteral("<spoiled>"); }

    QString Transact(QString &address, QString &, QString &command, QString &code, QString &data,
                     int16_t mode) override {
        const Call c{address.at(0).unicode() - 0x20, command.at(0), code, data, mode};
        calls << c;
        lastSpoiled = false;
        if (onTransact)
            onTransact(c);
        if (script)
            if (std::optional<QString> r = script(c)) {
                lastSpoiled = *r == spoiled();
                return lastSpoiled ? QString() : *r;
            }
        if (!connected.contains(c.ch))
            return {};
        if (c.command == QLatin1Char('P') || c.command == QLatin1Char('q')) {
            if (c.code != QLatin1String("0000") && c.code != QLatin1String("0070"))
                parseHex4(c.data, values[{c.ch, c.code}]);
            return ack(c.ch);
        }
        return ack(c.ch, hex4(values.value({c.ch, c.code}, 0)));
    }
    bool ReplySpoiled() const override { return lastSpoiled; }
    QString ReplyData(const QString &reply, int) override {
        return reply.startsWith(QChar(velmor::kReplyPositive)) ? reply.mid(3, 4) : QString();
    }
    void PrepareRead1() override { ops << QStringLiteral("PrepareRead1"); }
    void PrepareRead2() override { ops << QStringLiteral("PrepareRead2"); }
    void PortClose() override { ops << QStringLiteral("PortClose"); }
    void SetTimeout(int ms) override { ops << QStringLiteral("SetTimeout:%1").arg(ms); }
    void SetSpeed(const QString &s) override { ops << QStringLiteral("SetSpeed:") + s; }
    void PortOpen() override { ops << QStringLiteral("PortOpen"); }
    void SetPort(const QString &p) override { ops << QStringLiteral("SetPort:") + p; }
    void EnableFlag(bool) override { ops << QStringLiteral("EnableFlag"); }
    velmor::PortFault OpenFault() const override { return openFault; }
    QString OpenFaultText() const override { return openFaultText; }

    void set(int ch, int item, int16_t v) { values[{ch, QString::fromLatin1(kParaCodeTable[item])}] = v; }
    int16_t get(int ch, int item) const { return values.value({ch, QString::fromLatin1(kParaCodeTable[item])}, 0); }
    int countCalls(const std::function<bool(const Call &)> &pred) const {
        int n = 0;
        for (const Call &c : calls)
            n += pred(c) ? 1 : 0;
        return n;
    }
};

} // namespace zdk::test
