// The simulated keyboard's plug: the count in its folder's "attached" file is read at every
// listing and report call, so a test can unplug and replug the keyboard. A handle from before
// an unplug fails for good, as a real node's does; an open after the replug works.
#include "LowerdevTestSupport.h"

#include <QTemporaryDir>
#include <cerrno>
#include <vector>
#include <gtest/gtest.h>

namespace {

// The configuration collection: feature report 6 of 1031 bytes and its id.
int DeviceFilter(void *, const LowerdevCollection *, uint32_t, uint32_t featureLength)
{
    return featureLength == 1032;
}

uint32_t ListedKeyboards()
{
    uint32_t collections = 0;
    OpenHidDevice(0xFF00, 1, nullptr, nullptr, nullptr, 0, 1, 0, LOWERDEV_ACCESS_WRITE, &collections);
    return collections / 3;
}

// A read of the long answer, which a plugged keyboard always gives.
bool Answered(LowerdevHandle handle)
{
    std::vector<uint8_t> report(1032, 0);
    report[0] = 6;
    return GetFeature(handle, report.data(), uint32_t(report.size())) != 0;
}

}  // namespace

TEST(SimPlug, AnUnpluggedKeyboardsHandlesFailForGoodAndAReplugOpensAgain)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ClearLowerdevEnvironment();
    const QString folder = dir.path() + "/sim";
    setenv("LOWERDEV_SIM", qPrintable(folder), 1);
    LogCollector log;

    EXPECT_EQ(ListedKeyboards(), 1u);  // no file: LOWERDEV_SIM_COUNT, else one
    LowerdevHandle before = OpenHidDevice(0xFF00, 1, nullptr, DeviceFilter, nullptr, 0, 0, 0, LOWERDEV_ACCESS_WRITE, nullptr);
    ASSERT_NE(before, nullptr);
    EXPECT_TRUE(Answered(before));

    const struct {
        QByteArray attached;
        uint32_t listed;
    } counts[] = {{"0\n", 0}, {"2", 2}, {" 1 ", 1}, {"many", 1}, {"-1", 1}, {"17", 1}};
    for (const auto &c : counts) {
        WriteFile(folder + "/attached", c.attached);
        EXPECT_EQ(ListedKeyboards(), c.listed) << c.attached.constData();
    }
    EXPECT_EQ(log.text().count("holds no keyboard count"), 1) << qPrintable(log.text());

    WriteFile(folder + "/attached", "0");
    EXPECT_FALSE(Answered(before));
    EXPECT_EQ(LowerdevGetLastError(), uint32_t(ENODEV));
    WriteFile(folder + "/attached", "1");
    EXPECT_FALSE(Answered(before));  // still the unplugged keyboard's handle
    LowerdevHandle after = OpenHidDevice(0xFF00, 1, nullptr, DeviceFilter, nullptr, 0, 0, 0, LOWERDEV_ACCESS_WRITE, nullptr);
    ASSERT_NE(after, nullptr);
    EXPECT_TRUE(Answered(after));
    CloseHidDevice(before);
    CloseHidDevice(after);
    ClearLowerdevEnvironment();
}
