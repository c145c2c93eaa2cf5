// The key function picker against the shipped program folder and the generated skin: opening,
// pages, the combination capture, the macro tree from a macro folder built by each test, OK per
// page, restore, macro-only mode, close requests and screenshots.
#include "KBColorTestSupport.h"

#include "app/DataInit.h"
#include "base/Folders.h"
#include "base/Log.h"
#include "base/Messages.h"
#include "base/TextTable.h"
#include "config/KeyNames.h"
#include "controls/CMsgDlg.h"
#include "controls/PickerCapture.h"
#include "controls/SkinImage.h"
#include "config/KeyLayout.h"
#include "settings/KeyAssignment.h"
#include "macro/MacroFile.h"
#include "macro/MacroFolder.h"
#include "macro/MacroList.h"
#include "macro/MacroRecord.h"
#include "platform/WindowRegistry.h"
#include "support/BoxAnswerer.h"
#include "support/Screens.h"
#include "ui/keys/CKeyFunPickDlg.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>
#include <QSet>
#include <QTimer>
#include <cstring>
#include <functional>


namespace {


// Closes a modal window that a test failed to end, so that a failing test cannot hang.
class ModalWatchdog {
public:
    // Starts a single-shot five-second timer when built. If a modal window is still active when it
    // fires, the test is marked failed and that window is closed, which ends its event loop so the
    // run goes on. Tests that enter the picker's modal loop build one first.
    ModalWatchdog()
    {
        QObject::connect(&timer, &QTimer::timeout, [] {
            if (QWidget *modal = QApplication::activeModalWidget()) {
                ADD_FAILURE() << "a modal window was left open";
                modal->close();
            }
        });
        timer.setSingleShot(true);
        timer.start(5000);
    }
    // The watchdog owns the timer, so the timer stops when the watchdog leaves scope at the end of
    // its test and cannot fire into a later one.
    QTimer timer;
};

bool sameBytes(const KeyInfo &a, const KeyInfo &b)
{
    // Compares every byte of the two records, so any field the picker changes or rebuilds shows
    // up, even one the test never names.
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// A record with every byte set, as a key's current record handed to the picker.
KeyInfo filledRecord()
{
    KeyInfo record;
    // Every byte starts as 0x5A, so a byte the picker builds afresh, rather than copies from the
    // caller's record, stands out against the zeros of a new record.
    std::memset(&record, 0x5A, sizeof record);
    // The normal layer then becomes a plain key typing Shift + Q: modifier bit 0x02 is Shift,
    // which the first test's title shows as "Shift + Q".
    record.normal.funid = FunidKey;
    record.normal.modifiers = 0x02;
    record.normal.keyCode = 'Q';
    record.normal.keyCode2 = 0;
    return record;
}

class PickerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Each step resets state shared across tests. The program files come from the build's
        // program folder, and the data folder points into this test's temporary directory. Logging
        // at level 2 goes to a file that log() reads back. The macro list and the picker history
        // are emptied so nothing from an earlier test remains.
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(LoadProgramFiles(QStringLiteral(VARKEL_PROGRAM_DIR "/")));
        SetDataFolder(dir.path() + QLatin1Char('/'));
        SetupLog(2, logPath());
        MacroList::instance().clear();
        SharedPickerHistory() = {};
        // The owner's fixed geometry gives the centring check in the first test known sizes to
        // work from.
        owner.setGeometry(100, 100, 900, 700);
    }
    void TearDown() override
    {
        // Posted events left by the test's pickers are delivered before the macro list is cleared
        // and the log is switched off.
        QCoreApplication::sendPostedEvents();
        MacroList::instance().clear();
        // The log is switched off before the temporary directory holding it is removed with the
        // fixture.
        SetupLog(0, QString());
        // previousFolder was read when the fixture was constructed, before SetUp loaded the
        // program files, so the next test starts from the same program folder.
        SetProgramFolder(previousFolder);
    }

    QString logPath() const { return dir.path() + QStringLiteral("/Log.txt"); }
    QString log() const
    {
        QFile file(logPath());
        // An unreadable or absent log reads as an empty string, so checks with contains() fail
        // instead of erroring.
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
    QString mac(const QString &relative) const { return MacroFolderPath() + QLatin1Char('/') + relative; }

    // A macro file at a path below the macro folder, named after the file.
    StMacro writeMacro(const QString &relative, uint32_t id, const std::function<void(StMacro &)> &change = {}) const
    {
        StMacro m;
        // The whole record is zeroed first, so every field the test leaves alone is zero in the
        // file.
        std::memset(&m, 0, sizeof m);
        m.dwMagicNumber = MacroMagic;
        m.MacroId = id;
        m.LoopCount = 1;
        // completeBaseName drops only the last suffix: "alpha.v2.mck" gives the name "alpha.v2",
        // and "Games/Reload.mck" gives "Reload".
        SetMacroName(m, QFileInfo(relative).completeBaseName());
        // The hook runs after the defaults and before the flags. It can change the magic, the id
        // or the events, but not the dirty flag set next.
        if (change)
            change(m);
        m.MacroFlags = MacroFlagsDirty;
        // A failed write is reported with its path and the test goes on. The record is returned
        // exactly as written, so a test can compare against it.
        EXPECT_EQ(WriteMacroFile(mac(relative), m), MacroFileWrite::Written) << qPrintable(relative);
        return m;
    }
    void writeBytes(const QString &relative, const QByteArray &bytes) const
    {
        // Parent folders are created first, because the bytes may go into a sub-folder that no
        // macro has created yet.
        QDir().mkpath(QFileInfo(mac(relative)).path());
        QFile file(mac(relative));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Raw bytes with no macro layout, for a file that the tree must leave out.
        file.write(bytes);
    }
    void writePicture(const QString &relative) const
    {
        // A 16 by 16 red image; save() picks PNG from the ".png" suffix of the path.
        QImage picture(16, 16, QImage::Format_ARGB32);
        picture.fill(Qt::red);
        QDir().mkpath(QFileInfo(mac(relative)).path());
        ASSERT_TRUE(picture.save(mac(relative)));
    }
    // Loads the folder into the macro list as start-up does.
    static void loadMacroList()
    {
        // The MacroDir option is passed as a flag. With 0, the picker's tree takes only the files
        // directly in the macro folder, as a later test shows.
        LoadMacroFolderIntoList(MacroFolderPath(), Options().MacroDir != 0, MacroList::instance());
    }

    void open(CKeyFunPickDlg &picker, int keyIndex = 3, const KeyInfo &record = filledRecord())
    {
        // Key index and record are set before Initialise, and the title it produces already names
        // the record's combination: "Shift + Q" for the filled record.
        picker.SetKeyIndex(keyIndex);
        picker.SetResult(record);
        // A failed ASSERT inside a helper returns only from the helper. The calling test is marked
        // failed but its later checks still run.
        ASSERT_TRUE(picker.Initialise());
        picker.show();
    }
    // QTest clicks at the widget's centre when no position is given.
    static void click(CPngBtn &button) { QTest::mouseClick(&button, Qt::LeftButton); }
    static void type(QWidget *to, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(to, key, modifiers);
    }

    // The tree as lines "Folder/" and "Folder/Macro=id", depth first, in tree order.
    static QStringList treeLines(CTreeCtrlEx &tree)
    {
        QStringList lines;
        // A std::function lets the lambda call itself. A null parent means the tree's top level.
        std::function<void(QTreeWidgetItem *, const QString &)> walk = [&](QTreeWidgetItem *parent, const QString &path) {
            const int count = parent ? parent->childCount() : tree.topLevelItemCount();
            for (int i = 0; i < count; ++i) {
                QTreeWidgetItem *item = parent ? parent->child(i) : tree.topLevelItem(i);
                const TreeItemRecord *record = tree.FindRecord(item);
                // Items that have no record are left out of the lines.
                if (!record)
                    continue;
                if (record->kind == TreeItemRecord::Folder) {
                    lines << path + item->text(0) + QLatin1Char('/');
                    walk(item, path + item->text(0) + QLatin1Char('/'));
                } else {
                    // The id is written in hex without padding: a macro with id 0x00000C gives
                    // "Click=c".
                    lines << path + item->text(0) + QStringLiteral("=%1").arg(record->value, 0, 16);
                }
            }
        };
        walk(nullptr, QString());
        return lines;
    }
    static QTreeWidgetItem *findItem(CTreeCtrlEx &tree, const QString &text)
    {
        // Searches every level and returns the first exact match, or null when there is none.
        const QList<QTreeWidgetItem *> found = tree.findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
        return found.isEmpty() ? nullptr : found.first();
    }

    QTemporaryDir dir;
    // Read when the fixture is constructed, which is before SetUp changes the program folder.
    QString previousFolder = ProgramFolder();
    KeyTablesGuard tables;
    RecordingPrompt prompt;
    // Parent of each picker; SetUp gives it a fixed geometry.
    QWidget owner;
};

KeyInfo comboRecord(uint8_t modifiers, uint8_t key, uint8_t key2 = 0)
{
    // Value-initialised, then only the normal layer is set: comboRecord(0x01, 'B') is the record
    // OK stores for Ctrl + B.
    KeyInfo record{};
    record.normal.funid = FunidPickedCombo;
    record.normal.modifiers = modifiers;
    record.normal.keyCode = key;
    record.normal.keyCode2 = key2;
    return record;
}
}  // namespace

TEST_F(PickerTest, OpensCentredWithTheControlsInPlaceAndNoPageChosen)
{
    CKeyFunPickDlg picker(&owner);
    open(picker);
    const QImage background = LoadSkinImage(QStringLiteral("pickfundlg.png"));
    ASSERT_FALSE(background.isNull());
    // The window takes the background picture's size.
    EXPECT_EQ(picker.size(), background.size());
    const QRect area = owner.frameGeometry();
    // Centred on the owner's frame: the top-left is the frame's top-left plus half the difference
    // in each size, using integer division.
    EXPECT_EQ(picker.pos(), QPoint(area.left() + (area.width() - background.width()) / 2,
                                   area.top() + (area.height() - background.height()) / 2));
    EXPECT_EQ(picker.windowTitle(), "KeyFunPickTopWindow");
    // The window is registered under its title, which a later test uses to post a close request.
    EXPECT_NE(WindowRegistry::find(QStringLiteral("KeyFunPickTopWindow")), NoWindow);

    EXPECT_EQ(picker.CloseRegion().geometry(), QRect(429, 3, 44, 38));
    EXPECT_EQ(picker.RestoreRegion().geometry(), QRect(479, 5, 39, 30));
    for (int page = 1; page <= 3; ++page) {
        // The three category buttons stand in a column 64 px apart: page 1 at y 90, page 2 at 154
        // and page 3 at 218.
        EXPECT_EQ(picker.CategoryButton(page).pos(), QPoint(27, 90 + 64 * (page - 1))) << page;
        EXPECT_FALSE(picker.CategoryButton(page).IsSelected()) << page;
    }
    EXPECT_EQ(picker.CategoryButton(1).Text(), Text(Tc::page1));
    EXPECT_EQ(picker.CategoryButton(2).Text(), Text(Tc::msg25));
    EXPECT_EQ(picker.CategoryButton(3).Text(), Text(Tc::page3));
    // The combination display and the media drop-down share one position; at most one of them is
    // visible at a time.
    EXPECT_EQ(picker.ComboDisplay().pos(), QPoint(245, 144));
    EXPECT_EQ(picker.MediaDropDown().pos(), QPoint(245, 144));
    EXPECT_EQ(picker.MacroTree().geometry(), QRect(228, 95, 229, 185));
    EXPECT_EQ(picker.MacroTree().ControlId(), 17);
    const QRect display = picker.ComboDisplay().geometry();
    // Check box n sits 61 px right of box n-1, starting 2 px inside the display's left edge and 16
    // px below its last row: box 3 is at display.left() + 185.
    for (int n = 0; n < CKeyFunPickDlg::BoxCount; ++n)
        EXPECT_EQ(picker.CheckBox(CKeyFunPickDlg::Box(n)).geometry(),
                  QRect(display.left() + 2 + 61 * n, display.bottom() + 1 + 15, 17, 17)) << n;
    const OptPoint bw = Options().BtnWH;
    // Cancel stands 30 px from the right edge, and OK one button width plus 20 px further left;
    // both sit 15 px above the bottom.
    EXPECT_EQ(picker.CancelButton().pos(), QPoint(picker.width() - bw.x - 30, picker.height() - bw.y - 15));
    EXPECT_EQ(picker.OkButton().pos(), QPoint(picker.width() - 2 * bw.x - 50, picker.height() - bw.y - 15));

    // No page: every page control hidden, the media list filled but without a choice.
    EXPECT_EQ(picker.Page(), -1);
    EXPECT_FALSE(picker.ComboDisplay().isVisible());
    EXPECT_FALSE(picker.MediaDropDown().isVisible());
    EXPECT_FALSE(picker.MacroTree().isVisible());
    for (int n = 0; n < CKeyFunPickDlg::BoxCount; ++n)
        EXPECT_FALSE(picker.CheckBox(CKeyFunPickDlg::Box(n)).isVisible());
    // The media list already holds 12 entries while its page is hidden. SelectedId -1 means no
    // entry is chosen.
    ComboList &media = picker.MediaDropDown().List(0);
    ASSERT_EQ(media.count(), 12u);
    EXPECT_EQ(media.at(1)->id, 0x04000022u);
    EXPECT_EQ(picker.MediaDropDown().SelectedId(), -1);
    // The title is the msg34 text followed by the name of the record's combination.
    EXPECT_EQ(picker.TitleText(), Text(Tc::msg34) + QStringLiteral("Shift + Q"));
}

TEST_F(PickerTest, ACategoryButtonShowsItsPageAndIsTheOnlyOneSelected)
{
    CKeyFunPickDlg picker(&owner);
    open(picker);
    // Sampled before any click, as the look of an unselected button.
    const QColor unselected = PixelOf(picker.CategoryButton(1), 8, 20);
    const struct {
        int page;
        bool display, tree, media;
    } pages[] = {{1, true, false, false}, {2, false, true, false}, {3, false, false, true}, {1, true, false, false}};
    for (const auto &p : pages) {
        click(picker.CategoryButton(p.page));
        EXPECT_EQ(picker.Page(), p.page);
        for (int n = 1; n <= 3; ++n)
            EXPECT_EQ(picker.CategoryButton(n).IsSelected(), n == p.page) << p.page << " button " << n;
        EXPECT_EQ(picker.ComboDisplay().isVisible(), p.display) << p.page;
        for (int n = 0; n < CKeyFunPickDlg::BoxCount; ++n)
            EXPECT_EQ(picker.CheckBox(CKeyFunPickDlg::Box(n)).isVisible(), p.display) << p.page;
        EXPECT_EQ(picker.MacroTree().isVisible(), p.tree) << p.page;
        EXPECT_EQ(picker.MediaDropDown().isVisible(), p.media) << p.page;
    }
    // The selected button looks different from the others.
    EXPECT_NE(PixelOf(picker.CategoryButton(1), 8, 20), unselected);
    EXPECT_EQ(PixelOf(picker.CategoryButton(2), 8, 20), unselected);
}

TEST_F(PickerTest, OkWithoutAPageReturnsTheCallersRecord)
{
    CKeyFunPickDlg picker(&owner);
    open(picker);
    click(picker.OkButton());
    // OK with no page chosen leaves the record byte for byte as given, the 0x5A filler included.
    EXPECT_EQ(picker.result(), CKeyFunPickDlg::ResultOk);
    EXPECT_TRUE(sameBytes(picker.Result(), filledRecord()));
}

// Keys typed on the combination page go to the capture wherever the focus is, and none of them
// closes the window, presses a button or moves the focus.
TEST_F(PickerTest, TheCombinationPageCapturesEveryKey)
{
    CKeyFunPickDlg picker(&owner);
    open(picker);
    click(picker.CategoryButton(1));
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        uint8_t vk;
    } keys[] = {{Qt::Key_Escape, {}, 0x1B}, {Qt::Key_Return, {}, 0x0D}, {Qt::Key_Enter, Qt::KeypadModifier, 0xFD},
                {Qt::Key_Tab, {}, 0x09}, {Qt::Key_F1, {}, 0x70}, {Qt::Key_Space, {}, 0x20}};
    for (const auto &k : keys) {
        SharedPickerHistory().lastPress = {};  // each key starts a combination of its own
        // The key is sent to the OK button, so it reaches the capture even though the focus is
        // elsewhere.
        type(&picker.OkButton(), k.key, k.modifiers);
        // The capture holds the key in its second byte, with no modifier and nothing else.
        EXPECT_EQ(picker.Capture(), (CaptureBytes{0, k.vk, 0, 0})) << k.vk;
        EXPECT_EQ(picker.ComboDisplay().Text(), KeyName(k.vk)) << k.vk;
    }
    EXPECT_TRUE(picker.isVisible());
    // result() 0 means the picker has not ended.
    EXPECT_EQ(picker.result(), 0);

    // A shortcut never takes a key from the capture.
    QKeyEvent shortcut(QEvent::ShortcutOverride, Qt::Key_S, Qt::ControlModifier);
    // Qt delivers a key as an ordinary press only when the ShortcutOverride event for it is
    // accepted. Here the picker accepts it, so Ctrl + S goes to the capture instead of running a
    // shortcut.
    shortcut.ignore();
    QCoreApplication::sendEvent(&picker, &shortcut);
    EXPECT_TRUE(shortcut.isAccepted());
}

TEST_F(PickerTest, TypedKeysAndTickedBoxesMakeTheRecord)
{
    CKeyFunPickDlg picker(&owner);
    open(picker);
    click(picker.CategoryButton(1));
    click(picker.CheckBox(CKeyFunPickDlg::CtrlBox));
    click(picker.CheckBox(CKeyFunPickDlg::AltBox));
    click(picker.CheckBox(CKeyFunPickDlg::AltBox));  // ticked and unticked again
    // IsLatched is the ticked state; the second Alt click undid the first.
    EXPECT_TRUE(picker.CheckBox(CKeyFunPickDlg::CtrlBox).IsLatched());
    EXPECT_FALSE(picker.CheckBox(CKeyFunPickDlg::AltBox).IsLatched());
    // Ticking sets the box's bit in the capture at once. Ctrl is 0x01; Alt's bit 0x04 was set and
    // then cleared again.
    EXPECT_EQ(picker.Capture().modifiers, 0x01);
    type(&picker, Qt::Key_A);
    type(&picker, Qt::Key_B);
    // A held key repeats: Qt marks the repeats, and they add nothing.
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_B, Qt::NoModifier, QString(), true);
    QCoreApplication::sendEvent(&picker, &repeat);
    type(&picker, Qt::Key_Control);  // modifier keys change nothing
    EXPECT_EQ(picker.ComboDisplay().Text(), "Ctrl + B");  // one key: B replaced A
    click(picker.OkButton());
    ASSERT_EQ(picker.result(), CKeyFunPickDlg::ResultOk);
    // The stored record holds FunidPickedCombo, the Ctrl bit 0x01 from the box, 'B' as the key,
    // and 0 as the second key.
    EXPECT_TRUE(sameBytes(picker.Result(), comboRecord(0x01, 'B')));
}

// Ticked boxes, with or without typed keys, make the combination the display shows and OK
// stores: one box alone is a combination too.
TEST_F(PickerTest, TickedBoxesAndTypedKeysMakeTheCombination)
{
    using Box = CKeyFunPickDlg::Box;
    // The modifier bits are Ctrl 0x01, Shift 0x02, Alt 0x04 and Win 0x08, so Alt with Shift gives
    // 0x06 and all four give 0x0F. The display lists Ctrl, Alt, Shift, Win in that order whatever
    // order the boxes were ticked in, as the last case shows.
    const struct {
        std::vector<Box> boxes;
        std::vector<Qt::Key> keys;
        const char *display;
        uint8_t modifiers, key;
    } cases[] = {
        {{CKeyFunPickDlg::CtrlBox}, {}, "Ctrl", 0x01, 0},
        {{CKeyFunPickDlg::WinBox}, {}, "Win", 0x08, 0},
        {{CKeyFunPickDlg::AltBox, CKeyFunPickDlg::ShiftBox}, {Qt::Key_A}, "Alt + Shift + A", 0x06, 'A'},
        {{CKeyFunPickDlg::ShiftBox, CKeyFunPickDlg::CtrlBox, CKeyFunPickDlg::AltBox, CKeyFunPickDlg::WinBox},
         {Qt::Key_Z},
         "Ctrl + Alt + Shift + Win + Z",
         0x0F,
         'Z'},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.display);
        // A fresh picker for each case, so no tick carries over.
        CKeyFunPickDlg picker(&owner);
        open(picker);
        click(picker.CategoryButton(1));
        for (const Box box : c.boxes)
            click(picker.CheckBox(box));
        for (const Qt::Key key : c.keys)
            type(&picker, key);
        EXPECT_EQ(picker.ComboDisplay().Text(), c.display);
        click(picker.OkButton());
        ASSERT_EQ(picker.result(), CKeyFunPickDlg::ResultOk);
        // With boxes alone the key byte stays 0.
        EXPECT_TRUE(sameBytes(picker.Result(), comboRecord(c.modifiers, c.key)));
    }
}

// Each key replaces the one before, and a new combination clears the typed modifier byte; the
// ticked box still counts, and the display says so before OK stores it.
TEST_F(PickerTest, TheDisplayShowsWhatOkStoresAfterANewCombination)
{
    CKeyFunPickDlg picker(&owner);
    open(picker);
    click(picker.CategoryButton(1));
    click(picker.CheckBox(CKeyFunPickDlg::ShiftBox));
    for (const Qt::Key key : {Qt::Key_A, Qt::Key_B, Qt::Key_C})
        type(&picker, key);
    // After three keys the capture holds C alone, with its typed modifier byte cleared by the new
    // combination. The ticked Shift box is kept apart from the capture.
    EXPECT_EQ(picker.Capture(), (CaptureBytes{0, 'C', 0, 0}));
    EXPECT_EQ(picker.ComboDisplay().Text(), "Shift + C");
    click(picker.OkButton());
    ASSERT_EQ(picker.result(), CKeyFunPickDlg::ResultOk);
    // OK joins the box's bit 0x02 with C.
    EXPECT_TRUE(sameBytes(picker.Result(), comboRecord(0x02, 'C')));
}

TEST_F(PickerTest, TheLastEventOutlivesThePicker)
{
    {
        // This picker is destroyed at the end of the scope while G has been pressed and never
        // released.
        CKeyFunPickDlg first(&owner);
        open(first);
        click(first.CategoryButton(1));
        QKeyEvent press(QEvent::KeyPress, Qt::Key_G, Qt::NoModifier);
        QCoreApplication::sendEvent(&first, &press);  // held while the picker closes
        EXPECT_EQ(first.Capture().key, 'G');
    }
    CKeyFunPickDlg second(&owner);
    open(second);
    click(second.CategoryButton(1));
    QKeyEvent stillHeld(QEvent::KeyPress, Qt::Key_G, Qt::NoModifier);
    QCoreApplication::sendEvent(&second, &stillHeld);
    // SetUp cleared the picker history only once for the whole test. The second picker therefore
    // takes a second G press, with no release in between, as the same held key and captures
    // nothing.
    EXPECT_EQ(second.Capture().key, 0);
}

TEST_F(PickerTest, OkWithNothingChosenOnThePageSaysSoAndStaysOpen)
{
    // With MacroDir 1 the "Group" folder appears in the tree and can be selected.
    writeMacro(QStringLiteral("Group/Inside.mck"), 0x000101);
    g_AppOptions.MacroDir = 1;
    CKeyFunPickDlg picker(&owner);
    open(picker);
    // Records the text of each message box shown while it lives, and answers each box.
    BoxAnswerer boxes;
    click(picker.CategoryButton(1));
    click(picker.OkButton());
    click(picker.CategoryButton(2));
    click(picker.OkButton());
    picker.MacroTree().setCurrentItem(findItem(picker.MacroTree(), QStringLiteral("Group")));  // a folder
    click(picker.OkButton());
    click(picker.CategoryButton(3));
    click(picker.OkButton());
    // Four OKs give four refusals, each showing msg3: the empty combination page, the macro page
    // with no item, the macro page with a folder selected, and the media page with no choice.
    EXPECT_EQ(boxes.texts, QStringList(4, Text(Tc::msg3)));
    EXPECT_TRUE(picker.isVisible());
    EXPECT_EQ(picker.result(), 0);
}

// The keyboard plays nothing for modifiers alone: two or more of them are refused with the reason,
// and the picker stays open.
TEST_F(PickerTest, TwoModifiersWithoutAKeyAreRefusedWithTheReason)
{
    using Box = CKeyFunPickDlg::Box;
    // One box alone is accepted, as an earlier test shows; every case here ticks two or more
    // boxes.
    const std::vector<Box> cases[] = {
        {CKeyFunPickDlg::CtrlBox, CKeyFunPickDlg::AltBox},
        {CKeyFunPickDlg::AltBox, CKeyFunPickDlg::ShiftBox},
        {CKeyFunPickDlg::ShiftBox, CKeyFunPickDlg::CtrlBox, CKeyFunPickDlg::AltBox, CKeyFunPickDlg::WinBox},
    };
    for (const auto &boxes : cases) {
        SCOPED_TRACE(boxes.size());
        CKeyFunPickDlg picker(&owner);
        open(picker);
        BoxAnswerer answers;
        click(picker.CategoryButton(1));
        for (const Box box : boxes)
            click(picker.CheckBox(box));
        click(picker.OkButton());
        // The refusal is a single box with the combo_needs_key text, shown before any result is
        // set.
        EXPECT_EQ(answers.texts, QStringList{Text(Tx::combo_needs_key)});
        EXPECT_TRUE(picker.isVisible());
        EXPECT_EQ(picker.result(), 0);
    }
}

TEST_F(PickerTest, AMediaChoiceIsShownAndStored)
{
    CKeyFunPickDlg picker(&owner);
    open(picker);
    click(picker.CategoryButton(3));
    // MenuChoice with an id chooses that entry, as a pick from the drop-down's menu would.
    SendWinMessage(&picker.MediaDropDown(), Msg::MenuChoice, 0x04000026);
    KeyFunc volumeUp{};
    volumeUp.funid = 0x04000026;
    // The drop-down shows the same label that FunctionLabel gives a function with that id.
    EXPECT_EQ(picker.MediaDropDown().Text(), FunctionLabel(volumeUp));
    click(picker.OkButton());
    ASSERT_EQ(picker.result(), CKeyFunPickDlg::ResultOk);
    KeyInfo expected{};
    expected.normal.funid = 0x04000026;
    // A fresh record: only normal.funid is set, and none of the caller's 0x5A bytes are kept.
    EXPECT_TRUE(sameBytes(picker.Result(), expected));
}

// The tree mirrors the folder: folders in name order with their pictures, macros named after
// their files, each item carrying its macro's id; files that are no usable macros are left out.
TEST_F(PickerTest, TheMacroTreeShowsTheFolderWithoutBadFiles)
{
    g_AppOptions.MacroDir = 1;
    g_AppOptions.MacroHasMsKey = 0x01;  // left clicks only: the loader refuses a wheel
    // Each file below tests one rule. ".keep" has no magic, leaving "Empty" as an empty folder.
    // Folders starting with "." or "$" are skipped whole. Short.mck holds raw bytes, not a macro.
    // NoMagic carries a wrong magic. Under MacroHasMsKey 0x01, Click's left-click event is
    // accepted and Wheel's event is refused. Huge's id needs more than 24 bits and is logged.
    writeMacro(QStringLiteral("Zeta.mck"), 0x000001);
    writeMacro(QStringLiteral("alpha.v2.mck"), 0x000002);
    writeMacro(QStringLiteral("Games/Reload.mck"), 0x000003);
    writeMacro(QStringLiteral("Games/Shooter/Burst.mck"), 0x000004);
    writePicture(QStringLiteral("Games/Games.png"));
    writeMacro(QStringLiteral("Empty/.keep.mck"), 0x000005, [](StMacro &m) { m.dwMagicNumber = 0; });
    writeMacro(QStringLiteral(".hidden/Secret.mck"), 0x000006);
    writeMacro(QStringLiteral("$system/Secret.mck"), 0x000007);
    writeBytes(QStringLiteral("Short.mck"), QByteArray(1713, 'x'));
    writeMacro(QStringLiteral("NoMagic.mck"), 0x000008, [](StMacro &m) { m.dwMagicNumber = 0x12345678; });
    writeMacro(QStringLiteral("Click.mck"), 0x00000C, [](StMacro &m) { m.Events[0] = {0xF0, 1, 0}; });
    writeMacro(QStringLiteral("Wheel.mck"), 0x000009, [](StMacro &m) { m.Events[0] = {0xF5, 0, 0}; });
    writeMacro(QStringLiteral("Huge.mck"), 0x000A, [](StMacro &m) { m.MacroId = 0x01000010; });
    writeMacro(QStringLiteral("Locked.mck"), 0x00000B);
    // The file is made read-only. The tree leaves it out when the file reports itself not
    // writable, and shows it when this user may still write it.
    QFile::setPermissions(mac(QStringLiteral("Locked.mck")), QFile::ReadOwner);
    const bool lockedUnreadable = !QFileInfo(mac(QStringLiteral("Locked.mck"))).isWritable();

    CKeyFunPickDlg picker(&owner);
    open(picker);
    click(picker.CategoryButton(2));
    CTreeCtrlEx &tree = picker.MacroTree();
    // Top-level items come in case-insensitive name order, with folders and macros mixed (alpha,
    // Click, Empty, Games, Zeta), and each folder's lines follow it.
    QStringList expected = {"alpha.v2=2", "Click=c", "Empty/", "Games/", "Games/Reload=3", "Games/Shooter/",
                            "Games/Shooter/Burst=4", "Zeta=1"};
    if (!lockedUnreadable)
        expected.insert(7, QStringLiteral("Locked=b"));  // this user may write any file
    EXPECT_EQ(treeLines(tree), expected);
    // Games holds the picture Games/Games.png; Shooter holds none.
    EXPECT_NE(tree.FindRecord(findItem(tree, QStringLiteral("Games")))->image, nullptr);
    EXPECT_EQ(tree.FindRecord(findItem(tree, QStringLiteral("Shooter")))->image, nullptr);
    // Huge's id, 0x01000010, does not fit in 24 bits, and that is logged.
    EXPECT_TRUE(log().contains("beyond 24 bits"));

    // Without MacroDir only the files directly in the folder count.
    g_AppOptions.MacroDir = 0;
    CKeyFunPickDlg flat(&owner);
    open(flat);
    click(flat.CategoryButton(2));
    expected = QStringList{"alpha.v2=2", "Click=c", "Zeta=1"};
    if (!lockedUnreadable)
        expected.insert(2, QStringLiteral("Locked=b"));
    EXPECT_EQ(treeLines(flat.MacroTree()), expected);
}

// The tree takes folders six levels deep; what lies deeper goes into the deepest folder it
// took, never to the top level.
TEST_F(PickerTest, FoldersTooDeepForTheTreeLendTheirMacrosToTheDeepestFolderAbove)
{
    g_AppOptions.MacroDir = 1;
    // These paths run from depth 6 to depth 8 below the folder "1".
    writeMacro(QStringLiteral("1/2/3/4/5/6/In6.mck"), 0x000006);
    writeMacro(QStringLiteral("1/2/3/4/5/6/7/In7.mck"), 0x000007);
    writeMacro(QStringLiteral("1/2/3/4/5/6/7/8/In8.mck"), 0x000008);
    writeMacro(QStringLiteral("Top.mck"), 0x000001);
    CKeyFunPickDlg picker(&owner);
    open(picker);
    click(picker.CategoryButton(2));
    // In walk order: a folder's sub-folder "7" before its file "In6.mck".
    const QStringList expected = {"1/", "1/2/", "1/2/3/", "1/2/3/4/", "1/2/3/4/5/", "1/2/3/4/5/6/",
                                  "1/2/3/4/5/6/In8=8", "1/2/3/4/5/6/In7=7", "1/2/3/4/5/6/In6=6", "Top=1"};
    // In8 and In7 land in folder 6, the deepest the tree takes. They come before In6 because the
    // walk enters folder 7, then folder 8, adding their files before returning to In6.
    EXPECT_EQ(treeLines(picker.MacroTree()), expected);
}

TEST_F(PickerTest, NoMacroFolderGivesAnEmptyTreeAndTheNotice)
{
    // No macro is written, so the macro folder is never created.
    g_AppOptions.MacroDir = 1;
    CKeyFunPickDlg picker(&owner);
    open(picker);
    click(picker.CategoryButton(2));
    EXPECT_EQ(picker.MacroTree().topLevelItemCount(), 0);
    const std::vector<CKeyFunPickDlg::PaintedText> texts = picker.PaintedTexts();
    const QRect tree = picker.MacroTree().geometry();
    const auto notice = std::find_if(texts.begin(), texts.end(), [](const auto &t) { return t.text == Text(Tc::msg9); });
    ASSERT_NE(notice, texts.end());
    // The notice is painted wrapped, in a 320 by 20 box starting on the row under the tree.
    EXPECT_EQ(notice->rect, QRect(tree.left(), tree.bottom() + 1, 320, 20));
    EXPECT_TRUE(notice->wrapped);
}

TEST_F(PickerTest, AChosenMacroIsStoredByItsId)
{
    writeMacro(QStringLiteral("Combo.mck"), 0x00ABCD);
    // The macro is in the list before the picker opens.
    loadMacroList();
    CKeyFunPickDlg picker(&owner);
    open(picker);
    click(picker.CategoryButton(2));
    picker.MacroTree().setCurrentItem(findItem(picker.MacroTree(), QStringLiteral("Combo")));
    click(picker.OkButton());
    ASSERT_EQ(picker.result(), CKeyFunPickDlg::ResultOk);
    KeyInfo expected{};
    expected.normal.funid = FunidPickedMacro;
    expected.normal.macroId = 0x00ABCD;
    EXPECT_TRUE(sameBytes(picker.Result(), expected));
    // Choosing a macro that is already listed adds no second entry.
    EXPECT_EQ(MacroList::instance().count(), 1u);
}

// A macro file put into the folder after start-up is offered; choosing it takes it into the
// macro list, so that the key can be applied.
TEST_F(PickerTest, AMacroAddedSinceStartUpJoinsTheListOnOk)
{
    writeMacro(QStringLiteral("Old.mck"), 0x000010);
    loadMacroList();
    // Written after the list was loaded, so only the folder knows this macro.
    const StMacro added = writeMacro(QStringLiteral("New.mck"), 0x000020);
    CKeyFunPickDlg picker(&owner);
    open(picker);
    click(picker.CategoryButton(2));
    picker.MacroTree().setCurrentItem(findItem(picker.MacroTree(), QStringLiteral("New")));
    EXPECT_EQ(MacroList::instance().find(0x000020), nullptr);
    click(picker.OkButton());
    ASSERT_EQ(picker.result(), CKeyFunPickDlg::ResultOk);
    const StMacro *listed = MacroList::instance().find(0x000020);
    ASSERT_NE(listed, nullptr);
    EXPECT_EQ(MacroNameText(*listed), "New");
    // The file was written with the dirty flag set; the listed copy has it cleared.
    EXPECT_EQ(listed->MacroFlags & MacroFlagsDirty, 0u);
    EXPECT_EQ(MacroList::instance().count(), 2u);
    // The id the key stores is the one in the file.
    EXPECT_EQ(added.MacroId, picker.Result().normal.macroId);
}

TEST_F(PickerTest, RestoreAsksAndGivesTheFactoryRecord)
{
    CKeyFunPickDlg refused(&owner);
    open(refused, 3);
    {
        // The box is answered with Cancel, which refuses the restore.
        BoxAnswerer no(CMsgDlg::ResultCancel);
        click(refused.RestoreRegion());
        EXPECT_EQ(no.texts, QStringList{Text(Tc::msg14)});
    }
    EXPECT_TRUE(refused.isVisible());
    EXPECT_EQ(refused.result(), 0);

    CKeyFunPickDlg picker(&owner);
    open(picker, 3);
    // Answered with the default, which accepts.
    BoxAnswerer yes;
    click(picker.RestoreRegion());
    ASSERT_EQ(picker.result(), CKeyFunPickDlg::ResultOk);
    // Accepting ends with OK and the layout's factory record for key 3, g_defKEY[3].
    EXPECT_TRUE(sameBytes(picker.Result(), g_defKEY[3]));
}

// A picker for no key of the layout has no factory record: restore asks nothing and does nothing.
TEST_F(PickerTest, RestoreOutsideTheLayoutDoesNothing)
{
    CKeyFunPickDlg picker(&owner);
    // KeyCount is one past the last key index of the layout.
    open(picker, KeyCount);
    BoxAnswerer boxes;
    click(picker.RestoreRegion());
    // Gives a deferred box or close time to appear before the checks.
    QTest::qWait(30);
    EXPECT_TRUE(boxes.texts.isEmpty());
    EXPECT_TRUE(picker.isVisible());
    EXPECT_TRUE(sameBytes(picker.Result(), filledRecord()));
}

TEST_F(PickerTest, CancelCloseRegionAndCloseRequestsEndWithCancel)
{
    const std::function<void(CKeyFunPickDlg &)> ways[] = {
        [](CKeyFunPickDlg &p) { click(p.CancelButton()); },
        [](CKeyFunPickDlg &p) { click(p.CloseRegion()); },
        [](CKeyFunPickDlg &) {
            // As the main window closes the program's other windows.
            WindowRegistry::post(WindowRegistry::find(QStringLiteral("KeyFunPickTopWindow")), Msg::Close);
            // The close request is posted through the registry by window title and waits in the
            // queue until it is delivered here.
            QCoreApplication::sendPostedEvents();
        },
    };
    for (const auto &way : ways) {
        CKeyFunPickDlg picker(&owner);
        open(picker);
        click(picker.CategoryButton(1));
        // A key is typed on the capture page first, so the test shows that the capture does not
        // stop any of the three ways of closing.
        type(&picker, Qt::Key_A);
        way(picker);
        EXPECT_EQ(picker.result(), CKeyFunPickDlg::ResultCancel);
        EXPECT_FALSE(picker.isVisible());
    }
}

// Outside the capture page Escape cancels and Enter is OK, which on a page with nothing chosen
// says so and stays open.
TEST_F(PickerTest, OutsideTheCaptureEscapeCancelsAndEnterIsOk)
{
    const struct {
        int page;
        Qt::Key key;
        int result;
    } cases[] = {
        {PickerChoice::NoPage, Qt::Key_Return, CKeyFunPickDlg::ResultOk},
        {PickerChoice::NoPage, Qt::Key_Escape, CKeyFunPickDlg::ResultCancel},
        {PickerChoice::MacroPage, Qt::Key_Escape, CKeyFunPickDlg::ResultCancel},
        {PickerChoice::MediaPage, Qt::Key_Escape, CKeyFunPickDlg::ResultCancel},
    };
    // The combination page is not among the cases, since there every key goes to the capture.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.page);
        CKeyFunPickDlg picker(&owner);
        open(picker);
        if (c.page != PickerChoice::NoPage)
            click(picker.CategoryButton(c.page));
        type(&picker, c.key);
        // Return with no page ends with OK and the caller's record, just as the OK button does.
        EXPECT_EQ(picker.result(), c.result);
        EXPECT_FALSE(picker.isVisible());
    }
    CKeyFunPickDlg picker(&owner);
    open(picker);
    BoxAnswerer boxes;
    click(picker.CategoryButton(PickerChoice::MediaPage));
    // Return on the media page with no choice shows msg3 and keeps the picker open.
    type(&picker, Qt::Key_Return);
    EXPECT_EQ(boxes.texts, QStringList{Text(Tc::msg3)});
    EXPECT_TRUE(picker.isVisible());
}

TEST_F(PickerTest, AMissingBackgroundEndsThePickerWithCancel)
{
    // false: the skin folder has no pickfundlg.png; true: it holds one that cannot be decoded.
    for (const bool broken : {false, true}) {
        TestSkinFolder skin;
        if (broken)
            skin.addBroken(QStringLiteral("pickfundlg.png"));
        CKeyFunPickDlg picker(&owner);
        // Run ends with Cancel without showing the picker.
        EXPECT_EQ(picker.Run(), CKeyFunPickDlg::ResultCancel) << broken;
        EXPECT_FALSE(picker.isVisible());
    }
    // Each of the two cases logs once.
    EXPECT_EQ(log().count("pickfundlg.png missing or undecodable"), 2);
}

TEST_F(PickerTest, ThePaintedTextsFollowThePage)
{
    CKeyFunPickDlg picker(&owner);
    open(picker);
    using Texts = std::vector<CKeyFunPickDlg::PaintedText>;
    const CKeyFunPickDlg::PaintedText title{picker.TitleText(), QRect(20, 10, 280, 20)};
    // With no page, only the title is painted, in a 280 by 20 box at (20, 10).
    EXPECT_EQ(picker.PaintedTexts(), Texts{title});

    click(picker.CategoryButton(1));
    const QRect d = picker.ComboDisplay().geometry();
    // Page 1 paints the tips 5 px right of and 25 px above the display. It then paints each box's
    // label 5 px right of the box, 40 wide and as tall as the box, and paints the title last.
    Texts page1 = {{Text(Tc::combo_tips), QRect(d.left() + 5, d.top() - 25, 215, 20)}};
    const char *labels[] = {"Shift", "Ctrl", "Alt", "Win"};
    for (int n = 0; n < CKeyFunPickDlg::BoxCount; ++n) {
        const QRect box = picker.CheckBox(CKeyFunPickDlg::Box(n)).geometry();
        page1.push_back({QString::fromLatin1(labels[n]), QRect(box.right() + 1 + 5, box.top(), 40, box.height())});
    }
    page1.push_back(title);
    EXPECT_EQ(picker.PaintedTexts(), page1);

    // Writing a macro creates the macro folder, so the macro page paints its list label without
    // the no-folder notice.
    writeMacro(QStringLiteral("One.mck"), 1);
    click(picker.CategoryButton(2));
    const QRect t = picker.MacroTree().geometry();
    // The macro page drops the tips and the box labels; its own label sits 20 px above the tree
    // and is 18 px high.
    EXPECT_EQ(picker.PaintedTexts(), (Texts{{Text(Tc::macro_list), QRect(t.left() + 5, t.top() - 20, 215, 18)}, title}));

    click(picker.CategoryButton(3));
    const QRect m = picker.MediaDropDown().geometry();
    EXPECT_EQ(picker.PaintedTexts(), (Texts{{Text(Tc::page3), QRect(m.left() + 5, m.top() - 25, 215, 20)}, title}));
}

// The gesture page asks for a macro with a key index outside the layout: only the macro page,
// without title and restore; the close region cancels.
TEST_F(PickerTest, MacroOnlyModeOffersTheMacroPageAlone)
{
    writeMacro(QStringLiteral("Gesture.mck"), 0x000777);
    loadMacroList();
    KeyInfo key = filledRecord();
    // Built before the picker's modal loop starts, so a picker left open is closed after five
    // seconds.
    ModalWatchdog watchdog;
    bool checked = false;
    // A zero-time single shot runs once the modal picker's event loop is running, which is where
    // these checks must happen.
    QTimer::singleShot(0, [&] {
        auto *picker = qobject_cast<CKeyFunPickDlg *>(QApplication::activeModalWidget());
        // A failed ASSERT here leaves only the lambda; checked then stays false and the test's own
        // check reports it.
        ASSERT_NE(picker, nullptr);
        checked = true;
        EXPECT_TRUE(picker->MacroOnly());
        EXPECT_EQ(picker->Page(), 2);
        EXPECT_TRUE(picker->CategoryButton(2).IsSelected());
        EXPECT_TRUE(picker->MacroTree().isVisible());
        for (CPngBtn *hidden : {&picker->CategoryButton(1), &picker->CategoryButton(3), &picker->RestoreRegion()})
            EXPECT_FALSE(hidden->isVisible());
        EXPECT_TRUE(picker->CloseRegion().isVisible());
        const QRect t = picker->MacroTree().geometry();
        EXPECT_EQ(picker->PaintedTexts(), (std::vector<CKeyFunPickDlg::PaintedText>{
                                               {Text(Tc::macro_list), QRect(t.left() + 5, t.top() - 20, 215, 18)}}));
        // Restore is not offered, and does nothing if asked.
        picker->RestoreDefault();
        picker->MacroTree().setCurrentItem(findItem(picker->MacroTree(), QStringLiteral("Gesture")));
        click(picker->OkButton());
    });
    // PickerMacroOnlyIndex puts the picker into macro-only mode. OK writes the chosen macro into
    // key and returns true.
    ASSERT_TRUE(RunKeyFunctionPicker(&owner, PickerMacroOnlyIndex, key));
    EXPECT_TRUE(checked);
    EXPECT_EQ(key.normal.funid, FunidPickedMacro);
    EXPECT_EQ(key.normal.macroId, 0x000777u);
}

// The skin paints the restore icon into the picker's background: the macro-only picker, which
// offers no restore, covers it, and its close icon cancels.
TEST_F(PickerTest, TheMacroOnlyPickerShowsNoDeadIcons)
{
    // Renders the whole picker into an image and crops the rectangle of the restore region.
    const auto restoreArea = [](CKeyFunPickDlg &picker) {
        QImage frame(picker.size(), QImage::Format_ARGB32);
        QPainter painter(&frame);
        picker.Render(painter);
        return frame.copy(picker.RestoreRegion().geometry());
    };
    // The most colours one row of the area holds: 1 where only the title bar's shading shows.
    const auto colours = [](const QImage &area) {
        qsizetype most = 0;
        for (int y = 0; y < area.height(); ++y) {
            QSet<QRgb> row;
            for (int x = 0; x < area.width(); ++x)
                row.insert(area.pixel(x, y));
            most = std::max(most, row.size());
        }
        return most;
    };
    CKeyFunPickDlg full(&owner);
    open(full);
    // In the full picker the skin's restore icon gives the area rows of several colours.
    EXPECT_GT(colours(restoreArea(full)), 1) << "the skin's icon is there";

    CKeyFunPickDlg macroOnly(&owner);
    macroOnly.SetMacroOnly(true);
    open(macroOnly, PickerMacroOnlyIndex);
    // The macro-only picker paints over the icon, leaving each row a single colour.
    EXPECT_EQ(colours(restoreArea(macroOnly)), 1);
    click(macroOnly.CloseRegion());
    EXPECT_EQ(macroOnly.result(), CKeyFunPickDlg::ResultCancel);
}

TEST_F(PickerTest, RunKeyFunctionPickerLeavesTheKeyAloneOnCancel)
{
    // The key keeps the 0x5A filler, so any change to it shows.
    KeyInfo key = filledRecord();
    ModalWatchdog watchdog;
    QTimer::singleShot(0, [] {
        if (auto *picker = qobject_cast<CKeyFunPickDlg *>(QApplication::activeModalWidget())) {
            EXPECT_FALSE(picker->MacroOnly());
            click(picker->CategoryButton(3));
            // A choice is made before Cancel, so the test also shows that a choice alone never
            // reaches the key.
            SendWinMessage(&picker->MediaDropDown(), Msg::MenuChoice, 0x04000028);
            click(picker->CancelButton());
        }
    });
    // Cancel makes RunKeyFunctionPicker return false and leave the key untouched.
    EXPECT_FALSE(RunKeyFunctionPicker(&owner, 2, key));
    EXPECT_TRUE(sameBytes(key, filledRecord()));
}

namespace {
// The key of the shipped layout that types key code vk (-1 none).
int keyTyping(uint8_t vk)
{
    // Scans the layout in index order and returns the first key whose normal layer types vk as a
    // plain key.
    for (int k = 0; k < KeyCount; ++k)
        if (g_defKEY[k].normal.funid == FunidKey && g_defKEY[k].normal.keyCode == vk)
            return k;
    return -1;
}

// F1 as a profile may hold it: its own key typing Ctrl + F1, its Fn layer on Brightness up.
KeyInfo changedF1(int k)
{
    KeyInfo record = g_defKEY[k];
    // The normal layer now types Ctrl + F1 (modifier bit 0x01), unlike the default, so any change
    // the picker makes to that layer shows.
    record.normal.modifiers = 0x01;
    record.fn.funid = 0x080000B2;
    return record;
}

bool sameFunc(const KeyFunc &a, const KeyFunc &b)
{
    // Compares every byte of a single layer.
    return std::memcmp(&a, &b, sizeof a) == 0;
}
}  // namespace

// In the Fn layer the picker names the key with Fn and its Fn function, offers the keyboard's own
// functions where the macros were, and says why there are no macros; the macro tree stays empty
// even with a macro folder.
TEST_F(PickerTest, TheFnLayerOffersTheKeyboardListInsteadOfMacros)
{
    // A macro folder exists, so the empty tree shows that the Fn layer ignores it.
    writeMacro(QStringLiteral("Reload.mck"), 0x000011);
    const int f1 = keyTyping(0x70);
    ASSERT_GE(f1, 0);
    CKeyFunPickDlg picker(&owner);
    picker.SetFnLayer(true);
    // The record is the layout's default, and the title names the label of its Fn function.
    open(picker, f1, g_defKEY[f1]);
    ASSERT_TRUE(picker.FnLayer());
    // The title joins "Fn +", the key name and the label of the record's Fn function.
    EXPECT_EQ(picker.TitleText(), QString::fromUtf8("Fn + F1 \u2013 Current: File manager"));
    EXPECT_EQ(picker.CategoryButton(1).Text(), Text(Tc::page1));
    EXPECT_EQ(picker.CategoryButton(2).Text(), Text(Tx::keyboard_list));
    EXPECT_EQ(picker.CategoryButton(3).Text(), Text(Tc::page3));
    EXPECT_TRUE(picker.RestoreRegion().isVisible());

    ComboList &list = picker.KeyboardDropDown().List(0);
    // The list holds FnKeyboardFunctions in order, each entry with its FunctionLabel text.
    ASSERT_EQ(list.count(), FnKeyboardFunctions.size());
    for (size_t n = 0; n < FnKeyboardFunctions.size(); ++n) {
        KeyFunc function{};
        function.funid = FnKeyboardFunctions[n];
        EXPECT_EQ(list.at(int(n))->id, FnKeyboardFunctions[n]) << n;
        EXPECT_EQ(QString::fromUtf16(list.at(int(n))->text), FunctionLabel(function)) << n;
    }
    // Every Fn default of the layout that is one of the keyboard's own functions is on the list.
    for (int k = 0; k < KeyCount; ++k)
        if (g_defKEY[k].fn.type() == FunType::Special && HasKeyboardFnSlot(g_defKEY[k]))
            EXPECT_NE(std::find(FnKeyboardFunctions.begin(), FnKeyboardFunctions.end(), g_defKEY[k].fn.funid),
                      FnKeyboardFunctions.end()) << k;

    // The no-macro reason is painted in a fixed 343 by 40 box at (27, 290) on the no-page,
    // combination and media views.
    const CKeyFunPickDlg::PaintedText noMacros{Text(Tx::fn_no_macro), QRect(27, 290, 343, 40)};
    const auto paints = [](const CKeyFunPickDlg &dialog, const CKeyFunPickDlg::PaintedText &text) {
        const std::vector<CKeyFunPickDlg::PaintedText> texts = dialog.PaintedTexts();
        return std::find(texts.begin(), texts.end(), text) != texts.end();
    };
    for (const int page : {PickerChoice::NoPage, PickerChoice::ComboPage, PickerChoice::MediaPage}) {
        // SwitchPage is called directly to reach each view.
        picker.SwitchPage(page);
        EXPECT_TRUE(paints(picker, noMacros)) << page;
    }
    // The middle button, and a call for the macro page, open the keyboard page.
    for (const std::function<void()> &toMiddle : std::initializer_list<std::function<void()>>{
             [&] { click(picker.CategoryButton(2)); }, [&] { picker.SwitchPage(PickerChoice::MacroPage); }}) {
        // Each route starts from no page.
        picker.SwitchPage(PickerChoice::NoPage);
        toMiddle();
        // Both routes end on KeyboardPage, with the macro tree hidden and never filled.
        EXPECT_EQ(picker.Page(), PickerChoice::KeyboardPage);
        EXPECT_TRUE(picker.CategoryButton(2).IsSelected());
        EXPECT_TRUE(picker.KeyboardDropDown().isVisible());
        EXPECT_FALSE(picker.MacroTree().isVisible());
        EXPECT_EQ(picker.MacroTree().topLevelItemCount(), 0);
        const QRect list = picker.KeyboardDropDown().geometry();
        // The keyboard list's label sits 5 px right of and 25 px above the drop-down.
        EXPECT_TRUE(paints(picker, {Text(Tx::keyboard_list), QRect(list.left() + 5, list.top() - 25, 215, 20)}));
    }
    // The normal layer's picker has neither.
    CKeyFunPickDlg normal(&owner);
    open(normal, f1, g_defKEY[f1]);
    // In the normal layer the middle button keeps the macro text and leads to the macro page.
    EXPECT_EQ(normal.CategoryButton(2).Text(), Text(Tc::msg25));
    EXPECT_FALSE(paints(normal, noMacros));
    click(normal.CategoryButton(2));
    EXPECT_EQ(normal.Page(), PickerChoice::MacroPage);
    EXPECT_FALSE(normal.KeyboardDropDown().isVisible());
}

// OK in the Fn layer changes the record's Fn layer only: its normal layer and Fn slot keep their
// bytes, whichever page the function came from.
TEST_F(PickerTest, OkInTheFnLayerChangesTheFnLayerAlone)
{
    const int f1 = keyTyping(0x70);
    ASSERT_GE(f1, 0);
    const KeyInfo before = changedF1(f1);
    const struct {
        const char *what;
        std::function<void(CKeyFunPickDlg &)> choose;
        uint32_t funid;
        uint8_t modifiers, key;
    } cases[] = {
        {"Ctrl + C typed",
         [](CKeyFunPickDlg &p) {
             click(p.CategoryButton(1));
             click(p.CheckBox(CKeyFunPickDlg::CtrlBox));
             type(&p, Qt::Key_C);
         },
         FunidPickedCombo, 0x01, 'C'},
        {"key off from the keyboard list",
         [](CKeyFunPickDlg &p) {
             click(p.CategoryButton(2));
             SendWinMessage(&p.KeyboardDropDown(), Msg::MenuChoice, 0x080000A2);
         },
         0x080000A2, 0, 0},
        {"volume up from the media list",
         [](CKeyFunPickDlg &p) {
             click(p.CategoryButton(3));
             SendWinMessage(&p.MediaDropDown(), Msg::MenuChoice, 0x04000026);
         },
         0x04000026, 0, 0},
    };
    for (const auto &c : cases) {
        // The shared history is cleared for each case, so nothing typed in an earlier case counts.
        SharedPickerHistory() = {};
        CKeyFunPickDlg picker(&owner);
        picker.SetFnLayer(true);
        // Every case starts from the changed F1, whose normal layer differs from the default.
        open(picker, f1, before);
        c.choose(picker);
        click(picker.OkButton());
        ASSERT_EQ(picker.result(), CKeyFunPickDlg::ResultOk) << c.what;
        const KeyInfo &result = picker.Result();
        // Only the Fn layer takes the choice. A typed combination brings its Ctrl bit and key; a
        // list choice brings only its id.
        EXPECT_EQ(result.fn.funid, c.funid) << c.what;
        EXPECT_EQ(result.fn.modifiers, c.modifiers) << c.what;
        EXPECT_EQ(result.fn.keyCode, c.key) << c.what;
        EXPECT_TRUE(sameFunc(result.normal, before.normal)) << c.what;
        // The normal layer and the Fn slot come back byte for byte.
        EXPECT_EQ(result.fnSlot, before.fnSlot) << c.what;
    }
    // The keyboard list's choice is shown under its label.
    CKeyFunPickDlg picker(&owner);
    picker.SetFnLayer(true);
    open(picker, f1, before);
    click(picker.CategoryButton(2));
    BoxAnswerer boxes;
    // OK on the keyboard page with no choice is refused, as on the other pages.
    click(picker.OkButton());  // nothing chosen yet
    EXPECT_EQ(boxes.texts, QStringList{Text(Tc::msg3)});
    SendWinMessage(&picker.KeyboardDropDown(), Msg::MenuChoice, 0x080000B0);
    // After the choice, the drop-down shows the msg16 text for that id.
    EXPECT_EQ(picker.KeyboardDropDown().Text(), Text(Tc::msg16));
}

// The restore icon of the Fn layer gives back the Fn default; the user's normal layer stays.
TEST_F(PickerTest, RestoreInTheFnLayerGivesBackTheFnDefaultAlone)
{
    const int f1 = keyTyping(0x70);
    ASSERT_GE(f1, 0);
    const KeyInfo before = changedF1(f1);
    // Guards the test: the Fn layer must differ from the default, or the restore would change
    // nothing visible.
    ASSERT_FALSE(sameFunc(before.fn, g_defKEY[f1].fn));
    CKeyFunPickDlg picker(&owner);
    picker.SetFnLayer(true);
    open(picker, f1, before);
    // The title names the changed Fn function by the adv_str1 text.
    EXPECT_EQ(picker.TitleText(), QString::fromUtf8("Fn + F1 \u2013 Current: ") + Text(Tc::adv_str1));
    BoxAnswerer yes;
    click(picker.RestoreRegion());
    // Restore asks the same msg14 question as in the normal layer.
    EXPECT_EQ(yes.texts, QStringList{Text(Tc::msg14)});
    ASSERT_EQ(picker.result(), CKeyFunPickDlg::ResultOk);
    EXPECT_TRUE(sameFunc(picker.Result().fn, g_defKEY[f1].fn));
    // The normal layer keeps its Ctrl + F1 change.
    EXPECT_TRUE(sameFunc(picker.Result().normal, before.normal));
}

TEST_F(PickerTest, TheFnLayerPickerOpensOnlyForAKeyOfTheLayout)
{
    QTimer opened;  // fires inside a picker that opened, and dies with the test
    opened.setSingleShot(true);
    // Fires its check only if a modal window is active, which means a picker opened.
    QObject::connect(&opened, &QTimer::timeout, [] {
        if (QWidget *modal = QApplication::activeModalWidget()) {
            ADD_FAILURE() << "a picker opened";
            modal->close();
        }
    });
    KeyInfo key = filledRecord();
    // Each index lies outside the layout's keys: the macro-only index, one past the last key, and
    // MaxKeys.
    for (const int outside : {PickerMacroOnlyIndex, KeyCount, MaxKeys}) {
        // Armed at zero time before each call, so it fires inside a modal loop if one starts.
        opened.start(0);
        // Each call returns false without opening a picker.
        EXPECT_FALSE(RunFnKeyFunctionPicker(&owner, outside, key)) << outside;
    }
    // The key keeps every filler byte.
    EXPECT_TRUE(sameBytes(key, filledRecord()));
}

// Screenshots of every page and of the macro-only mode, for a look by eye.
using PickerScreens = PickerTest;

TEST_F(PickerScreens, EveryPageAndMacroOnlyMode)
{
    // Folders with a picture and nested macros give the screenshots a filled tree.
    g_AppOptions.MacroDir = 1;
    writeMacro(QStringLiteral("Reload.mck"), 0x000011);
    writeMacro(QStringLiteral("Games/Burst fire.mck"), 0x000012);
    writeMacro(QStringLiteral("Games/Grenade.mck"), 0x000013);
    writeMacro(QStringLiteral("Office/Signature.mck"), 0x000014);
    writePicture(QStringLiteral("Office/Office.png"));
    loadMacroList();

    CKeyFunPickDlg picker(&owner);
    open(picker);
    // SaveScreen returns the image it saved; a null image means nothing was captured.
    EXPECT_FALSE(SaveScreen(picker, QStringLiteral("picker_start.png")).isNull());
    click(picker.CategoryButton(1));
    click(picker.CheckBox(CKeyFunPickDlg::CtrlBox));
    type(&picker, Qt::Key_A);
    EXPECT_TRUE(picker.CategoryButton(1).IsSelected());
    EXPECT_EQ(picker.ComboDisplay().Text(), "Ctrl + A");
    EXPECT_FALSE(SaveScreen(picker, QStringLiteral("picker_combination.png")).isNull());
    click(picker.CategoryButton(2));
    // Expanded so that the Games folder's macros show in the screenshot.
    picker.MacroTree().ToggleExpand(findItem(picker.MacroTree(), QStringLiteral("Games")));
    picker.MacroTree().setCurrentItem(findItem(picker.MacroTree(), QStringLiteral("Grenade")));
    EXPECT_TRUE(picker.CategoryButton(2).IsSelected());
    EXPECT_TRUE(picker.MacroTree().isVisible());
    EXPECT_FALSE(picker.ComboDisplay().isVisible());
    EXPECT_FALSE(SaveScreen(picker, QStringLiteral("picker_macro.png")).isNull());
    click(picker.CategoryButton(3));
    // A choice is made so that the drop-down shows a label in the screenshot.
    SendWinMessage(&picker.MediaDropDown(), Msg::MenuChoice, 0x04000026);
    EXPECT_TRUE(picker.CategoryButton(3).IsSelected());
    EXPECT_FALSE(picker.MediaDropDown().Text().isEmpty());
    EXPECT_FALSE(picker.MacroTree().isVisible());
    EXPECT_FALSE(SaveScreen(picker, QStringLiteral("picker_media.png")).isNull());

    CKeyFunPickDlg macroOnly(&owner);
    // Macro-only mode is set before open, together with the index the gesture page uses.
    macroOnly.SetMacroOnly(true);
    open(macroOnly, PickerMacroOnlyIndex);
    EXPECT_TRUE(macroOnly.CloseRegion().isVisible());
    EXPECT_FALSE(macroOnly.RestoreRegion().isVisible());
    EXPECT_FALSE(SaveScreen(macroOnly, QStringLiteral("picker_macro_only.png")).isNull());
}
