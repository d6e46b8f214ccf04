/*
 * Checks the Prompt functions through which dialogs show messages, file and colour choices and
 * beeps. Most tests create a local ScriptedPrompt, which becomes the current handler: it answers
 * from queues filled beforehand and records each query, so a test queues answers, calls Prompt,
 * then compares the result and the record. Its scope matters, since the handler in force before it
 * is expected back when it is destroyed. The last test runs with no handler and drives a real
 * QMessageBox from a timer.
 */
#include "Prompt.h"
#include "ScriptedPrompt.h"
#include "StringTable.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QTimer>
#include <QtTest>

using namespace zdk;

class TstPrompt : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { setLanguage(Language::English); }

    void messageWithoutTitleShowsApplicationTitle() {
        ScriptedPrompt prompt;
        QCOMPARE(Prompt::message(nullptr, QStringLiteral("text")), MsgResult::Ok);
        QCOMPARE(prompt.messages.size(), 1);
        // The program's title, not the main window's caption (text 1), in both languages.
        QCOMPARE(prompt.messages[0].title, QStringLiteral("QRA-ZDK07T_R100"));
        // The language is shared by the whole process, so it goes back to English before the tests
        // that follow.
        setLanguage(Language::Japanese);
        QCOMPARE(Prompt::applicationTitle(), QStringLiteral("QRA-ZDK07T_R100"));
        setLanguage(Language::English);
        QCOMPARE(prompt.messages[0].text, QStringLiteral("text"));
    }

    void messageKeepsItsOwnTitleButtonsAndIcon() {
        ScriptedPrompt prompt;
        // One queued answer serves one message: No goes to the first call, and the second call
        // below finds the queue empty.
        prompt.messageAnswers << MsgResult::No;
        QCOMPARE(Prompt::message(nullptr, QStringLiteral("q"), QStringLiteral("t"), MsgButtons::YesNo,
                                 MsgIcon::Warning),
                 MsgResult::No);
        const MessageQuery &m = prompt.messages.at(0);
        QCOMPARE(m.title, QStringLiteral("t"));
        QCOMPARE(m.buttons, MsgButtons::YesNo);
        QCOMPARE(m.icon, MsgIcon::Warning);
        // Without a scripted answer the first button answers.
        QCOMPARE(Prompt::message(nullptr, QStringLiteral("q"), {}, MsgButtons::YesNo), MsgResult::Yes);
    }

    void refusalIsOkOnlyWithoutIcon() {
        ScriptedPrompt prompt;
        Prompt::refusal(nullptr, QStringLiteral("no"));
        const MessageQuery &m = prompt.messages.at(0);
        QCOMPARE(m.buttons, MsgButtons::Ok);
        QCOMPARE(m.icon, MsgIcon::None);
        QCOMPARE(m.title, Prompt::applicationTitle());
    }

    // Opening and saving draw on the same answer queue: the open call uses up the single path, so
    // the save call gets the empty string that means cancelled.
    void fileAndColourDialogs() {
        ScriptedPrompt prompt;
        FileQuery q;
        q.directory = QStringLiteral("/tmp");
        q.defaultSuffix = QStringLiteral("txt");
        q.mode = FileQuery::Mode::Save; // the mode is set by the call, not the query
        prompt.fileAnswers << QStringLiteral("/tmp/a.txt");
        QCOMPARE(Prompt::openFile(nullptr, q), QStringLiteral("/tmp/a.txt"));
        QCOMPARE(Prompt::saveFile(nullptr, q), QString()); // no answer left: cancelled
        QCOMPARE(prompt.files.size(), 2);
        QCOMPARE(prompt.files[0].mode, FileQuery::Mode::Open);
        QCOMPARE(prompt.files[1].mode, FileQuery::Mode::Save);
        QCOMPARE(prompt.files[0].defaultSuffix, QStringLiteral("txt"));

        prompt.colorAnswers << QColor(Qt::blue);
        // The optional keeps a cancelled choice (nullopt) apart from a chosen colour.
        QCOMPARE(Prompt::color(nullptr, Qt::red), std::optional<QColor>(QColor(Qt::blue)));
        QCOMPARE(Prompt::color(nullptr, Qt::red), std::nullopt);
        QCOMPARE(prompt.colors[0].initial, QColor(Qt::red));
    }

    void eventsInOrder() {
        ScriptedPrompt prompt;
        Prompt::beep();
        Prompt::refusal(nullptr, QStringLiteral("x"));
        Prompt::beep();
        // The counters alone could not show that the message came between the two beeps; the
        // shared event list does.
        QCOMPARE(prompt.events, QStringList({"beep", "message", "beep"}));
        QCOMPARE(prompt.beeps, 2);
        prompt.clear();
        QVERIFY(prompt.events.isEmpty());
    }

    void handlersNestAndRestore() {
        // Holds only if no earlier test left a handler behind, which is why each ScriptedPrompt is
        // a local.
        QCOMPARE(Prompt::handler(), nullptr);
        {
            ScriptedPrompt outer;
            {
                ScriptedPrompt inner;
                QCOMPARE(Prompt::handler(), &inner);
                Prompt::beep();
                QCOMPARE(inner.beeps, 1);
                QCOMPARE(outer.beeps, 0);
            }
            QCOMPARE(Prompt::handler(), &outer);
        }
        QCOMPARE(Prompt::handler(), nullptr);
    }

    // Without a handler the real box is shown: modal, with the application title, and its
    // text (a path or a channel name in it) as it is.
    void realMessageBox() {
        // The tags would make Qt::AutoText render this as rich text, dropping the tags from view.
        const QString text = QStringLiteral("R&D <b>x</b>");
        QString title;
        Qt::TextFormat format = Qt::AutoText;
        QString shown;
        // Queued before the call because the modal box blocks in its own event loop; the timer
        // fires inside that loop, once the box is active.
        QTimer::singleShot(0, this, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            QVERIFY(box);
            title = box->windowTitle();
            // Qt's own object name for the text label. If it is not found, format stays AutoText
            // and shown stays empty, so the comparisons below fail.
            if (auto *label = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"))) {
                format = label->textFormat();
                shown = label->text();
            }
            // Ends the modal loop so that Prompt::message can return; Cancel is there because
            // OkCancel was asked for.
            box->button(QMessageBox::Cancel)->click();
        });
        QCOMPARE(Prompt::message(nullptr, text, {}, MsgButtons::OkCancel), MsgResult::Cancel);
        QCOMPARE(title, Prompt::applicationTitle());
        QCOMPARE(format, Qt::PlainText);
        QCOMPARE(shown, text);
    }
};

QTEST_MAIN(TstPrompt)
#include "tst_prompt.moc"
