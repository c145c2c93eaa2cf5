// The colour text the user types, the one-line edit of the user's option file, and the recent
// colours kept in it: their order and cap, the pieces of a hand-edited line that are left out,
// and the file they live in with its other lines intact.
#include "config/HexColour.h"
#include "config/OptionFile.h"
#include "config/RecentColours.h"
#include "support/DataFolderFixture.h"
#include "platform/IniFile.h"

#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <optional>
#include <sys/stat.h>

namespace {
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeAll(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

std::vector<uint32_t> words(std::initializer_list<uint32_t> list)
{
    return list;
}

class RecentColoursFile : public DataFolderFixture {
protected:
    QString path() const { return dir.path() + QStringLiteral("/config/varkel/cfg.ini"); }
};
}  // namespace

TEST(HexColour, ReadsSixHexDigitsAsBlueGreenRed)
{
    const struct {
        const char *text;
        std::optional<uint32_t> colour;
    } cases[] = {
        {"#FF0000", 0x0000FF},  {"#00ff00", 0x00FF00},   {"#0000Ff", 0xFF0000},  {"#1E90FF", 0xFF901E},
        {"1E90FF", 0xFF901E},   {"  #123456 ", 0x563412}, {"#000000", 0u},       {"#FFFFFF", 0xFFFFFF},
        {"", std::nullopt},     {"#", std::nullopt},      {"#F00", std::nullopt}, {"#12345", std::nullopt},
        {"#1234567", std::nullopt}, {"#12345G", std::nullopt}, {"##123456", std::nullopt},
        {"#12 456", std::nullopt},  {"0x123456", std::nullopt}, {"#\xd9\xa1" "23456", std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ParseHexColour(QString::fromUtf8(c.text)), c.colour) << c.text;
    for (uint32_t colour : {0x000000u, 0x0000FFu, 0xFF901Eu, 0x010203u, 0xFFFFFFu})
        EXPECT_EQ(ParseHexColour(HexColourText(colour)), colour);
    EXPECT_EQ(HexColourText(0x00FF901E), "#1E90FF");
    EXPECT_EQ(HexColourText(0xAA000001), "#010000");  // the top byte is no part of the colour
}

TEST(UserOptionLine, SetsTheKeyInTheFirstOptSectionAndKeepsEveryOtherLine)
{
    const struct {
        const char *before;
        const char *after;
    } cases[] = {
        {"", "[OPT]\nK=v\n"},
        {"[OPT]\nTrayIcon=1\n", "[OPT]\nTrayIcon=1\nK=v\n"},
        {"[OPT]\nTrayIcon=1", "[OPT]\nTrayIcon=1\nK=v\n"},
        {"[OPT]\r\nTrayIcon=1\r\n", "[OPT]\r\nTrayIcon=1\r\nK=v\r\n"},
        {"[opt]\nk = old\nTrayIcon=1\n", "[opt]\nK=v\nTrayIcon=1\n"},
        {"[OPT]\nK=old\nSuwnd=1\nK=older\n\n[KEY]\nK=x\n", "[OPT]\nK=v\nSuwnd=1\n\n[KEY]\nK=x\n"},
        {"[OPT]\nSuwnd=1\n\n; mine\n[KEY]\nA=1\n", "[OPT]\nSuwnd=1\nK=v\n\n; mine\n[KEY]\nA=1\n"},
        {"[KEY]\nK=x\n[OPT]\nSuwnd=1\n[OPT]\nK=second\n", "[KEY]\nK=x\n[OPT]\nSuwnd=1\nK=v\n[OPT]\nK=second\n"},
        {"; only a comment", "; only a comment\n[OPT]\nK=v\n"},
        {"[OPT]\n;K=commented\n", "[OPT]\nK=v\n;K=commented\n"},
        {"\xEF\xBB\xBF[OPT]\nX=\xC3\xA9\n", "\xEF\xBB\xBF[OPT]\nX=\xC3\xA9\nK=v\n"},
    };
    for (const auto &c : cases) {
        const QByteArray after = WithOptionLine(QByteArray(c.before), QStringLiteral("K"), QStringLiteral("v"));
        EXPECT_EQ(after, QByteArray(c.after)) << c.before;
        EXPECT_EQ(IniFile::fromBytes(after).readString("OPT", "K", {}, 100), "v") << c.before;
    }
}

TEST(RecentColours, NewestFirstEachOnceAtMostTwelve)
{
    RecentColours recent;
    for (uint32_t colour = 1; colour <= 14; ++colour)
        recent.add(colour);
    EXPECT_EQ(recent.colours(), words({14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3}));
    recent.add(7);  // chosen again: moves to the front, the others keep their order
    EXPECT_EQ(recent.colours(), words({7, 14, 13, 12, 11, 10, 9, 8, 6, 5, 4, 3}));
    recent.add(0);  // no colour is not remembered
    recent.add(0xFF000000);
    EXPECT_EQ(recent.colours().front(), 7u);
    EXPECT_EQ(recent.colours().size(), 12u);
    recent.add(0x01FF901E);  // only the colour bytes count
    EXPECT_EQ(recent.colours().front(), 0xFF901Eu);
    EXPECT_EQ(recent.text().left(16), "#1E90FF,#070000,");
}

TEST_F(RecentColoursFile, GarbledPiecesAreLeftOutWithALogLine)
{
    const struct {
        const char *line;
        std::vector<uint32_t> colours;
        const char *leftOut;  // the log line's list, or none
    } cases[] = {
        {"#0000FF,#00FF00", {0xFF0000, 0x00FF00}, nullptr},
        {" #0000FF , ,#00ff00,", {0xFF0000, 0x00FF00}, nullptr},
        {"", {}, nullptr},
        {"#0000FF,red,#12345,#00FF00", {0xFF0000, 0x00FF00}, "left out red, #12345 ("},
        {"#0000FF,#000000,#0000ff", {0xFF0000}, "left out #000000, #0000ff ("},
        {"zz;#0000FF", {}, "left out zz;#0000FF ("},
        {"#000001,#000002,#000003,#000004,#000005,#000006,#000007,#000008,#000009,#00000A,#00000B,#00000C,"
         "#00000D,#00000E",
         {0x010000, 0x020000, 0x030000, 0x040000, 0x050000, 0x060000, 0x070000, 0x080000, 0x090000, 0x0A0000,
          0x0B0000, 0x0C0000},
         "left out #00000D, #00000E ("},
    };
    for (const auto &c : cases) {
        ASSERT_TRUE(QFile::resize(logPath(), 0) || !QFile::exists(logPath()));
        ASSERT_TRUE(writeAll(dir.path() + "/cfg.ini", QByteArray("[OPT]\nRecentColours=") + c.line + "\n"));
        const RecentColours recent = RecentColours::load(dir.path() + "/cfg.ini");
        EXPECT_EQ(recent.colours(), c.colours) << c.line;
        const QString logged = log();
        if (c.leftOut) {
            EXPECT_TRUE(logged.contains(dir.path() + "/cfg.ini: RecentColours: " + c.leftOut))
                << c.line << logged.toStdString();
        } else {
            EXPECT_TRUE(logged.isEmpty()) << c.line << logged.toStdString();
        }
    }
    EXPECT_TRUE(RecentColours::load(dir.path() + "/missing.ini").colours().empty());
}

// The line goes into the user's file beside the options there, the folder and file are made
// when missing (private), a garbled line is written again clean at the next colour, and an
// unchanged line is not written at all.
TEST_F(RecentColoursFile, SavingRewritesOnlyItsOwnLine)
{
    RecentColours fresh = RecentColours::load(path());
    fresh.add(0x0000FF);
    ASSERT_TRUE(fresh.save(path()));
    EXPECT_EQ(readAll(path()), "[OPT]\nRecentColours=#FF0000\n");
    EXPECT_EQ(QFileInfo(path()).permissions() & (QFile::ReadGroup | QFile::ReadOther), 0);

    const QByteArray mine = "; my settings\r\n[OPT]\r\nTrayIcon=1\r\nRecentColours=#00FF00,junk\r\nApplyNow=1\r\n";
    ASSERT_TRUE(writeAll(path(), mine));
    RecentColours garbled = RecentColours::load(path());
    EXPECT_EQ(garbled.colours(), words({0x00FF00}));
    ASSERT_TRUE(garbled.save(path()));  // nothing added, yet the garbled line goes
    EXPECT_EQ(readAll(path()), "; my settings\r\n[OPT]\r\nTrayIcon=1\r\nRecentColours=#00FF00\r\nApplyNow=1\r\n");
    garbled.add(0xFF0000);
    ASSERT_TRUE(garbled.save(path()));
    EXPECT_EQ(RecentColours::load(path()).colours(), words({0xFF0000, 0x00FF00}));

    // Unchanged: the file is not written (a write links a new file into place).
    struct stat before {}, after {};
    ASSERT_EQ(::stat(QFile::encodeName(path()).constData(), &before), 0);
    RecentColours same = RecentColours::load(path());
    same.add(0xFF0000);
    EXPECT_TRUE(same.save(path()));
    ASSERT_EQ(::stat(QFile::encodeName(path()).constData(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    same.add(0x00FF00);
    EXPECT_TRUE(same.save(path()));
    ASSERT_EQ(::stat(QFile::encodeName(path()).constData(), &after), 0);
    EXPECT_NE(after.st_ino, before.st_ino);
}

// A failure names the user's file by its full path; an unreadable file is never overwritten.
TEST_F(RecentColoursFile, FailuresNameTheFileAndLeaveItAlone)
{
    RecentColours recent;
    recent.add(0x123456);
    ASSERT_TRUE(QDir().mkpath(path()));  // a folder where the file should be
    const FileResult notAFile = recent.save(path());
    EXPECT_FALSE(notAFile);
    EXPECT_TRUE(notAFile.reason.startsWith(path() + " could not be read: ")) << notAFile.reason.toStdString();
    ASSERT_TRUE(QDir().rmdir(path()));

    ASSERT_TRUE(QFile::link(dir.path() + "/elsewhere.ini", path()));
    ASSERT_TRUE(writeAll(dir.path() + "/elsewhere.ini", "[OPT]\nTrayIcon=1\n"));
    const FileResult link = recent.save(path());
    EXPECT_FALSE(link);
    EXPECT_TRUE(link.reason.startsWith(path() + " could not be written: ")) << link.reason.toStdString();
    EXPECT_EQ(readAll(dir.path() + "/elsewhere.ini"), "[OPT]\nTrayIcon=1\n");
}

// The user's option loader knows the line: it is not reported as an option a user may not set,
// and it sets no option.
TEST_F(RecentColoursFile, TheOptionLoaderLeavesTheLineToTheChooser)
{
    LoadUserOptions(IniFile::fromBytes("[OPT]\nRecentColours=#FF0000\nTrayIcon=1\n"), path(), {});
    EXPECT_EQ(UserOptionNames(), QStringList{"TrayIcon"});
    EXPECT_FALSE(log().contains("RecentColours")) << log().toStdString();
}
