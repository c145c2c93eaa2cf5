#include "macro/MacroRecord.h"

#include "config/AppOptions.h"
#include "macro/MacroList.h"

#include <gtest/gtest.h>
#include <cstring>
#include <set>
#include <vector>

TEST(MacroRecord, NewRecordHasTheDefaultsAndAShortenedName)
{
    const QString longName = QString(45, QLatin1Char('m'));
    const StMacro m = NewMacroRecord(longName);
    EXPECT_EQ(m.dwMagicNumber, MacroMagic);
    EXPECT_NE(m.MacroId, 0u);
    EXPECT_LT(m.MacroId, 0x1000000u);
    EXPECT_EQ(m.MacroFlags, 0u);
    EXPECT_EQ(m.AutoDelay, 1u);
    EXPECT_EQ(m.LoopMode, 0u);
    EXPECT_EQ(m.Macro_Buffer_ID, 0u);
    EXPECT_EQ(m.LoopCount, 1);
    EXPECT_EQ(MacroEventCount(m), 0);
    EXPECT_EQ(MacroNameText(m), longName.left(39));
    EXPECT_EQ(m.MacroName[39], 0);

    const StMacro zeroEvents{};
    EXPECT_EQ(std::memcmp(m.Events, zeroEvents.Events, sizeof m.Events), 0);
}

TEST(MacroRecord, NamesKeepNonLatinTextAndNeverSplitASurrogatePair)
{
    StMacro m = NewMacroRecord(QStringLiteral("Makro \u00e4\u4e2d"));
    EXPECT_EQ(MacroNameText(m), QStringLiteral("Makro \u00e4\u4e2d"));

    // 38 letters then one character outside the BMP (two UTF-16 units): only 38 units fit.
    const QString name = QString(38, QLatin1Char('a')) + QString::fromUcs4(U"\U0001F600");
    SetMacroName(m, name);
    EXPECT_EQ(MacroNameText(m), QString(38, QLatin1Char('a')));
}

TEST(MacroRecord, IdsAskedForInARowAreAllDifferent)
{
    // More than twice the 256 ids one clock second gives: whichever way the calls fall across
    // a change of second, the millisecond byte comes round again within one second.
    constexpr int Count = 520;
    std::set<uint32_t> ids;
    for (int i = 0; i < Count; ++i) {
        const uint32_t id = NewMacroId();
        EXPECT_LT(id, 0x1000000u);
        ids.insert(id);
    }
    EXPECT_EQ(ids.size(), size_t(Count));
}

TEST(MacroRecord, AnIdHeldByALoadedMacroIsNeverHandedOut)
{
    // The ids the clock gives over the next 80 ms all belong to macros already loaded.
    MacroList &loaded = MacroList::instance();
    loaded.clear();
    const QTime now = QTime::currentTime();
    for (int ms = 0; ms <= 80; ++ms) {
        StMacro m{};  // not NewMacroRecord: that would take ids from the clock itself
        m.dwMagicNumber = MacroMagic;
        m.MacroId = MacroIdAt(now.addMSecs(ms));
        ASSERT_TRUE(loaded.add(m));
    }
    const uint32_t fresh = NewMacroId();
    EXPECT_EQ(loaded.find(fresh), nullptr) << std::hex << fresh;
    loaded.clear();
}

namespace {
struct MouseCase {
    int allowedMask;
    std::vector<uint16_t> codes;
    bool unsupported;
};

StMacro WithCodes(const std::vector<uint16_t> &codes)
{
    StMacro m = NewMacroRecord(QStringLiteral("t"));
    for (size_t i = 0; i < codes.size(); ++i)
        m.Events[i] = MacroEvent{codes[i], 1, 0};
    return m;
}
}  // namespace

TEST(MacroRecord, MouseCodesNeedTheirMacroHasMsKeyBit)
{
    const MouseCase cases[] = {
        {0x01, {0xF0, 0xF0}, false},            // left click allowed
        {0x01, {0x41, 0xF5}, true},             // wheel up needs 0x20
        {0x00, {0x41, 0x10, 0xA5}, false},      // keys never need a bit
        {0x7F, {0xF0, 0xF1, 0xF2, 0xF3, 0xF4, 0xF5, 0xF6}, false},
        {0x3F, {0xF6}, true},                   // wheel down needs 0x40
        {0x00, {0x41, 0x00, 0xF0}, false},      // events after the end are not looked at
        {0x00, {0xF7, 0xEF}, false},            // outside the mouse range
    };
    for (const MouseCase &c : cases) {
        g_AppOptions.MacroHasMsKey = c.allowedMask;
        const StMacro m = WithCodes(c.codes);
        EXPECT_EQ(HasUnsupportedKey(m), c.unsupported) << "mask " << c.allowedMask;
        EXPECT_EQ(CheckMacroRecord(m), c.unsupported ? MacroCheck::UnsupportedKey : MacroCheck::Ok);
    }
    g_AppOptions.MacroHasMsKey = 0;
}

TEST(MacroRecord, AListWithoutEndStopsAtTheLastSlot)
{
    g_AppOptions.MacroHasMsKey = 0;
    StMacro m = NewMacroRecord(QStringLiteral("full"));
    for (MacroEvent &e : m.Events)
        e = MacroEvent{0x41, 1, 0};
    EXPECT_EQ(MacroEventCount(m), MacroEventSlots);
    EXPECT_FALSE(HasUnsupportedKey(m));
    m.Events[MacroEventSlots - 1].KeyCode = 0xF0;
    EXPECT_TRUE(HasUnsupportedKey(m));
}

TEST(MacroRecord, WrongMagicIsNotAMacro)
{
    StMacro m = NewMacroRecord(QStringLiteral("x"));
    m.dwMagicNumber = 0xFAFB88A1;
    EXPECT_EQ(CheckMacroRecord(m), MacroCheck::NotMacro);
}
