// Readable failure output for Qt texts in GoogleTest messages.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <ostream>

// GoogleTest finds these overloads by argument-dependent lookup, so they stay in the global
// namespace, where the Qt types live.
inline void PrintTo(const QByteArray& bytes, std::ostream* os) {
    *os << '"';
    for (char c : bytes) {
        // Where char is signed, a byte from 0x80 up would give a negative table index; as
        // unsigned, 0xA5 prints as \xA5.
        const auto u = static_cast<unsigned char>(c);
        if (u == '\r')
            *os << "\\r";
        else if (u == '\n')
            *os << "\\n";
        else if (u < 32 || u >= 127)
            *os << "\\x"
                << "0123456789ABCDEF"[u >> 4] << "0123456789ABCDEF"[u & 15];
        else
            *os << c;
    }
    *os << '"';
}

inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

inline void PrintTo(const QStringList& list, std::ostream* os) {
    *os << '{';
    // A space follows each entry, the last too.
    for (const QString& s : list) *os << '"' << s.toStdString() << "\" ";
    *os << '}';
}
