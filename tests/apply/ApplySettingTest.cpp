// Whole applies against the simulated keyboard, read back from its trace.
#include "SimKeyboardFixture.h"

#include "WinMessage.h"
#include "apply/KeyMatrix.h"
#include "base/Messages.h"
#include "platform/WindowRegistry.h"

#include <QCoreApplication>
#include <thread>

namespace {

// Step names as read back from the simulated keyboard's trace; in the cases below, ConfigRead
// always comes just before a configuration write.
const QStringList Password{"password", "password answer"};
const QStringList ConfigRead{"begin", "config request", "config answer"};

class ApplySettingTest : public SimKeyboardFixture {
protected:
    // Finds the first trace line that begins "GET dev 1032 ", which is the keyboard's
    // configuration answer, and decodes its fourth space-separated field from hex; returns empty
    // when there is no such line.
    QByteArray configAnswer() const
    {
        for (const QString &line : traceLines())
            if (line.startsWith("GET dev 1032 "))
                return QByteArray::fromHex(line.section(' ', 3).toLatin1());
        return {};
    }
    bool apply(const ProfileRecord &record, uint32_t flags, QObject *window = nullptr,
               const ApplyStepReport &report = {})
    {
        // The window is registered under the name progress only for the length of this call, so
        // that ApplySetting can post progress to it; when there is no window, NoWindow is passed
        // instead.
        const WindowId id = window ? WindowRegistry::add(QStringLiteral("progress"), window) : NoWindow;
        const bool result =
            ApplySetting(driver.get(), &record, MacroList::instance(), id, Msg::ApplyProgress, flags, report);
        WindowRegistry::remove(window);
        return result;
    }
};

TEST_F(ApplySettingTest, CommandOrderForEveryFlagWordInUse)
{
    struct Case {
        uint32_t flags;
        int lightingMode;
        QStringList middle;  // between the password exchange and the apply-phase end
    };
    // Read from the rows: 0x0002 adds the configuration read and write, and 0x0001 adds the key
    // table. 0x0004 adds the LED step with lighting mode 17 but not with modes 0 or 5. In every
    // row the order is LED, then key table, then configuration write.
    const Case cases[] = {
        {0x8007, 0, ConfigRead + QStringList{"key table", "config write"}},
        {0x0007, 17, ConfigRead + QStringList{"led", "key table", "config write"}},
        {0x0001, 17, {"key table"}},
        {0x0002, 17, ConfigRead + QStringList{"config write"}},
        {0x0004, 5, {}},
        {0x0004, 17, {"led"}},
        {0x0006, 17, ConfigRead + QStringList{"led", "config write"}},
    };
    for (const Case &c : cases) {
        // Removing the trace makes steps() see only this apply.
        QFile::remove(simFolder() + "/trace.log");
        connect();
        ProfileRecord record = profile();
        record.lightingMode = c.lightingMode;
        EXPECT_TRUE(apply(record, c.flags)) << std::hex << c.flags;
        EXPECT_EQ(steps(), Password + c.middle + QStringList{"end"}) << std::hex << c.flags << " mode " << c.lightingMode;
    }
    EXPECT_TRUE(prompts.shown.isEmpty());
}

TEST_F(ApplySettingTest, KeyTableAndConfigurationAreSentAsBuilt)
{
    connect();
    ProfileRecord record = profile();
    record.lightingMode = 17;
    record.modes[0].step = 3;
    record.modes[0].percent = 3;
    // Colour 0x000080FF goes to entry 10 of group 0.
    record.groupKeyColours[0][10] = 0x000080FF;
    ASSERT_TRUE(apply(record, 0x0007));

    KeyTable table{};
    MacroArea area;
    int count = 0;
    FillMatrix(record, MacroList::instance(), table, area, count);
    // The expected table is built the same way the apply builds it, then put through SwapKeyTable,
    // and compared with the 1024 bytes that follow the 8-byte command header.
    SwapKeyTable(table);
    const QByteArray keys = sent("0604c8");
    ASSERT_EQ(keys.size(), 1032);
    EXPECT_EQ(keys.left(8), QByteArray::fromHex("0604c80040000000"));
    EXPECT_EQ(keys.mid(8), QByteArray(reinterpret_cast<const char *>(KeyTableBytes(table)), 1024));
    EXPECT_EQ(keys.mid(8, 4), QByteArray::fromHex("00000004"));  // key 0 types A

    const QByteArray led = sent("0609ac");
    ASSERT_EQ(led.size(), 1032);
    // The LED payload splits the colour into three planes 132 bytes apart: bits 16 to 23 at offset
    // 10, bits 8 to 15 at 142, and bits 0 to 7 at 274.
    EXPECT_EQ(uint8_t(led[8 + 10]), 0x00);
    EXPECT_EQ(uint8_t(led[8 + 142]), 0x80);
    EXPECT_EQ(uint8_t(led[8 + 274]), 0xFF);

    const QByteArray config = sent("0603");
    ASSERT_EQ(config.size(), 1032);
    // The configuration is a 136-byte block after the 8-byte header. Byte 0 is the game mode flag,
    // bytes 8 to 71 are copied from the keyboard's answer, and the block starts 8 bytes into that
    // answer's payload. From byte 144 onward the command is all zero.
    const QByteArray block = config.mid(8, 136);
    EXPECT_EQ(block[0], 1);                            // AlwaysGameMode defaults to 1
    EXPECT_EQ(block.mid(72 + 4, 2), QByteArray::fromHex("0112"));
    EXPECT_EQ(uint8_t(block[72 + 17]), 0x22);
    EXPECT_EQ(block.mid(8, 64), configAnswer().mid(8 + 8, 64));  // Pro0 as the keyboard reported it
    EXPECT_EQ(config.mid(144), QByteArray(1032 - 144, 0));
}

TEST_F(ApplySettingTest, MacroChunksGoBeforeTheKeyTable)
{
    ProfileRecord record = profile();
    // Nine macros on keys 0 to 8 need three chunk commands, cc, d0 and d4. The third carries only
    // the ninth macro in its first 256 bytes, and its last 768 bytes are zero.
    for (int m = 0; m < 9; ++m) {
        ASSERT_TRUE(MacroList::instance().add(MacroOf(0x200 + uint32_t(m), {{0x41, 1, 10}})));
        record.keys[m].normal = MacroFunc(0x200 + uint32_t(m), m);
    }
    connect();
    ASSERT_TRUE(apply(record, 0x0001));
    const QStringList expected = Password + QStringList{"macro cc", "macro d0", "macro d4", "key table", "end"};
    EXPECT_EQ(steps(), expected);
    const QByteArray third = sent("0605d4");
    EXPECT_EQ(third.left(8), QByteArray::fromHex("0605d40040000000"));
    EXPECT_EQ(third.mid(8, 4), QByteArray::fromHex("00010a04"));  // buffer 9: the ninth macro
    EXPECT_EQ(third.mid(8 + 256), QByteArray(768, 0));
}

TEST_F(ApplySettingTest, ProgressIsPostedAt20And40And100)
{
    connect();
    MessageRecorder window;
    ASSERT_TRUE(apply(profile(), 0x8007, &window));
    // Progress is posted rather than sent, so the posted events must be delivered before received
    // is read.
    QCoreApplication::sendPostedEvents(&window);
    EXPECT_EQ(window.received, QStringList({"1067:20", "1067:40", "1067:100"}));

    window.received.clear();
    ASSERT_TRUE(apply(profile(), 0x0001, &window));
    QCoreApplication::sendPostedEvents(&window);
    // Flags 0x8007 report 20, 40 and 100, while 0x0001 reports only 20 and 100; the hWnd=0 line is
    // logged only when there is no window.
    EXPECT_EQ(window.received, QStringList({"1067:20", "1067:100"}));
    EXPECT_FALSE(log().contains("ApplySetting: hWnd=0"));
    ASSERT_TRUE(apply(profile(), 0x0001));
    EXPECT_TRUE(log().contains("ApplySetting: hWnd=0"));
}

TEST_F(ApplySettingTest, NothingIsSentWithoutDriverOrProfile)
{
    connect();
    ProfileRecord record = profile(0);
    // A null driver, a null profile or a profile with id 0 each make the apply return false before
    // anything reaches the keyboard.
    EXPECT_FALSE(ApplySetting(nullptr, &record, MacroList::instance(), NoWindow, Msg::ApplyProgress, 7));
    EXPECT_FALSE(ApplySetting(driver.get(), nullptr, MacroList::instance(), NoWindow, Msg::ApplyProgress, 7));
    EXPECT_FALSE(apply(record, 7));
    EXPECT_TRUE(traceLines().isEmpty());
}

// Report calls are numbered from 1 per keyboard folder: 1 password, 2 its answer, 3 apply-phase
// begin, 4 configuration request, 5 its answer, ...; each command is tried three times.
TEST_F(ApplySettingTest, FailuresStopTheApplyUnlessGoWithNoDev)
{
    struct Case {
        const char *fail;
        uint32_t flags;
        int goWithNoDev;
        bool result;
        QStringList middle;
        const char *logLine;
    };
    const QStringList fail3{"SET FAIL", "SET FAIL", "SET FAIL"};
    // Three consecutive call numbers fail all three tries of one command. With GoWithNoDev 1, a
    // failed configuration read still leads to the LED, key table and write steps. A failed key
    // table or LED write then also returns true. With GoWithNoDev 0, each failure returns false
    // and goes straight to the apply-phase end.
    const Case cases[] = {
        {"4,5,6", 0x0007, 0, false, QStringList{"begin"} + fail3, "GetProfile error, err=0x"},
        {"4,5,6", 0x0007, 1, true, QStringList{"begin"} + fail3 + QStringList{"led", "key table", "config write"},
         "GetProfile error, err=0x"},
        {"3,4,5", 0x0001, 0, false, fail3, "SetKeyMatrix error, err=0x"},
        {"3,4,5", 0x0001, 1, true, fail3, "SetKeyMatrix error, err=0x"},
        {"6,7,8", 0x0002, 0, false, ConfigRead + fail3, "SetProfile error, err=0x"},
        {"3,4,5", 0x0004, 0, false, fail3, "SetLedMatrix(0xAC), err=0x"},
        {"3,4,5", 0x0004, 1, true, fail3, "SetLedMatrix(0xAC), err=0x"},
    };
    int n = 0;
    for (const Case &c : cases) {
        // Each case gets a fresh keyboard folder, so the call numbers start again at 1.
        setenv("LOWERDEV_SIM", qPrintable(simFolder() + QString::number(++n)), 1);
        setenv("LOWERDEV_SIM_FAIL", c.fail, 1);
        g_AppOptions.GoWithNoDev = c.goWithNoDev;
        connect();
        ProfileRecord record = profile();
        record.lightingMode = 17;
        EXPECT_EQ(apply(record, c.flags), c.result) << c.fail << " " << c.goWithNoDev;
        QFile file(simFolder() + QString::number(n) + "/trace.log");
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        QStringList names;
        for (const QString &line : QString::fromLatin1(file.readAll()).split('\n', Qt::SkipEmptyParts))
            names << stepOf(line);
        EXPECT_EQ(names, Password + c.middle + QStringList{"end"}) << c.fail << " " << c.goWithNoDev;
        EXPECT_TRUE(log().contains(c.logLine)) << c.logLine;
    }
}

TEST_F(ApplySettingTest, FailedMacroChunkStopsBeforeTheKeyTable)
{
    ASSERT_TRUE(MacroList::instance().add(MacroOf(0x300, {{0x41, 1, 10}})));
    ProfileRecord record = profile();
    record.keys[0].normal = MacroFunc(0x300, 0);
    setenv("LOWERDEV_SIM_FAIL", "3,4,5", 1);
    connect();
    EXPECT_FALSE(apply(record, 0x0001));
    // The macro chunk is the first command after the password, so calls 3 to 5 are its three
    // tries. Once they fail, the key table is skipped but the apply phase is still ended.
    EXPECT_EQ(steps(), Password + QStringList({"SET FAIL", "SET FAIL", "SET FAIL", "end"}));
    EXPECT_TRUE(log().contains("SetMacroData(cc) error, err=0x"));
}

TEST_F(ApplySettingTest, ConfigurationFromAZeroedBlockWhenTheReadFailedAndGoWithNoDev)
{
    setenv("LOWERDEV_SIM_FAIL", "4,5,6", 1);
    g_AppOptions.GoWithNoDev = 1;
    connect();
    ASSERT_TRUE(apply(profile(), 0x0002));
    const QByteArray block = sent("0603").mid(8, 136);
    // When the read fails, the block starts from zeros: bytes 1 to 71 stay zero, while the profile
    // part from byte 72 on is still filled in.
    EXPECT_EQ(block.mid(1, 71), QByteArray(71, 0));  // Global and Pro0 as the (zeroed) read left them
    EXPECT_EQ(uint8_t(block[72 + 6]), 0x24);
}

TEST_F(ApplySettingTest, RefusedPasswordIsLoggedAndTheApplyGoesOn)
{
    // The simulated keyboard expects a password other than the one PSD holds. The mismatch is
    // logged, yet the key table is still sent and the apply returns true.
    setenv("LOWERDEV_SIM_PASSWORD", "01,02,03,04,05,06", 1);
    connect();
    EXPECT_TRUE(apply(profile(), 0x0001));
    EXPECT_EQ(steps(), Password + QStringList({"key table", "end"}));
    EXPECT_TRUE(log().contains("SetPassword: Psd UnMatch"));
    EXPECT_TRUE(log().contains("SetPassword error, err=0x"));

    // The accepted password is the PSD option, sent as it stands in the option file.
    g_AppOptions.PSD = {1, 2, 3, 4, 5, 6};
    // Removing the log lets the next check see only the second apply.
    QFile::remove(logPath());
    EXPECT_TRUE(apply(profile(), 0x0001));
    EXPECT_FALSE(log().contains("SetPassword"));
}

TEST_F(ApplySettingTest, RestoreWritesTheTemplateTurnsGameModeOffAndIsCleared)
{
    connect();
    g_AppOptions.AlwaysGameMode = 1;
    SetRestoreFlag(true);
    ASSERT_TRUE(apply(profile(), 0x0002));
    EXPECT_FALSE(RestoreFlag());
    QByteArray block = sent("0603").mid(8, 136);
    // Game mode is off during a restore even though AlwaysGameMode is 1, fixed template bytes are
    // written into Pro0, and the flag is cleared after use.
    EXPECT_EQ(block[0], 0);
    EXPECT_EQ(block.mid(8 + 16, 10), QByteArray::fromHex("ff232323232323232324"));
    EXPECT_EQ(block.mid(8 + 34, 17), QByteArray(17, 0));
    EXPECT_EQ(block.mid(8 + 61, 2), QByteArray::fromHex("55aa"));

    // A failed apply takes the flag as well.
    SetRestoreFlag(true);
    // A separate keyboard folder makes calls 3 to 5 fall on the key table.
    setenv("LOWERDEV_SIM", qPrintable(simFolder() + "-failing"), 1);
    setenv("LOWERDEV_SIM_FAIL", "3,4,5", 1);
    connect();
    EXPECT_FALSE(apply(profile(), 0x0001));
    EXPECT_FALSE(RestoreFlag());
}

// The keyboard's own game mode survives an apply when AlwaysGameMode is off: the flag byte goes
// back as the keyboard reported it (the simulated keyboard starts with game mode on).
TEST_F(ApplySettingTest, GameModeSwitchedOnAtTheKeyboardSurvivesAnApply)
{
    connect();
    g_AppOptions.AlwaysGameMode = 0;
    ASSERT_TRUE(apply(profile(), 0x0007));
    // With AlwaysGameMode 0, the game mode byte the keyboard reported is sent back unchanged.
    ASSERT_EQ(configAnswer()[8], 1);  // the block starts at byte 8 of the answer
    EXPECT_EQ(sent("0603").mid(8, 136)[0], 1);
}

// The restore flag goes to the apply that starts after it was set: one set while another apply
// runs is neither used nor cleared by that apply.
TEST_F(ApplySettingTest, RestoreFlagSetDuringAnApplyGoesToTheNextOne)
{
    connect();
    g_AppOptions.AlwaysGameMode = 1;
    // The flag is set only once the apply-phase begin step has been reported. That apply still
    // writes game mode 1 and leaves the flag set; the next apply uses the flag and clears it.
    ASSERT_TRUE(apply(profile(), 0x0002, nullptr, [](const QString &step, bool, const QString &) {
        if (step == QLatin1String("apply phase begin"))
            SetRestoreFlag(true);
    }));
    EXPECT_EQ(sent("0603").mid(8, 136)[0], 1);
    EXPECT_TRUE(RestoreFlag());
    QFile::remove(simFolder() + "/trace.log");
    ASSERT_TRUE(apply(profile(), 0x0002));
    EXPECT_FALSE(RestoreFlag());
    const QByteArray block = sent("0603").mid(8, 136);
    EXPECT_EQ(block[0], 0);
    EXPECT_EQ(block.mid(8 + 16, 2), QByteArray::fromHex("ff23"));
}

// Both applies hold the driver's sequence lock from the password to the apply-phase end.
TEST_F(ApplySettingTest, ConcurrentAppliesNeverInterleave)
{
    connect();
    const ProfileRecord first = profile(0x111111), second = profile(0x222222);
    bool results[2] = {};
    // Two threads apply through one driver; the trace must show two whole sequences one after the
    // other, never mixed.
    std::thread a([&] { results[0] = apply(first, 0x0007); });
    std::thread b([&] { results[1] = apply(second, 0x0007); });
    a.join();
    b.join();
    EXPECT_TRUE(results[0] && results[1]);
    const QStringList one = Password + ConfigRead + QStringList({"key table", "config write", "end"});
    EXPECT_EQ(steps(), one + one);
}

}  // namespace

// The test sits outside the anonymous namespace but uses the same fixture.
TEST_F(ApplySettingTest, UnplugDuringAnApplyFailsTheRemainingCommandsAndEnds)
{
    connect();
    const ProfileRecord record = profile();
    QStringList reported;
    const auto start = std::chrono::steady_clock::now();
    // The removal notice closes the handles right after the configuration was read.
    const bool result = apply(record, 0x0007, nullptr, [&](const QString &step, bool ok, const QString &) {
        reported << step + (ok ? " ok" : " failed");
        if (step == QLatin1String("configuration read"))
            driver->ClearHandle();
    });
    EXPECT_FALSE(result);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    // After the handle is cleared, the key table and the apply-phase end are reported as failed,
    // no configuration write is reported, and the whole apply ends in under five seconds.
    EXPECT_EQ(reported, QStringList({"password ok", "apply phase begin ok", "configuration read ok",
                                     "key table failed", "apply phase end failed"}));
    EXPECT_EQ(steps(), Password + ConfigRead);  // nothing reached the keyboard after the unplug
    EXPECT_TRUE(log().contains("SetKeyMatrix error, err=0x"));
}
