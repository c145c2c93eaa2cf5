// Input reports of the simulated keyboard: a report written into its FIFO arrives through
// GetInputReport, and a waiting read wakes at once on CancelInputReport and CloseHidDevice.
// Listing and counting the keyboards create neither the FIFO nor anything else.
#include "LowerdevTestSupport.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <chrono>
#include <fcntl.h>
#include <future>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

// Accepts only a collection whose input reports are 5 bytes long, report id included. In the
// simulated keyboard's descriptor, only the third of its three vendor collections has that input
// length.
int InputFilter(void *, const LowerdevCollection *, uint32_t inputLength, uint32_t)
{
    return inputLength == 5;
}

struct Listed {
    std::string node;
    int openError;
};

int CollectAll(void *context, const LowerdevCollection *c, uint32_t, uint32_t)
{
    // Records every listed collection and returns 0, so none is chosen. The open then gives no
    // handle, and the vector ends up holding each collection with its node and open error.
    static_cast<std::vector<Listed> *>(context)->push_back({c->node, c->openError});
    return 0;
}

class SimInput : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ClearLowerdevEnvironment();
        // The folder under the temporary directory does not exist yet. SimListing shows that only
        // an open creates it.
        setenv("LOWERDEV_SIM", qPrintable(dir.path() + "/sim"), 1);
        // Each test gets this handle. A test that closes it itself must set it to nullptr, or
        // TearDown closes it a second time.
        handle = OpenHidDevice(0xFF00, 1, u"VID_1209&PID_0005", InputFilter, nullptr, 0, 0, 0,
                               LOWERDEV_ACCESS_WRITE, nullptr);
        ASSERT_NE(handle, nullptr);
    }
    void TearDown() override
    {
        CloseHidDevice(handle);
        ClearLowerdevEnvironment();
    }

    void Send(std::initializer_list<uint8_t> report)
    {
        // A non-blocking write open of a FIFO fails with ENXIO when no reader holds it. So this
        // assertion also proves that the open handle keeps the FIFO's read end open.
        const int fifo = ::open(qPrintable(dir.path() + "/sim/input"), O_WRONLY | O_NONBLOCK);
        ASSERT_GE(fifo, 0);
        const std::vector<uint8_t> bytes(report);
        // One write per report of at most PIPE_BUF bytes is atomic. Each report therefore reaches
        // the reader in one piece, never interleaved with the next.
        EXPECT_EQ(::write(fifo, bytes.data(), bytes.size()), ssize_t(bytes.size()));
        ::close(fifo);
    }

    // Starts a read without time-out on another thread; returns its result and duration.
    std::future<std::pair<int32_t, Clock::duration>> WaitingRead()
    {
        // A future from std::async with launch::async waits for its thread when destroyed. A read
        // that never wakes would hang the test rather than fail it.
        auto result = std::async(std::launch::async, [this] {
            uint8_t buffer[5];
            const auto start = Clock::now();
            const int32_t got = GetInputReport(handle, buffer, sizeof buffer, -1);
            return std::make_pair(got, Clock::now() - start);
        });
        // Gives the thread time to enter GetInputReport, so the cancel or close acts on a read
        // that is already waiting.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        return result;
    }

    QTemporaryDir dir;
    LowerdevHandle handle = nullptr;
};

}  // namespace

TEST_F(SimInput, ReportsArriveWholeAndNothingMeansZero)
{
    uint8_t buffer[5] = {};
    // With a time-out of 0 and nothing queued, the read returns 0 at once instead of blocking.
    EXPECT_EQ(GetInputReport(handle, buffer, sizeof buffer, 0), 0);
    Send({0x07, 0x11, 0x22, 0x33, 0x44});
    Send({0x07, 0x55, 0x66, 0x77, 0x88});
    // Two reports are queued. The first read gets the older one, and the second, with time-out 0,
    // takes the newer one without waiting.
    ASSERT_EQ(GetInputReport(handle, buffer, sizeof buffer, 1000), 5);
    EXPECT_EQ(std::vector<uint8_t>(buffer, buffer + 5), (std::vector<uint8_t>{0x07, 0x11, 0x22, 0x33, 0x44}));
    ASSERT_EQ(GetInputReport(handle, buffer, sizeof buffer, 0), 5);
    EXPECT_EQ(buffer[4], 0x88);
    const auto start = Clock::now();
    EXPECT_EQ(GetInputReport(handle, buffer, sizeof buffer, 100), 0);
    // A 100 ms time-out with nothing queued must really wait. The 90 ms bound leaves room for
    // timer granularity.
    EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(90));
}

TEST_F(SimInput, CancelWakesAWaitingReadAtOnce)
{
    auto read = WaitingRead();
    const auto start = Clock::now();
    // The cancelled read returns 0, the same as a time-out, and must do so within 100 ms of the
    // cancel.
    EXPECT_EQ(CancelInputReport(handle), 1);
    ASSERT_EQ(read.wait_for(std::chrono::seconds(2)), std::future_status::ready);
    EXPECT_EQ(read.get().first, 0);
    EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(100));
}

TEST_F(SimInput, CloseWakesAWaitingReadAndLaterCallsFail)
{
    auto read = WaitingRead();
    EXPECT_EQ(CloseHidDevice(handle), 1);
    ASSERT_EQ(read.wait_for(std::chrono::seconds(2)), std::future_status::ready);
    EXPECT_EQ(read.get().first, 0);
    uint8_t buffer[5];
    EXPECT_EQ(GetInputReport(handle, buffer, sizeof buffer, 0), -1);
    // The handle is already closed, so TearDown must not close it again.
    handle = nullptr;
}

TEST_F(SimInput, FeatureCollectionsHaveNoInputReports)
{
    // With no filter the open lands on a collection without input reports. The read is then
    // refused with -1 and EINVAL instead of waiting.
    LowerdevHandle feature = OpenHidDevice(0xFF00, 1, u"VID_1209&PID_0005", nullptr, nullptr, 0, 0, 0,
                                           LOWERDEV_ACCESS_WRITE, nullptr);
    ASSERT_NE(feature, nullptr);
    uint8_t buffer[5];
    EXPECT_EQ(GetInputReport(feature, buffer, sizeof buffer, 0), -1);
    EXPECT_EQ(LowerdevGetLastError(), uint32_t(EINVAL));
    CloseHidDevice(feature);
}

TEST(SimListing, ListingAndCountingCreateNothingOpeningDoes)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ClearLowerdevEnvironment();
    const QString folder = dir.path() + "/sim";
    setenv("LOWERDEV_SIM", qPrintable(folder), 1);
    setenv("LOWERDEV_SIM_COUNT", "2", 1);

    uint32_t count = 0;
    // This call only counts: it returns no handle, and count becomes 6, three collections for each
    // of the two keyboards that LOWERDEV_SIM_COUNT asks for.
    EXPECT_EQ(OpenHidDevice(0xFF00, 1, nullptr, nullptr, nullptr, 0, 1, 0, LOWERDEV_ACCESS_WRITE, &count), nullptr);
    EXPECT_EQ(count, 6u);
    std::vector<Listed> listed;
    OpenHidDevice(0xFF00, 1, nullptr, CollectAll, &listed, 0, 0, 0, LOWERDEV_ACCESS_WRITE, &count);
    ASSERT_EQ(listed.size(), 6u);
    for (const Listed &l : listed)
        EXPECT_EQ(l.openError, 0) << l.node;  // the folder is made at the first open
    // Neither counting nor listing may create the simulator's folder.
    EXPECT_FALSE(QFileInfo::exists(folder));

    LowerdevHandle input = OpenHidDevice(0xFF00, 1, nullptr, InputFilter, nullptr, 0, 0, 0,
                                         LOWERDEV_ACCESS_WRITE, nullptr);
    ASSERT_NE(input, nullptr);
    // The first open creates the FIFO and the memory file, but only for the keyboard it opened;
    // the second keyboard's files would carry a "-2" suffix.
    EXPECT_TRUE(QFileInfo::exists(folder + "/input"));
    EXPECT_TRUE(QFileInfo::exists(folder + "/memory.bin"));
    EXPECT_FALSE(QFileInfo::exists(folder + "/input-2"));  // only the opened keyboard's files
    CloseHidDevice(input);
    ClearLowerdevEnvironment();
}
