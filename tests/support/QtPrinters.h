#pragma once
// How GoogleTest prints Qt values in a failure: text as quoted UTF-8, bytes as hex with their
// length, lists item by item, instead of raw object dumps such as "{ 2-byte object <61-00> }";
// and SameBytes, which names the first offset where two byte strings differ.
// Every test program includes this through its precompiled header.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>
#include <ostream>
#include <string>

inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

// Bytes print their length and at most their first PrintedBytes bytes: a store image of 592320
// bytes would bury the message. SameBytes below names where two long ones differ.
constexpr qsizetype PrintedBytes = 64;

inline void PrintTo(const QByteArray &bytes, std::ostream *out)
{
    *out << bytes.size() << " bytes";
    if (!bytes.isEmpty())
        *out << ": " << bytes.left(PrintedBytes).toHex(' ').toStdString() << (bytes.size() > PrintedBytes ? " ..." : "");
}

// EXPECT_TRUE(SameBytes(actual, expected)): on a difference, both lengths, the first offset where
// the two differ (or where the shorter one ends) and sixteen bytes of each from there.
inline ::testing::AssertionResult SameBytes(const QByteArray &actual, const QByteArray &expected)
{
    if (actual == expected)
        return ::testing::AssertionSuccess();
    qsizetype at = 0;
    while (at < actual.size() && at < expected.size() && actual[at] == expected[at])
        ++at;
    auto from = [at](const QByteArray &bytes) {
        const QByteArray part = bytes.mid(at, 16);
        return part.isEmpty() ? std::string("(ends)") : part.toHex(' ').toStdString();
    };
    return ::testing::AssertionFailure() << actual.size() << " bytes against " << expected.size()
                                         << " expected; first difference at offset " << at << " (0x"
                                         << QByteArray::number(at, 16).toStdString() << "): " << from(actual)
                                         << " against " << from(expected);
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
