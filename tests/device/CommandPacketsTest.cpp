// Every command reaches the simulated keyboard byte for byte; failed calls are retried three
// times with 200 ms waits; answers are checked as the keyboard gives them.
#include "SimFixture.h"

#include "DeviceProtocol.h"
#include "device/CommandPackets.h"

#include <QDir>
#include <chrono>
#include <functional>

namespace {

using Clock = std::chrono::steady_clock;

// Fills the array with i * 7 + seed cut to a byte, e.g. seed 2 gives 02 09 10 17, so each table
// differs and the memory checks can tell them apart.
template <size_t N>
void Pattern(uint8_t (&bytes)[N], int seed)
{
    for (size_t i = 0; i < N; ++i)
        bytes[i] = uint8_t(i * 7 + seed);
}

class CommandPackets : public SimFixture {};

}  // namespace

TEST_F(CommandPackets, EveryReportIsSentByteForByte)
{
    CUSBDriver driver;
    Connect(driver);
    uint8_t config[136], keys[1024], macro[1024], led[800];
    Pattern(config, 1);
    Pattern(keys, 2);
    Pattern(macro, 3);
    Pattern(led, 4);

    struct Case {
        const char *name;
        std::function<bool()> send;
        QString line;
    };
    // Each expected line is the direction, handle, report length and hex. A 1032-byte report is an
    // 8-byte header plus 1024 bytes: the 136-byte profile is padded with 888 zeros, and only 756
    // LED bytes are sent, plus 268 zeros. The last case passes 0x1E8 and expects e8 in the header.
    const Case cases[] = {
        {"apply begin", [&] { return SetApplyPhase(driver, false); }, "SET dev 9 060576000000000000"},
        {"apply end", [&] { return SetApplyPhase(driver, true); }, "SET dev 9 060577000000000000"},
        {"profile", [&] { return SetProfile(driver, config); },
         "SET dev 1032 0603000000000000" + Hex(config, 136) + Zeros(888)},
        {"key table", [&] { return SetKeyMatrix(driver, keys); },
         "SET dev 1032 0604c80040000000" + Hex(keys, 1024)},
        {"LED table", [&] { return SetLedMatrix(driver, led, sizeof led, 0xAC); },
         "SET dev 1032 0609ac0040000000" + Hex(led, 756) + Zeros(268)},
        {"macro chunk 0", [&] { return SetMacroData(driver, macro, Proto::MacroTarget(0)); },
         "SET dev 1032 0605cc0040000000" + Hex(macro, 1024)},
        {"macro chunk 1", [&] { return SetMacroData(driver, macro, 0xD0); },
         "SET dev 1032 0605d00040000000" + Hex(macro, 1024)},
        {"macro chunk 7, target cut to 8 bits", [&] { return SetMacroData(driver, macro, 0x1E8); },
         "SET dev 1032 0605e80040000000" + Hex(macro, 1024)},
    };
    // before is taken per case so earlier lines are ignored; exactly one new line means the call
    // neither retried nor read an answer.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const qsizetype before = Trace().size();
        ASSERT_TRUE(c.send());
        const QStringList trace = Trace();
        ASSERT_EQ(trace.size(), before + 1);
        EXPECT_EQ(trace.last(), c.line);
    }
    // The keyboard keeps what it was sent.
    const QByteArray memory = Memory();
    // The macro write that landed last was target e8, which the simulator keeps in the eighth
    // 1024-byte macro slot.
    ASSERT_EQ(memory.size(), LOWERDEV_SIM_MEM_SIZE);
    EXPECT_EQ(memory.mid(LOWERDEV_SIM_MEM_CONFIG, 136), QByteArray(reinterpret_cast<char *>(config), 136));
    EXPECT_EQ(memory.mid(LOWERDEV_SIM_MEM_KEYS, 1024), QByteArray(reinterpret_cast<char *>(keys), 1024));
    EXPECT_EQ(memory.mid(LOWERDEV_SIM_MEM_MACROS + 7 * 1024, 1024), QByteArray(reinterpret_cast<char *>(macro), 1024));
    EXPECT_EQ(memory.mid(LOWERDEV_SIM_MEM_LED, 756), QByteArray(reinterpret_cast<char *>(led), 756));
}

// The six password bytes follow the 060501 header in one 9-byte SET, and the answer is read with a
// GET on the same report. The accepted and refused answers differ only in their fourth byte.
TEST_F(CommandPackets, PasswordIsSentThenItsAnswerRead)
{
    setenv("LOWERDEV_SIM_PASSWORD", "01,02,a3,04,05,06", 1);
    CUSBDriver driver;
    Connect(driver);
    ASSERT_EQ(SetPassword(driver, {0x01, 0x02, 0xA3, 0x04, 0x05, 0x06}), PasswordAnswer::Accepted);
    EXPECT_EQ(Trace(), (QStringList{"SET dev 9 0605010102a3040506", "GET dev 9 0605019a0000000000"}));
    EXPECT_FALSE(Log().contains("Psd UnMatch"));
}

// An empty password against a configured one is refused, and the refusal is written to the log.
TEST_F(CommandPackets, WrongPasswordIsLoggedAndFails)
{
    setenv("LOWERDEV_SIM_PASSWORD", "01,02,03,04,05,06", 1);
    CUSBDriver driver;
    Connect(driver);
    EXPECT_EQ(SetPassword(driver, {}), PasswordAnswer::Refused);
    EXPECT_EQ(Trace().last(), "GET dev 9 060501000000000000");
    EXPECT_TRUE(Log().contains("SetPassword: Psd UnMatch"));
}

// trace[0] is the SetProfile write. The read is a 7-byte request on the cmd handle followed by a
// 1032-byte GET on dev, and its header starts 0683 where the request had 0583.
TEST_F(CommandPackets, GetProfileRequestsOnCmdAndReadsTheBlockFromDev)
{
    CUSBDriver driver;
    Connect(driver);
    uint8_t written[136];
    Pattern(written, 9);
    ASSERT_TRUE(SetProfile(driver, written));
    uint8_t config[136] = {};
    ASSERT_TRUE(GetProfile(driver, config));
    EXPECT_EQ(Hex(config, 136), Hex(written, 136));
    const QStringList trace = Trace();
    ASSERT_EQ(trace.size(), 3);
    EXPECT_EQ(trace[1], "SET cmd 7 05830000000000");
    EXPECT_EQ(trace[2], "GET dev 1032 0683000000000000" + Hex(written, 136) + Zeros(888));
}

TEST_F(CommandPackets, FactoryBlockEndsInTheMarkerAndSurvivesARestart)
{
    // A memory file of the wrong size is replaced by the factory state.
    QDir().mkpath(simFolder());
    QFile broken(simFolder() + "/memory.bin");
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("not a keyboard");
    broken.close();
    uint8_t config[136] = {};
    {
        CUSBDriver driver;
        Connect(driver);
        ASSERT_TRUE(GetProfile(driver, config));
        // The markers sit at config offsets 134 and 135, and at 69 and 70.
        EXPECT_EQ(config[72 + 62], Proto::BlockEndMarker[0]);
        EXPECT_EQ(config[72 + 63], Proto::BlockEndMarker[1]);
        EXPECT_EQ(config[8 + 61], Proto::BlockEndMarker[0]);
        EXPECT_EQ(config[8 + 62], Proto::BlockEndMarker[1]);
        EXPECT_EQ(config[0], 1);  // game mode
        EXPECT_EQ(Memory().size(), LOWERDEV_SIM_MEM_SIZE);
        config[0] = 0x42;
        ASSERT_TRUE(SetProfile(driver, config));
    }
    // The first driver is gone before this one opens, so the 0x42 can only come from memory.bin.
    CUSBDriver later;
    Connect(later);
    uint8_t again[136] = {};
    ASSERT_TRUE(GetProfile(later, again));
    EXPECT_EQ(again[0], 0x42);
}

// LOWERDEV_SIM_FAIL numbers report calls from 1. With "1,2" two FAIL lines and two 200 ms waits
// (at least 400 ms) come before the third try succeeds. With "1,2,3" all three tries fail after
// 600 ms, and the call returns false with EIO. With "2" the single SET is call 1, so nothing
// fails.
TEST_F(CommandPackets, FailedSendsAreRetriedThreeTimesWith200msWaits)
{
    struct Case {
        const char *fail;
        bool result;
        int failLines;
        int minimumMs;
    };
    const Case cases[] = {{"1,2,3", false, 3, 600}, {"1,2", true, 2, 400}, {"2", true, 0, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.fail);
        // Removing the trace per case lets the FAIL count cover only this case.
        QFile::remove(simFolder() + "/trace.log");
        setenv("LOWERDEV_SIM_FAIL", c.fail, 1);
        CUSBDriver driver;
        Connect(driver);  // a new count of report calls starts with the new failure list
        const auto start = Clock::now();
        EXPECT_EQ(SetApplyPhase(driver, false), c.result);
        const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
        EXPECT_GE(elapsed, c.minimumMs);
        EXPECT_LT(elapsed, c.minimumMs + 2000);  // no wait beyond the retries, with room for a loaded machine
        const QStringList trace = Trace();
        EXPECT_EQ(trace.filter("FAIL").size(), c.failLines);
        if (!c.result) {
            EXPECT_EQ(driver.LastError(), uint32_t(EIO));
        }
    }
}

// Only the answer read is repeated after a failure, so the password SET appears once.
TEST_F(CommandPackets, AFailedAnswerIsReadAgainButTheCommandNotResent)
{
    setenv("LOWERDEV_SIM_FAIL", "2", 1);  // call 1: password sent; call 2: first answer read
    CUSBDriver driver;
    Connect(driver);
    ASSERT_EQ(SetPassword(driver, {}), PasswordAnswer::Accepted);
    EXPECT_EQ(Trace(), (QStringList{"SET dev 9 060501000000000000", "GET dev 9 FAIL", "GET dev 9 0605019a0000000000"}));

    // A second simulator folder (sim2) gives the second driver a trace of its own. There the cmd
    // request is call 1 and succeeds, and calls 2 to 4 are the three dev reads, which all fail.
    // GetProfile then returns false without sending the request again.
    setenv("LOWERDEV_SIM", qPrintable(simFolder() + "2"), 1);
    setenv("LOWERDEV_SIM_FAIL", "2,3,4", 1);
    CUSBDriver other;
    Connect(other);
    uint8_t config[136];
    EXPECT_FALSE(GetProfile(other, config));
    const QStringList trace = ReadLines(simFolder() + "2/trace.log");
    EXPECT_EQ(trace, (QStringList{"SET cmd 7 05830000000000", "GET dev 1032 FAIL", "GET dev 1032 FAIL", "GET dev 1032 FAIL"}));
}

TEST_F(CommandPackets, CommandsFailCleanlyWithoutAKeyboard)
{
    CUSBDriver driver;
    Connect(driver);
    driver.ClearHandle();  // as after an unplug during an apply
    uint8_t keys[1024] = {};
    const auto start = Clock::now();
    // With no handle the retry waits still run, so the call takes at least three 200 ms waits
    // before returning false.
    EXPECT_FALSE(SetKeyMatrix(driver, keys));
    EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(600));
    // A missing handle gives Failed rather than Refused, and nothing reaches the simulator's
    // trace.
    EXPECT_EQ(SetPassword(driver, {}), PasswordAnswer::Failed);
    EXPECT_TRUE(Trace().isEmpty());
}
