// The string tables are plain UTF-8 text files compiled into the program as Qt resources
// (":/strings/strings_en.txt", ":/strings/strings_ja.txt"). Each row is
//     <id> TAB "<text>"
// with the escapes \\ \" \r \n \t inside the quotes; everything between the quotes is the text,
// blanks at its end included. Lines starting with '#' and empty lines are ignored. The files are
// parsed once, on first use, into hash tables.
#include "StringTable.h"

#include <QFile>
#include <QHash>
#include <QLocale>
#include <QtDebug>

#include <atomic>
#include <optional>

namespace zdk {

namespace {

using Table = QHash<int, QString>;

// Undoes the escapes of one quoted text; nullopt when the text is not properly quoted.
std::optional<QString> unquote(QStringView quoted) {
    if (quoted.size() < 2 || quoted.front() != u'"' || quoted.back() != u'"')
        return std::nullopt;
    QString text;
    text.reserve(quoted.size() - 2);
    const qsizetype end = quoted.size() - 1;
    for (qsizetype i = 1; i < end; ++i) {
        const QChar c = quoted[i];
        if (c == u'"')
            return std::nullopt; // unescaped quote inside the text
        if (c != u'\\') {
            text.append(c);
            continue;
        }
        if (++i >= end)
            return std::nullopt; // the closing quote was escaped
        switch (quoted[i].unicode()) {
        case u'\\':
            text.append(u'\\');
            break;
        case u'"':
            text.append(u'"');
            break;
        case u'r':
            text.append(u'\r');
            break;
        case u'n':
            text.append(u'\n');
            break;
        case u't':
            text.append(u'\t');
            break;
        default:
            return std::nullopt;
        }
    }
    return text;
}

} // namespace

// Parses the text of one table file. Malformed and repeated rows are reported and skipped, so a
// damaged row costs that row only. Not declared in a header: the tables' tests call it directly.
QHash<int, QString> parseStringTableText(const QByteArray &utf8, const QString &source) {
    Table table;
    QString content = QString::fromUtf8(utf8);
    if (content.startsWith(QChar(0xFEFF))) // byte-order mark written by some editors
        content.remove(0, 1);
    int lineNo = 0;
    for (QStringView line : QStringView(content).split(u'\n')) {
        ++lineNo;
        // Blanks outside the quotes (and a CR of a CR LF line end) carry no meaning.
        while (!line.isEmpty() && (line.back() == u'\r' || line.back() == u' ' || line.back() == u'\t'))
            line.chop(1);
        if (line.isEmpty() || line.front() == u'#')
            continue;
        const qsizetype tab = line.indexOf(u'\t');
        bool idOk = false;
        const int id = tab > 0 ? line.left(tab).trimmed().toInt(&idOk) : 0;
        const std::optional<QString> text = idOk ? unquote(line.mid(tab + 1).trimmed()) : std::nullopt;
        if (!idOk || id <= 0 || !text) {
            qWarning("String table %s line %d is malformed; skipped", qPrintable(source), lineNo);
            continue;
        }
        if (table.contains(id)) {
            qWarning("String table %s line %d repeats text ID %d; the first is kept", qPrintable(source),
                     lineNo, id);
            continue;
        }
        table.insert(id, *text);
    }
    return table;
}

namespace {

Table parseTable(const QString &resource) {
    QFile file(resource);
    if (!file.open(QIODevice::ReadOnly)) {
        qWarning("String table %s cannot be opened", qPrintable(resource));
        return {};
    }
    return parseStringTableText(file.readAll(), resource);
}

const Table &table(Language language) {
    // Function-local statics: parsed once, on first use, thread-safe.
    if (language == Language::Japanese) {
        static const Table japanese = parseTable(QStringLiteral(":/strings/strings_ja.txt"));
        return japanese;
    }
    static const Table english = parseTable(QStringLiteral(":/strings/strings_en.txt"));
    return english;
}

Language systemLanguage() {
    return QLocale::system().language() == QLocale::Japanese ? Language::Japanese : Language::English;
}

std::atomic<Language> &current() {
    static std::atomic<Language> lang{systemLanguage()};
    return lang;
}

} // namespace

void initLanguage() {
    current().store(systemLanguage());
}

void setLanguage(Language language) {
    current().store(language);
}

Language language() {
    return current().load();
}

QString LoadResString(int id) {
    return LoadResString(id, language());
}

QString LoadResString(int id, Language language) {
    const Table &t = table(language);
    const auto it = t.constFind(id);
    if (it != t.constEnd())
        return *it;
    // A row missing from the Japanese table shows its English text rather than nothing.
    if (language != Language::English)
        return table(Language::English).value(id);
    return {};
}

bool hasString(int id, Language language) {
    return table(language).contains(id);
}

} // namespace zdk
