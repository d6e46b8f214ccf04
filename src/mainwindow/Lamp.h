// A status lamp: a label whose background is the lamp colour (&H00BBGGRR). Setting the colour
// it already shows does nothing.
#pragma once

#include <QLabel>
#include <cstdint>

namespace zdk {

class Lamp : public QLabel {
    Q_OBJECT
public:
    explicit Lamp(const QString &caption = {}, QWidget *parent = nullptr);

    void setFill(int32_t bgr);
    int32_t fill() const { return fill_; }

private:
    int32_t fill_ = -1;
};

} // namespace zdk
