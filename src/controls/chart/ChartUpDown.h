// An up-down spinner bound to a label: two arrow buttons beside a label whose text is the
// value. A step reads the number shown in the label, moves it by the increment within
// min..max, writes the new value into the label as decimal text and then signals changed().
// At the end of the range a click does nothing. Code may write the label at any time; the
// next step starts from what the label shows.
#pragma once

#include <QWidget>

class QLabel;
class QToolButton;

namespace zdk {

class ChartUpDown : public QWidget {
    Q_OBJECT
public:
    ChartUpDown(QLabel *buddy, int min, int max, int increment, QWidget *parent = nullptr);

    QLabel *buddy() const { return label; }
    int minimum() const { return lo; }
    int maximum() const { return hi; }
    int increment() const { return inc; }

    // One step up or down, as a click on the arrow does.
    void stepUp();
    void stepDown();

signals:
    void changed();

private:
    void step(int direction);

    QLabel *label;
    int lo, hi, inc;
    QToolButton *up = nullptr;
    QToolButton *down = nullptr;
};

} // namespace zdk
