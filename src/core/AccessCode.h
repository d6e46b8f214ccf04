// The access code of the installation: four hexadecimal digits written to each instrument
// before the extended reads of the start-up read (model word, option word 3 and the
// extended word). It is a key of the installation, so it lives in a configuration file,
// never in the program, and is never shown or logged.
//
// Where it is looked for, first found wins:
//   $ZDK480_ACCESS_CODE_FILE when set (then only there),
//   $XDG_CONFIG_HOME/zdk480/access-code (~/.config/zdk480/access-code),
//   /etc/zdk480/access-code.
// The file holds the four digits on its first line that is neither empty nor a comment
// ("#"); blanks around them are ignored. Only a regular file is read (a FIFO or a device
// found there is told as a file that cannot be read).
//
// Without a valid code the start-up read leaves out the access-code write, the extended
// reads and the closing write: the model word, option word 3 and the extended word stay 0
// (unrestricted input types, alarm items present) and everything else works as usual; the
// operator gets one message saying so.
#pragma once

#include <QString>
#include <QStringList>

namespace zdk {

class AccessCode {
public:
    enum class Status { Ok, Missing, Invalid, Unreadable };

    // Candidate files in the order they are tried.
    static QStringList candidatePaths();
    // The first candidate that exists.
    static AccessCode load();
    // One file.
    static AccessCode fromFile(const QString &path);
    // A code given directly (tools, tests); checked like a file's.
    static AccessCode fromText(const QString &text);
    // Exactly four hexadecimal digits.
    static bool isValid(const QString &text);

    Status status() const { return st; }
    bool valid() const { return st == Status::Ok; }
    // The four digits in upper case (empty unless valid). Only for the exchange's data field.
    const QString &value() const { return code; }
    // The file it came from (empty when none was found or given as text).
    const QString &path() const { return file; }
    // What the operator is told when there is no valid code (names the file, never a value).
    QString problemText() const;

private:
    Status st = Status::Missing;
    QString code;
    QString file;
    QString reason; // why an unreadable file could not be read
};

} // namespace zdk
