// Velmor_ChartCtl: the trend chart of the main window's chart tab.
//
// It plots the PV and SV of selected channels against time on a canvas of 9000 x 3800 units:
// one sample of every selected trace per record period, each sample a point and a vertical
// line from the previous sample's height, from the left edge to the right edge, where the plot
// ends by itself ("Plot end"). The short X scale moves 15 units per sample (600 samples), the
// long one 1 unit (9000 samples). Beside the plot are the scale controls (X scale, record
// period, Y high and low, Y divisions), Start and Stop; under it the legend of 40 channels per
// page; a selection panel switches each trace on or off and picks its colour. Every setting is
// kept in the two chart settings files at once (ChartFiles), except the trace selection, which
// is written when the operator closes the panel.
//
// Inputs from the rest of the program:
//   - after every poll step the engine sets ChartMaxCh (refreshes the legend page in view:
//     visibility by connection and communication state, names, trace colours);
//   - then the main window's refresh sets the PV and SV texts of all 95 channels
//     (setPvCaption / setSvCaption, or by name "Pv12Caption"); they are kept as the latest
//     values that the sampling timer plots, and shown in the legend when their page is in view
//     (the PV as "----" while the channel is over- or underscale);
//   - at start, system_init() reads (or creates) the settings files and applies them; when the
//     chart was plotting at the last exit (chartWasRunning()), the engine's first tick calls
//     auto_run().
// Outputs: the chart state text for panel 3 of the status bar (stateTextChanged), the change
// notice of every property write (ChangeNotify with the property's name), the settings files.
//
// Everything runs on the UI thread. The per-channel setters are the hot path (190 calls per poll
// step): they neither allocate nor parse and touch a label only when its page is in view.
#pragma once

#include "ChartFiles.h"
#include "ChartRecords.h"

#include <QString>
#include <QStringView>
#include <QVariant>
#include <QWidget>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class QTimer;

namespace zdk {

class ChartCanvas;
class ChartLegend;
class ChartPlotArea;
class ChartScalePanel;
class ChartSelectPanel;
class PropertyBag;
class SettingsStore;
class Setting3_Disp;

class Velmor_ChartCtl : public QWidget {
    Q_OBJECT
public:
    static constexpr int kCanvasWidth = 9000;
    static constexpr int kCanvasHeight = 3800;
    static constexpr int kBottomBorder = 3792;
    static constexpr int kShortStep = 15;
    static constexpr int32_t kGridColor = 0xC0C0C0;
    static constexpr int kYEntryLow = -300; // the Y-limit entry's range
    static constexpr int kYEntryHigh = 2500;

    // A chart in its design state with the load defaults of every property and its texts from
    // the string table: standby, long X scale, period 5, Y 0..400, 4 divisions, all traces
    // selected in the palette colours. The host then runs UserControl_ReadProperties (or
    // relies on this state) and, at start-up, system_init().
    explicit Velmor_ChartCtl(SharedTables &tables, QWidget *parent = nullptr);
    ~Velmor_ChartCtl() override;

    // --- Wiring ---
    // Folder of ZDKCHART1.DAT and ZDKCHART2.DAT; empty (the default): the program folder.
    void setSettingsFolder(const QString &folder) { files_.setFolder(folder); }
    const ChartFiles &files() const { return files_; }
    // Where channel names come from: "Chname01".."Chname95" of the settings store, default
    // "Ch01".."Ch95". The legend and the selection panel ask at every refresh, so a renamed
    // channel shows at the next poll step. Without a store or a source: the default names.
    using ChannelNameSource = std::function<QString(int ch)>;
    void setSettingsStore(SettingsStore *store);
    void setChannelNameSource(ChannelNameSource source) { nameSource_ = std::move(source); }
    // Shows the Y-limit entry modally; the default runs QDialog::exec(). Tests answer it.
    void setDialogRunner(std::function<void(Setting3_Disp &)> runner) { dialogRunner_ = std::move(runner); }

    // --- Public methods ---
    // Redraws the scale over the canvas (grid, borders, Y and X texts) from the scale labels
    // and sets Charttime from the record period. Does not clear the canvas.
    void ScaleSet();
    // The grid lines and borders of the current scale, drawn over what the surface holds.
    void drawGrid();
    // Text colours of the legend's PV and SV labels for the selected traces of the selection
    // page in view.
    void text_color_ref();
    // Loads the selection flags from both files, paints the selection page, text_color_ref.
    void color_set();
    // A fresh Start, even when a plot was marked running (the engine's first tick).
    void auto_run();
    // Trace buttons of the selection panel (index 0..39 of the page in view).
    void cmdDev_Click(int index);
    void cmdDev1_Click(int index);
    // Reads or creates both settings files, fills chartSet() and applies it (start-up).
    void system_init();

    // --- Properties (each write ends with ChangeNotify(name)) ---
    int16_t ChartMaxCh() const { return maxCh_; }
    void setChartMaxCh(int16_t value); // the legend refresh
    int32_t Charttime() const { return chartTime_; }
    void setCharttime(int32_t ms); // also the sampling timer's interval
    bool XScaleLong() const;
    void setXScaleLong(bool on);
    bool XScaleShort() const;
    void setXScaleShort(bool on);
    QString XScaleTime() const;
    void setXScaleTime(const QString &seconds);
    QString YScaleHigh() const;
    // false when the text is not a number in the signed 16-bit range: the label shows it, but
    // the limit, the notice and the redraw are left out.
    bool setYScaleHigh(const QString &text);
    QString YScaleLow() const;
    bool setYScaleLow(const QString &text);
    QString YScaleDivision() const;
    void setYScaleDivision(const QString &text);
    // Per-channel members, ch 0..94 (others are ignored / give an empty text or 0).
    const QString &PvCaption(int ch) const;
    void setPvCaption(int ch, const QString &text);
    const QString &SvCaption(int ch) const;
    void setSvCaption(int ch, const QString &text);
    int16_t StatCaption(int ch) const;
    void setStatCaption(int ch, int16_t value);
    // By name ("Pv12Caption", "YScaleHigh", ...; names compare without regard to case). False
    // for an unknown name or a value that does not convert to the property's type.
    bool setPropertyByName(QStringView name, const QVariant &value);
    QVariant propertyByName(QStringView name) const; // invalid for an unknown name

    // --- Stored properties (293 keys, each under the property's name) ---
    void UserControl_InitProperties();
    // Texts from the string table, then every key with its default, straight into place (no
    // setter runs). Returns the key at which the load stopped because its value did not
    // convert (the keys after it keep what they held); empty when everything was loaded.
    QString UserControl_ReadProperties(const PropertyBag &bag);
    void UserControl_WriteProperties(PropertyBag &bag) const;

    // --- Event handlers (public for the host and tests) ---
    void cmdRUN_Click();
    void cmdStop_Click();
    void timChart_Timer();
    void cmdChartsel_Click();
    void TabStrip2_Click();
    void cmdColor_Click();
    void cmdSelend_Click();
    void optLong_Click();
    void optShort_Click();
    void updChartitv_Change();
    void updSH_Change();
    void updSL_Change();
    void UpDown1_Change();
    void lblSH_Click();
    void lblSL_Click();

    // The Y-limit entry's store: applies the limit through YScaleHigh / YScaleLow, keeps it
    // in chartSet() and writes record 98 / 99 to both files.
    void storeYHigh(int value);
    void storeYLow(int value);
    Setting3_Disp *yLimitDialog();

    // --- State ---
    const ChartSet &chartSet() const { return set_; }
    bool chartWasRunning() const { return set_.Chart_Run != 0; }
    bool isRunning() const { return runFlag_ == 1; }
    int16_t YHigh_now() const { return yHighNow_; }
    int16_t YLow_now() const { return yLowNow_; }
    int16_t YLimit_sel() const { return yLimitSel_; } // 0 the entry edits Y high, 1 Y low
    void setYLimit_sel(int16_t sel) { yLimitSel_ = sel; }
    int plotX() const { return plotX_; }
    int plotCount() const { return plotCount_; }
    bool traceSelected(ChartTrace kind, int ch) const;
    const QString &pvInput(int ch) const;
    const QString &svInput(int ch) const;
    int pickCh() const { return pickCh_; }
    ChartTrace pickKind() const { return pickKind_; }
    QString stateText() const;

    // --- Controls ---
    ChartPlotArea *plotArea() const { return plot_; }
    ChartCanvas *picCanbus() const;
    ChartLegend *legend() const { return legend_; }
    ChartScalePanel *scalePanel() const { return scale_; }
    ChartSelectPanel *selectPanel() const { return select_; }
    QTimer *timChart() const { return timer_; }

signals:
    void ChangeNotify(const QString &name);
    // The chart state for panel 3 of the main window's status bar ("Chart run" / "Chart standby").
    void stateTextChanged(const QString &text);
    // A settings file could not be read whole or written ("<path>: <reason>").
    void settingsFileProblem(const QString &message);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    struct Trace {
        std::array<int16_t, kChannels> sel{};
        std::array<QString, kChannels> input;
        std::array<QString, kChannels> prev;
        std::array<bool, kChannels> gap{};
    };

    void applyCaptions();
    QString channelName(int ch) const;
    void refreshLegend();
    const QString &pvShown(int ch) const;
    // Start with or without the operator: a refusal raised from the engine's tick is queued.
    void start(bool queuedMessages);
    void endPlot();
    void sampleTrace(ChartTrace kind, int ch);
    void setScaleControlsEnabled(bool enabled, bool includeChartsel);
    void setState(int textId);
    void traceButtonClicked(ChartTrace kind, int index);
    void fillSelectionPage();
    void paintTraceButtons(int first, int last);
    void onOptionClicked(bool isShort, bool checked);
    void readSelectionFlags();
    // Beep, YLimit_sel, and the Y-limit entry prepared with the limit's label and shown.
    void openYLimit(int16_t sel);
    // Y spinner step: refuses a high not above the low (or the other way round).
    void yStep(bool high);
    void report(bool ok, bool quiet = false);
    void showMessage(int textId, bool queued);

    SharedTables &t;
    ChartFiles files_;
    ChartSet set_;
    SettingsStore *store_ = nullptr;
    ChannelNameSource nameSource_;
    std::function<void(Setting3_Disp &)> dialogRunner_;
    std::unique_ptr<Setting3_Disp> yDialog_;

    ChartPlotArea *plot_ = nullptr;
    ChartScalePanel *scale_ = nullptr;
    ChartLegend *legend_ = nullptr;
    ChartSelectPanel *select_ = nullptr;
    QTimer *timer_ = nullptr;

    // Stored property values.
    std::array<QString, kChannels> pvText_;
    std::array<QString, kChannels> svText_;
    std::array<int16_t, kChannels> statValue_{};
    int16_t maxCh_ = 0;
    int32_t chartTime_ = 0;

    // Plot state.
    std::array<Trace, 2> traces_;
    int16_t runFlag_ = 0;
    bool plotStarted_ = false;
    int16_t plotX_ = 0;
    int16_t plotCount_ = 0;
    int16_t plotHigh_ = 400;
    int16_t plotLow_ = 0;
    float plotFactor_ = 400.0f / kCanvasHeight;
    int16_t yHighNow_ = 400;
    int16_t yLowNow_ = 0;
    int16_t yLimitSel_ = 0;
    int pickCh_ = 0;
    ChartTrace pickKind_ = ChartTrace::Pv;

    // Texts of the string table, taken with the captions.
    QString errorText_, runText_, standbyText_;
    bool fileMessageShown_ = false;
};

} // namespace zdk
