// The chart's value inputs: after every refresh the trend chart receives the PV text and the
// SV text of all 95 channels (its sampling timer plots the latest of them, its legend shows
// them). The chart takes them through ChartValueSink; ChartCtlSink hands them to the chart
// control on the chart tab.
#pragma once

#include "SharedData.h"

#include <QString>
#include <array>
#include <cstdint>

namespace zdk {

class TextCache;
class Velmor_ChartCtl;

// The chart's PV and SV text inputs of channel index 0..94 (Pv0Caption.., Sv0Caption..).
class ChartValueSink {
public:
    virtual ~ChartValueSink() = default;
    virtual void setPvCaption(int ch, const QString &text) = 0;
    virtual void setSvCaption(int ch, const QString &text) = 0;
};

// The trend chart control as the sink: Pv<N>Caption and Sv<N>Caption of the chart.
class ChartCtlSink final : public ChartValueSink {
public:
    explicit ChartCtlSink(Velmor_ChartCtl &chart) : chart(chart) {}
    void setPvCaption(int ch, const QString &text) override;
    void setSvCaption(int ch, const QString &text) override;
    // What the chart holds now (its PvNCaption / SvNCaption).
    const QString &pvCaption(int ch) const;
    const QString &svCaption(int ch) const;

private:
    Velmor_ChartCtl &chart;
};

// Hands the PV and SV texts of every channel to the sink, PV before SV, channel by channel.
// A text that has not changed since it was last handed over is not handed again; a PV whose
// over- or underscale bits changed is (the chart's legend shows "----" for such a PV).
class ChartFeed {
public:
    ChartFeed(const SharedTables &tables, TextCache &texts);

    void setSink(ChartValueSink *sink); // nullptr: nothing is fed; a new sink gets every text
    ChartValueSink *sink() const { return out; }
    void feed();
    // The next feed hands over every text again.
    void resend();

private:
    struct Sent {
        bool valid = false;
        uint32_t pvGen = 0, svGen = 0;
        int16_t scale = 0;
    };
    const SharedTables &t;
    TextCache &texts;
    ChartValueSink *out = nullptr;
    std::array<Sent, kChannels> sent{};
};

} // namespace zdk
