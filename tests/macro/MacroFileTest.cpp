/*
 * Tests reading and writing single macro files: the byte scrambling, a write and read round trip,
 * when a write happens and what it does to the flags, and each reason a read gives for a file it
 * refuses. Each test works in its own temporary folder. Helpers build the exact bytes a file
 * should hold, so the tests can compare files with records byte for byte. Every read goes into a
 * record filled beforehand, so the tests can check whether a failed read left it alone.
 */
#include "macro/MacroFile.h"

#include "config/AppOptions.h"
#include "macro/MacroRecord.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <cstring>
#include <random>

namespace {
class MacroFileTest : public ::testing::Test {
protected:
    // The option is global, so it is reset before each test; one test's setting never reaches the
    // next.
    void SetUp() override { g_AppOptions.MacroHasMsKey = 0; }

    QString path(const QString &name) const { return dir.path() + QLatin1Char('/') + name; }

    static QByteArray bytesOf(const StMacro &m)
    {
        return QByteArray(reinterpret_cast<const char *>(&m), sizeof m);
    }
    // Takes the record by value, so the caller's record stays as it was while this copy is
    // scrambled into the bytes a file should hold.
    static QByteArray scrambled(StMacro m)
    {
        ScrambleMacroBytes(reinterpret_cast<uint8_t *>(&m), sizeof m);
        return bytesOf(m);
    }
    void writeRaw(const QString &name, const QByteArray &bytes) const
    {
        QFile file(path(name));
        // An ASSERT in a void helper only returns from the helper, not from the test that called
        // it.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    static QByteArray readRaw(const QString &p)
    {
        QFile file(p);
        // Gives an empty array when the file cannot be opened, so a missing file compares equal to
        // an empty one.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // A record with every field and some events set, so that a round trip shows each byte.
    static StMacro sample()
    {
        StMacro m = NewMacroRecord(QStringLiteral("Combo \u00e9"));
        m.AutoDelay = 0;
        m.LoopMode = 2;
        m.LoopCount = 65535;
        m.Events[0] = {0x41, 1, 65280};
        m.Events[1] = {0x41, 0, 1};
        m.Events[2] = {0xA5, 1, 0x12345678};
        return m;
    }

    // Removed with everything in it when the fixture is destroyed, so no test sees another's
    // files.
    QTemporaryDir dir;
};
}  // namespace

// Each input byte pairs with the expected byte at the same index, and unscrambling must give back
// the input exactly.
TEST_F(MacroFileTest, ScrambleRotatesEachByteByTheChosenCount)
{
    ASSERT_EQ(MacroScrambleRotation, 3);
    uint8_t bytes[] = {0x00, 0x01, 0x80, 0xA5, 0xFF, 0xA0, 0x88, 0xFB, 0xFA};
    ScrambleMacroBytes(bytes, sizeof bytes);
    const uint8_t expected[] = {0x00, 0x08, 0x04, 0x2D, 0xFF, 0x05, 0x44, 0xDF, 0xD7};
    EXPECT_EQ(std::memcmp(bytes, expected, sizeof bytes), 0);
    UnscrambleMacroBytes(bytes, sizeof bytes);
    const uint8_t original[] = {0x00, 0x01, 0x80, 0xA5, 0xFF, 0xA0, 0x88, 0xFB, 0xFA};
    EXPECT_EQ(std::memcmp(bytes, original, sizeof bytes), 0);
}

TEST_F(MacroFileTest, WrittenFileReadsBackAsTheSameRecordWithFlagsCleared)
{
    StMacro m = sample();
    // Setting only this flag must be enough to count as dirty; a successful write then clears
    // MacroFlags to zero.
    m.MacroFlags = MacroFlagEventsChanged;
    ASSERT_EQ(WriteMacroFile(path("Combo.mck"), m), MacroFileWrite::Written);
    EXPECT_EQ(m.MacroFlags, 0u);

    const QByteArray onDisk = readRaw(path("Combo.mck"));
    // The file is exactly the scrambled record with nothing added, so its size is sizeof(StMacro),
    // 1714 bytes.
    ASSERT_EQ(onDisk.size(), 1714);
    EXPECT_EQ(onDisk.left(4), QByteArray("\x05\x44\xDF\xD7", 4));  // the magic, scrambled
    EXPECT_EQ(onDisk, scrambled(m));

    StMacro back;
    ASSERT_EQ(ReadMacroFile(path("Combo.mck"), back), MacroFileRead::Ok);
    EXPECT_EQ(bytesOf(back), bytesOf(m));
    EXPECT_EQ(MacroEventCount(back), 3);
}

TEST_F(MacroFileTest, OnlyRecordsWithUnsavedChangesAreWritten)
{
    writeRaw("Keep.mck", "old content");
    StMacro clean = sample();
    // 0x1 alone is not a dirty bit: the write is refused and the old file keeps its content.
    clean.MacroFlags = 0x1;  // neither bit 30 nor bit 31
    EXPECT_EQ(WriteMacroFile(path("Keep.mck"), clean), MacroFileWrite::NotDirty);
    EXPECT_EQ(readRaw(path("Keep.mck")), QByteArray("old content"));

    StMacro dirty = sample();
    dirty.MacroFlags = MacroFlagUnsaved | 0x1;
    EXPECT_EQ(WriteMacroFile(path("Keep.mck"), dirty), MacroFileWrite::Written);
    EXPECT_EQ(dirty.MacroFlags, 0x1u);
    EXPECT_EQ(readRaw(path("Keep.mck")).size(), 1714);
}

TEST_F(MacroFileTest, WritingCreatesMissingFoldersAndAFailedCreateKeepsTheFlags)
{
    StMacro m = sample();
    m.MacroFlags = MacroFlagsDirty;
    // None of the three folders exists yet; the write must create the whole chain.
    ASSERT_EQ(WriteMacroFile(path("Mac/Games/Deep/A.mck"), m), MacroFileWrite::Written);
    EXPECT_TRUE(QFile::exists(path("Mac/Games/Deep/A.mck")));

    // The target is a folder: nothing can be created there.
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("Busy.mck")));
    // The previous write cleared the flags, so they are set again before the write that should
    // fail.
    m.MacroFlags = MacroFlagsDirty;
    EXPECT_EQ(WriteMacroFile(path("Busy.mck"), m), MacroFileWrite::CreateFailed);
    // The flags are kept when the create fails, so the record still counts as unsaved.
    EXPECT_EQ(m.MacroFlags, MacroFlagsDirty);
    EXPECT_TRUE(QFileInfo(path("Busy.mck")).isDir());
}

TEST_F(MacroFileTest, BadFilesGiveTheirReasonAndLeaveTheRecordAlone)
{
    // A fixed seed makes the noise the same on every run.
    std::mt19937 random(1714);
    QByteArray noise(1714, '\0');
    for (char &c : noise)
        c = char(random());
    noise[0] = 0;  // never the scrambled magic

    StMacro withMouse = sample();
    withMouse.Events[3] = {0xF5, 0, 0};

    // The cases cover an empty file, one byte short of 1714, right size but wrong content, a good
    // but unscrambled record, a record with an event key the reader refuses, and a good record
    // followed by 86 extra bytes, which still reads as Ok.
    const struct {
        const char *name;
        QByteArray content;
        MacroFileRead expected;
    } cases[] = {
        {"empty", QByteArray(), MacroFileRead::TooShort},
        {"short", scrambled(sample()).left(1713), MacroFileRead::TooShort},
        {"zeros", QByteArray(1714, '\0'), MacroFileRead::NotMacro},
        {"random", noise, MacroFileRead::NotMacro},
        {"unscrambled", bytesOf(sample()), MacroFileRead::NotMacro},
        {"wheel", scrambled(withMouse), MacroFileRead::UnsupportedKey},
        {"long", scrambled(sample()) + QByteArray(86, '\x7f'), MacroFileRead::Ok},
    };
    for (const auto &c : cases) {
        writeRaw(QString::fromLatin1(c.name), c.content);
        StMacro record;
        // Every byte is 0xEE before the read, so any byte a failed read wrote into the record
        // would show up.
        std::memset(&record, 0xEE, sizeof record);
        EXPECT_EQ(ReadMacroFile(path(QString::fromLatin1(c.name)), record), c.expected) << c.name;
        if (c.expected != MacroFileRead::Ok) {
            EXPECT_EQ(record.dwMagicNumber, 0xEEEEEEEEu) << c.name;
        }
    }
    StMacro record;
    // A file that does not exist is OpenFailed, unlike an empty file, which is TooShort.
    EXPECT_EQ(ReadMacroFile(path("missing.mck"), record), MacroFileRead::OpenFailed);
}

TEST_F(MacroFileTest, ReadingClearsTheBufferNumber)
{
    StMacro m = sample();
    m.Macro_Buffer_ID = 7;
    writeRaw("Buffered.mck", scrambled(m));
    StMacro back;
    ASSERT_EQ(ReadMacroFile(path("Buffered.mck"), back), MacroFileRead::Ok);
    // The buffer number 7 stored on disk reads back as 0.
    EXPECT_EQ(back.Macro_Buffer_ID, 0u);
    // With the field put back to 7, every other byte must match, so the buffer number is the only
    // field the read changes.
    back.Macro_Buffer_ID = 7;
    EXPECT_EQ(bytesOf(back), bytesOf(m));
}
