// The constant blocks of the create pages are kept with Windows line breaks,
// as the expression list files hold them; the text box shows them with
// plain ones. Either form is taken from text with any mix of breaks.
#pragma once

#include <QString>

// Every "\r\n", lone "\r" and lone "\n" made a "\n".
inline QString displayLineBreaks(QString text) {
    return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
        .replace(QLatin1Char('\r'), QLatin1Char('\n'));
}

// Every "\r\n", lone "\r" and lone "\n" made a "\r\n".
inline QString windowsLineBreaks(const QString& text) {
    return displayLineBreaks(text).replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
}
