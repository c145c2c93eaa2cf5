// The option, layout and text files shipped in data/, loaded the way the program loads them.
#include "base/TextTable.h"
#include "base/UserPrompt.h"
#include "config/AppOptions.h"
#include "config/KeyLayout.h"
#include "config/KeyNames.h"
#include "config/OptionFile.h"
#include "platform/IniFile.h"

#include <QRect>
#include <QStringList>
#include <gtest/gtest.h>

#include <set>

namespace {

// The data folder path is built from the source-tree macro at compile time and ends in a slash, so
// each data file name is appended directly.
const QString ShippedFolder = QStringLiteral(VARKEL_SOURCE_DIR "/data/");

// Registers itself through SetUserPrompt for as long as it lives, so each message sent to the
// prompt lands in shown as "caption: text". The destructor clears the registration so nothing is
// left pointing at a destroyed object.
class PromptLog : public UserPrompt {
public:
    PromptLog() { SetUserPrompt(this); }
    ~PromptLog() override { SetUserPrompt(nullptr); }
    void message(const QString &text, const QString &caption, PromptIcon) override
    {
        shown << caption + QStringLiteral(": ") + text;
    }
    QStringList shown;
};

// The key's right and bottom are exclusive edges, but a QRect made from two points includes both
// corners, hence the minus one. Left 10 and right 20 give a width of 10. Without it, neighbours
// sharing an edge would count as overlapping.
QRect KeyRect(const KeyFunc &key)
{
    return QRect(QPoint(key.left, key.top), QPoint(key.right - 1, key.bottom - 1));
}

// Only a plain key function with no modifiers whose key code is VkFn counts.
bool IsFnKey(const KeyFunc &key)
{
    return key.type() == FunType::Key && key.modifiers == 0 && key.keyCode == VkFn;
}

class ShippedData : public ::testing::Test {
protected:
    // Each test starts from default options and freshly reset key tables, so nothing is carried
    // over from an earlier test. The assertion ends setup early when cfg.ini is absent from the
    // data folder.
    void SetUp() override
    {
        g_AppOptions = AppOptions{};
        LoadTextTable(ShippedFolder + QStringLiteral("text.xml"));
        const IniFile cfg = IniFile::load(ShippedFolder + QStringLiteral("cfg.ini"));
        ASSERT_TRUE(cfg.exists());
        ResetKeyTables();
        LoadOptions(cfg, QString());
        LoadLedKeys(IniFile::load(ShippedFolder + QStringLiteral("Led.ini")));
        LoadFnKeys(cfg);
        LoadGestures(cfg);
    }

    // Members are built before SetUp runs, so this log already catches any message shown while the
    // files load.
    PromptLog prompts;
};

TEST_F(ShippedData, LoadsAllKeysWithoutAnyMessage)
{
    EXPECT_TRUE(prompts.shown.isEmpty()) << prompts.shown.join(u'\n').toStdString();
    // These are the counts and ids the shipped files must produce. The LED table must hold exactly
    // as many entries as the key table.
    EXPECT_EQ(KeyCount, 104);
    EXPECT_EQ(LedKeyCount, KeyCount);
    EXPECT_EQ(Options().VID, 0x1209);
    EXPECT_EQ(Options().PID, 5);
    EXPECT_EQ(Options().appdir, QStringLiteral("Varkel"));
    EXPECT_TRUE(Options().Title.isEmpty());
}

TEST_F(ShippedData, KeyRectanglesLieInsideThePictureWithoutOverlapping)
{
    const OptRect &kb = Options().rcKB;
    // Key coordinates are relative to the keyboard picture, so the picture rectangle starts at 0,0
    // and takes rcKB's width and height.
    const QRect picture(0, 0, kb.right - kb.left, kb.bottom - kb.top);
    for (int i = 0; i < KeyCount; ++i) {
        const KeyFunc &key = g_defKEY[i].normal;
        ASSERT_TRUE(key.left < key.right && key.top < key.bottom) << "key " << i;
        EXPECT_TRUE(picture.contains(KeyRect(key))) << "key " << i;
        // Each key is compared with every earlier one, so every pair is checked once: 104 keys
        // give 5356 pairs.
        for (int j = 0; j < i; ++j)
            EXPECT_FALSE(KeyRect(key).intersects(KeyRect(g_defKEY[j].normal)))
                << "keys " << j << " and " << i;
    }
}

TEST_F(ShippedData, MatrixAndLedPositionsAreDistinctAndMatchTheKeys)
{
    std::set<int> taken;
    for (int i = 0; i < KeyCount; ++i) {
        const int index = g_defKEY[i].normal.matrixIndex;
        ASSERT_GE(index, 0);
        ASSERT_LT(index, MaxKeys);
        EXPECT_TRUE(taken.insert(index).second) << "matrix index " << index << " used twice";
        // The LED table must list the keys in the same order, with the same matrix index and
        // rectangle.
        EXPECT_EQ(LedKeyTable[i].normal.matrixIndex, index) << "key " << i;
        EXPECT_TRUE(KeyRect(LedKeyTable[i].normal) == KeyRect(g_defKEY[i].normal)) << "key " << i;
    }
    // The keyboard copies matrix entry 75 to 80 when they differ, so 80 must stay free.
    EXPECT_EQ(taken.count(80), 0u);
    // Gestures go into the same set as the keys, so a gesture may not reuse a key's matrix index
    // or another gesture's.
    for (const KeyInfo &gesture : GestureDefaults) {
        EXPECT_LT(gesture.normal.matrixIndex, MaxKeys);
        EXPECT_TRUE(taken.insert(gesture.normal.matrixIndex).second)
            << "gesture on the key at matrix index " << gesture.normal.matrixIndex;
    }
}

TEST_F(ShippedData, TheOneFnKeyCannotBeReassigned)
{
    int fnKeys = 0;
    for (int i = 0; i < KeyCount; ++i) {
        if (IsFnKey(g_defKEY[i].normal)) {
            ++fnKeys;
            // KeyUnSet holds the Fn key's position counted from 1, and the Fn key itself gets no
            // Fn slot.
            EXPECT_EQ(Options().KeyUnSet, i + 1);
            EXPECT_EQ(g_defKEY[i].fnSlot, -1);
        }
    }
    EXPECT_EQ(fnKeys, 1);
}

TEST_F(ShippedData, FnFunctionsUseDistinctDeviceSlotsAndHaveLabels)
{
    std::set<int> usedSlots;
    for (int i = 0; i < KeyCount; ++i) {
        const KeyInfo &key = g_defKEY[i];
        // A funid of 0 means the key has no Fn function, and then its slot must be -1.
        if (key.fn.funid == 0) {
            EXPECT_EQ(key.fnSlot, -1) << "key " << i;
            continue;
        }
        // The keyboard's Fn tables hold 48 slots.
        EXPECT_GE(key.fnSlot, 0) << "key " << i;
        EXPECT_LT(key.fnSlot, 48) << "key " << i;
        EXPECT_TRUE(usedSlots.insert(key.fnSlot).second) << "slot " << key.fnSlot << " used twice";
        EXPECT_FALSE(FunctionLabel(key.fn).isEmpty()) << "key " << i;
    }
    EXPECT_GE(usedSlots.size(), 12u);
}

TEST_F(ShippedData, EveryKeyAndGestureHasALabel)
{
    for (int i = 0; i < KeyCount; ++i)
        EXPECT_FALSE(FunctionLabel(g_defKEY[i].normal).isEmpty()) << "key " << i;
    for (const KeyInfo &gesture : GestureDefaults)
        EXPECT_FALSE(FunctionLabel(gesture.normal).isEmpty());
}

TEST_F(ShippedData, TextFileHoldsEveryTextAndModeNamesFitTheList)
{
    // Every text except mutex must be present, and mutex must stay empty.
    for (int k = 0; k < TextCount; ++k) {
        const Tc key = Tc(k);
        if (key != Tc::mutex) {
            EXPECT_FALSE(Text(key).isEmpty()) << TextKeyName(key).toStdString();
        }
    }
    EXPECT_TRUE(Text(Tc::mutex).isEmpty());
    EXPECT_EQ(Text(Tc::title), QStringLiteral("Varkel Keyboard"));
    // Every LED mode name from led_mode1 to led_mode18 may be at most 19 characters long.
    for (int k = int(Tc::led_mode1); k <= int(Tc::led_mode18); ++k)
        EXPECT_LE(Text(Tc(k)).size(), 19) << TextKeyName(Tc(k)).toStdString();
}

} // namespace
