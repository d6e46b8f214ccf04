// The monitor's two ways of writing its files, on the places an operator can put in a file's
// way: a folder, a FIFO, a device, a missing folder, a read-only file, a symbolic link.
// Nothing is ever opened for writing there (a FIFO would block), the place stays as it was,
// and the reason given is the one the operator needs.
#include "DurableFile.h"
#include "MessageIds.h"
#include "StringTable.h"
#include "TestFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <sys/stat.h>
#include <unistd.h>

using namespace zdk;
using zdk::test::readAll;
using zdk::test::writeAll;

namespace {

const QByteArray kOld = "\"old\"\r\n";
const QByteArray kNew = "\"new\"\r\n";



FileWriteResult run(const QString &writer, const QString &path, const QByteArray &bytes) {
    return writer == QLatin1String("append") ? DurableFile::append(path, bytes)
                                             : DurableFile::replace(path, bytes);
}

} // namespace

class TestDurableFile : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { setLanguage(Language::English); }

    void refusedPlaces_data() {
        QTest::addColumn<QString>("writer");
        QTest::addColumn<QString>("place");
        QTest::addColumn<QString>("reason");
        const QString notRegular = LoadResString(MsgId::NotRegularTarget);
        for (const char *writer : {"append", "replace"}) {
            const auto row = [&](const char *place, const QString &reason) {
                QTest::addRow("%s, %s", writer, place)
                    << QString::fromLatin1(writer) << QString::fromLatin1(place) << reason;
            };
            row("folder", notRegular);
            row("fifo", notRegular);
            row("device", notRegular);
            row("missing folder", qt_error_string(ENOENT));
            row("read-only file", qt_error_string(EACCES));
        }
    }
    void refusedPlaces() {
        QFETCH(QString, writer);
        QFETCH(QString, place);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        QString path = dir.filePath(QStringLiteral("file.csv"));
        if (place == "folder") {
            QVERIFY(QDir().mkdir(path));
        } else if (place == "fifo") {
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0644), 0);
        } else if (place == "device") {
            path = QStringLiteral("/dev/null");
        } else if (place == "missing folder") {
            path = dir.filePath(QStringLiteral("gone/file.csv"));
        } else {
            if (geteuid() == 0)
                QSKIP("file permissions do not bind the superuser");
            QVERIFY(writeAll(path, kOld));
            QVERIFY(QFile::setPermissions(path, QFile::ReadOwner));
        }
        const QStringList entries =
            QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System);

        const FileWriteResult result = run(writer, path, kNew);
        QVERIFY(!result.ok);
        QCOMPARE(result.path, path);
        QCOMPARE(result.reason, reason);
        QCOMPARE(result.describe(QStringLiteral("Cannot write.")),
                 QStringLiteral("Cannot write.\n") + path + '\n' + reason);
        // Nothing made beside it, nothing changed in its place.
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System), entries);
        if (place == "read-only file")
            QCOMPARE(readAll(path), kOld);
        if (place == "fifo")
            QCOMPARE(QFileInfo(path).isFile(), false);
    }

    // Through a symbolic link both write the file it points at; the link stays a link and a
    // replaced file keeps its permissions.
    void linkAndPermissions() {
        QTemporaryDir dir;
        const QString target = dir.filePath(QStringLiteral("target.dat"));
        const QString link = dir.filePath(QStringLiteral("link.dat"));
        QVERIFY(writeAll(target, kOld));
        QVERIFY(QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
        QVERIFY(QFile::link(target, link));

        QVERIFY(DurableFile::append(link, kNew).ok);
        QCOMPARE(readAll(target), kOld + kNew);
        QVERIFY(DurableFile::replace(link, kNew).ok);
        QCOMPARE(readAll(target), kNew);
        QVERIFY(QFileInfo(link).isSymLink());
        struct stat st {};
        QCOMPARE(::stat(QFile::encodeName(target).constData(), &st), 0);
        QCOMPARE(st.st_mode & 0777, 0640u);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System),
                 QStringList({"link.dat", "target.dat"}));
    }
};

QTEST_GUILESS_MAIN(TestDurableFile)
#include "tst_durablefile.moc"
