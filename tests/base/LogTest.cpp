/*
 * Tests the logger's levels. Level 0 writes nothing; level 1 writes bare lines to standard error;
 * level 2 appends time-stamped CRLF lines to a file. At level 2 the logger makes missing folders
 * private to the user, and when the file cannot be had it writes one reason line and falls back to
 * standard error. StderrCapture redirects file descriptor 2 into a temporary file. text() puts the
 * real standard error back before reading, so the captured bytes are complete. The dump layouts
 * are checked through level 1.
 */
#include "base/Log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdio>
#include <unistd.h>

namespace {

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Captures what the debugger writer sends to standard error.
class StderrCapture {
public:
    StderrCapture()
    {
        // Flushed so output buffered before the capture goes to the real standard error, not into
        // the capture.
        std::fflush(stderr);
        m_saved = dup(fileno(stderr));
        m_file = std::tmpfile();
        dup2(fileno(m_file), fileno(stderr));
    }
    ~StderrCapture()
    {
        restore();
        std::fclose(m_file);
    }
    QByteArray text()
    {
        // Restoring first flushes everything written into the temporary file and stops later
        // writes from landing there. m_saved of -1 makes the second call from the destructor do
        // nothing.
        restore();
        std::rewind(m_file);
        QByteArray out;
        char buf[4096];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, m_file)) > 0)
            out.append(buf, qsizetype(n));
        return out;
    }

private:
    void restore()
    {
        if (m_saved < 0)
            return;
        std::fflush(stderr);
        dup2(m_saved, fileno(stderr));
        close(m_saved);
        m_saved = -1;
    }
    int m_saved = -1;
    FILE *m_file = nullptr;
};

class LogTest : public ::testing::Test {
protected:
    // Back to level 0 with no path after each test, so no later test writes into this test's
    // temporary folder.
    void TearDown() override { SetupLog(0, {}); }
    QTemporaryDir dir;
    QString path() const { return dir.path() + "/Log.txt"; }
};

}  // namespace

TEST_F(LogTest, LevelZeroWritesNothingAnywhere)
{
    StderrCapture err;
    SetupLog(0, path());
    WriteLog("hello %d", 1);
    const uint8_t bytes[] = {1, 2, 3};
    DumpBytes(bytes, 3, 8, "P");
    EXPECT_FALSE(QFile::exists(path()));
    EXPECT_TRUE(err.text().isEmpty());
}

TEST_F(LogTest, LevelOneWritesToStandardErrorWithoutTimeStamp)
{
    StderrCapture err;
    SetupLog(1, path());
    WriteLog("value=%d %s", 7, "x");
    EXPECT_EQ(err.text(), QByteArray("value=7 x\n"));
    EXPECT_FALSE(QFile::exists(path()));
}

TEST_F(LogTest, LevelTwoAppendsTimeStampedCrLfLines)
{
    SetupLog(2, path());
    WriteLog("first");
    WriteLog("second %s", "line");
    const QByteArray text = readAll(path());
    // The file starts with CRLF; each entry is two digits, a colon, two digits, a dot and three
    // digits, then three spaces and the text. Entries are separated by CRLF, with none after the
    // last.
    static const QRegularExpression line(QStringLiteral("^\r\n\\d\\d:\\d\\d\\.\\d\\d\\d   first\r\n\\d\\d:\\d\\d\\.\\d\\d\\d   second line$"));
    EXPECT_TRUE(line.match(QString::fromUtf8(text)).hasMatch()) << text.constData();
}

TEST_F(LogTest, OversizedLogIsEmptiedAtSetUpOnly)
{
    for (qint64 size : {512000, 512001}) {
        QFile f(path());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(QByteArray(size, 'x'));
        f.close();
        SetupLog(2, path());
        WriteLog("after");
        // 512000 bytes are kept and 512001 are emptied at SetupLog. "after" then adds 2 bytes of
        // CRLF, 12 of stamp and spaces (9 + 3), and its 5 letters.
        const qint64 kept = size == 512000 ? size : 0;
        EXPECT_EQ(QFileInfo(path()).size(), kept + 2 + 12 + 5) << size;
    }
}

// Missing folders on the way to the log file are made, private to the user.
TEST_F(LogTest, MissingLogFoldersAreMadePrivate)
{
    SetupLog(2, dir.path() + "/state/varkel/Log.txt");
    WriteLog("made");
    EXPECT_TRUE(QFile::exists(dir.path() + "/state/varkel/Log.txt"));
    // No group or other permission bits may be set on either folder made.
    for (const char *folder : {"/state", "/state/varkel"})
        EXPECT_EQ(QFileInfo(dir.path() + folder).permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                                                  QFile::ReadOther | QFile::WriteOther | QFile::ExeOther),
                  0)
            << folder;
}

// A log file that cannot be had: one line with the path and the reason, then the log goes on
// to standard error.
TEST_F(LogTest, UnmakeableLogFallsBackToStandardErrorWithTheReason)
{
    // A plain file used as a folder on the path makes folder creation fail with "Not a directory".
    // A folder named Log.txt makes opening the file fail; that reason's wording is not pinned
    // down.
    QFile blocker(dir.path() + "/blocker");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    ASSERT_TRUE(QDir().mkpath(dir.path() + "/folder/Log.txt"));
    const struct {
        QString path;
        QByteArray said;
    } cases[] = {
        {dir.path() + "/blocker/varkel/Log.txt",
         "Cannot make the log folder " + dir.path().toUtf8() + "/blocker/varkel: Not a directory"},
        {dir.path() + "/folder/Log.txt",
         "Cannot open the log file " + dir.path().toUtf8() + "/folder/Log.txt: "},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        StderrCapture err;
        SetupLog(2, c.path);
        WriteLog("still logged");
        const QByteArray text = err.text();
        EXPECT_TRUE(text.startsWith(c.said)) << text.toStdString();
        EXPECT_TRUE(text.endsWith("; logging to standard error\nstill logged\n")) << text.toStdString();
        // Exactly two lines: the reason, then the message that was logged.
        EXPECT_EQ(text.count('\n'), 2);
    }
}

TEST_F(LogTest, NeedsUser_UnwritableLogFolderIsReportedWithTheReason)
{
    // Permission bits do not stop root, so the failure could not happen.
    if (geteuid() == 0)
        GTEST_SKIP() << "root writes into any folder";
    ASSERT_TRUE(QDir().mkpath(dir.path() + "/locked"));
    ASSERT_TRUE(QFile::setPermissions(dir.path() + "/locked", QFile::ReadOwner | QFile::ExeOwner));
    StderrCapture err;
    SetupLog(2, dir.path() + "/locked/Log.txt");
    WriteLog("still logged");
    EXPECT_EQ(err.text(), "Cannot open the log file " + dir.path().toUtf8() +
                              "/locked/Log.txt: Permission denied; logging to standard error\nstill logged\n");
    // Write permission is restored so the temporary directory can be removed.
    QFile::setPermissions(dir.path() + "/locked", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

TEST_F(LogTest, DumpsFollowTheLineRules)
{
    // Each byte prints as two hex digits and a space, after the prefix and a space when one is
    // given. A count that is an exact multiple of the per-line number ends with an extra empty
    // line. The grouped form adds a space after every fourth byte counted from the start, not from
    // the line: with 3 per line the second space follows ff on line two.
    const uint8_t eight[] = {0x00, 0x01, 0x0a, 0xff, 0x10, 0x20, 0x30, 0x40};
    struct Case {
        const char *name;
        std::function<void()> dump;
        const char *expected;
    } cases[] = {
        {"prefixed, one line", [&] { DumpBytes(eight, 8, 32, "P"); }, "P 00 01 0a ff 10 20 30 40 \n"},
        {"exact multiple ends with an empty line", [&] { DumpBytes(eight, 8, 4, "P"); },
         "P 00 01 0a ff \nP 10 20 30 40 \n\n"},
        {"no prefix", [&] { DumpBytes(eight, 3, 2); }, "00 01 \n0a \n"},
        {"grouped", [&] { DumpBytesGrouped(eight, 8, 32); }, "00 01 0a ff  10 20 30 40  \n"},
        {"grouped across lines", [&] { DumpBytesGrouped(eight, 6, 3); }, "00 01 0a \nff  10 20 \n\n"},
    };
    for (const Case &c : cases) {
        StderrCapture err;
        SetupLog(1, path());
        c.dump();
        EXPECT_EQ(err.text(), QByteArray(c.expected)) << c.name;
    }
}

TEST_F(LogTest, LongDumpLinesBreakBefore512Characters)
{
    std::vector<uint8_t> bytes(200, 0xab);
    StderrCapture err;
    SetupLog(1, path());
    // With 0 per line, 200 bytes would need 600 characters plus the prefix. The line is broken
    // before 512 characters, the continuation repeats the prefix, and no byte is lost.
    DumpBytes(bytes.data(), bytes.size(), 0, "PREFIX");
    const QList<QByteArray> lines = err.text().split('\n');
    ASSERT_GE(lines.size(), 2);
    EXPECT_LE(lines[0].size(), 511);
    EXPECT_TRUE(lines[1].startsWith("PREFIX ab"));
    EXPECT_EQ(err.text().count("ab"), 200);
}
