// The installation's access code: where it is found, what a valid file holds, and that the
// operator's message never carries the code.
#include "AccessCode.h"
#include "MessageIds.h"
#include "SpecialFiles.h"
#include "StringTable.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace zdk;

namespace {
// The file is flushed and closed when f goes out of scope, so a caller can load the path straight
// after the call. WriteOnly truncates, so rows that share a path do not see bytes from an earlier
// row. A failing QVERIFY returns from this helper, not from the calling test.
void writeFile(const QString &path, const QByteArray &bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}
} // namespace

// The temporary folder lives as long as the test object, so files made by one test or row are
// still there for the next one; init() clears what the lookup would find.
class TstAccessCode : public QObject {
    Q_OBJECT
    QTemporaryDir dir;

private slots:
    // QtTest runs this before each test function and each data row. Dropping the override and
    // pointing XDG_CONFIG_HOME into the temporary folder keeps the tester's own configuration out
    // of the results.
    void init() {
        qunsetenv("ZDK480_ACCESS_CODE_FILE");
        qputenv("XDG_CONFIG_HOME", dir.path().toUtf8() + "/config");
        // QFile does not create folders, and lookup() later writes straight into this one.
        QDir(dir.path()).mkpath(QStringLiteral("config/zdk480"));
        QFile::remove(dir.path() + QStringLiteral("/config/zdk480/access-code"));
    }

    void fileContent_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QString>("value");
        QTest::newRow("plain") << QByteArray("1A2B") << true << "1A2B";
        // Blanks and line end are cut and the digits raised to upper case, so the value differs
        // from the bytes in the file.
        QTest::newRow("line end, blanks") << QByteArray("  1a2b \r\n") << true << "1A2B";
        QTest::newRow("comment first") << QByteArray("# key of this site\n\nBEEF\n") << true << "BEEF";
        QTest::newRow("three digits") << QByteArray("123\n") << false << "";
        QTest::newRow("five digits") << QByteArray("12345") << false << "";
        QTest::newRow("not hexadecimal") << QByteArray("12G4") << false << "";
        // Four characters long, so a length check alone would accept it, and Qt's hexadecimal
        // number parsing would take the sign as well.
        QTest::newRow("sign") << QByteArray("-123") << false << "";
        QTest::newRow("two codes on a line") << QByteArray("1234 5678") << false << "";
        QTest::newRow("empty") << QByteArray() << false << "";
        // The second line would be a valid code by itself; the bad first line already decides the
        // result.
        QTest::newRow("only the first line counts") << QByteArray("zzzz\n1234\n") << false << "";
        QTest::newRow("huge") << QByteArray(8192, '1') << false << "";
    }
    void fileContent() {
        QFETCH(QByteArray, content);
        QFETCH(bool, valid);
        QFETCH(QString, value);
        const QString path = dir.path() + QStringLiteral("/code");
        writeFile(path, content);
        const AccessCode code = AccessCode::fromFile(path);
        QCOMPARE(code.valid(), valid);
        QCOMPARE(code.value(), value);
        QCOMPARE(code.path(), path);
        if (!valid) {
            QCOMPARE(int(code.status()), int(AccessCode::Status::Invalid));
            QCOMPARE(code.problemText(), LoadResString(MsgId::AccessCodeInvalid).arg(path));
            // Every string contains the empty string, so the empty row must be left out, and the
            // size limit leaves out the 8192-byte row. Trimming makes the search look for "123"
            // rather than "123\n".
            if (!content.isEmpty() && content.size() < 100)
                QVERIFY(!code.problemText().contains(QString::fromUtf8(content).trimmed()));
        } else {
            QCOMPARE(code.problemText(), QString());
        }
    }

    void lookup() {
        // Nothing configured.
        QStringList candidates = AccessCode::candidatePaths();
        QCOMPARE(candidates.first(), dir.path() + QStringLiteral("/config/zdk480/access-code"));
        QCOMPARE(candidates.last(), QStringLiteral("/etc/zdk480/access-code"));
        // A machine may have a real system-wide file, which load() would find; the Missing result
        // can be expected only without it.
        if (!QFile::exists(QStringLiteral("/etc/zdk480/access-code"))) {
            const AccessCode none = AccessCode::load();
            QCOMPARE(int(none.status()), int(AccessCode::Status::Missing));
            QCOMPARE(none.problemText(),
                     LoadResString(MsgId::AccessCodeMissing).arg(candidates.join(QStringLiteral(", "))));
        }
        // The user's configuration.
        writeFile(candidates.first(), "C0DE\n");
        QCOMPARE(AccessCode::load().value(), QStringLiteral("C0DE"));
        // The environment names the one file to use.
        const QString other = dir.path() + QStringLiteral("/other");
        // The user's file written above still exists, so the Missing status below shows that a
        // named file that is absent does not fall back to the other candidates.
        qputenv("ZDK480_ACCESS_CODE_FILE", other.toUtf8());
        QCOMPARE(AccessCode::candidatePaths(), QStringList{other});
        QCOMPARE(int(AccessCode::load().status()), int(AccessCode::Status::Missing));
        writeFile(other, "0F0F");
        QCOMPARE(AccessCode::load().value(), QStringLiteral("0F0F"));
    }

    // Only a regular file is read: a FIFO or a device there is told as a file that cannot be
    // read (and never waited on at start).
    void fileKinds_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("folder") << "folder";
        QTest::newRow("FIFO") << "fifo";
        QTest::newRow("link to a FIFO") << "link-fifo";
        QTest::newRow("/dev/zero") << "/dev/zero";
    }
    void fileKinds() {
        QFETCH(QString, kind);
        QTemporaryDir here;
        QString path = here.filePath(QStringLiteral("code"));
        // A device is named directly because it already exists; the other kinds are created inside
        // this row's own folder, which goes away with it.
        if (kind.startsWith('/'))
            path = kind; // named as it is
        else
            QVERIFY(test::makeSpecialFile(path, kind));
        qputenv("ZDK480_ACCESS_CODE_FILE", path.toUtf8());
        const AccessCode code = AccessCode::load();
        // Unreadable is kept apart from Missing and Invalid. Opening a FIFO for reading normally
        // blocks until a writer comes, and /dev/zero has no end, so a loader that simply opened
        // and read these paths would hang here.
        QCOMPARE(int(code.status()), int(AccessCode::Status::Unreadable));
        QVERIFY(!code.valid());
        QCOMPARE(code.problemText(),
                 LoadResString(MsgId::FileCannotBeRead).arg(path, LoadResString(MsgId::NotRegularFile)));
    }

    void fromText() {
        QVERIFY(AccessCode::fromText(QStringLiteral("abcd")).valid());
        // Text given directly is raised to upper case just like file content: "abcd" becomes
        // "ABCD".
        QCOMPARE(AccessCode::fromText(QStringLiteral("abcd")).value(), QStringLiteral("ABCD"));
        QVERIFY(!AccessCode::fromText(QString()).valid());
    }
};

QTEST_GUILESS_MAIN(TstAccessCode)
#include "tst_accesscode.moc"
