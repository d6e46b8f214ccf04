#include "EntryRegister.h"

#include "ValueText.h"

namespace zdk {

int EntryRegister::value() const {
    if (text_.isEmpty())
        return 0;
    const int magnitude = digits().toInt();
    return negative() ? -magnitude : magnitude;
}

void EntryRegister::appendDigit(int digit) {
    if (digit < 0 || digit > 9 || digits().size() >= kMaxDigits)
        return;
    const QString sign = negative() ? QStringLiteral("-") : QStringLiteral(" ");
    const int magnitude = digits().toInt() * 10 + digit; // "0" then 7 gives 7: no leading zero
    text_ = sign + QString::number(magnitude);
}

void EntryRegister::negate() {
    const QString magnitude = text_.isEmpty() ? QStringLiteral("0") : digits();
    text_ = (negative() ? QStringLiteral(" ") : QStringLiteral("-")) + magnitude;
}

QString EntryRegister::shownText(bool tenths) const {
    if (!tenths)
        return text_;
    // A sign pressed before any digit shows as "-0.0", so the operator sees it is armed.
    if (negative() && value() == 0)
        return QLatin1Char('-') + tenthsText(0);
    return tenthsText(value());
}

} // namespace zdk
