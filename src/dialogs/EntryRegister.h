// The entry register of the ten-key dialogs: the whole number being typed, kept as text.
//
// The text is empty (nothing typed yet) or a sign character followed by at most four digits:
// a blank for zero or positive, a minus sign for negative (" 123", "-45"). A sign pressed
// before any digit is kept: "-0", and digits typed afterwards make the number negative. The
// value of an empty register is 0.
#pragma once

#include <QString>

namespace zdk {

class EntryRegister {
public:
    static constexpr int kMaxDigits = 4;

    bool isEmpty() const { return text_.isEmpty(); }
    const QString &text() const { return text_; }
    int value() const;

    // Appends a digit 0..9 (ignored once four digits are there). A leading zero vanishes.
    void appendDigit(int digit);
    // The value times -1, keeping the register's digits; an empty register becomes "-0".
    void negate();
    void clear() { text_.clear(); }

    // The text the operator reads: value / 10 with one decimal ("12.3", "-0.5", "0.0") when
    // tenths, else the register text itself, leading blank included.
    QString shownText(bool tenths) const;

private:
    bool negative() const { return text_.startsWith(QLatin1Char('-')); }
    QString digits() const { return text_.mid(1); }
    QString text_;
};

} // namespace zdk
