// The monitor's two ways of writing its files, on the places an operator can put in a file's
// way: a folder, a FIFO, a device, a missing folder, a read-only file, symbolic links, and a
// disk that cannot sync the folder. Nothing is ever opened for writing there (a FIFO would
// block), a refused place stays as it was, and the reason given is the one the operator needs;
// an old file that cannot be put back is kept and named. A replaced file keeps the owner, group
// and permissions the operator gave it. A folder the writer may not read is written as any.
#include "DurableFile.h"
#include "FailingSync.h"
#include "MessageIds.h"
#include "StringTable.h"
#include "TestFiles.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <functional>
#include <grp.h>
#include <optional>
#include <sys/stat.h>
#include <sys/wait.h>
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

// Every name under the folder, links not followed, in order.
QStringList allEntries(const QString &folder) {
    QStringList names;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        names << QDir(folder).relativeFilePath(it.next());
    names.sort();
    return names;
}

struct stat statOf(const QString &path) {
    struct stat st {};
    ::stat(QFile::encodeName(path).constData(), &st);
    return st;
}

// Writes as the user nobody (65534, its own group only), in a child process; whether the
// write succeeded.
bool asNobody(const std::function<bool()> &write) {
    const pid_t child = ::fork();
    if (child == 0) {
        const gid_t nobody = 65534;
        const bool ok =
            ::setgroups(1, &nobody) == 0 && ::setgid(nobody) == 0 && ::setuid(nobody) == 0 && write();
        ::_exit(ok ? 0 : 1);
    }
    int status = 0;
    return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) &&
           WEXITSTATUS(status) == 0;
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
            // The new name is not known to be on the disk: the file made is removed again,
            // a replaced file is put back.
            row("new file, folder sync fails", test::FailingFolderSync::reason());
            if (QByteArray(writer) == "replace")
                row("folder sync fails", test::FailingFolderSync::reason());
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
        } else if (place.contains("folder sync fails")) {
            if (!place.startsWith("new file"))
                QVERIFY(writeAll(path, kOld));
        } else {
            if (geteuid() == 0)
                QSKIP("file permissions do not bind the superuser");
            QVERIFY(writeAll(path, kOld));
            QVERIFY(QFile::setPermissions(path, QFile::ReadOwner));
        }
        const QStringList entries =
            QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System);

        std::optional<test::FailingFolderSync> failingSync;
        if (place.contains("folder sync fails"))
            failingSync.emplace();
        const FileWriteResult result = run(writer, path, kNew);
        failingSync.reset();
        QVERIFY(!result.ok);
        QCOMPARE(result.path, path);
        QCOMPARE(result.reason, reason);
        QCOMPARE(result.describe(QStringLiteral("Cannot write.")),
                 QStringLiteral("Cannot write.\n") + path + '\n' + reason);
        // Nothing made beside it, nothing changed in its place.
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System), entries);
        if (place == "read-only file" || place == "folder sync fails")
            QCOMPARE(readAll(path), kOld);
        if (place == "fifo")
            QCOMPARE(QFileInfo(path).isFile(), false);
    }

    // The folder sync fails and the old file cannot be swapped back either: the write fails,
    // the old content stays in the file beside it that held it, and the message names that file.
    void keptWhenNotPutBack() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("file.dat"));
        QVERIFY(writeAll(path, kOld));
        std::optional<test::FailingPutBack> failing(std::in_place);
        const FileWriteResult result = DurableFile::replace(path, kNew);
        failing.reset();
        QVERIFY(!result.ok);
        QStringList kept = allEntries(dir.path());
        QVERIFY(kept.removeOne(QStringLiteral("file.dat")));
        QCOMPARE(kept.size(), 1);
        const QString keeper = dir.filePath(kept.first());
        QCOMPARE(readAll(keeper), kOld);
        QCOMPARE(result.reason, test::FailingFolderSync::reason() + '\n' +
                                    LoadResString(MsgId::NotPutBack).arg(qt_error_string(EIO)) + '\n' +
                                    LoadResString(MsgId::EarlierContentKept).arg(keeper));
    }

    // A folder the writer may write and search but not read (0333) cannot be opened for its
    // sync: as on a file system without folder syncs, the write stands.
    void unreadableFolder_data() {
        QTest::addColumn<QString>("writer");
        QTest::addColumn<bool>("exists");
        QTest::newRow("replace") << "replace" << true;
        QTest::newRow("replace, new file") << "replace" << false;
        QTest::newRow("append, new file") << "append" << false;
    }
    void unreadableFolder() {
        QFETCH(QString, writer);
        QFETCH(bool, exists);
        QTemporaryDir dir;
        QVERIFY(QFile::setPermissions(dir.path(), QFileDevice::Permissions(0x7711)));
        const QString folder = dir.filePath(QStringLiteral("w"));
        const QString path = folder + QStringLiteral("/file.dat");
        QVERIFY(QDir().mkdir(folder));
        if (exists) {
            QVERIFY(writeAll(path, kOld));
            QCOMPARE(::chmod(QFile::encodeName(path).constData(), 0666), 0);
        }
        QCOMPARE(::chmod(QFile::encodeName(folder).constData(), 0333), 0);

        // The superuser reads every folder: the write runs as nobody then.
        const auto write = [&] { return run(writer, path, kNew).ok; };
        QVERIFY(::geteuid() == 0 ? asNobody(write) : write());
        QCOMPARE(::chmod(QFile::encodeName(folder).constData(), 0755), 0);
        QCOMPARE(readAll(path), exists && writer == "append" ? kOld + kNew : kNew);
        QCOMPARE(allEntries(dir.path()), QStringList({"w", "w/file.dat"}));
    }

    // Through symbolic links both write the file at the end of the chain, as opening it would
    // (relative targets count from each link's own folder), and make it when the last link
    // dangles; every link stays the link it was, and nothing else is left in the folders.
    void throughLinks_data() {
        QTest::addColumn<QString>("writer");
        QTest::addColumn<QStringList>("links"); // "name>target"; %1 the test's folder
        QTest::addColumn<QString>("file");      // the file the chain ends at
        QTest::addColumn<bool>("exists");
        for (const char *writer : {"append", "replace"}) {
            const auto row = [&](const char *name, const QStringList &links, const char *file, bool exists) {
                QTest::addRow("%s, %s", writer, name)
                    << QString::fromLatin1(writer) << links << QString::fromLatin1(file) << exists;
            };
            row("link", {"link.dat>%1/target.dat"}, "target.dat", true);
            row("link to a link in a folder", {"link.dat>sub/middle.dat", "sub/middle.dat>target.dat"},
                "sub/target.dat", true);
            row("dangling link", {"link.dat>target.dat"}, "target.dat", false);
            row("dangling link to a link in a folder",
                {"link.dat>sub/middle.dat", "sub/middle.dat>target.dat"}, "sub/target.dat", false);
        }
    }
    void throughLinks() {
        QFETCH(QString, writer);
        QFETCH(QStringList, links);
        QFETCH(QString, file);
        QFETCH(bool, exists);
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("sub")));
        for (const QString &link : links) {
            const QStringList parts = link.split(QLatin1Char('>'));
            const QByteArray target =
                QFile::encodeName(QString(parts.at(1)).replace(QStringLiteral("%1"), dir.path()));
            QCOMPARE(::symlink(target.constData(), QFile::encodeName(dir.filePath(parts.at(0))).constData()),
                     0);
        }
        if (exists)
            QVERIFY(writeAll(dir.filePath(file), kOld));
        QStringList entries = allEntries(dir.path());
        if (!exists) {
            entries << file;
            entries.sort();
        }

        QVERIFY(run(writer, dir.filePath(QStringLiteral("link.dat")), kNew).ok);
        QCOMPARE(readAll(dir.filePath(file)), exists && writer == "append" ? kOld + kNew : kNew);
        QCOMPARE(allEntries(dir.path()), entries);
        for (const QString &link : links) {
            const QStringList parts = link.split(QLatin1Char('>'));
            QVERIFY(QFileInfo(dir.filePath(parts.at(0))).isSymLink());
        }
    }

    // A replaced file is a new file with the old one's owner, group and permissions. Where
    // the writer may not give the owner or the group (it runs as nobody), the write still
    // succeeds, and a group that is not kept gets the permissions of others.
    void keptOnReplace_data() {
        QTest::addColumn<bool>("asNobody");
        QTest::addColumn<uint>("owner");
        QTest::addColumn<uint>("group");
        QTest::addColumn<uint>("mode");
        QTest::addColumn<uint>("keptOwner");
        QTest::addColumn<uint>("keptGroup");
        QTest::addColumn<uint>("keptMode");
        const uint me = ::geteuid(), myGroup = ::getegid();
        QTest::newRow("permissions") << false << me << myGroup << 0640u << me << myGroup << 0640u;
        QTest::newRow("owner and group") << false << 65534u << 65534u << 0640u << 65534u << 65534u << 0640u;
        QTest::newRow("owner not the writer's, group kept")
            << true << 0u << 65534u << 0664u << 65534u << 65534u << 0664u;
        QTest::newRow("neither the writer's") << true << 0u << 0u << 0646u << 65534u << 65534u << 0666u;
    }
    void keptOnReplace() {
        QFETCH(bool, asNobody);
        QFETCH(uint, owner);
        QFETCH(uint, group);
        QFETCH(uint, mode);
        QFETCH(uint, keptOwner);
        QFETCH(uint, keptGroup);
        QFETCH(uint, keptMode);
        if ((owner != ::geteuid() || group != ::getegid()) && ::geteuid() != 0)
            QSKIP("only the superuser gives a file to another owner");
        QTemporaryDir dir;
        QVERIFY(QFile::setPermissions(dir.path(), QFileDevice::Permissions(0x7777)));
        const QString path = dir.filePath(QStringLiteral("file.dat"));
        const QByteArray name = QFile::encodeName(path);
        QVERIFY(writeAll(path, kOld));
        QCOMPARE(::chown(name.constData(), owner, group), 0);
        QCOMPARE(::chmod(name.constData(), mode), 0);

        const auto write = [&] { return DurableFile::replace(path, kNew).ok; };
        QVERIFY(asNobody ? ::asNobody(write) : write());
        QCOMPARE(readAll(path), kNew);
        const struct stat st = statOf(path);
        QCOMPARE(uint(st.st_uid), keptOwner);
        QCOMPARE(uint(st.st_gid), keptGroup);
        QCOMPARE(uint(st.st_mode & 07777), keptMode);
        QCOMPARE(allEntries(dir.path()), QStringList{"file.dat"});
    }
};

QTEST_GUILESS_MAIN(TestDurableFile)
#include "tst_durablefile.moc"
