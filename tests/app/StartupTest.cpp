#include "app/CVarkelApp.h"
#include "app/DataInit.h"
#include "base/Messages.h"
#include "base/TextTable.h"
#include "platform/SingleInstance.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(Startup, LaunchLineHasNoLeadingZeros)
{
    EXPECT_EQ(CVarkelApp::LaunchLine(2024, 3, 7, 9, "1.0"), QStringLiteral("Launch 2024-3-7:9H, App Ver=1.0"));
    EXPECT_EQ(CVarkelApp::LaunchLine(987, 12, 31, 23, ""), QStringLiteral("Launch 0987-12-31:23H, App Ver="));
}

TEST(Startup, InstanceNameFallsBackToTheBuiltInName)
{
    LoadTextTableFromBytes("<t><tc_mutex><config></config></tc_mutex></t>");
    EXPECT_EQ(CVarkelApp::InstanceName(), QStringLiteral("VARKEL_TORMIN_MUTEX"));
    LoadTextTableFromBytes("<t><tc_mutex><config>OTHER</config></tc_mutex></t>");
    EXPECT_EQ(CVarkelApp::InstanceName(), QStringLiteral("OTHER"));
}

TEST(Startup, DataFolderComesFromTheDataHomeAndAppdir)
{
    qputenv("XDG_DATA_HOME", "/data/home");
    EXPECT_EQ(DataFolderFor("Varkel"), QStringLiteral("/data/home/Varkel/"));
    EXPECT_EQ(DataFolderFor(""), QStringLiteral("/data/home/"));
    qunsetenv("XDG_DATA_HOME");
}

TEST(Startup, SecondInstanceHandsOverTheRestoreRequestOnly)
{
    int argc = 1;
    char name[] = "test";
    char *argv[] = {name};
    QCoreApplication app(argc, argv);
    QTemporaryDir runtime;
    qputenv("XDG_RUNTIME_DIR", runtime.path().toUtf8());

    struct Received {
        QString title;
        uint32_t msg;
        intptr_t lParam;
    };
    std::vector<Received> received;
    SingleInstance first(QStringLiteral("VARKEL_TEST"));
    ASSERT_TRUE(first.acquire([&](const QString &title, uint32_t msg, uintptr_t, intptr_t lParam) {
        received.push_back({title, msg, lParam});
    }));

    SingleInstance second(QStringLiteral("VARKEL_TEST"));
    EXPECT_FALSE(second.acquire({}));
    EXPECT_TRUE(second.sendToRunning("Varkel Keyboard", Msg::TrayNotify, 0, Msg::TrayRestore));
    EXPECT_TRUE(second.sendToRunning("Varkel Keyboard", Msg::KeyClicked, 5, 0));  // not accepted from outside
    for (int i = 0; i < 50 && received.empty(); ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].title, QStringLiteral("Varkel Keyboard"));
    EXPECT_EQ(received[0].msg, Msg::TrayNotify);
    EXPECT_EQ(received[0].lParam, intptr_t(Msg::TrayRestore));
    qunsetenv("XDG_RUNTIME_DIR");
}
