// The key function picker as the main window's key picker, end to end on a simulated keyboard:
// a key click opens it, its OK assigns the function to the key of the current profile, and the
// main window's closing of the program's other windows ends an open picker with Cancel.
#include "WinMessage.h"
#include "app/DataInit.h"
#include "apply/ApplySetting.h"
#include "base/Folders.h"
#include "base/Log.h"
#include "base/Messages.h"
#include "base/TextTable.h"
#include "config/AppOptions.h"
#include "config/KeyLayout.h"
#include "controls/PickerCapture.h"
#include "macro/MacroFile.h"
#include "macro/MacroFolder.h"
#include "macro/MacroList.h"
#include "macro/MacroRecord.h"
#include "settings/SettingsStore.h"
#include "support/MainWindowFixture.h"
#include "support/RecordingPrompt.h"
#include "support/WaitFor.h"
#include "ui/keys/CKBColorDlg.h"
#include "ui/keys/CKeyFunPickDlg.h"
#include "ui/main/CVarkelDlg.h"
#include "ui/main/TrayHost.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <cstring>
#include <functional>
#include <memory>

namespace {

class KeyPickerAssign : public MainWindowFixture {
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        g_AppOptions.ApplyNow = 0;
        SharedPickerHistory() = {};
    }
    void TearDown() override
    {
        MainWindowFixture::TearDown();
        MacroList::instance().clear();
    }

    CVarkelDlg &open()
    {
        CVarkelDlg &window = MainWindowFixture::open();
        window.SetKeyPicker(RunKeyFunctionPicker);
        SendWinMessage(&window, Msg::LightingView, 0);  // the function view: clicks pick functions
        return window;
    }
    // Clicks key k on the picture; drive runs inside the picker once it is open.
    bool clickKey(int k, const std::function<void(CKeyFunPickDlg &)> &drive)
    {
        bool driven = false;
        QTimer::singleShot(0, [&] {
            auto *picker = qobject_cast<CKeyFunPickDlg *>(QApplication::activeModalWidget());
            if (!picker) {
                ADD_FAILURE() << "no picker open";
                return;
            }
            driven = true;
            drive(*picker);
        });
        SendWinMessage(dialog.get(), Msg::KeyClicked, uintptr_t(k));
        return driven;
    }
    static KeyInfo &key(int k) { return SettingsStore::instance().currentProfile()->keys[k]; }

    RecordingPrompt prompt;
};
}  // namespace

TEST_F(KeyPickerAssign, OkAssignsTheCombinationToTheClickedKey)
{
    CVarkelDlg &main = open();
    ASSERT_TRUE(clickKey(10, [](CKeyFunPickDlg &picker) {
        EXPECT_FALSE(picker.MacroOnly());
        QTest::mouseClick(&picker.CategoryButton(1), Qt::LeftButton);
        QTest::mouseClick(&picker.CheckBox(CKeyFunPickDlg::CtrlBox), Qt::LeftButton);
        QTest::keyClick(&picker, Qt::Key_A);
        QTest::mouseClick(&picker.OkButton(), Qt::LeftButton);
    }));
    EXPECT_EQ(key(10).normal.funid, FunidPickedCombo);
    EXPECT_EQ(key(10).normal.modifiers, 0x01);
    EXPECT_EQ(key(10).normal.keyCode, 'A');
    EXPECT_EQ(main.Picture()->Entry(10).mark, 1u);
    EXPECT_TRUE(log().contains("Key[0][10] set to Ctrl + A (funid=0x02000000)"));
}

// With ApplyNow the keyboard gets the new function at once: Ctrl + A is hardware code 0x0104 at
// the key's matrix position of the key table (sent big-endian). The Z key has no Fn layer, so
// its position holds its own code.
TEST_F(KeyPickerAssign, WithApplyNowTheKeyTableCarriesThePickedCombination)
{
    g_AppOptions.ApplyNow = 1;
    open();
    int k = 0;
    while (k < KeyCount && g_defKEY[k].normal.keyCode != 'Z')
        ++k;
    ASSERT_LT(k, KeyCount);
    const int matrix = g_defKEY[k].normal.matrixIndex;
    ASSERT_GE(matrix, 0);
    ASSERT_LT(matrix, 132);
    ASSERT_TRUE(clickKey(k, [](CKeyFunPickDlg &picker) {
        QTest::mouseClick(&picker.CategoryButton(1), Qt::LeftButton);
        QTest::mouseClick(&picker.CheckBox(CKeyFunPickDlg::CtrlBox), Qt::LeftButton);
        QTest::keyClick(&picker, Qt::Key_A);
        QTest::mouseClick(&picker.OkButton(), Qt::LeftButton);
    }));
    QByteArray table;
    ASSERT_TRUE(WaitFor([&] {
        table = sent("0604c8").value(0);
        return !table.isEmpty();
    }));
    ASSERT_EQ(table.size(), 1032);
    EXPECT_EQ(table.mid(8 + 4 * matrix, 4).toHex(), QByteArray("00000104"));
}

TEST_F(KeyPickerAssign, AMacroAddedAfterStartUpIsAssignedAndKnownToTheList)
{
    CVarkelDlg &main = open();
    StMacro macro = NewMacroRecord(QStringLiteral("Late"));
    macro.MacroFlags = MacroFlagsDirty;
    ASSERT_EQ(WriteMacroFile(MacroFolderPath() + QStringLiteral("/Late.mck"), macro), MacroFileWrite::Written);
    ASSERT_EQ(MacroList::instance().find(macro.MacroId), nullptr);
    ASSERT_TRUE(clickKey(12, [](CKeyFunPickDlg &picker) {
        QTest::mouseClick(&picker.CategoryButton(2), Qt::LeftButton);
        CTreeCtrlEx &tree = picker.MacroTree();
        tree.setCurrentItem(tree.findItems(QStringLiteral("Late"), Qt::MatchExactly).value(0));
        QTest::mouseClick(&picker.OkButton(), Qt::LeftButton);
    }));
    EXPECT_EQ(key(12).normal.funid, FunidPickedMacro);
    EXPECT_EQ(key(12).normal.macroId, macro.MacroId);
    EXPECT_NE(MacroList::instance().find(macro.MacroId), nullptr);
    EXPECT_TRUE(log().contains("Key[0][12] set to " + Text(Tc::msg25) + " - Late"));
    EXPECT_EQ(main.Picture()->Entry(12).mark, 1u);
}

TEST_F(KeyPickerAssign, ClosingTheProgramsWindowsCancelsAnOpenPicker)
{
    CVarkelDlg &main = open();
    const KeyInfo before = key(7);
    ASSERT_TRUE(clickKey(7, [&main](CKeyFunPickDlg &picker) {
        QTest::mouseClick(&picker.CategoryButton(3), Qt::LeftButton);
        SendWinMessage(&picker.MediaDropDown(), Msg::MenuChoice, 0x04000028);
        main.CloseTopWindows();
    }));
    EXPECT_EQ(std::memcmp(&key(7), &before, sizeof before), 0);
}
