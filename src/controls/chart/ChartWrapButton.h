// A push button whose caption wraps over several lines (the chart's long button texts).
#pragma once

#include <QPushButton>

class QLabel;

namespace zdk {

class ChartWrapButton : public QPushButton {
    Q_OBJECT
public:
    explicit ChartWrapButton(QWidget *parent = nullptr);

    void setCaption(const QString &text);
    QString caption() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

private:
    QLabel *label;
};

} // namespace zdk
