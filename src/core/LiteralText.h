// Texts that come from the operator or from a file (channel names, file paths, port and
// printer names) are shown exactly as they are: an '&' never becomes a keyboard mnemonic and a
// '<b>' never becomes bold. Labels that show such texts are plain-text labels
// (QLabel::setTextFormat(Qt::PlainText)); message boxes show their texts as plain text; these
// helpers serve the places that have no plain-text mode of their own.
#pragma once

#include <QString>

namespace zdk {

// The caption of a button, tick box, radio button, group box or tab that shows text as it is:
// every '&' doubled.
inline QString literalCaption(const QString &text) {
    QString caption = text;
    caption.replace(QLatin1Char('&'), QLatin1String("&&"));
    return caption;
}

// A tool tip that shows text as it is: a text that could be taken for rich text (a '<' or an
// '&' entity) goes as escaped rich text that keeps its blanks; any other text is unchanged.
inline QString literalToolTip(const QString &text) {
    if (!text.contains(QLatin1Char('<')) && !text.contains(QLatin1Char('&')))
        return text;
    return QLatin1String("<p style='white-space:pre'>") + text.toHtmlEscaped() + QLatin1String("</p>");
}

} // namespace zdk
