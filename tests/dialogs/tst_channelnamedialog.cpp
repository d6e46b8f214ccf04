/*
 * Exercises the channel name dialog against a settings store kept in a temporary directory. Before
 * each test a fresh rig, dialog and scripted prompt are built, and the boxes are filled from a
 * store in which index 6 is named "Oven A". The tests then change boxes directly, by key presses
 * or by input method events, and end the dialog through OK, Cancel or reject(). Results are read
 * from the box texts, the store, the messages the prompt recorded and the names re-read into the
 * recording UI. That stored "Oven A" is also what a refused text falls back to.
 */
#include "ChannelNames.h"
#include "DialogTestUtil.h"
#include "ScriptedPrompt.h"
#include "SettingsStore.h"
#include "SharedData.h"
#include "StringTable.h"
#include "SubDisp_Chname.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <memory>

using namespace zdk;
using namespace zdk::test;

class TstChannelNameDialog : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    // Owns the store and the UI that the two raw pointers below refer to. It is declared ahead of
    // dlg, so it also outlives the dialog when the members are destroyed.
    std::unique_ptr<DialogRig> rig;
    // Borrowed from rig: valid from init() until cleanup() resets the rig.
    SettingsStore *store = nullptr;
    RecordingUi *ui = nullptr;
    std::unique_ptr<SubDisp_Chname> dlg;
    // Not handed to the dialog; the tests only read what it recorded.
    std::unique_ptr<ScriptedPrompt> prompt;

private slots:
    void initTestCase() {
        QVERIFY(dir.isValid());
        setLanguage(Language::English);
    }
    // The name for index 6 has to be in the store before fillFromStore(), since the boxes show
    // what the store held at that moment. The other names are not set here, and filling() expects
    // defaults for them.
    void init() {
        rig = std::make_unique<DialogRig>(dir.filePath("store.ini"));
        store = &rig->store;
        ui = &rig->ui;
        store->set(ChannelNames::valueName(6), QStringLiteral("Oven A"));
        dlg = std::make_unique<SubDisp_Chname>(*store, rig->names);
        prompt = std::make_unique<ScriptedPrompt>();
        dlg->fillFromStore();
    }
    // The dialog was built on the store and names inside the rig, so it has to go before the rig
    // does.
    void cleanup() {
        prompt.reset();
        dlg.reset();
        rig.reset();
    }

    // Numbers and default names count differently: the label of index 0 is "No.00" while its
    // default name is "Ch01", and index 94 pairs "No.94" with "Ch95".
    void filling() {
        QCOMPARE(dlg->windowTitle(), LoadResString(248));
        QCOMPARE(dlg->Label_channel(0)->text(), LoadResString(249));
        QCOMPARE(dlg->Label_channel(4)->text(), LoadResString(250));
        QCOMPARE(dlg->Label1(0)->text(), QStringLiteral("No.00"));
        QCOMPARE(dlg->Label1(94)->text(), QStringLiteral("No.94"));
        QCOMPARE(dlg->ChName(0)->text(), QStringLiteral("Ch01"));
        QCOMPARE(dlg->ChName(6)->text(), QStringLiteral("Oven A"));
        QCOMPARE(dlg->ChName(94)->text(), QStringLiteral("Ch95"));
        QCOMPARE(dlg->cancelButton()->text(), LoadResString(46));
    }

    // At most 12 bytes as the double-byte code page counts them (1 for ASCII and half-width
    // katakana, 2 for every other character); a longer text gives way to the stored name.
    void byteLimit_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        // The name init() stored for index 6, which the box shows again after a text that is too
        // long.
        const QString refused = QStringLiteral("Oven A");
        QTest::newRow("12 ASCII") << "abcdefghijkl"
                                  << "abcdefghijkl";
        QTest::newRow("13 ASCII") << "abcdefghijklm" << refused;
        QTest::newRow("6 kanji (12 bytes)") << "温度計測器具"
                                            << "温度計測器具";
        QTest::newRow("7 kanji (14 bytes)") << "温度計測器具類" << refused;
        QTest::newRow("6 ASCII + 3 kanji (12)") << "abcdef温度計"
                                                << "abcdef温度計";
        QTest::newRow("7 ASCII + 3 kanji (13)") << "abcdefg温度計" << refused;
        QTest::newRow("12 half-width katakana") << "ｵｰﾌﾞﾝｵｰﾌﾞﾝｵｰ"
                                                << "ｵｰﾌﾞﾝｵｰﾌﾞﾝｵｰ";
        QTest::newRow("13 half-width katakana") << "ｵｰﾌﾞﾝｵｰﾌﾞﾝｵｰﾌ" << refused;
        // Five half-width characters, three kanji at 2 bytes each and one more half-width
        // character: 5 + 6 + 1 = 12.
        QTest::newRow("half-width katakana + kanji (12)") << "ｵｰﾌﾞﾝ炉温度ｱ"
                                                          << "ｵｰﾌﾞﾝ炉温度ｱ";
        QTest::newRow("6 full-width letters (12)") << "ＯＶＥＮ１２"
                                                   << "ＯＶＥＮ１２";
        QTest::newRow("7 full-width letters (14)") << "ＯＶＥＮ１２３" << refused;
        // Twelve characters, but the é counts 2, so the total is 13 and the text is refused.
        QTest::newRow("accented Latin counts 2") << "Café-Ofen-12" << refused;
        // Each emoji is a surrogate pair, two QChars, and counts 2 bytes in total: 6 x 2 = 12.
        QTest::newRow("6 emoji (12 bytes)") << "😀😀😀😀😀😀"
                                            << "😀😀😀😀😀😀";
        // 3 + 5 x 2 = 13 bytes, one too many.
        QTest::newRow("pasted emoji past 12 bytes") << "abc😀😀😀😀😀" << refused;
        QTest::newRow("empty") << ""
                               << "";
    }
    void byteLimit() {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        // setText() does not emit textEdited, so the limit has to work on changes made by the
        // program as well as on typed ones.
        dlg->ChName(6)->setText(typed);
        QCOMPARE(dlg->ChName(6)->text(), shown);
    }

    // Typed key by key: the 13th byte, ASCII or a seventh Japanese character, replaces the
    // box by the stored name.
    void typing() {
        QLineEdit *box = dlg->ChName(6);
        // An empty box is a permitted text, so clearing does not bring the stored name back and
        // typing starts at 0 bytes.
        box->clear();
        QTest::keyClicks(box, QStringLiteral("abcdefghijkl"));
        QCOMPARE(box->text(), QStringLiteral("abcdefghijkl"));
        QTest::keyClicks(box, QStringLiteral("m"));
        QCOMPARE(box->text(), QStringLiteral("Oven A"));
        // The box holds "Oven A" again after the refusal; left there, its 6 bytes would make the
        // kanji below overflow early.
        box->clear();
        // Japanese arrives from the input method, one committed character at a time.
        const auto commit = [box](const QString &text) {
            QInputMethodEvent event;
            event.setCommitString(text);
            QApplication::sendEvent(box, &event);
        };
        // Splitting into single QChars works because these kanji each fit in one; an emoji would
        // be torn into two halves.
        for (const QChar c : QStringLiteral("温度計測器具"))
            commit(c);
        QCOMPARE(box->text(), QStringLiteral("温度計測器具"));
        commit(QStringLiteral("類"));
        QCOMPARE(box->text(), QStringLiteral("Oven A"));
    }

    // A stored name longer than 12 bytes (written from outside) is shown cut at a character
    // boundary, and the rule comes to rest.
    void longStoredName_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("shown");
        QTest::newRow("ASCII") << "ABCDEFGHIJKLMNOP"
                               << "ABCDEFGHIJKL";
        // Seven characters make 14 bytes, so the last one is dropped to reach 12.
        QTest::newRow("Japanese") << "あいうえおかき"
                                  << "あいうえおか";
        // 2 + 6 x 2 = 14 bytes; dropping the last character leaves 2 + 5 x 2 = 12.
        QTest::newRow("mixed") << "abあいうえおか"
                               << "abあいうえお";
        QTest::newRow("half-width katakana") << "ｱｲｳｴｵｶｷｸｹｺｻｼｽ"
                                             << "ｱｲｳｴｵｶｷｸｹｺｻｼ";
        // The e alone would fit as byte 12, but its combining accent needs 2 more. The cut removes
        // both, so a letter does not lose its accent.
        QTest::newRow("combining accent") << QString("aaaaaaaaaaae\u0301") << "aaaaaaaaaaa";
        QTest::newRow("emoji") << "ab😀😀😀😀😀😀"
                               << "ab😀😀😀😀😀";
    }
    void longStoredName() {
        QFETCH(QString, stored);
        QFETCH(QString, shown);
        // init() has already filled the boxes, so the new name shows only after a second
        // fillFromStore().
        store->set(ChannelNames::valueName(10), stored);
        dlg->fillFromStore();
        QCOMPARE(dlg->ChName(10)->text(), shown);
        // Checks the expected column itself, so a wrongly written row cannot pass as a valid cut.
        QVERIFY(ChannelNames::nameBytes(shown) <= ChannelNames::kNameBytes);
        dlg->ChName(10)->setText(stored + "x"); // too long: back to the (cut) stored name
        QCOMPARE(dlg->ChName(10)->text(), shown);
        // Not stored by merely opening the dialog.
        QCOMPARE(store->get(ChannelNames::valueName(10)), stored);
    }

    // OK: the notice, all 95 names stored (unchanged ones too, an empty box as an empty
    // name), the names re-read into the windows.
    void ok() {
        dlg->ChName(6)->setText(QStringLiteral("Oven B"));
        dlg->ChName(7)->clear();
        dlg->ChName(8)->setText(QStringLiteral("炉温度"));
        dlg->Command1_Click();
        QCOMPARE(prompt->messageTexts(), QStringList{LoadResString(251)});
        QCOMPARE(prompt->messages[0].icon, MsgIcon::Question);
        QCOMPARE(prompt->messages[0].buttons, MsgButtons::Ok);
        for (int i = 0; i < kChannels; ++i)
            QVERIFY(store->contains(ChannelNames::valueName(i)));
        QCOMPARE(store->get(ChannelNames::valueName(0)), QStringLiteral("Ch01"));
        QCOMPARE(store->get(ChannelNames::valueName(6)), QStringLiteral("Oven B"));
        // The fallback "default" tells a name stored as empty from one that is missing, which
        // would return the fallback.
        QCOMPARE(store->get(ChannelNames::valueName(7), QStringLiteral("default")), QString());
        QCOMPARE(store->get(ChannelNames::valueName(8)), QStringLiteral("炉温度"));
        QCOMPARE(ui->nameReads, 1);
        QCOMPARE(ui->names.at(6), QStringLiteral("Oven B"));
        QCOMPARE(ui->names.at(7), QString());
        QCOMPARE(dlg->result(), int(QDialog::Accepted));
        // The store survives on disk.
        SettingsStore reread(dir.filePath("store.ini"));
        // A second store object reads the same file, so the name must have reached the disk and
        // not just the first object's memory.
        QCOMPARE(reread.get(ChannelNames::valueName(8)), QStringLiteral("炉温度"));
    }

    // Cancel, Escape and the close box store nothing and re-read the names.
    void cancel_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("Cancel") << "cancel";
        QTest::newRow("Escape") << "escape";
    }
    // The "Escape" row calls reject() directly, which is what QDialog does on that key.
    void cancel() {
        QFETCH(QString, how);
        dlg->ChName(6)->setText(QStringLiteral("Oven B"));
        // The list of keys catches entries added or removed by cancelling; the value of index 6 is
        // compared separately below.
        const QStringList before = store->names();
        if (how == "cancel")
            dlg->Command2_Click();
        else
            dlg->reject();
        QCOMPARE(store->names(), before);
        QCOMPARE(store->get(ChannelNames::valueName(6)), QStringLiteral("Oven A"));
        QCOMPARE(ui->nameReads, 1);
        QCOMPARE(ui->names.at(6), QStringLiteral("Oven A"));
        QVERIFY(prompt->messages.isEmpty());
    }

    // The menu's opening runs modally and ends with OK, clicked or Enter in a box.
    void openModal_data() {
        QTest::addColumn<bool>("enter");
        QTest::newRow("OK clicked") << false;
        QTest::newRow("Enter in a box") << true;
    }
    void openModal() {
        QFETCH(bool, enter);
        // Written after init() filled the boxes, so "Zone 1" can appear only if openFromMenu()
        // reads the store again.
        store->set(ChannelNames::valueName(0), QStringLiteral("Zone 1"));
        // openFromMenu() blocks until the dialog ends, so the steps are queued first and run
        // inside its event loop. A failed check returns from this lambda only, and without the
        // guard the modal loop would go on waiting.
        QTimer::singleShot(0, dlg.get(), [this, enter] {
            // Not confirmed (or a check failed): the dialog closes and the test fails below.
            const auto close = qScopeGuard([this] {
                if (dlg->isVisible())
                    dlg->reject();
            });
            QCOMPARE(dlg->ChName(0)->text(), QStringLiteral("Zone 1"));
            QVERIFY(dlg->isModal());
            dlg->ChName(93)->setText(QStringLiteral("Dryer"));
            if (enter)
                QTest::keyClick(dlg->ChName(93), Qt::Key_Return);
            else
                dlg->okButton()->click();
        });
        QCOMPARE(dlg->openFromMenu(), int(QDialog::Accepted));
        QCOMPARE(prompt->messageTexts(), QStringList{LoadResString(251)});
        QCOMPARE(ui->names.at(0), QStringLiteral("Zone 1"));
        QCOMPARE(store->get(ChannelNames::valueName(93)), QStringLiteral("Dryer"));
    }
};

// The widgets need the QApplication this macro creates. The moc include after it is required
// because the Q_OBJECT class is defined in a source file.
QTEST_MAIN(TstChannelNameDialog)
#include "tst_channelnamedialog.moc"
