#pragma once
// How GoogleTest prints Qt values in a failure: text as quoted UTF-8, bytes as hex with their
// length, lists item by item, instead of raw object dumps such as "{ 2-byte object <61-00> }".
// Every test program includes this through its precompiled header.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <ostream>

inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

inline void PrintTo(const QByteArray &bytes, std::ostream *out)
{
    *out << bytes.size() << " bytes";
    if (!bytes.isEmpty())
        *out << ": " << bytes.toHex(' ').toStdString();
}

inline void PrintTo(const QStringList &list, std::ostream *out)
{
    *out << '{';
    for (qsizetype i = 0; i < list.size(); ++i) {
        *out << (i ? ", " : " ");
        PrintTo(list[i], out);
    }
    *out << (list.isEmpty() ? "}" : " }");
}
