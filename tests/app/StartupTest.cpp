/*
 * Tests these pieces of startup: the launch log line, the instance name read from the text table,
 * and the data folder built from XDG_DATA_HOME. It also tests SingleInstance, where the first
 * start claims a name and a later start with the same name gives the first one a restore request.
 * The SingleInstance tests share a fixture that builds a QCoreApplication and points
 * XDG_RUNTIME_DIR at a temporary folder for that test alone.
 */
#include "app/CVarkelApp.h"
#include "app/DataInit.h"
#include "base/Folders.h"
#include "base/Messages.h"
#include "base/TextTable.h"
#include "platform/SingleInstance.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <unistd.h>

TEST(Startup, LaunchLineHasNoLeadingZeros)
{
    // Month, day and hour are written without padding, while the year always has four digits: 987
    // becomes 0987 and month 3 stays 3.
    EXPECT_EQ(CVarkelApp::LaunchLine(2024, 3, 7, 9, "1.0"), QStringLiteral("Launch 2024-3-7:9H, App Ver=1.0"));
    EXPECT_EQ(CVarkelApp::LaunchLine(987, 12, 31, 23, ""), QStringLiteral("Launch 0987-12-31:23H, App Ver="));
}

TEST(Startup, InstanceNameFallsBackToTheBuiltInName)
{
    // An empty config entry under tc_mutex makes InstanceName fall back to the built-in name; a
    // non-empty entry replaces it.
    LoadTextTableFromBytes("<t><tc_mutex><config></config></tc_mutex></t>");
    EXPECT_EQ(CVarkelApp::InstanceName(), QStringLiteral("VARKEL_TORMIN_MUTEX"));
    LoadTextTableFromBytes("<t><tc_mutex><config>OTHER</config></tc_mutex></t>");
    EXPECT_EQ(CVarkelApp::InstanceName(), QStringLiteral("OTHER"));
}

TEST(Startup, DataFolderComesFromTheDataHomeAndAppdir)
{
    // The data folder is XDG_DATA_HOME, then the appdir, then a trailing slash; an empty appdir
    // leaves the data home with one slash.
    qputenv("XDG_DATA_HOME", "/data/home");
    EXPECT_EQ(DataFolderFor("Varkel"), QStringLiteral("/data/home/Varkel/"));
    EXPECT_EQ(DataFolderFor(""), QStringLiteral("/data/home/"));
    qunsetenv("XDG_DATA_HOME");
}

namespace {
// An application object for the local sockets, and a runtime folder of the test's own.
class SingleInstanceTest : public ::testing::Test {
protected:
    // Each test gets a runtime folder of its own, so it never meets the sockets or locks of other
    // runs; TearDown removes the variable again.
    void SetUp() override { qputenv("XDG_RUNTIME_DIR", runtime.path().toUtf8()); }
    void TearDown() override { qunsetenv("XDG_RUNTIME_DIR"); }

    int argc = 1;
    char name[5] = "test";
    char *argv[1] = {name};
    // Members are built in the order they are declared, so argc and argv exist before app is built
    // from them; argc must also outlive app, because QCoreApplication keeps a reference to it.
    QCoreApplication app{argc, argv};
    QTemporaryDir runtime;
};
}  // namespace

TEST_F(SingleInstanceTest, SecondInstanceHandsOverTheRestoreRequestOnly)
{
    struct Received {
        QString title;
        uint32_t msg;
        intptr_t lParam;
    };
    std::vector<Received> received;
    // IsRunning is checked both before and after acquire, to show that the probe neither claims
    // the name nor delivers anything to the callback.
    EXPECT_FALSE(SingleInstance::IsRunning(QStringLiteral("VARKEL_TEST")));
    SingleInstance first(QStringLiteral("VARKEL_TEST"));
    // The callback of the first instance receives the title, message and parameters sent by later
    // instances.
    ASSERT_EQ(first.acquire([&](const QString &title, uint32_t msg, uintptr_t, intptr_t lParam) {
        received.push_back({title, msg, lParam});
    }), SingleInstance::State::First);
    EXPECT_TRUE(SingleInstance::IsRunning(QStringLiteral("VARKEL_TEST")));  // the probe sends nothing

    SingleInstance second(QStringLiteral("VARKEL_TEST"));
    // An instance that only sends needs no callback.
    EXPECT_EQ(second.acquire({}), SingleInstance::State::AnotherRuns);
    EXPECT_TRUE(second.sendToRunning("Varkel Keyboard", Msg::TrayNotify, 0, Msg::TrayRestore));
    // KeyClicked is sent successfully but is not delivered; only the restore request may reach the
    // first instance, so received must end up with exactly one entry.
    EXPECT_TRUE(second.sendToRunning("Varkel Keyboard", Msg::KeyClicked, 5, 0));  // not accepted from outside
    // Delivery needs the event loop to run: up to 50 rounds of 20 ms until the first message
    // arrives, then one more 50 ms round so that a second delivery would show up.
    for (int i = 0; i < 50 && received.empty(); ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].title, QStringLiteral("Varkel Keyboard"));
    EXPECT_EQ(received[0].msg, Msg::TrayNotify);
    EXPECT_EQ(received[0].lParam, intptr_t(Msg::TrayRestore));
}

// A check that cannot be made is told apart from another instance: the caller runs as the only
// instance instead of ending silently.
TEST_F(SingleInstanceTest, ACheckThatCannotBeMadeIsReportedAsSuch)
{
    // A file in place of the runtime folder, a folder name long enough to make the socket path too
    // long, and a slash in the instance name must each give CheckFailed with a non-empty reason,
    // never AnotherRuns.
    QFile notAFolder(runtime.path() + "/file");
    ASSERT_TRUE(notAFolder.open(QIODevice::WriteOnly));
    const QString longFolder = runtime.path() + "/" + QString(100, QLatin1Char('d'));
    ASSERT_TRUE(QDir().mkpath(longFolder));
    const struct {
        const char *what;
        QString runtimeFolder;
        QString name;
    } cases[] = {
        {"runtime folder is a file", notAFolder.fileName(), "VARKEL_TEST"},
        {"socket path too long", longFolder, "VARKEL_TEST"},
        {"slash in the name", runtime.path(), "A/B"},
    };
    for (const auto &c : cases) {
        qputenv("XDG_RUNTIME_DIR", c.runtimeFolder.toUtf8());
        SingleInstance instance(c.name);
        EXPECT_EQ(instance.acquire({}), SingleInstance::State::CheckFailed) << c.what;
        EXPECT_FALSE(instance.failure().isEmpty()) << c.what;
    }
}

// The lock of an instance that ended (or crashed) does not keep the next start out.
TEST_F(SingleInstanceTest, AnEndedInstanceLeavesNoLockBehind)
{
    {
        // The inner scope ends the first instance before the second one starts.
        SingleInstance first(QStringLiteral("VARKEL_TEST"));
        ASSERT_EQ(first.acquire({}), SingleInstance::State::First);
    }
    SingleInstance next(QStringLiteral("VARKEL_TEST"));
    EXPECT_EQ(next.acquire({}), SingleInstance::State::First);
}

// Without a runtime folder the socket and its lock live in a private folder of the data folder,
// never in the shared temporary folder, where another user could put a file at the name first.
TEST_F(SingleInstanceTest, WithoutARuntimeFolderThePrivateDataFolderIsUsed)
{
    qunsetenv("XDG_RUNTIME_DIR");
    QTemporaryDir data;
    SetDataFolder(data.path() + QLatin1Char('/'));
    // This lock file names another pid and host and sits in the shared temporary folder; it is
    // only made, and later removed, when no file already has that name.
    const QString planted = QDir::tempPath() + QStringLiteral("/VARKEL_TEST-%1.lock").arg(getuid());
    const bool plantedHere = !QFile::exists(planted);
    if (plantedHere) {
        QFile file(planted);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("99999\nother\nhost\n");
    }
    SingleInstance first(QStringLiteral("VARKEL_TEST"));
    EXPECT_EQ(first.acquire({}), SingleInstance::State::First);
    // The socket goes under run in the data folder, and acquire still returns First even though
    // the planted lock exists.
    EXPECT_TRUE(QFileInfo::exists(data.path() + QStringLiteral("/run/VARKEL_TEST-%1").arg(getuid())));
    // The run folder may be used by its owner only: with the permission bits masked by 0x0FFF,
    // only user read, write and execute are set.
    EXPECT_EQ(QFile::permissions(data.path() + QStringLiteral("/run")) & 0x0FFF,
              QFile::ReadUser | QFile::WriteUser | QFile::ExeUser);
    if (plantedHere)
        QFile::remove(planted);
    // Clearing the data folder keeps this test's folder out of later tests.
    SetDataFolder(QString());
}
