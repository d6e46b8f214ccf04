// The setting files: the 28 setting values of one channel (channel setting file) or of all
// 95 channels (all-channel setting file), kept by the operator and sent back to the
// controllers later.
//
// Layout, one block per channel (channel index 0..94 in order in an all-channel file):
//   line 1      "ZDK-480"            the header, a text field in double quotes
//   lines 2..29 the raw values of the setting items 10..37 in item order, plain signed
//               decimal (tenths items as whole numbers of tenths)
// Every line, the last one included, ends with CR LF; the text is UTF-8; nothing else is in
// the file. A channel file is 95..235 bytes long, an all-channel file at least 9025 bytes:
// a file of more than 300 bytes holds all channels (AllChFile_chk).
//
// Reading takes fields in order: a field ends at a comma or a line end, a field in double
// quotes is its text without the quotes. The header is read and dropped whatever it says;
// every value must be a whole number within -32768..32767. A file that ends early, holds
// anything that is not such a number where a value belongs, or holds more fields after its
// last block is refused as a whole: the caller gets no values at all.
//
// No widget here: the setting-file windows and the All-channels tab share these functions.
#pragma once

#include "SharedData.h"

#include <QByteArray>
#include <QString>
#include <QVector>
#include <array>
#include <cstdint>

namespace zdk {

struct FileWriteResult;

constexpr int kSettingItems = kLastSetItem - kFirstSetItem + 1; // 28
constexpr int kSettingBlockLines = 1 + kSettingItems;           // 29
inline constexpr const char *kSettingFileHeader = "ZDK-480";

// One block: the header text and the values of the setting items 10..37.
struct SettingBlock {
    QString header = QString::fromLatin1(kSettingFileHeader);
    std::array<int16_t, kSettingItems> values{};

    // Value of setting item 10..37.
    int16_t value(int item) const { return values[item - kFirstSetItem]; }
    void setValue(int item, int16_t v) { values[item - kFirstSetItem] = v; }

    // Items 10..37 of a parameter-table row (Para_data(ch)) or of the batch buffer.
    static SettingBlock fromRow(const std::array<int16_t, kParaColumns> &row);
    // Writes items 10..37 into a row; the other columns keep their values.
    void toRow(std::array<int16_t, kParaColumns> &row) const;
};

// What a read gave: the blocks, or the reason the file was refused.
struct SettingFileContents {
    QVector<SettingBlock> blocks;
    QString problem; // empty when the file was read; else one line for the operator

    bool ok() const { return problem.isEmpty(); }
};

class SettingFile {
public:
    SettingFile() = delete;

    static constexpr int kAllChannelBlocks = kChannels;

    // The bytes of a file holding these blocks.
    static QByteArray encode(const QVector<SettingBlock> &blocks);

    // Reads exactly blockCount blocks from the bytes. trailingAllowed: fields after the last
    // block are ignored instead of refusing the file (blank lines at the end never count).
    static SettingFileContents decode(const QByteArray &bytes, int blockCount, bool trailingAllowed = false);

    // The same from a file; a file that cannot be opened or read is refused with the reason.
    static SettingFileContents read(const QString &path, int blockCount, bool trailingAllowed = false);

    // Writes the file as a whole: an existing file is replaced only once the new contents
    // are complete on disk (a failure leaves it as it was); the path and the reason of a
    // failure come with the result.
    static FileWriteResult write(const QString &path, const QVector<SettingBlock> &blocks);

    // The folder the file dialogs open in: Setdata in the program folder (made when missing).
    static QString folder();
    // The file dialogs' filter ("*.dat(data file)", pattern *.dat) and default extension.
    static QString dialogFilter();
    static QString defaultSuffix();
};

} // namespace zdk
