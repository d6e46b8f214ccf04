// The splash window shown during the start-up: the program's name, the publisher's line,
// "Wait for a moment.", a line saying what the wait is (the search of the line, or why the
// communication-conditions dialog opened) and the progress bar of the start-up read
// (95 channels x 39 steps).
#pragma once

#include <QWidget>

class QLabel;
class QProgressBar;

namespace zdk {

class OpuningDisp : public QWidget {
    Q_OBJECT
public:
    static constexpr int kProgressMaximum = 3705;

    explicit OpuningDisp(QWidget *parent = nullptr);

    // Shows the window and paints it at once (the start-up does not run the event loop).
    void showNow();
    // Advances the bar and repaints only the bar.
    void setProgress(int value, int maximum);
    QProgressBar *progressBar() const { return ProgressBar1; }
    // The line under "Wait for a moment."; repainted at once.
    void setStatus(const QString &text);
    QString status() const;

private:
    QProgressBar *ProgressBar1 = nullptr;
    QLabel *statusLine = nullptr;
};

} // namespace zdk
