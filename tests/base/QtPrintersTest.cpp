// A failing comparison of Qt values shows text and bytes a reader can compare.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

TEST(QtPrinters, AFailedComparisonShowsTextAndBytes)
{
    EXPECT_NONFATAL_FAILURE(EXPECT_EQ(QString("Game"), QString("Gamf")), "\"Gamf\"");
    EXPECT_NONFATAL_FAILURE(EXPECT_EQ(QByteArray("\x01\x02", 2), QByteArray("\x01\x03", 2)), "2 bytes: 01 03");
    EXPECT_NONFATAL_FAILURE(EXPECT_EQ(QStringList({"a", "b"}), QStringList({"a"})), "{ \"a\", \"b\" }");
}
