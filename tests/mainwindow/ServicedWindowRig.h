// A main window on tables and a settings file of the test's own, English texts (or the
// language given, which stays chosen for the windows the test opens afterwards), every channel
// connected and answering, the engine polling (the mailbox free), and a scripted prompt that
// answers message boxes and counts beeps. Modal dialogs are answered by a ModalWatch.
#pragma once

#include "ChannelNames.h"
#include "Engine.h"
#include "MainDisp.h"
#include "ScriptedPrompt.h"
#include "SettingsStore.h"
#include "SharedData.h"
#include "StringTable.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <functional>
#include <memory>

namespace zdk::test {

struct Rig {
    QTemporaryDir dir;
    ScriptedPrompt prompt;
    SharedTables t;
    std::unique_ptr<SettingsStore> store;
    std::unique_ptr<MainDisp> w;
    std::unique_ptr<ChannelNames> names;

    // withServices: the channel-name reader and a series wait are attached, as main() does.
    explicit Rig(bool withServices = true, Language lang = Language::English) {
        setLanguage(lang);
        // The program folder (logging files) lies in the test's own folder.
        qputenv("XDG_DATA_HOME", dir.filePath(QStringLiteral("data")).toUtf8());
        store = std::make_unique<SettingsStore>(dir.filePath(QStringLiteral("settings.ini")));
        w = std::make_unique<MainDisp>(t, *store);
        if (withServices) {
            names = std::make_unique<ChannelNames>(*store, *w);
            w->attachChannelNames(*names);
            w->setSeriesWait([](int, auto &post) {
                post();
                return ReqWait::Done;
            });
            names->CHname_read();
        }
        t.Comm_state = 1; // polling: the mailbox is free
        for (int ch = 0; ch < kChannels; ++ch) {
            t.Para_data[ch][ItemSVHL] = 1000;
            t.Para_data[ch][ItemSVLL] = 0;
            t.Para_data[ch][ItemP] = 30;
        }
        prompt.clear();
    }
};

// Answers the modal dialogs that open while it lives: each showing of a dialog run modally
// is handed to the next answer in turn (a showing without an answer is rejected), and its
// object name recorded.
class ModalWatch : public QObject {
public:
    using Answer = std::function<void(QDialog *)>;
    explicit ModalWatch(QList<Answer> answers = {}) : answers(std::move(answers)) {
        qApp->installEventFilter(this);
    }
    ~ModalWatch() override { qApp->removeEventFilter(this); }
    QStringList opened;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        auto *d = qobject_cast<QDialog *>(watched);
        if (event->type() == QEvent::Show && d && d->testAttribute(Qt::WA_ShowModal)) {
            opened << d->objectName();
            Answer answer =
                answers.isEmpty() ? Answer([](QDialog *dialog) { dialog->reject(); }) : answers.takeFirst();
            QPointer<QDialog> target(d);
            QTimer::singleShot(0, d, [target, answer] {
                if (target)
                    answer(target);
                // An answer that failed half-way must not leave the test waiting on the dialog.
                if (target && target->isVisible())
                    target->reject();
            });
        }
        return false;
    }

private:
    QList<Answer> answers;
};

// The longest time between two ticks of a timer of the window's thread (where the poll engine
// ticks), from its making until asked.
class TickGaps : public QObject {
public:
    TickGaps() {
        clock.start();
        connect(&timer, &QTimer::timeout, this, [this] {
            biggest = std::max(biggest, clock.elapsed() - last);
            last = clock.elapsed();
        });
        timer.start(50);
    }
    qint64 biggestMs() const { return std::max(biggest, clock.elapsed() - last); }

private:
    QTimer timer;
    QElapsedTimer clock;
    qint64 last = 0;
    qint64 biggest = 0;
};

} // namespace zdk::test
