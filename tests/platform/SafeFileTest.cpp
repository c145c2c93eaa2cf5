// The safe write and read: links and special files are refused promptly (a FIFO never hangs a
// read), sizes are capped, an existing file is replaced only when asked, and every refusal says
// why.
#include "platform/SafeFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cerrno>
#include <chrono>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {
// Returns only the permission bits, masked with 0777, so a folder's file-type bits do not spoil a
// comparison with 0700; if stat fails, the zeroed info gives 0.
unsigned ModeOf(const QString &path)
{
    struct stat info {};
    ::stat(QFile::encodeName(path).constData(), &info);
    return info.st_mode & 0777;
}

// Each test gets its own QTemporaryDir, removed with the fixture. Every helper addresses plain
// names inside it, so cases never see each other's files.
class SafeFileTest : public ::testing::Test {
protected:
    QString at(const QString &name) const { return dir.path() + QLatin1Char('/') + name; }
    // A failed open ends only this helper, with a fatal failure recorded; the test goes on past
    // the call.
    void write(const QString &name, const QByteArray &bytes) const
    {
        QFile file(at(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    // A file that cannot be opened reads as "(missing)", so it never equals any expected content,
    // not even an empty file.
    QByteArray read(const QString &name) const
    {
        QFile file(at(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
    }
    QTemporaryDir dir;
};
}  // namespace

TEST_F(SafeFileTest, WritesRefuseLinksAndSpecialFilesAndReplaceOnlyWhenAsked)
{
    write(QStringLiteral("victim"), "the victim's file");
    // On Unix QFile::link makes a symbolic link. The checks after the loop show that no refused
    // write went through it to victim.
    ASSERT_TRUE(QFile::link(at(QStringLiteral("victim")), at(QStringLiteral("link.bk"))));
    ASSERT_EQ(::mkfifo(QFile::encodeName(at(QStringLiteral("fifo.bk"))).constData(), 0600), 0);
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("folder.bk")));
    write(QStringLiteral("old.bk"), "old");
    struct Case {
        const char *name;
        ExistingFile existing;
        int error;
        const char *reason;
    };
    // Both link.bk rows give ELOOP, even with Refuse on an existing path, so the link check comes
    // before the existence rule. A FIFO or a folder is refused even when replacing is allowed.
    const Case cases[] = {
        {"link.bk", ExistingFile::Replace, ELOOP, "it is a symbolic link"},
        {"link.bk", ExistingFile::Refuse, ELOOP, "it is a symbolic link"},
        {"fifo.bk", ExistingFile::Replace, EINVAL, "it is not a regular file"},
        {"folder.bk", ExistingFile::Replace, EINVAL, "it is not a regular file"},
        {"old.bk", ExistingFile::Refuse, EEXIST, "it already exists"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const FileResult result = SafeWrite(at(QString::fromLatin1(c.name)), "new", c.existing, FileAccess::Shared);
        EXPECT_EQ(result.error, c.error);
        EXPECT_EQ(result.reason, QString::fromLatin1(c.reason));
        // The text is built from the full path but shows only the file name, for example "old.bk
        // could not be written: it already exists".
        EXPECT_EQ(WriteFailureText(at(QString::fromLatin1(c.name)), result),
                  QStringLiteral("%1 could not be written: %2").arg(QString::fromLatin1(c.name), QString::fromLatin1(c.reason)));
    }
    // After every refusal the targets are untouched: victim keeps its text, link.bk is still a
    // link, and old.bk still holds "old".
    EXPECT_EQ(read(QStringLiteral("victim")), "the victim's file");
    EXPECT_TRUE(QFileInfo(at(QStringLiteral("link.bk"))).isSymLink());
    EXPECT_EQ(read(QStringLiteral("old.bk")), "old");

    EXPECT_TRUE(SafeWrite(at(QStringLiteral("old.bk")), "new", ExistingFile::Replace, FileAccess::Shared).ok());
    EXPECT_EQ(read(QStringLiteral("old.bk")), "new");
    EXPECT_TRUE(SafeWrite(at(QStringLiteral("fresh.bk")), "fresh", ExistingFile::Refuse, FileAccess::Private).ok());
    EXPECT_EQ(read(QStringLiteral("fresh.bk")), "fresh");
    // A missing parent folder is not created. The reason is the system's text for ENOENT, not one
    // of the sentences above.
    const FileResult noFolder = SafeWrite(at(QStringLiteral("none/x.bk")), "x", ExistingFile::Replace, FileAccess::Shared);
    EXPECT_EQ(noFolder.error, ENOENT);
    EXPECT_EQ(noFolder.reason, QStringLiteral("No such file or directory"));
    // Nothing half-written or temporary is left in the folder.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name),
              QStringList({"fifo.bk", "folder.bk", "fresh.bk", "link.bk", "old.bk", "victim"}));
}

TEST_F(SafeFileTest, ReadsTakeRegularFilesAndLinksToThemUpToTheirCap)
{
    write(QStringLiteral("cfg.ini"), "[OPT]\n");
    ASSERT_TRUE(QFile::link(at(QStringLiteral("cfg.ini")), at(QStringLiteral("link.ini"))));
    ASSERT_EQ(::mkfifo(QFile::encodeName(at(QStringLiteral("fifo.ini"))).constData(), 0600), 0);
    // At 1001 bytes the file is one byte over the cap of 1000 that the loop passes, which is
    // enough for EFBIG.
    write(QStringLiteral("big.ini"), QByteArray(1001, 'x'));
    struct Case {
        const char *name;
        int error;
        const char *reason;
        QByteArray bytes;
    };
    // On success the reason is empty. On every failure bytes stays empty, so nothing partly read
    // comes back.
    const Case cases[] = {
        {"cfg.ini", 0, "", "[OPT]\n"},
        {"link.ini", 0, "", "[OPT]\n"},
        {"fifo.ini", EINVAL, "it is not a regular file", {}},
        {"big.ini", EFBIG, "it is larger than 1000 bytes", {}},
        {".", EINVAL, "it is not a regular file", {}},
        {"missing.ini", ENOENT, "No such file or directory", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray bytes;
        // The elapsed time is measured around the call. A FIFO with no writer would otherwise hang
        // the test instead of failing it.
        const auto started = std::chrono::steady_clock::now();
        const FileResult result = SafeRead(at(QString::fromLatin1(c.name)), 1000, bytes);
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));  // a FIFO never blocks
        EXPECT_EQ(result.error, c.error);
        EXPECT_EQ(result.reason, QString::fromLatin1(c.reason));
        EXPECT_EQ(bytes, c.bytes);
    }
}

TEST_F(SafeFileTest, APrivateFolderIsMadeOrNarrowed)
{
    // Starting at true proves that creating a folder clears the flag rather than leaving it as it
    // was.
    bool tightened = true;
    const QString fresh = at(QStringLiteral("share/Varkel"));
    // The trailing slash is accepted. The missing parent "share" is made too, and the new folder
    // gets 0700.
    ASSERT_TRUE(PreparePrivateFolder(fresh + QLatin1Char('/'), tightened).ok());
    EXPECT_FALSE(tightened);
    EXPECT_EQ(ModeOf(fresh), 0700u);

    // Widening to 0755 makes the next call narrow the folder back to 0700 and report that it did.
    ASSERT_EQ(::chmod(QFile::encodeName(fresh).constData(), 0755), 0);
    ASSERT_TRUE(PreparePrivateFolder(fresh, tightened).ok());
    EXPECT_TRUE(tightened);
    EXPECT_EQ(ModeOf(fresh), 0700u);

    write(QStringLiteral("file"), "x");
    EXPECT_EQ(PreparePrivateFolder(at(QStringLiteral("file")), tightened).error, ENOTDIR);
    ASSERT_TRUE(QFile::link(fresh, at(QStringLiteral("link"))));
    // A link is refused with ELOOP even when it points to a folder that already qualifies.
    EXPECT_EQ(PreparePrivateFolder(at(QStringLiteral("link")), tightened).error, ELOOP);
}
