// Channel names: the settings values Chname01..Chname95 (default Ch01..Ch95), at most 12
// bytes as typed in the channel-name dialog, taken unchanged when read. The bytes are counted
// as the Japanese double-byte code page counts them: 1 for an ASCII character and a half-width
// katakana, 2 for every other character, so a name holds 12 half-width or 6 full-width
// characters; the names themselves are stored as UTF-8. The names are kept
// in a cache that CHname_read refreshes from the store; every window refills its
// name-bearing controls from the list CHname_read hands to the core interface.
#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

namespace zdk {

class SettingsStore;
class CoreUi;

class ChannelNames {
public:
    ChannelNames(SettingsStore &store, CoreUi &ui);

    // "Chname01" .. "Chname95" for channel index 0..94.
    static QString valueName(int ch);
    // "Ch01" .. "Ch95" for channel index 0..94.
    static QString defaultName(int ch);

    static constexpr int kNameBytes = 12;

    // Bytes of text as the double-byte code page counts them: 1 for U+0000..U+007F and the
    // half-width katakana U+FF61..U+FF9F, 2 for every other character (a surrogate pair is one
    // character).
    static int nameBytes(QStringView text);
    // The longest start of text of at most maxBytes such bytes that ends between two
    // user-perceived characters (never inside a surrogate pair or a combining sequence).
    static QString cutToBytes(const QString &text, int maxBytes);

    // Name of channel index ch as last read by CHname_read (the default before the first
    // read); empty for an index outside 0..94.
    QString name(int ch) const;
    // All 95 names, index = channel index.
    const QStringList &names() const { return cache; }

    // Re-reads all 95 names from the store into the cache and hands them to the windows
    // (CoreUi::channelNamesChanged), which refill every list, caption and tool tip.
    void CHname_read();

private:
    SettingsStore &store;
    CoreUi &ui;
    QStringList cache;
};

} // namespace zdk
