/*
 * Converts setting blocks to file bytes and back. A read loads the whole file and passes it to
 * decode(), where a FieldReader cuts out one field after another and parseValue() turns each value
 * field into a number. The reader carries its position and line number from call to call, so
 * fields must be taken strictly in file order. The first problem ends decoding through refused(),
 * whose result holds the message and no blocks. Writing encodes all blocks in memory before
 * handing them to DurableFile.
 */
#include "SettingFile.h"

#include "DurableFile.h"
#include "MessageIds.h"
#include "ProgramFolder.h"
#include "StringTable.h"
#include "ValueText.h"

#include <QDir>
#include <QFile>

#include <limits>
#include <optional>

namespace zdk {

namespace {

// Reads comma- or line-separated fields, a field in double quotes being its text without them.
class FieldReader {
public:
    // The reader keeps a reference to the bytes, so they must outlive it.
    explicit FieldReader(const QByteArray &bytes) : data(bytes) {
        if (data.startsWith("\xEF\xBB\xBF")) // a byte-order mark left by an editor
            pos = 3;
    }

    int line() const { return lineNo; }

    // The next field, or nullopt at the end of the data. problem is set when the field is
    // malformed (an open quote, text after a closing quote).
    std::optional<QByteArray> next(QString &problem) {
        skipBlanks();
        if (pos >= data.size())
            return std::nullopt;
        // Noted before the delimiter is consumed, since that step may already move lineNo to the
        // next line.
        fieldLine = lineNo;
        QByteArray field;
        if (data.at(pos) == '"') {
            const qsizetype close = data.indexOf('"', pos + 1);
            // A quoted field must close on its own line; otherwise one lost quote would swallow
            // the following lines as text.
            const qsizetype lineEnd = nextLineEnd(pos + 1);
            if (close < 0 || (lineEnd >= 0 && lineEnd < close)) {
                problem = LoadResString(MsgId::QuoteNotClosed).arg(lineNo);
                return std::nullopt;
            }
            // Text in quotes is kept untrimmed: "5" in quotes still parses as a number, while " 5"
            // in quotes is refused for its blank.
            field = data.mid(pos + 1, close - pos - 1);
            pos = close + 1;
            skipBlanks();
            if (pos < data.size() && !isDelimiter(data.at(pos))) {
                problem = LoadResString(MsgId::TextAfterQuote).arg(lineNo);
                return std::nullopt;
            }
        } else {
            const qsizetype start = pos;
            while (pos < data.size() && !isDelimiter(data.at(pos)))
                ++pos;
            // An empty line gives an empty field here rather than being skipped, so a blank line
            // among the values is reported as a missing value.
            field = data.mid(start, pos - start).trimmed();
        }
        consumeDelimiter();
        return field;
    }

    int fieldLineNo() const { return fieldLine; }

    // True when nothing but blanks and line ends is left.
    bool atEnd() {
        while (pos < data.size() && isSpace(data.at(pos))) {
            // In a CR LF pair only the LF is counted, so the pair advances the line number by one.
            if (data.at(pos) == '\n' || (data.at(pos) == '\r' && !nextIs(pos + 1, '\n')))
                ++lineNo;
            ++pos;
        }
        return pos >= data.size();
    }

private:
    static bool isDelimiter(char c) { return c == ',' || c == '\r' || c == '\n'; }
    static bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
    bool nextIs(qsizetype at, char c) const { return at < data.size() && data.at(at) == c; }

    void skipBlanks() {
        while (pos < data.size() && (data.at(pos) == ' ' || data.at(pos) == '\t'))
            ++pos;
    }
    qsizetype nextLineEnd(qsizetype from) const {
        for (qsizetype i = from; i < data.size(); ++i)
            if (data.at(i) == '\r' || data.at(i) == '\n')
                return i;
        return -1;
    }
    void consumeDelimiter() {
        if (pos >= data.size())
            return;
        if (data.at(pos) == ',') {
            ++pos;
            return;
        }
        // CR LF, a lone CR or a lone LF end one line.
        if (data.at(pos) == '\r' && nextIs(pos + 1, '\n'))
            ++pos;
        ++pos;
        ++lineNo;
    }

    const QByteArray &data;
    qsizetype pos = 0;
    int lineNo = 1;
    int fieldLine = 1;
};

// A value field: optional sign and decimal digits, within the signed 16-bit range.
std::optional<int16_t> parseValue(const QByteArray &field, QString &problem, int line) {
    qsizetype i = 0;
    if (!field.isEmpty() && (field.at(0) == '-' || field.at(0) == '+'))
        i = 1;
    // A lone sign or an empty field has no digits and fails here.
    bool digits = i < field.size();
    for (qsizetype k = i; k < field.size(); ++k)
        digits = digits && field.at(k) >= '0' && field.at(k) <= '9';
    if (!digits) {
        problem = field.isEmpty() ? LoadResString(MsgId::ValueMissing).arg(line)
                                  : LoadResString(MsgId::NotWholeNumber)
                                        .arg(QString::number(line), QString::fromUtf8(field.left(40)));
        return std::nullopt;
    }
    bool ok = false;
    // Eighteen digits always fit a qlonglong. Longer fields skip the conversion and leave ok
    // false, so they are refused even if they are mostly leading zeros.
    const qlonglong v =
        field.size() - i > 18 ? std::numeric_limits<qlonglong>::max() : field.toLongLong(&ok, 10);
    // The range is checked before the cast, which would otherwise wrap: 32767 passes, while 32768
    // would become -32768.
    if (!ok || v < std::numeric_limits<int16_t>::min() || v > std::numeric_limits<int16_t>::max()) {
        problem = LoadResString(MsgId::OutsideSixteenBits)
                      .arg(QString::number(line), QString::fromUtf8(field.left(40)));
        return std::nullopt;
    }
    return static_cast<int16_t>(v);
}

SettingFileContents refused(const QString &problem) {
    SettingFileContents c;
    c.problem = problem;
    return c;
}

} // namespace

SettingBlock SettingBlock::fromRow(const std::array<int16_t, kParaColumns> &row) {
    SettingBlock b;
    for (int item = kFirstSetItem; item <= kLastSetItem; ++item)
        b.setValue(item, row[item]);
    return b;
}

// Only the setting items are written, so a caller must fill any other column it needs itself.
void SettingBlock::toRow(std::array<int16_t, kParaColumns> &row) const {
    for (int item = kFirstSetItem; item <= kLastSetItem; ++item)
        row[item] = value(item);
}

QByteArray SettingFile::encode(const QVector<SettingBlock> &blocks) {
    QByteArray out;
    // Only an estimate to save reallocations: with the standard header a block takes 11 + 28 * 3 =
    // 95 to 11 + 28 * 8 = 235 bytes, and the array grows as needed.
    out.reserve(blocks.size() * 120);
    for (const SettingBlock &b : blocks) {
        out += '"';
        out += b.header.toUtf8();
        out += "\"\r\n";
        for (int16_t v : b.values) {
            out += plainText(v).toLatin1();
            out += "\r\n";
        }
    }
    return out;
}

SettingFileContents SettingFile::decode(const QByteArray &bytes, int blockCount, bool trailingAllowed) {
    if (bytes.trimmed().isEmpty())
        return refused(LoadResString(MsgId::FileEmpty));
    FieldReader reader(bytes);
    SettingFileContents result;
    result.blocks.reserve(blockCount);
    QString problem;
    for (int b = 0; b < blockCount; ++b) {
        SettingBlock block;
        for (int field = 0; field < kSettingBlockLines; ++field) {
            const std::optional<QByteArray> text = reader.next(problem);
            // Tested before the missing field, because next() returns nullopt both for a malformed
            // field and for the end of the data.
            if (!problem.isEmpty())
                return refused(problem);
            if (!text) {
                // Reports the fields read so far against those needed: an end at field 3 of the
                // second of two blocks gives 1 * 29 + 3 = 32 of 58.
                return refused(LoadResString(MsgId::FileEndsEarly)
                                   .arg(b * kSettingBlockLines + field)
                                   .arg(blockCount * kSettingBlockLines));
            }
            if (field == 0) {
                block.header = QString::fromUtf8(*text);
                continue;
            }
            const std::optional<int16_t> v = parseValue(*text, problem, reader.fieldLineNo());
            if (!v)
                return refused(problem);
            // Field 0 is the header, so field 1 goes to index 0, which is item 10, and field 28 to
            // index 27, item 37.
            block.values[field - 1] = *v;
        }
        result.blocks.append(block);
    }
    // atEnd() also skips trailing blank lines and stops at the first surplus character, so line()
    // then names the line where the extra data begins.
    if (!trailingAllowed && !reader.atEnd())
        return refused(LoadResString(blockCount == 1 ? MsgId::MoreThanOneBlock : MsgId::MoreThanBlocks)
                           .arg(reader.line())
                           .arg(blockCount));
    return result;
}

SettingFileContents SettingFile::read(const QString &path, int blockCount, bool trailingAllowed) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return refused(LoadResString(MsgId::FileNotOpened).arg(file.errorString()));
    // A setting file is small; anything far larger is not one.
    constexpr qint64 kLargest = 1 << 20;
    // Checked before readAll(), so a file above 1048576 bytes is not loaded into memory.
    if (file.size() > kLargest)
        return refused(LoadResString(MsgId::FileTooLarge));
    const QByteArray bytes = file.readAll();
    // readAll() returns whatever it got before a failure, so the error state must be asked for; a
    // partial read would otherwise look like a short file.
    if (file.error() != QFileDevice::NoError)
        return refused(LoadResString(MsgId::FileNotRead).arg(file.errorString()));
    return decode(bytes, blockCount, trailingAllowed);
}

FileWriteResult SettingFile::write(const QString &path, const QVector<SettingBlock> &blocks) {
    return DurableFile::replace(path, encode(blocks));
}

QString SettingFile::folder() {
    const QString path = QDir(programFolder()).absoluteFilePath(QStringLiteral("Setdata"));
    // mkpath() also succeeds when the folder exists, so this can run on each call.
    QDir().mkpath(path);
    return path;
}

QString SettingFile::dialogFilter() {
    return QStringLiteral("*.dat(data file) (*.dat)");
}

QString SettingFile::defaultSuffix() {
    return QStringLiteral("dat");
}

} // namespace zdk
