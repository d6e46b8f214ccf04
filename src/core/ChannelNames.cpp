/*
 * Keeps one name per channel in a list that is full from construction on, overwrites it from the
 * settings store on request, and measures or shortens text by its double-byte length.
 */
#include "ChannelNames.h"

#include "CoreUi.h"
#include "SettingsStore.h"
#include "SharedData.h"

#include <QTextBoundaryFinder>

namespace zdk {

namespace {
QString twoDigits(int ch) { return QStringLiteral("%1").arg(ch + 1, 2, 10, QLatin1Char('0')); }
} // namespace

ChannelNames::ChannelNames(SettingsStore &store, CoreUi &ui) : store(store), ui(ui) {
    cache.reserve(kChannels);
    // Every slot exists from here on, so CHname_read can assign by index and name() needs only its
    // range check.
    for (int ch = 0; ch < kChannels; ++ch)
        cache.append(defaultName(ch));
}

QString ChannelNames::valueName(int ch) { return QStringLiteral("Chname") + twoDigits(ch); }

QString ChannelNames::defaultName(int ch) { return QStringLiteral("Ch") + twoDigits(ch); }

int ChannelNames::nameBytes(QStringView text) {
    int bytes = 0;
    for (const char32_t c : text.toUcs4()) {
        const bool single = c < 0x80 || (c >= 0xFF61 && c <= 0xFF9F);
        bytes += single ? 1 : 2;
    }
    return bytes;
}

QString ChannelNames::cutToBytes(const QString &text, int maxBytes) {
    if (nameBytes(text) <= maxBytes)
        return text;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    // Stays 0 when even the first character is too wide: a full-width one with maxBytes 1 gives an
    // empty string.
    qsizetype keep = 0;
    for (qsizetype at = finder.toNextBoundary(); at > 0; at = finder.toNextBoundary()) {
        // Measures the whole start each time; with maxBytes 12, six full-width characters and "A"
        // reach 12, then 13, so six are kept.
        if (nameBytes(QStringView(text).left(at)) > maxBytes)
            break;
        keep = at;
    }
    return text.left(keep);
}

QString ChannelNames::name(int ch) const {
    if (ch < 0 || ch >= kChannels)
        return {};
    return cache.at(ch);
}

void ChannelNames::CHname_read() {
    for (int ch = 0; ch < kChannels; ++ch)
        cache[ch] = store.get(valueName(ch), defaultName(ch));
    // Called after the loop, so a window that calls name() from here gets the new names.
    ui.channelNamesChanged(cache);
}

} // namespace zdk
