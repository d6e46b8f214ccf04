/*
 * Builds one channel tile from fixed child controls and brings it up to date from the shared
 * tables on each refresh. A refresh first settles whether the tile is hidden, marked with a
 * communication error or live, and only the live path reads new values. The tile remembers which
 * channel its contents belong to, so that values left standing through an error are never shown
 * under another channel's name.
 */
#include "Tile.h"

#include "ChannelUnits.h"
#include "Lamp.h"
#include "LiteralText.h"
#include "TextCache.h"
#include "WidgetWrites.h"

#include <QLabel>

namespace zdk {

namespace {

QLabel *fixedLabel(QWidget *parent, const QString &text, const QRect &place,
                   Qt::Alignment align = Qt::AlignCenter) {
    auto *l = new QLabel(text, parent);
    l->setGeometry(place);
    l->setAlignment(align);
    return l;
}

Lamp *lamp(QWidget *parent, const QString &caption, const QRect &place) {
    auto *l = new Lamp(caption, parent);
    l->setGeometry(place);
    return l;
}

// Unit of the tile by the channel's input type; nullptr leaves the unit as it is.
const QString *unitText(const SharedTables &t, const TileTexts &tx, int ch) {
    switch (temperatureUnit(t, ch)) {
    case TemperatureUnit::Celsius: return &tx.degC;
    case TemperatureUnit::Fahrenheit: return &tx.degF;
    case TemperatureUnit::Unknown: break;
    }
    return nullptr;
}

} // namespace

const QString &Tile::outOfScaleText() {
    static const QString text = QStringLiteral("- - - -");
    return text;
}

Tile::Tile(int index, QWidget *parent) : QGroupBox(parent) {
    setObjectName(QStringLiteral("Frame_All_%1").arg(index));
    setFixedSize(kWidth, kHeight);
    constexpr int y = 24, h = 22;
    Label_PV = fixedLabel(this, QStringLiteral("PV"), {6, y, 24, h});
    DispPv = fixedLabel(this, {}, {30, y, 72, h}, Qt::AlignRight | Qt::AlignVCenter);
    paintValueLabel(DispPv, kMagenta);
    Label_SV = fixedLabel(this, QStringLiteral("SV"), {106, y, 24, h});
    DispSv = fixedLabel(this, {}, {130, y, 72, h}, Qt::AlignRight | Qt::AlignVCenter);
    paintValueLabel(DispSv, kDarkGreen);
    Label_Unit = fixedLabel(this, {}, {204, y, 46, h});
    Label_A1 = lamp(this, QStringLiteral("A1"), {252, y, 28, h});
    Label_LP = lamp(this, QStringLiteral("LP"), {282, y, 28, h});
    Label_SB = lamp(this, QStringLiteral("SB"), {312, y, 28, h});
    Label_at = lamp(this, QStringLiteral("AT"), {342, y, 28, h});
    // Spans x 202 to 368 in the top 18 pixels, level with the caption and clear of the value row
    // that starts at y 24.
    Label4 = fixedLabel(this, {}, {kWidth - 170, 0, 166, 18});
    Label4->setAutoFillBackground(true);
    QPalette p = Label4->palette();
    p.setColor(QPalette::Window, colorFromBgr(kRed));
    p.setColor(QPalette::WindowText, Qt::white);
    Label4->setPalette(p);
    Label4->setVisible(false);
    for (QWidget *w : {static_cast<QWidget *>(Label_PV), static_cast<QWidget *>(DispPv),
                       static_cast<QWidget *>(Label_SV), static_cast<QWidget *>(DispSv),
                       static_cast<QWidget *>(Label_Unit), static_cast<QWidget *>(Label_A1),
                       static_cast<QWidget *>(Label_LP), static_cast<QWidget *>(Label_SB),
                       static_cast<QWidget *>(Label_at)})
        w->setVisible(true);
    // The tile stays hidden until a refresh finds a connected channel for it; its children keep
    // their own shown state meanwhile.
    setVisible(false);
}

// The comparison uses the converted caption, since that is what title() returns; comparing the raw
// name could set the title again on every call.
void Tile::setCaption(const QString &name) {
    const QString caption = literalCaption(name);
    if (title() != caption)
        setTitle(caption);
}

void Tile::setCommErrorMark(bool shown, const QString &text) {
    setLabelText(Label4, text);
    setShown(Label4, shown);
}

void Tile::refresh(const SharedTables &t, TextCache &texts, const TileTexts &tx, int ch) {
    // The range test must come first, because it guards every table read below. Hiding leaves the
    // contents and valuesCh untouched.
    if (ch < 0 || ch >= kChannels || t.NotConnect_flag[ch] == 1) {
        setShown(this, false);
        return;
    }
    if (t.CommErr_flag[ch] == 1) {
        // PV, SV, unit and lamps stay as they were last seen for this channel. After a page
        // change they belong to another channel: then the tile shows no values at all rather
        // than that channel's under this one's name.
        if (valuesCh != ch) {
            setLabelText(DispPv, QString());
            setLabelText(DispSv, QString());
            setLabelText(Label_Unit, QString());
            for (Lamp *l : {Label_A1, Label_LP, Label_SB, Label_at})
                l->setFill(kWhite);
            // Records the blanked tile as this channel's, so further refreshes during the same
            // error skip the clearing.
            valuesCh = ch;
        }
        setShown(this, true);
        setCommErrorMark(true, tx.commError);
        return;
    }
    setShown(Label4, false);
    // An input type without a unit keeps the unit shown, but never another channel's.
    if (const QString *unit = unitText(t, tx, ch))
        setLabelText(Label_Unit, *unit);
    else if (valuesCh != ch)
        setLabelText(Label_Unit, QString());
    // Must come after the unit step, which still needs the previous channel to tell a kept unit
    // from a foreign one.
    valuesCh = ch;
    setShown(this, true);
    const int16_t stat = t.Stat_data[ch];
    const bool outOfScale = stat & (StatOverscale | StatUnderscale);
    // Either scale bit replaces the PV text without asking the cache; the SV text is still shown.
    setLabelText(DispPv, outOfScale ? outOfScaleText() : texts.text(ItemPV, ch));
    setLabelText(DispSv, texts.text(ItemSV, ch));
    Label_at->setFill(t.Para_data[ch][ItemAT] == 1 ? kTileAtYellow : kWhite);
    if (t.Opt3_data[ch] & Opt3NoAlarm) {
        setShown(Label_A1, false);
        setShown(Label_LP, false);
    } else {
        // Shown again explicitly, because an earlier refresh may have hidden both lamps for a
        // channel without alarms.
        setShown(Label_A1, true);
        setShown(Label_LP, true);
        Label_A1->setFill((stat & StatAlarm1) ? t.Alm1_color : kWhite);
        Label_LP->setFill((stat & StatLoopBreak) ? kRed : kWhite);
    }
    Label_SB->setFill(outOfScale ? kRed : kWhite);
}

} // namespace zdk
