// The input listener: a keyboard report becomes message 2027 with the four data bytes, and
// stopping ends a pending read at once.
#include "SimFixture.h"

#include "WinMessage.h"
#include "base/Messages.h"
#include "device/InputListener.h"
#include "platform/WindowRegistry.h"
#include "support/SimInput.h"

#include <QElapsedTimer>
#include <chrono>
#include <fcntl.h>
#include <thread>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

// Stands in for the main window: it records every WinMessage it is sent and passes any other event
// to QObject.
class Receiver : public QObject {
public:
    bool event(QEvent *e) override
    {
        if (e->type() != WinMessage::eventType())
            return QObject::event(e);
        const auto *message = static_cast<WinMessage *>(e);
        received.push_back({message->msg, message->wParam, message->lParam});
        return true;
    }
    struct Message {
        uint32_t msg;
        uintptr_t wParam;
        intptr_t lParam;
    };
    std::vector<Message> received;
};

// Listener tests need an event loop for the posted messages.
class Listener : public SimFixture {
protected:
    void SetUp() override
    {
        // One QCoreApplication is made for the whole process and kept. argc and argv are static
        // because Qt requires them to stay valid for the application's lifetime.
        if (!QCoreApplication::instance()) {
            static int argc = 1;
            static char name[] = "test_device";
            static char *argv[] = {name, nullptr};
            new QCoreApplication(argc, argv);
        }
        SimFixture::SetUp();
    }

    // Writes a report into the keyboard's input FIFO once the listener has opened it.
    bool Press(const std::vector<uint8_t> &report) { return WriteSimInputReport(simFolder(), report); }

    // Pumps events in 20 ms slices until count messages arrive or 3 s pass. It returns either way,
    // so callers check the size themselves.
    void WaitForMessages(Receiver &receiver, size_t count)
    {
        QElapsedTimer timer;
        timer.start();
        while (receiver.received.size() < count && timer.elapsed() < 3000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
};

}  // namespace

// Byte 0 is skipped, and bytes 1 to 4 form the value low byte first: 11 22 33 44 gives 0x44332211.
// A top byte of 0xFF stays 0xFF000000 and does not spread into higher bits.
TEST(InputReport, FourDataBytesMakeTheParameterLowByteFirst)
{
    const uint8_t report[5] = {0x07, 0x11, 0x22, 0x33, 0x44};
    EXPECT_EQ(InputListener::ReportParam(report), uintptr_t(0x44332211));
    const uint8_t high[5] = {0x07, 0x00, 0x00, 0x00, 0xFF};
    EXPECT_EQ(InputListener::ReportParam(high), uintptr_t(0xFF000000));
}

TEST_F(Listener, ReportsArePostedToTheMainWindow)
{
    // Pop = 1 is what starts the listener thread; without it no thread runs.
    g_AppOptions.Pop = 1;
    Receiver window;
    CUSBDriver driver;
    ASSERT_TRUE(driver.LoadLowerdev(WindowRegistry::add(QStringLiteral("main"), &window)));
    ASSERT_TRUE(Press({0x07, 0x11, 0x22, 0x33, 0x44}));
    WaitForMessages(window, 1);
    // The second report is written only after the first message arrived, so the two land in
    // received in order.
    ASSERT_TRUE(Press({0x07, 0xAA, 0xBB, 0xCC, 0xDD}));
    WaitForMessages(window, 2);
    ASSERT_EQ(window.received.size(), 2u);
    EXPECT_EQ(window.received[0].msg, Msg::InputReport);
    EXPECT_EQ(window.received[0].wParam, uintptr_t(0x44332211));
    // lParam is always 0; all four data bytes travel in wParam.
    EXPECT_EQ(window.received[0].lParam, 0);
    EXPECT_EQ(window.received[1].wParam, uintptr_t(0xDDCCBBAA));
    driver.StopListener();
    WindowRegistry::remove(&window);
    const QString log = Log();
    EXPECT_TRUE(log.contains("Thread Start..."));
    // The log shows only the four data bytes, but NumberOfBytesRead counts all five, including the
    // leading byte.
    EXPECT_TRUE(log.contains("Buffer= 11 22 33 44, NumberOfBytesRead=5"));
}

TEST_F(Listener, StopWakesAPendingReadAtOnce)
{
    g_AppOptions.Pop = 1;
    Receiver window;
    CUSBDriver driver;
    ASSERT_TRUE(driver.LoadLowerdev(WindowRegistry::add(QStringLiteral("main"), &window)));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));  // the listener waits for a report
    const auto start = Clock::now();
    // StopListener has to signal the wait object the thread blocks on; the log line shows that
    // wait object 1, not a report, woke it.
    driver.StopListener();
    EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(2000));  // the read itself waits forever
    const QString log = Log();
    EXPECT_TRUE(log.contains("hObject[1] is signal"));
    EXPECT_TRUE(log.contains("Thread exit!"));
    WindowRegistry::remove(&window);
}

// The listener knows the main window by its registration: once the window is gone, reports are
// dropped, even when a new object takes the old one's place.
TEST_F(Listener, ReportsForAWindowThatIsGoneAreDropped)
{
    g_AppOptions.Pop = 1;
    CUSBDriver driver;
    {
        // The window registers and unregisters before it is destroyed, and the successor then
        // takes the same name, possibly at the same address.
        Receiver window;
        ASSERT_TRUE(driver.LoadLowerdev(WindowRegistry::add(QStringLiteral("main"), &window)));
        WindowRegistry::remove(&window);
    }
    Receiver successor;
    WindowRegistry::add(QStringLiteral("main"), &successor);
    ASSERT_TRUE(Press({0x07, 0x11, 0x22, 0x33, 0x44}));
    QElapsedTimer timer;
    timer.start();
    // Polls the log until the listener has read the report, then pumps events for 50 ms so that
    // any message it posted would have arrived before the check.
    while (!Log().contains("Buffer= 11 22 33 44") && timer.elapsed() < 3000)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    driver.StopListener();
    WindowRegistry::remove(&successor);
    EXPECT_TRUE(successor.received.empty());
    EXPECT_TRUE(Log().contains("Buffer= 11 22 33 44, NumberOfBytesRead=5"));
}

TEST_F(Listener, WithoutPopNoThreadRuns)
{
    CUSBDriver driver;
    ASSERT_TRUE(driver.LoadLowerdev());
    driver.StopListener();
    EXPECT_FALSE(Log().contains("Thread Start..."));
    // Without Pop the input FIFO is never created either.
    EXPECT_FALSE(QFile::exists(simFolder() + "/input"));
}

TEST_F(Listener, KeepsPacingWithoutAKeyboardAndStopsPromptly)
{
    // With no keyboard the thread keeps looping, yet StopListener must return within 100 ms.
    setenv("LOWERDEV_SIM_COUNT", "0", 1);
    g_AppOptions.Pop = 1;
    CUSBDriver driver;
    ASSERT_TRUE(driver.LoadLowerdev());
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const auto start = Clock::now();
    driver.StopListener();
    EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(100));
    EXPECT_TRUE(Log().contains("Thread exit!"));
}
