#include "ChartFeed.h"

#include "TextCache.h"

namespace zdk {

namespace {
bool validChannel(int ch) { return ch >= 0 && ch < kChannels; }
} // namespace

void ChartInputs::setPvCaption(int ch, const QString &text) {
    if (validChannel(ch))
        pv[ch] = text;
}

void ChartInputs::setSvCaption(int ch, const QString &text) {
    if (validChannel(ch))
        sv[ch] = text;
}

const QString &ChartInputs::pvCaption(int ch) const { return validChannel(ch) ? pv[ch] : empty; }

const QString &ChartInputs::svCaption(int ch) const { return validChannel(ch) ? sv[ch] : empty; }

ChartFeed::ChartFeed(const SharedTables &tables, TextCache &texts) : t(tables), texts(texts) {}

void ChartFeed::setSink(ChartValueSink *sink) {
    out = sink;
    resend();
}

void ChartFeed::resend() {
    for (Sent &s : sent)
        s.valid = false;
}

void ChartFeed::feed() {
    if (!out)
        return;
    for (int ch = 0; ch < kChannels; ++ch) {
        Sent &s = sent[ch];
        const QString &pvText = texts.text(ItemPV, ch);
        const QString &svText = texts.text(ItemSV, ch);
        const uint32_t pvGen = texts.generation(ItemPV, ch);
        const uint32_t svGen = texts.generation(ItemSV, ch);
        const int16_t scale = t.Stat_data[ch] & (StatOverscale | StatUnderscale);
        if (!s.valid || s.pvGen != pvGen || s.scale != scale)
            out->setPvCaption(ch, pvText);
        if (!s.valid || s.svGen != svGen)
            out->setSvCaption(ch, svText);
        s = {true, pvGen, svGen, scale};
    }
}

} // namespace zdk
