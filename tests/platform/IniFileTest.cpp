#include "platform/IniFile.h"
#include "platform/Paths.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
const QByteArray Sample =
    "\xEF\xBB\xBF; comment line\r\n"
    "[Opt]\r\n"
    "  Name  =  \"quoted value\"  \r\n"
    "single='x'\n"
    "mixed=\"a'\n"
    "num= -42abc\n"
    "empty=\n"
    "dup=first\n"
    "DUP=second\n"
    "; key=commented\n"
    "[opt]\n"
    "later=ignored because only the first section counts\n"
    "[KEY]\n"
    "K1=1,2,3\n";
}

TEST(IniFile, AnswersLikeTheProfileFunctions)
{
    const IniFile ini = IniFile::fromBytes(Sample);
    struct Case {
        const char *section, *key, *expected;
    } cases[] = {
        {"OPT", "name", "quoted value"},  // names ignore case; blanks then quotes removed
        {"opt", "single", "x"},
        {"opt", "mixed", "\"a'"},         // quotes only in matching pairs
        {"opt", "empty", ""},
        {"opt", "dup", "first"},          // first line of a key wins
        {"opt", "later", "default"},      // second section of the same name is not searched
        {"opt", "key", "default"},        // comment lines are not keys
        {"key", "k1", "1,2,3"},
        {"nosuch", "k1", "default"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ini.readString(c.section, c.key, QStringLiteral("default"), 260), QString::fromLatin1(c.expected))
            << c.section << "/" << c.key;
    EXPECT_EQ(ini.readString("opt", "name", {}, 6), QStringLiteral("quote"));  // buffer of 6 keeps 5
}

TEST(IniFile, ReadsIntegersUpToTheFirstOtherCharacter)
{
    const IniFile ini = IniFile::fromBytes("[a]\nn= -42abc\np=+7\nx=abc\ne=\nbig=99999999999\n");
    EXPECT_EQ(ini.readInt("a", "n", 5), -42);
    EXPECT_EQ(ini.readInt("a", "p", 5), 7);
    EXPECT_EQ(ini.readInt("a", "x", 5), 0);
    EXPECT_EQ(ini.readInt("a", "e", 5), 0);
    EXPECT_EQ(ini.readInt("a", "missing", 5), 5);
    EXPECT_EQ(ini.readInt("a", "big", 5), -1);  // saturated at 0xFFFFFFFF, kept in 32 bits
}

TEST(IniFile, EveryLineEndStyleGivesTheSameValues)
{
    // The same file with each line end: CR LF, LF, a bare CR (old editors), and all three mixed.
    struct Case {
        const char *name;
        QByteArray bytes;
    } cases[] = {
        {"CR LF", "[Opt]\r\nName=first\r\nNum=12\r\n[Key]\r\nK1=1,2\r\n"},
        {"LF", "[Opt]\nName=first\nNum=12\n[Key]\nK1=1,2\n"},
        {"CR", "[Opt]\rName=first\rNum=12\r[Key]\rK1=1,2\r"},
        {"mixed", "[Opt]\rName=first\r\nNum=12\n[Key]\r\rK1=1,2"},
    };
    for (const Case &c : cases) {
        const IniFile ini = IniFile::fromBytes(c.bytes);
        EXPECT_EQ(ini.readString("opt", "name", QStringLiteral("default"), 260), QStringLiteral("first")) << c.name;
        EXPECT_EQ(ini.readInt("opt", "num", 5), 12) << c.name;
        EXPECT_EQ(ini.readString("key", "k1", QStringLiteral("default"), 260), QStringLiteral("1,2")) << c.name;
        EXPECT_FALSE(ini.hasKey("opt", "k1")) << c.name;  // the section line really ended the option lines
    }
}

TEST(IniFile, MissingFileAnswersDefaults)
{
    const IniFile ini = IniFile::load(QStringLiteral("/nonexistent/cfg.ini"));
    EXPECT_FALSE(ini.exists());
    EXPECT_EQ(ini.readInt("OPT", "Debug", 3), 3);
}

TEST(Paths, FindsFilesWithoutRegardToCase)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("Skins")));
    QFile(dir.path() + "/Skins/check_nr.png").open(QIODevice::WriteOnly);
    QFile(dir.path() + "/Cfg.ini").open(QIODevice::WriteOnly);
    EXPECT_EQ(Paths::findNoCase(dir.path(), "cfg.ini"), dir.path() + "/Cfg.ini");
    EXPECT_EQ(Paths::findNoCase(dir.path(), "skins/Check_nr.png"), dir.path() + "/Skins/check_nr.png");
    EXPECT_EQ(Paths::findNoCase(dir.path(), "skins/none.png"), dir.path() + "/skins/none.png");
}
