// The simulated keyboard's plug as the program sees it: each change of the count in the folder's
// "attached" file becomes the hot-plug notices of the keyboards that came or went.
#include "platform/SimPlugWatch.h"
#include "support/WaitFor.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(SimPlugWatch, ChangesOfTheAttachedCountBecomeHotPlugNotices)
{
    int argc = 1;
    char name[] = "test_platform";
    char *argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    qunsetenv("LOWERDEV_SIM_COUNT");
    qunsetenv("LOWERDEV_SIM_ID");
    SimPlugWatch watch(dir.path() + "/sim");
    EXPECT_EQ(watch.devicePath(10), "/devices/virtual/misc/uhid/0003:1209:0005.000A/hidraw/hidraw9");
    QStringList notices;
    QObject::connect(&watch, &SimPlugWatch::deviceChanged, [&](DeviceEventKind kind, const QString &path) {
        notices << (kind == DeviceEventKind::Arrival ? "+" : "-") + path.section('.', 1, 1).left(4);
    });
    const struct {
        QByteArray attached;  // empty: the file is removed
        QStringList notices;
    } steps[] = {
        {"0\n", {"-0001"}},
        {"2", {"+0001", "+0002"}},
        {"garbage", {"-0002"}},  // counts as missing: one keyboard
        {"", {}},
        {"0", {"-0001"}},
    };
    for (const auto &step : steps) {
        notices.clear();
        QFile file(dir.path() + "/sim/attached");
        if (step.attached.isEmpty()) {
            file.remove();
        } else {
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(step.attached);
            file.close();
        }
        WaitFor([&] { return notices.size() >= step.notices.size() && !step.notices.isEmpty(); }, 2000);
        WaitFor([] { return false; }, 100);  // nothing more comes
        EXPECT_EQ(notices, step.notices) << step.attached.constData();
    }
}
