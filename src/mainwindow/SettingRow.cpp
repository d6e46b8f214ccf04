/*
 * Builds the ten controls of one setting row and afterwards updates them through a record of what
 * they show. SettingRow::build must run first, because it creates the controls and resets that
 * record to match them. A caller then copies the record, alters the copy directly or through the
 * RowState helpers, and hands it to commit, which writes the differences and brings the record up
 * to date. The text of the channel name is not in the record; only whether its label is shown is.
 */
#include "SettingRow.h"

#include "Lamp.h"
#include "WidgetWrites.h"

#include <QLabel>
#include <QPushButton>
#include <QStyle>

namespace zdk {

namespace {

constexpr int kRowHeight = SettingRow::kHeight;

// The object name joins the control's name and the row, so row 3 of Setdata_Para becomes
// Setdata_Para_3. The caller's align gives only the horizontal part; the vertical centring is
// added here.
QLabel *valueLabel(QWidget *parent, const QString &name, int row, const QRect &place, Qt::Alignment align) {
    auto *l = new QLabel(parent);
    l->setObjectName(QStringLiteral("%1_%2").arg(name).arg(row));
    l->setGeometry(place);
    l->setAlignment(align | Qt::AlignVCenter);
    l->setFrameShape(QFrame::Panel);
    l->setFrameShadow(QFrame::Sunken);
    paintValueLabel(l, 0x000000);
    return l;
}

QPushButton *button(QWidget *parent, const QString &name, int row, const QRect &place) {
    auto *b = new QPushButton(parent);
    b->setObjectName(QStringLiteral("%1_%2").arg(name).arg(row));
    b->setGeometry(place);
    return b;
}

// The change buttons carry a picture instead of a caption.
QPushButton *pictureButton(QWidget *parent, const QString &name, int row, const QRect &place) {
    QPushButton *b = button(parent, name, row, place);
    b->setIcon(b->style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    return b;
}

Lamp *lamp(QWidget *parent, const QString &name, int row, const QRect &place) {
    auto *l = new Lamp({}, parent);
    l->setObjectName(QStringLiteral("%1_%2").arg(name).arg(row));
    l->setGeometry(place);
    return l;
}

// Compares with the recorded flag and not with QWidget::isVisible, which is also false while the
// parent frame is hidden. With isVisible, the rows in a hidden frame would be written again at
// each refresh.
void show(QWidget *w, bool &current, bool next) {
    if (current != next) {
        w->setVisible(next);
        current = next;
    }
}

void text(QLabel *l, QString &current, const QString &next) {
    if (current != next) {
        l->setText(next);
        current = next;
    }
}

} // namespace

// Leaves shapeOut and cmdOut alone: in a state copied from the record they keep their last flags
// until the caller sets them.
void RowState::showEight(bool s) {
    name = para = change = info = sel = change2 = shapeAt = cmdAt = s;
}

// Adds the two flags that showEight leaves out, so all ten end up false.
void RowState::hideAll() {
    showEight(false);
    shapeOut = cmdOut = false;
}

// The name, the two value labels and the reason keep their flags, so a row in error can still show
// its message.
void RowState::hideSwitchesAndButtons() {
    cmdAt = shapeAt = cmdOut = shapeOut = change = change2 = false;
}

void SettingRow::build(int row, QWidget *nameParent, QPoint nameAt, QWidget *const frames[3], int y) {
    label_setdata = new QLabel(nameParent);
    label_setdata->setObjectName(QStringLiteral("label_setdata_%1").arg(row));
    label_setdata->setTextFormat(Qt::PlainText); // the channel name as it is
    label_setdata->setGeometry(nameAt.x(), nameAt.y(), kNameWidth, kRowHeight);

    // Places are relative to the frame and must stay within kFrameWidth (290). The numeric
    // controls end at 118 + 170 = 288, the selection controls at 260 + 30 = 290 and the switches
    // at 178 + 106 = 284.
    Setdata_Para = valueLabel(frames[0], QStringLiteral("Setdata_Para"), row, {0, y, 80, kRowHeight}, Qt::AlignRight);
    Command_change = pictureButton(frames[0], QStringLiteral("Command_change"), row, {84, y, 30, kRowHeight});
    settin_inf = new QLabel(frames[0]);
    settin_inf->setObjectName(QStringLiteral("settin_inf_%1").arg(row));
    settin_inf->setGeometry(118, y, 170, kRowHeight);

    // Wide enough for the longest alarm type.
    Select_comand = valueLabel(frames[1], QStringLiteral("Select_comand"), row, {0, y, 256, kRowHeight}, Qt::AlignLeft);
    Command_change2 = pictureButton(frames[1], QStringLiteral("Command_change2"), row, {260, y, 30, kRowHeight});

    Shape_OUT = lamp(frames[2], QStringLiteral("Shape_OUT"), row, {0, y, 22, kRowHeight});
    Command_OUT = button(frames[2], QStringLiteral("Command_OUT"), row, {26, y, 120, kRowHeight});
    Shape_AT = lamp(frames[2], QStringLiteral("Shape_AT"), row, {152, y, 22, kRowHeight});
    Command_AT = button(frames[2], QStringLiteral("Command_AT"), row, {178, y, 106, kRowHeight});

    // Every control starts explicitly shown, with empty texts and white lamps.
    for (QWidget *w : {static_cast<QWidget *>(label_setdata), static_cast<QWidget *>(Setdata_Para),
                       static_cast<QWidget *>(Command_change), static_cast<QWidget *>(settin_inf),
                       static_cast<QWidget *>(Select_comand), static_cast<QWidget *>(Command_change2),
                       static_cast<QWidget *>(Shape_OUT), static_cast<QWidget *>(Command_OUT),
                       static_cast<QWidget *>(Shape_AT), static_cast<QWidget *>(Command_AT)})
        w->setVisible(true);
    // The record must agree with the controls as built: commit skips whatever looks unchanged, so
    // a wrong entry here would leave a control unwritten.
    shown = RowState{};
}

// Each helper updates its entry in shown along with the control, so a second call with the same
// state writes nothing. Texts and fills go first, so a control that reappears already has its new
// content.
void SettingRow::commit(const RowState &next) {
    text(Setdata_Para, shown.paraText, next.paraText);
    text(settin_inf, shown.infoText, next.infoText);
    text(Select_comand, shown.selText, next.selText);
    if (shown.atFill != next.atFill) {
        Shape_AT->setFill(next.atFill);
        shown.atFill = next.atFill;
    }
    if (shown.outFill != next.outFill) {
        Shape_OUT->setFill(next.outFill);
        shown.outFill = next.outFill;
    }
    show(label_setdata, shown.name, next.name);
    show(Setdata_Para, shown.para, next.para);
    show(Command_change, shown.change, next.change);
    show(settin_inf, shown.info, next.info);
    show(Select_comand, shown.sel, next.sel);
    show(Command_change2, shown.change2, next.change2);
    show(Shape_OUT, shown.shapeOut, next.shapeOut);
    show(Command_OUT, shown.cmdOut, next.cmdOut);
    show(Shape_AT, shown.shapeAt, next.shapeAt);
    show(Command_AT, shown.cmdAt, next.cmdAt);
}

} // namespace zdk
