#include "ChannelNames.h"

#include "CoreUi.h"
#include "SettingsStore.h"
#include "SharedData.h"

namespace zdk {

namespace {
QString twoDigits(int ch) { return QStringLiteral("%1").arg(ch + 1, 2, 10, QLatin1Char('0')); }
} // namespace

ChannelNames::ChannelNames(SettingsStore &store, CoreUi &ui) : store(store), ui(ui) {
    cache.reserve(kChannels);
    for (int ch = 0; ch < kChannels; ++ch)
        cache.append(defaultName(ch));
}

QString ChannelNames::valueName(int ch) { return QStringLiteral("Chname") + twoDigits(ch); }

QString ChannelNames::defaultName(int ch) { return QStringLiteral("Ch") + twoDigits(ch); }

QString ChannelNames::name(int ch) const {
    if (ch < 0 || ch >= kChannels)
        return {};
    return cache.at(ch);
}

void ChannelNames::CHname_read() {
    for (int ch = 0; ch < kChannels; ++ch)
        cache[ch] = store.get(valueName(ch), defaultName(ch));
    ui.channelNamesChanged(cache);
}

} // namespace zdk
