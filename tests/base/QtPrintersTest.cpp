// A failing comparison of Qt values shows text and bytes a reader can compare.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include "support/QtPrinters.h"
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

TEST(QtPrinters, AFailedComparisonShowsTextAndBytes)
{
    EXPECT_NONFATAL_FAILURE(EXPECT_EQ(QString("Game"), QString("Gamf")), "\"Gamf\"");
    EXPECT_NONFATAL_FAILURE(EXPECT_EQ(QByteArray("\x01\x02", 2), QByteArray("\x01\x03", 2)), "2 bytes: 01 03");
    EXPECT_NONFATAL_FAILURE(EXPECT_EQ(QStringList({"a", "b"}), QStringList({"a"})), "{ \"a\", \"b\" }");
    EXPECT_NONFATAL_FAILURE(EXPECT_EQ(QByteArray(100, 'a'), QByteArray(100, 'b')), "100 bytes: 62 62");
}

// Two long byte strings: the first offset where they differ, and the bytes there.
TEST(QtPrinters, SameBytesNamesTheFirstDifference)
{
    QByteArray stored(592320, '\0'), changed = stored;
    changed[300001] = '\x7f';
    EXPECT_TRUE(SameBytes(stored, QByteArray(stored)));
    EXPECT_NONFATAL_FAILURE(EXPECT_TRUE(SameBytes(changed, stored)),
                            "592320 bytes against 592320 expected; first difference at offset 300001 (0x493e1): "
                            "7f 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 against 00 00");
    EXPECT_NONFATAL_FAILURE(EXPECT_TRUE(SameBytes(QByteArray("abc"), QByteArray("abcd"))),
                            "first difference at offset 3 (0x3): (ends) against 64");
}
