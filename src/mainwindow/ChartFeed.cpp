/*
 * Passes PV and SV texts from the text cache to the current sink and skips those already sent.
 * Change is judged by the cache's generation numbers, not by comparing strings, and each channel's
 * Sent entry keeps the numbers and scale bits of the last pass.
 */
#include "ChartFeed.h"

#include "TextCache.h"
#include "Velmor_ChartCtl.h"

namespace zdk {

void ChartCtlSink::setPvCaption(int ch, const QString &text) {
    chart.setPvCaption(ch, text);
}

void ChartCtlSink::setSvCaption(int ch, const QString &text) {
    chart.setSvCaption(ch, text);
}

const QString &ChartCtlSink::pvCaption(int ch) const {
    return chart.PvCaption(ch);
}

const QString &ChartCtlSink::svCaption(int ch) const {
    return chart.SvCaption(ch);
}

ChartFeed::ChartFeed(const SharedTables &tables, TextCache &texts) : t(tables), texts(texts) {}

void ChartFeed::setSink(ChartValueSink *sink) {
    out = sink;
    // feed returns before touching the records while there is no sink, so they stay invalid until
    // a sink is set and its first feed sends everything.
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
