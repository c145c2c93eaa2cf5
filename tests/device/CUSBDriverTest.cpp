// Finding the keyboard: ids, counting, the product-string check, a missing library, hot-plug
// notices and their results.
#include "SimFixture.h"

#include "device/DeviceChange.h"

#include <chrono>
#include <future>
#include <thread>

namespace {

class Driver : public SimFixture {};

using Clock = std::chrono::steady_clock;

const QString KeyboardPath =
    QStringLiteral("/devices/pci0000:00/0000:00:14.0/usb1/1-2/1-2:1.1/0003:1209:0005.000A/hidraw/hidraw3");
const QString OtherPath =
    QStringLiteral("/devices/pci0000:00/0000:00:14.0/usb1/1-3/1-3:1.0/0003:046D:C31C.0004/hidraw/hidraw1");

}  // namespace

TEST_F(Driver, FindsTheKeyboardAndLogsWhatItLooksFor)
{
    g_AppOptions.VID = 0x12AB;
    g_AppOptions.PID = 0x00CD;
    setenv("LOWERDEV_SIM_ID", "vid_12ab&pid_00cd", 1);
    CUSBDriver driver;
    ASSERT_TRUE(driver.LoadLowerdev());
    EXPECT_TRUE(driver.FindDev());
    EXPECT_TRUE(driver.IsConnected());
    EXPECT_NE(driver.CmdHandle(), nullptr);
    EXPECT_NE(driver.DeviceHandle(), driver.CmdHandle());
    const QString log = Log();
    EXPECT_TRUE(log.contains("FindDev: looking for VID_12AB&PID_00CD"));
    EXPECT_TRUE(log.contains("m_hDevice=0x"));
    driver.ClearHandle();
    EXPECT_FALSE(driver.IsConnected());
    EXPECT_EQ(driver.CmdHandle(), nullptr);
}

TEST_F(Driver, CountsKeyboardsAndStillOpensTheFirst)
{
    struct Case {
        const char *count;
        uint32_t expected;
        bool found;
    };
    for (const Case &c : {Case{"2", 2, true}, Case{"1", 1, true}, Case{"0", 0, false}}) {
        SCOPED_TRACE(c.count);
        setenv("LOWERDEV_SIM_COUNT", c.count, 1);
        CUSBDriver driver;
        ASSERT_TRUE(driver.LoadLowerdev());
        EXPECT_EQ(driver.CountDevices(), c.expected);
        EXPECT_EQ(driver.FindDev(), c.found);
    }
    // The first keyboard answers: its collections are named without a number in the trace.
    setenv("LOWERDEV_SIM_COUNT", "2", 1);
    CUSBDriver driver;
    Connect(driver);
    uint8_t buffer[9] = {6, 5, 0x76};
    ASSERT_TRUE(driver.SetFeature(driver.DeviceHandle(), buffer, sizeof buffer));
    EXPECT_EQ(Trace().last(), "SET dev 9 060576000000000000");
}

TEST_F(Driver, OtherIdsAreNotTheKeyboard)
{
    setenv("LOWERDEV_SIM_ID", "VID_1209&PID_0006", 1);
    CUSBDriver driver;
    ASSERT_TRUE(driver.LoadLowerdev());
    EXPECT_FALSE(driver.FindDev());
    EXPECT_EQ(driver.CountDevices(), 0u);
    EXPECT_EQ(driver.OpenError(), ENODEV);
}

TEST_F(Driver, ProductStringIsComparedWithoutRegardToCase)
{
    struct Case {
        const char *product;
        const char *usbString;
        bool found;
    };
    const Case cases[] = {
        {"GAMING MOUSE", "", true},                       // empty option: "Gaming Mouse" expected
        {"Varkel Gaming Keyboard", "varkel gaming keyboard", true},
        {"Varkel Gaming Keyboard", "", false},
        {"Varkel Gaming Keyboard", "Varkel Gaming", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.product);
        setenv("LOWERDEV_SIM_PRODUCT", c.product, 1);
        g_AppOptions.MatchStr = 1;
        g_AppOptions.USBString = QString::fromUtf8(c.usbString);
        CUSBDriver driver;
        ASSERT_TRUE(driver.LoadLowerdev());
        EXPECT_EQ(driver.FindDev(), c.found);
        EXPECT_EQ(driver.IsConnected(), c.found);
        const QString expected = *c.usbString ? QString::fromUtf8(c.usbString) : QStringLiteral("Gaming Mouse");
        EXPECT_TRUE(Log().contains(QStringLiteral("Usb String=%1, Our Str=%2").arg(c.product, expected)));
    }
}

TEST_F(Driver, MissingLibraryMeansNothingFound)
{
    QTemporaryDir empty;
    SetProgramFolder(empty.path() + "/");
    CUSBDriver driver;
    EXPECT_FALSE(driver.LoadLowerdev());
    EXPECT_TRUE(Log().contains("load dll failed."));
    EXPECT_FALSE(driver.FindDev());
    EXPECT_EQ(driver.CountDevices(), 0u);
    uint8_t report[9] = {6};
    EXPECT_FALSE(driver.SetFeature(driver.DeviceHandle(), report, sizeof report));
}

TEST(DevicePath, NamesTheIdsOfTheHidDevice)
{
    struct Case {
        const char *path;
        bool ok;
        uint16_t vendor, product;
    };
    const Case cases[] = {
        {"/devices/pci0000:00/0000:00:14.0/usb1/1-2/1-2:1.1/0003:1209:0005.000A/hidraw/hidraw3", true, 0x1209, 0x0005},
        {"/devices/virtual/misc/uhid/0003:12ab:00CD.0001/hidraw/hidraw0", true, 0x12AB, 0x00CD},
        {"/devices/platform/0005:1209:0005.0007/hidraw/hidraw9", true, 0x1209, 0x0005},
        {"/devices/virtual/hidraw/hidraw0", false, 0, 0},
        {"/devices/x/0003:1209:0005/hidraw/hidraw0", false, 0, 0},
        {"", false, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path);
        uint16_t vendor = 0, product = 0;
        ASSERT_EQ(HidIdsFromPath(QString::fromLatin1(c.path), vendor, product), c.ok);
        if (c.ok) {
            EXPECT_EQ(vendor, c.vendor);
            EXPECT_EQ(product, c.product);
        }
    }
}

TEST_F(Driver, ArrivalOpensTheKeyboardAndRemovalDropsIt)
{
    CUSBDriver driver;
    ASSERT_TRUE(driver.LoadLowerdev());
    EXPECT_EQ(OnDeviceChange(driver, DeviceEventKind::Arrival, OtherPath), DeviceChangeResult::Ignored);
    EXPECT_FALSE(driver.IsConnected());
    EXPECT_EQ(OnDeviceChange(driver, DeviceEventKind::Arrival, KeyboardPath), DeviceChangeResult::Connected);
    EXPECT_TRUE(driver.IsConnected());
    EXPECT_TRUE(Log().contains("Device IN"));

    EXPECT_EQ(OnDeviceChange(driver, DeviceEventKind::Removal, OtherPath), DeviceChangeResult::Ignored);
    EXPECT_TRUE(driver.IsConnected());
    EXPECT_EQ(OnDeviceChange(driver, DeviceEventKind::Removal, KeyboardPath), DeviceChangeResult::Removed);
    EXPECT_FALSE(driver.IsConnected());
    EXPECT_TRUE(Log().contains("Device OUT"));
    // The keyboard's other nodes leave too: nothing more to tell the user.
    EXPECT_EQ(OnDeviceChange(driver, DeviceEventKind::Removal, KeyboardPath), DeviceChangeResult::Ignored);
}

// An arrival makes one try: the window, whose thread this is, tries again later.
TEST_F(Driver, ArrivalMakesOneTry)
{
    setenv("LOWERDEV_SIM_COUNT", "0", 1);
    CUSBDriver driver;
    ASSERT_TRUE(driver.LoadLowerdev());
    EXPECT_EQ(OnDeviceChange(driver, DeviceEventKind::Arrival, KeyboardPath), DeviceChangeResult::NotFound);
    EXPECT_EQ(Log().count("FindDev: looking for"), 1);
}

// An arrival during a report sequence (an apply on the worker, or varkelctl) must not close and
// reopen the handles under it: the notice is answered Busy at once and handed in again later.
TEST_F(Driver, ArrivalDuringASequenceIsBusyAndLeavesTheHandlesAlone)
{
    CUSBDriver driver;
    ASSERT_TRUE(driver.LoadLowerdev());
    std::promise<void> held, done;
    std::thread sequence([&] {
        const SequenceLock lock = driver.LockSequence();
        held.set_value();
        done.get_future().wait();
    });
    held.get_future().wait();
    const auto start = Clock::now();
    EXPECT_EQ(OnDeviceChange(driver, DeviceEventKind::Arrival, KeyboardPath), DeviceChangeResult::Busy);
    EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(2000));  // the lock would take its 10 s
    EXPECT_EQ(Log().count("FindDev: looking for"), 0);
    done.set_value();
    sequence.join();
    EXPECT_EQ(OnDeviceChange(driver, DeviceEventKind::Arrival, KeyboardPath), DeviceChangeResult::Connected);
}

// The sequence lock reaches across drivers through the lock file, as it does across processes;
// the thread holding it may take it again.
// Two drivers on one keyboard stand for two programs: each holds its own open of the keyboard,
// and the lock on it keeps them apart; a driver without an open keyboard locks only itself.
TEST_F(Driver, SequenceLockExcludesOtherHoldersOfTheKeyboard)
{
    CUSBDriver first, second;
    Connect(first);
    Connect(second);
    {
        const SequenceLock outer = first.LockSequence();
        const SequenceLock inner = first.TryLockSequence();
        EXPECT_TRUE(inner.ownsLock());
        EXPECT_FALSE(second.TryLockSequence().ownsLock());
    }
    const SequenceLock taken = second.TryLockSequence();
    EXPECT_TRUE(taken.ownsLock());
    std::thread other([&] { EXPECT_FALSE(second.TryLockSequence().ownsLock()); });
    other.join();
    EXPECT_FALSE(first.TryLockSequence().ownsLock());
    EXPECT_EQ(first.LockFailureText(), "the keyboard is busy: another program is writing to it");

    first.SetLockWait(std::chrono::milliseconds(200));
    const auto waiting = Clock::now();
    EXPECT_FALSE(first.LockSequence().ownsLock());
    EXPECT_GE(Clock::now() - waiting, std::chrono::milliseconds(200));
}

// A wait for a held keyboard can be watched while it runs and given up by the user; the next
// wait waits again, and a lock that is free is taken without being counted as a wait.
TEST_F(Driver, AWaitForTheLockCanBeWatchedAndCancelledOnce)
{
    CUSBDriver holder, waiter;
    Connect(holder);
    Connect(waiter);
    EXPECT_EQ(waiter.LockWaitedFor(), std::chrono::milliseconds(0));
    {
        const SequenceLock held = holder.LockSequence();
        waiter.SetLockWait(std::chrono::seconds(20));
        std::future<bool> waited = std::async(std::launch::async, [&] { return waiter.LockSequence().ownsLock(); });
        while (waiter.LockWaitedFor() < std::chrono::milliseconds(100))
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        const auto cancelled = Clock::now();
        waiter.CancelCurrentLockWait();
        EXPECT_FALSE(waited.get());
        EXPECT_LT(Clock::now() - cancelled, std::chrono::milliseconds(1000));
        EXPECT_TRUE(waiter.LockWaitCancelled());
        EXPECT_EQ(waiter.LockWaitedFor(), std::chrono::milliseconds(0));

        waiter.SetLockWait(std::chrono::milliseconds(200));
        const auto again = Clock::now();
        EXPECT_FALSE(waiter.LockSequence().ownsLock());
        EXPECT_GE(Clock::now() - again, std::chrono::milliseconds(200));
        EXPECT_TRUE(waiter.LockBusy());
    }
    waiter.CancelCurrentLockWait();  // nothing waits: no later wait is affected
    EXPECT_TRUE(waiter.LockSequence().ownsLock());
}
