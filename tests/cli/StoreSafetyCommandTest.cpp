// varkelctl keeps the user's store whole: a fresh account works from the first command and keeps
// its ids, two edits at once both land, and an export never writes through a link or over a file
// without --force.
#include "support/Varkelctl.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {
// Each test gets its own temporary folder and points the data home at a path inside it that does
// not exist yet, so every test starts as a fresh account and the first run must create the store.
class StoreSafetyCommand : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        env = WithDataHome(dir.path() + QStringLiteral("/fresh/share"));  // not there yet
        env.insert(QStringLiteral("LOWERDEV_SIM"), dir.path() + QStringLiteral("/sim"));
        // Removed from the environment every run gets, so runs see it unset whatever the machine
        // running the tests has set.
        env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    }
    CtlRun varkelctl(const QStringList &args) const { return RunVarkelctl(args, env); }
    // The folder under the data home where the store is written; the first test expects it to be
    // created with mode 0700.
    QString dataFolder() const { return dir.path() + QStringLiteral("/fresh/share/Varkel"); }
    // The profile ids varkelctl profiles prints, in order.
    QStringList profileIds() const
    {
        const CtlRun run = varkelctl({QStringLiteral("profiles")});
        // EXPECT rather than ASSERT, since gtest's ASSERT macros return from the function and only
        // work in functions that return void.
        EXPECT_EQ(run.status, 0) << run.err.toStdString();
        QStringList ids;
        // Matches a line that starts with a space or '*', then a space, then an id of 0x and six
        // lowercase hex digits; lines that do not match are skipped.
        const QRegularExpression id(QStringLiteral("^[ *] (0x[0-9a-f]{6}) "));
        for (const QString &line : run.out.split(QLatin1Char('\n'))) {
            if (const QRegularExpressionMatch m = id.match(line); m.hasMatch())
                ids << m.captured(1);
        }
        return ids;
    }

    QTemporaryDir dir;
    QProcessEnvironment env;
};
}  // namespace

TEST_F(StoreSafetyCommand, AFreshAccountKeepsTheIdsItIsShown)
{
    const CtlRun setkey = varkelctl({QStringLiteral("setkey"), QStringLiteral("5"), QStringLiteral("combo:Ctrl + A")});
    ASSERT_EQ(setkey.status, 0) << setkey.err.toStdString();
    // Masking with 0777 drops the file-type bits, so only the permission bits are compared; 0700
    // lets only the owner in.
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(dataFolder()).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);

    const QStringList ids = profileIds();
    ASSERT_EQ(ids.size(), 3);
    // A second listing must give the same ids in the same order, so the ids are not made up anew
    // on each run.
    EXPECT_EQ(profileIds(), ids);
    const CtlRun rename = varkelctl({QStringLiteral("rename"), ids[1], QStringLiteral("Racing")});
    ASSERT_EQ(rename.status, 0) << rename.err.toStdString();
    EXPECT_TRUE(varkelctl({QStringLiteral("profiles")}).out.contains(QStringLiteral("Racing")));

    // A first command that only reads stores the defaults too, so the next one finds its ids.
    QDir(dir.path() + QStringLiteral("/fresh")).removeRecursively();
    const QStringList first = profileIds();
    ASSERT_EQ(first.size(), 3);
    EXPECT_EQ(varkelctl({QStringLiteral("rename"), first[2], QStringLiteral("Third")}).status, 0);
}

TEST_F(StoreSafetyCommand, TwoRenamesAtOnceAreBothKept)
{
    const QStringList ids = profileIds();
    ASSERT_EQ(ids.size(), 3);
    // Two runs overlap only by chance, so one round may not show a lost write; the round number in
    // each name keeps a round's check from passing on names an earlier round set.
    for (int round = 0; round < 10; ++round) {
        SCOPED_TRACE(round);
        const QString a = QStringLiteral("A%1").arg(round), b = QStringLiteral("B%1").arg(round);
        QProcess first, second;
        // Both processes are started before either is waited for, so they run at once on different
        // profiles; if one wrote back a store it read before the other's write, one of the two
        // names would be missing.
        for (auto [p, id, name] : {std::tuple{&first, ids[0], a}, std::tuple{&second, ids[2], b}}) {
            p->setProcessEnvironment(env);
            p->start(QStringLiteral(VARKEL_PROGRAM_DIR "/varkelctl"), {QStringLiteral("rename"), id, name});
        }
        ASSERT_TRUE(first.waitForFinished(20000));
        ASSERT_TRUE(second.waitForFinished(20000));
        EXPECT_EQ(first.exitCode(), 0) << first.readAllStandardError().toStdString();
        EXPECT_EQ(second.exitCode(), 0) << second.readAllStandardError().toStdString();
        const QString listed = varkelctl({QStringLiteral("profiles")}).out;
        EXPECT_TRUE(listed.contains(a) && listed.contains(b)) << listed.toStdString();
    }
}

TEST_F(StoreSafetyCommand, ExportNeverWritesThroughALinkOrOverAFileUnasked)
{
    const QString victim = dir.path() + QStringLiteral("/victim.txt");
    QFile file(victim);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("the victim's file");
    file.close();
    // x.bk is a symbolic link to the victim file; taken.bk is a separate regular file holding the
    // same 17 bytes.
    const QString link = dir.path() + QStringLiteral("/x.bk");
    ASSERT_TRUE(QFile::link(victim, link));
    const QString taken = dir.path() + QStringLiteral("/taken.bk");
    QFile::copy(victim, taken);

    // Each refused export must end with status 1 and name its reason; --force does not make export
    // follow a link, it only replaces a regular file.
    const struct {
        QStringList args;
        const char *reason;
    } refused[] = {
        {{QStringLiteral("export"), link}, "it is a symbolic link"},
        {{QStringLiteral("export"), QStringLiteral("--force"), link}, "it is a symbolic link"},
        {{QStringLiteral("export"), taken}, "already exists (--force replaces it)"},
    };
    for (const auto &c : refused) {
        SCOPED_TRACE(c.args.join(QLatin1Char(' ')).toStdString());
        const CtlRun run = varkelctl(c.args);
        EXPECT_EQ(run.status, 1);
        EXPECT_TRUE(run.err.contains(QString::fromLatin1(c.reason))) << run.err.toStdString();
    }
    // The victim still holds its text and the link is still a link, so none of the refused runs
    // wrote through it or replaced it.
    file.open(QIODevice::ReadOnly);
    EXPECT_EQ(file.readAll(), "the victim's file");
    EXPECT_TRUE(QFileInfo(link).isSymLink());

    EXPECT_EQ(varkelctl({QStringLiteral("export"), QStringLiteral("--force"), taken}).status, 0);
    // A size other than the copy's 17 bytes shows that the forced export replaced the file's
    // contents.
    EXPECT_EQ(QFileInfo(taken).size(), 31948);
}

// An import whose profile cannot be stored takes back the macro files it added: nothing would
// point to them.
TEST_F(StoreSafetyCommand, AnImportThatCannotBeStoredLeavesNoMacroBehind)
{
    // Listing first makes sure the store exists with the default profiles, so the later failure
    // can only come from the folder put in place of pro.dct.
    ASSERT_EQ(profileIds().size(), 3);
    const QString store = dataFolder() + QStringLiteral("/pro.dct");
    ASSERT_TRUE(QFile::remove(store));
    ASSERT_TRUE(QDir().mkdir(store));
    const CtlRun run = varkelctl({QStringLiteral("import"), QStringLiteral(VARKEL_SOURCE_DIR "/tests/fuzz/corpus/profile_file/exported.bk")});
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(run.err.contains(QStringLiteral("pro.dct could not be written: it is not a regular file"))) << run.err.toStdString();
    // An empty list also passes if the macro folder does not exist, since entryList on a missing
    // folder gives nothing.
    EXPECT_EQ(QDir(dataFolder() + QStringLiteral("/Mac")).entryList({QStringLiteral("*.mck")}, QDir::Files), QStringList());
}
