// The macro editor against the shipped program folder and the generated skin set, with a macro
// folder built by each test and every question answered by a script: opening, the loop box,
// keys that must not close it, library commands, event commands, recording with native scan
// codes and auto-repeat, the menus, the selection always matching the event list, hostile
// folders and names, and screenshots.
#include "KBColorTestSupport.h"

#include "WinMessage.h"
#include "app/DataInit.h"
#include "base/Folders.h"
#include "base/Log.h"
#include "base/Messages.h"
#include "base/TextTable.h"
#include "config/KeyNames.h"
#include "controls/MenuLibrary.h"
#include "macro/MacroFile.h"
#include "macro/MacroFolder.h"
#include "macro/MacroList.h"
#include "macro/MacroRecord.h"
#include "platform/WindowRegistry.h"
#include "support/FolderState.h"
#include "support/FileSizeLimit.h"
#include "support/Screens.h"
#include "support/WaitFor.h"
#include "ui/macros/CMacroDlg.h"
#include "ui/macros/DelayPrompt.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidgetItemIterator>
#include <QTimer>
#include <QToolTip>
#include <cstring>
#include <deque>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Evdev scan codes as X11 reports them (shifted by 8).
constexpr quint32 ScanA = 30 + 8;
constexpr quint32 ScanLeftCtrl = 29 + 8;
constexpr quint32 ScanRightCtrl = 97 + 8;
constexpr quint32 ScanRightShift = 54 + 8;
constexpr quint32 ScanRightAlt = 100 + 8;
constexpr quint32 ScanKeypadEnter = 96 + 8;

// Answers the editor's questions from queues and writes down what it was told.
struct ScriptedPrompts {
    std::deque<std::optional<QString>> names;
    std::deque<bool> confirms;
    std::deque<std::optional<int>> numbers;
    std::vector<std::optional<int>> delaysShown;  // the delay each delay question started with
    std::deque<std::optional<CapturedKey>> keys;
    std::deque<std::optional<QString>> files;
    std::deque<std::optional<QString>> folders;
    QStringList messages;
    QStringList asked;

    template <typename T>
    static std::optional<T> next(std::deque<std::optional<T>> &queue)
    {
        if (queue.empty())
            return std::nullopt;
        std::optional<T> answer = queue.front();
        queue.pop_front();
        return answer;
    }

    MacroEditorPrompts make()
    {
        MacroEditorPrompts prompts;
        prompts.library.askName = [this](const QString &prompt) {
            asked << prompt;
            return next(names);
        };
        prompts.library.confirm = [this](const QString &question) {
            asked << question;
            if (confirms.empty())
                return false;
            const bool answer = confirms.front();
            confirms.pop_front();
            return answer;
        };
        prompts.library.message = [this](const QString &text) { messages << text; };
        prompts.library.chooseExportFile = [this](const QString &proposed) {
            asked << proposed;
            return next(files);
        };
        prompts.library.chooseImportFile = [this] { return next(files); };
        prompts.library.chooseFolder = [this] { return next(folders); };
        prompts.askDelay = [this](const DelayQuestion &question) {
            asked << question.prompt;
            delaysShown.push_back(question.current);
            return next(numbers);
        };
        prompts.captureKey = [this](const QString &prompt) {
            asked << prompt;
            return next(keys);
        };
        return prompts;
    }
};

class MacroEditor : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(LoadProgramFiles(QStringLiteral(VARKEL_PROGRAM_DIR "/")));
        SetDataFolder(dir.path() + QLatin1Char('/'));
        SetupLog(2, dir.path() + QStringLiteral("/Log.txt"));
        g_AppOptions.MacroDir = 1;
        g_AppOptions.MacroHasMsKey = 0x7F;
        mac = MacroFolderPath();
        outside = dir.path() + QStringLiteral("/outside");
        ASSERT_TRUE(QDir().mkpath(mac));
        ASSERT_TRUE(QDir().mkpath(outside));
        MacroList::instance().clear();
        SharedLastKeyMessage() = {};
        owner.setGeometry(100, 100, 900, 700);
    }
    void TearDown() override
    {
        editor.reset();
        QCoreApplication::sendPostedEvents();
        MacroList::instance().clear();
        SetupLog(0, QString());
        SetProgramFolder(previousFolder);
    }

    QString at(const QString &relative) const { return mac + QLatin1Char('/') + relative; }

    // A macro file below the macro folder, named after the file; the start-up list gets it too.
    StMacro writeMacro(const QString &relative, uint32_t id, const std::function<void(StMacro &)> &change = {})
    {
        EXPECT_TRUE(QDir().mkpath(QFileInfo(at(relative)).path()));
        StMacro m = NewMacroRecord(QFileInfo(relative).completeBaseName());
        m.MacroId = id;
        if (change)
            change(m);
        m.MacroFlags = MacroFlagsDirty;
        EXPECT_EQ(WriteMacroFile(at(relative), m), MacroFileWrite::Written) << qPrintable(relative);
        m.MacroFlags = 0;
        EXPECT_TRUE(MacroList::instance().add(m));
        return m;
    }
    StMacro readMacro(const QString &relative) const
    {
        StMacro m{};
        EXPECT_EQ(ReadMacroFile(at(relative), m), MacroFileRead::Ok) << qPrintable(relative);
        return m;
    }

    CMacroDlg &open()
    {
        editor = std::make_unique<CMacroDlg>(&owner);
        editor->SetPrompts(script.make());
        editor->SetTickSource([this] { return ticks; });
        editor->SetInUseCheck([this](uint32_t id) {
            checked.push_back(id);
            return !inUse.count(id);
        });
        EXPECT_TRUE(editor->Initialise());
        editor->show();
        return *editor;
    }

    QTreeWidgetItem *treeItem(const QString &text) const
    {
        const auto found = editor->MacroTreeCtrl().findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
        return found.isEmpty() ? nullptr : found.first();
    }
    // A left or right click on an item of a list (or on empty space with none), its posted
    // message delivered.
    static void clickOn(CTreeCtrlEx &list, QTreeWidgetItem *item, Qt::MouseButton button = Qt::LeftButton)
    {
        const QPoint point = item ? list.visualItemRect(item).center()
                                  : QPoint(5, list.viewport()->height() - 3);
        QTest::mouseClick(list.viewport(), button, Qt::NoModifier, point);
        QCoreApplication::sendPostedEvents();
    }
    void select(const QString &text)
    {
        QTreeWidgetItem *item = treeItem(text);
        ASSERT_TRUE(item) << qPrintable(text);
        clickOn(editor->MacroTreeCtrl(), item);
    }
    void menu(uint32_t id, uint32_t flags = 0)
    {
        SendWinMessage(editor.get(), Msg::MenuChoice, id, intptr_t(flags));
    }
    static void click(CPngBtn &button)
    {
        QTest::mouseClick(&button, Qt::LeftButton);
        QCoreApplication::sendPostedEvents();
    }
    static void key(QWidget *to, QEvent::Type type, int qtKey, quint32 scan, bool repeat = false)
    {
        QKeyEvent event(type, qtKey, Qt::NoModifier, scan, 0, 0, QString(), repeat);
        QApplication::sendEvent(to, &event);
    }
    QStringList events() const
    {
        QStringList lines;
        for (const EventItem &item : editor->Events().Items())
            lines << QStringLiteral("%1:%2").arg(item.type).arg(item.value, 0, 16);
        return lines;
    }
    // The event list control as its item texts.
    QStringList shownEvents() const
    {
        QStringList texts;
        CTreeCtrlEx &list = editor->EventListCtrl();
        for (int n = 0; n < list.topLevelItemCount(); ++n)
            texts << list.topLevelItem(n)->text(0);
        return texts;
    }
    QStringList outsideState() const { return FolderState(outside); }

    QTemporaryDir dir;
    QString previousFolder = ProgramFolder();
    KeyTablesGuard tables;
    RecordingPrompt prompt;
    QWidget owner;
    QString mac, outside;
    ScriptedPrompts script;
    std::set<uint32_t> inUse;
    std::vector<uint32_t> checked;
    uint32_t ticks = 1000;
    std::unique_ptr<CMacroDlg> editor;
};

TEST_F(MacroEditor, OpensEmptyWithTheCheckBoxOnNoLoopChoiceAndTheEmptyLoopBoxWithItsHint)
{
    CMacroDlg &dlg = open();
    EXPECT_EQ(dlg.MacroTreeCtrl().topLevelItemCount(), 0);
    EXPECT_EQ(dlg.EventListCtrl().topLevelItemCount(), 0);
    EXPECT_TRUE(dlg.AutoDelayBox().IsLatched());
    EXPECT_FALSE(dlg.RadioA().IsLatched());
    EXPECT_FALSE(dlg.RadioB().IsLatched());
    EXPECT_FALSE(dlg.LoopEdit()->isHidden());
    EXPECT_TRUE(dlg.LoopEdit()->text().isEmpty());
    EXPECT_EQ(WindowRegistry::find(QStringLiteral("MacroTopWindow")), WindowRegistry::find(QStringLiteral("MacroTopWindow")));
    EXPECT_TRUE(WindowRegistry::isWindow(WindowRegistry::find(QStringLiteral("MacroTopWindow"))));

    // The option column sits at Macro_Opt_X; the loop box right below and right of radio A.
    const int x = Options().Macro_Opt_X;
    EXPECT_EQ(dlg.RecordButton().pos(), QPoint(x, 74));
    EXPECT_EQ(dlg.AutoDelayBox().pos(), QPoint(x, 129));
    EXPECT_EQ(dlg.RadioB().pos(), QPoint(x, 156));
    EXPECT_EQ(dlg.RadioA().pos(), QPoint(x, 184));
    EXPECT_EQ(dlg.InsertButton().pos(), QPoint(x, 269));
    EXPECT_EQ(dlg.NewMacroButton().pos(), QPoint(x, 294));
    const QRect radio = dlg.RadioA().geometry();
    EXPECT_EQ(dlg.LoopEdit()->geometry(),
              QRect(radio.right() + 1 + 8, radio.bottom() + 1 + 9, 80, 22));
    EXPECT_EQ(dlg.MacroTreeCtrl().ControlId(), CMacroDlg::MacroTreeId);
    EXPECT_EQ(dlg.EventListCtrl().ControlId(), CMacroDlg::EventListId);

    QStringList texts;
    for (const auto &text : dlg.PaintedTexts())
        texts << text.text;
    EXPECT_TRUE(texts.contains(QStringLiteral("1 ~ 65535")));
    EXPECT_TRUE(texts.contains(Text(Tc::macro_auto)));
}

TEST_F(MacroEditor, EnterEscapeSpaceAndF1LeaveItOpenTheCloseButtonAndACloseRequestEndIt)
{
    CMacroDlg &dlg = open();
    for (Qt::Key each : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape, Qt::Key_Space, Qt::Key_F1})
        QTest::keyClick(&dlg, each);
    QCoreApplication::sendPostedEvents();
    EXPECT_TRUE(dlg.isVisible());
    click(dlg.CloseButton());
    EXPECT_FALSE(dlg.isVisible());

    CMacroDlg &again = open();
    ASSERT_TRUE(WindowRegistry::post(WindowRegistry::find(QStringLiteral("MacroTopWindow")), Msg::Close));
    QCoreApplication::sendPostedEvents();
    EXPECT_FALSE(again.isVisible());
}

TEST_F(MacroEditor, TheLoopBoxKeepsItsNumberInRangeAndSavesWhatIsTyped)
{
    writeMacro(QStringLiteral("Loop.mck"), 0x10);
    CMacroDlg &dlg = open();
    select(QStringLiteral("Loop"));
    QLineEdit *edit = dlg.LoopEdit();
    ASSERT_EQ(edit->text(), QStringLiteral("1"));  // LoopMode 0, LoopCount 1
    QApplication::setActiveWindow(&dlg);
    edit->setFocus();
    ASSERT_TRUE(edit->hasFocus());

    struct Case {
        const char *typed;
        const char *shown;
    };
    for (const Case &c : {Case{"70000", "65535"}, Case{"0", "1"}, Case{"99999999999999999999", "65535"},
                          Case{"", ""}, Case{"12", "12"}}) {
        edit->setText(QString::fromLatin1(c.typed));
        EXPECT_EQ(edit->text(), QString::fromLatin1(c.shown)) << c.typed;
    }
    EXPECT_EQ(+readMacro(QStringLiteral("Loop.mck")).LoopCount, 12);

    // Radio B hides the box and its hint and stores mode 2, keeping the count; radio A shows
    // the count again.
    click(dlg.RadioB());
    EXPECT_TRUE(edit->isHidden());
    for (const auto &text : dlg.PaintedTexts())
        EXPECT_NE(text.text, QStringLiteral("1 ~ 65535"));
    EXPECT_EQ(+readMacro(QStringLiteral("Loop.mck")).LoopMode, 2);
    EXPECT_EQ(+readMacro(QStringLiteral("Loop.mck")).LoopCount, 12);
    click(dlg.RadioA());
    EXPECT_FALSE(edit->isHidden());
    EXPECT_EQ(edit->text(), QStringLiteral("12"));
    const StMacro stored = readMacro(QStringLiteral("Loop.mck"));
    EXPECT_EQ(+stored.LoopMode, 0);
    EXPECT_EQ(+stored.LoopCount, 12);

    click(dlg.AutoDelayBox());
    EXPECT_EQ(+readMacro(QStringLiteral("Loop.mck")).AutoDelay, 0);
}

// A macro's repeat count survives every switch of the loop mode, also when the file comes in
// another mode with a count of its own.
TEST_F(MacroEditor, ALoopCountIsKeptAcrossModeSwitches)
{
    struct Case {
        const char *name;
        uint8_t mode;     // as stored
        uint16_t count;   // as stored
        const char *clicks;  // A and B, in order
        const char *shown;   // the box's text at the end
        uint16_t stored;
    };
    for (const Case &c : {Case{"count, B, A", 0, 12, "BA", "12", 12}, Case{"toggle file, A", 2, 7, "A", "7", 7},
                          Case{"third mode file, A, B, A", 1, 300, "ABA", "300", 300},
                          Case{"A twice", 0, 65535, "AA", "65535", 65535}}) {
        writeMacro(QStringLiteral("Kept.mck"), 0x15, [&](StMacro &m) {
            m.LoopMode = c.mode;
            m.LoopCount = c.count;
        });
        CMacroDlg &dlg = open();
        select(QStringLiteral("Kept"));
        for (const char *click = c.clicks; *click; ++click)
            MacroEditor::click(*click == 'A' ? dlg.RadioA() : dlg.RadioB());
        EXPECT_EQ(dlg.LoopEdit()->text(), QString::fromLatin1(c.shown)) << c.name;
        EXPECT_EQ(+readMacro(QStringLiteral("Kept.mck")).LoopCount, c.stored) << c.name;
        editor.reset();
        MacroList::instance().clear();
    }
}

// With no macro open (a folder or empty space clicked) the options show no macro's settings:
// no loop choice, an empty count box, the check box as a new editor has it.
TEST_F(MacroEditor, NoStaleOptionsWithNothingOpen)
{
    writeMacro(QStringLiteral("Group/Inner.mck"), 0x16);
    writeMacro(QStringLiteral("Toggle.mck"), 0x17, [](StMacro &m) {
        m.LoopMode = 2;
        m.AutoDelay = 0;
    });
    writeMacro(QStringLiteral("Count.mck"), 0x18, [](StMacro &m) { m.LoopCount = 40; });
    CMacroDlg &dlg = open();
    struct Case {
        const char *name;
        const char *macro;
        std::function<void()> leave;
    };
    const std::vector<Case> cases = {
        {"toggle, then empty space", "Toggle", [&] { clickOn(dlg.MacroTreeCtrl(), nullptr); }},
        {"count, then a folder", "Count", [&] { select(QStringLiteral("Group")); }},
        {"toggle, then a right click on empty space", "Toggle",
         [&] { SendWinMessage(&dlg, Msg::TreeRightUp, CMacroDlg::MacroTreeId, 0); }},
    };
    for (const Case &c : cases) {
        select(QString::fromLatin1(c.macro));
        ASSERT_TRUE(dlg.CurrentMacro()) << c.name;
        c.leave();
        EXPECT_EQ(dlg.CurrentMacro(), nullptr) << c.name;
        EXPECT_EQ(dlg.LoopChoice(), -1) << c.name;
        EXPECT_FALSE(dlg.RadioA().IsLatched()) << c.name;
        EXPECT_FALSE(dlg.RadioB().IsLatched()) << c.name;
        EXPECT_TRUE(dlg.AutoDelayBox().IsLatched()) << c.name;
        EXPECT_TRUE(dlg.LoopEdit()->text().isEmpty()) << c.name;
        EXPECT_FALSE(dlg.LoopEdit()->isHidden()) << c.name;
    }
    // Nothing of that reached the files.
    EXPECT_EQ(+readMacro(QStringLiteral("Toggle.mck")).LoopMode, 2);
    EXPECT_EQ(+readMacro(QStringLiteral("Toggle.mck")).AutoDelay, 0);
    EXPECT_EQ(+readMacro(QStringLiteral("Count.mck")).LoopCount, 40);
}

TEST_F(MacroEditor, OpeningAMacroShowsItsOptionsAndEvents)
{
    writeMacro(QStringLiteral("Toggle.mck"), 0x21, [](StMacro &m) {
        m.LoopMode = 2;
        m.AutoDelay = 0;
        m.Events[0] = {0x41, 1, 300};
        m.Events[1] = {0x41, 0, 50};  // a delay after the last event is not shown
    });
    writeMacro(QStringLiteral("Third.mck"), 0x22, [](StMacro &m) { m.LoopMode = 1; });
    CMacroDlg &dlg = open();
    select(QStringLiteral("Toggle"));
    EXPECT_TRUE(dlg.RadioB().IsLatched());
    EXPECT_TRUE(dlg.LoopEdit()->isHidden());
    EXPECT_FALSE(dlg.AutoDelayBox().IsLatched());
    EXPECT_EQ(shownEvents(), QStringList({KeyName(0x41), QStringLiteral("300 ms"), KeyName(0x41)}));

    select(QStringLiteral("Third"));
    EXPECT_FALSE(dlg.RadioA().IsLatched());
    EXPECT_FALSE(dlg.RadioB().IsLatched());
    EXPECT_EQ(dlg.LoopChoice(), 1);
    EXPECT_TRUE(shownEvents().isEmpty());
}

TEST_F(MacroEditor, NewMacroAndFolderCommandsBuildTheTreeAndTheFiles)
{
    CMacroDlg &dlg = open();
    script.names = {QStringLiteral("Folder")};
    menu(CMacroDlg::NewFolderId);
    ASSERT_TRUE(treeItem(QStringLiteral("Folder")));
    EXPECT_FALSE(QFileInfo::exists(at(QStringLiteral("Folder"))));  // a folder exists on disk once it holds a macro

    script.names = {QStringLiteral("Inner macro")};
    menu(CMacroDlg::NewMacroId);  // the selected folder is the target
    EXPECT_TRUE(QFileInfo(at(QStringLiteral("Folder/Inner macro.mck"))).isFile());
    EXPECT_TRUE(dlg.MacroTreeCtrl().FindRecord(treeItem(QStringLiteral("Folder")))->expanded);
    EXPECT_EQ(dlg.MacroTreeCtrl().SelectedItem(), treeItem(QStringLiteral("Inner macro")));
    ASSERT_TRUE(dlg.CurrentMacro());
    EXPECT_EQ(MacroNameText(*dlg.CurrentMacro()), QStringLiteral("Inner macro"));

    // The new-macro button puts a macro to the top level while a macro is selected.
    script.names = {QStringLiteral("Top")};
    click(dlg.NewMacroButton());
    EXPECT_TRUE(QFileInfo(at(QStringLiteral("Top.mck"))).isFile());
    EXPECT_EQ(dlg.MacroTreeCtrl().indexOfTopLevelItem(treeItem(QStringLiteral("Top"))), 1);

    // Clashes and bad names change nothing.
    script.names = {QStringLiteral("TOP"), QStringLiteral("a-b"), QStringLiteral("")};
    clickOn(dlg.MacroTreeCtrl(), nullptr);
    menu(CMacroDlg::NewMacroId);
    menu(CMacroDlg::NewMacroId);
    menu(CMacroDlg::NewMacroId);
    EXPECT_EQ(script.messages, QStringList({Text(Tc::macro_msg8), Text(Tc::msg37), Text(Tc::msg37)}));
    EXPECT_EQ(MacroList::instance().count(), 2u);
}

TEST_F(MacroEditor, HostileNamesAreRefusedByEveryCommandThatNamesSomething)
{
    writeMacro(QStringLiteral("Victim.mck"), 0x31);
    const QStringList before = outsideState();
    const QStringList hostile = {QStringLiteral(".."), QStringLiteral("../outside/x"), QStringLiteral("a/b"),
                                 QStringLiteral("x\\y"), QStringLiteral("tab\there"), QStringLiteral("evil\u202Etxt"),
                                 QStringLiteral("."), QStringLiteral("")};
    CMacroDlg &dlg = open();
    struct Entry {
        const char *what;
        std::function<void()> run;
    };
    const std::vector<Entry> entries = {
        {"new macro", [&] { clickOn(dlg.MacroTreeCtrl(), nullptr); menu(CMacroDlg::NewMacroId); }},
        {"new folder", [&] { clickOn(dlg.MacroTreeCtrl(), nullptr); menu(CMacroDlg::NewFolderId); }},
        {"rename", [&] { select(QStringLiteral("Victim")); menu(CMacroDlg::RenameId); }},
    };
    for (const Entry &entry : entries) {
        for (const QString &name : hostile) {
            script.messages.clear();
            script.names = {name};
            entry.run();
            if (name.isEmpty() && QByteArray(entry.what) == "new folder")
                EXPECT_TRUE(script.messages.isEmpty());  // an empty folder name is a cancel
            else
                EXPECT_EQ(script.messages, QStringList(Text(Tc::msg37))) << entry.what << " " << qPrintable(name);
        }
    }
    // A folder name too long for a file name is refused (a macro's name is cut to what its record
    // holds instead).
    script.messages.clear();
    script.names = {QString(300, QLatin1Char('n'))};
    clickOn(dlg.MacroTreeCtrl(), nullptr);
    menu(CMacroDlg::NewFolderId);
    EXPECT_EQ(script.messages, QStringList(Text(Tc::msg37)));
    // An imported file's title reaches the disk too: a control character is refused.
    const QString badTitle = outside + QStringLiteral("/bad\x01title.mck");
    {
        StMacro m = NewMacroRecord(QStringLiteral("x"));
        m.MacroFlags = MacroFlagsDirty;
        ASSERT_EQ(WriteMacroFile(badTitle, m), MacroFileWrite::Written);
    }
    const QStringList withFile = outsideState();
    script.messages.clear();
    script.files = {badTitle};
    clickOn(dlg.MacroTreeCtrl(), nullptr);
    menu(CMacroDlg::ImportId);
    EXPECT_EQ(script.messages, QStringList(Text(Tc::msg37)));

    EXPECT_EQ(dlg.MacroTreeCtrl().topLevelItemCount(), 1);
    EXPECT_EQ(QDir(mac).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList(QStringLiteral("Victim.mck")));
    EXPECT_EQ(outsideState(), withFile);
    EXPECT_NE(before, withFile);
}

TEST_F(MacroEditor, DeleteAsksTheInUseCheckAndLeavesNothingSelected)
{
    writeMacro(QStringLiteral("Used.mck"), 0x41);
    writeMacro(QStringLiteral("Group/Free.mck"), 0x42);
    writeMacro(QStringLiteral("Group/Also.mck"), 0x43);
    inUse = {0x41};
    CMacroDlg &dlg = open();

    select(QStringLiteral("Used"));
    script.confirms = {true};
    menu(CMacroDlg::DeleteId);
    EXPECT_TRUE(QFileInfo::exists(at(QStringLiteral("Used.mck"))));
    EXPECT_TRUE(treeItem(QStringLiteral("Used")));

    select(QStringLiteral("Group"));
    script.confirms = {true};
    checked.clear();
    SendWinMessage(&dlg, Msg::TreeDeleteKey, CMacroDlg::MacroTreeId, 0);
    EXPECT_EQ(checked.size(), 2u);  // macros only, never the folder's 0
    EXPECT_FALSE(QFileInfo::exists(at(QStringLiteral("Group"))));
    EXPECT_FALSE(treeItem(QStringLiteral("Free")));
    EXPECT_EQ(dlg.MacroTreeCtrl().SelectedItem(), nullptr);
    EXPECT_EQ(dlg.CurrentMacro(), nullptr);
    EXPECT_EQ(dlg.EventListCtrl().topLevelItemCount(), 0);
    EXPECT_EQ(MacroList::instance().count(), 1u);
}

TEST_F(MacroEditor, RenameExportAndImportThroughTheMenus)
{
    writeMacro(QStringLiteral("Old.mck"), 0x51, [](StMacro &m) { m.Events[0] = {0x42, 1, 0}; });
    CMacroDlg &dlg = open();
    select(QStringLiteral("Old"));
    script.names = {QStringLiteral("New")};
    menu(CMacroDlg::RenameId);
    EXPECT_FALSE(QFileInfo::exists(at(QStringLiteral("Old.mck"))));
    EXPECT_EQ(MacroNameText(readMacro(QStringLiteral("New.mck"))), QStringLiteral("New"));
    ASSERT_TRUE(treeItem(QStringLiteral("New")));

    const QString exported = outside + QStringLiteral("/copy.mck");
    script.files = {exported};
    menu(CMacroDlg::ExportId);
    EXPECT_EQ(script.asked.last(), QStringLiteral("New.mck"));
    QFile stored(at(QStringLiteral("New.mck"))), copy(exported);
    ASSERT_TRUE(stored.open(QIODevice::ReadOnly) && copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(stored.readAll(), copy.readAll());

    // The exported file comes back under its title, with a new id and the same events, opened.
    script.names = {QStringLiteral("Sub")};
    clickOn(dlg.MacroTreeCtrl(), nullptr);
    menu(CMacroDlg::NewFolderId);
    script.files = {exported};
    menu(CMacroDlg::ImportId);
    const StMacro imported = readMacro(QStringLiteral("Sub/copy.mck"));
    EXPECT_NE(+imported.MacroId, 0x51u);
    EXPECT_EQ(+imported.Events[0].KeyCode, 0x42);
    EXPECT_EQ(dlg.MacroTreeCtrl().SelectedItem(), treeItem(QStringLiteral("copy")));
    EXPECT_EQ(shownEvents(), QStringList(KeyName(0x42)));
    script.files = {exported};
    menu(CMacroDlg::ImportId);  // selected is a macro now: nothing happens
    select(QStringLiteral("Sub"));
    script.files = {exported};
    menu(CMacroDlg::ImportId);
    EXPECT_EQ(script.messages.last(), Text(Tc::macro_msg8));
}

TEST_F(MacroEditor, EventCommandsInsertEditAndDeleteAtTheSelection)
{
    writeMacro(QStringLiteral("Events.mck"), 0x61, [](StMacro &m) {
        m.AutoDelay = 1;
        m.Events[0] = {0x41, 1, 0};
        m.Events[1] = {0x41, 0, 0};
        m.Events[2] = {0x42, 1, 0};
    });
    CMacroDlg &dlg = open();
    select(QStringLiteral("Events"));
    CTreeCtrlEx &list = dlg.EventListCtrl();

    // A key press inserted while the third item is selected takes the third place.
    clickOn(list, list.topLevelItem(2));
    script.keys = {CapturedKey{0, 0x43}};
    menu(CMacroDlg::InsertPress << 16 | CMacroDlg::InsertMark);
    EXPECT_EQ(events(), QStringList({"1:41", "0:41", "1:43", "1:42"}));
    EXPECT_EQ(script.asked.last(), Text(Tc::msg7));
    EXPECT_EQ(+readMacro(QStringLiteral("Events.mck")).Events[2].KeyCode, 0x43);

    // A delay of 70000 is inserted as typed; edited, it is clamped to 65280.
    list.clearSelection();
    script.numbers = {70000};
    menu(CMacroDlg::InsertDelay << 16 | CMacroDlg::InsertMark, CMacroDlg::InsertMenu);
    EXPECT_EQ(events().last(), QStringLiteral("2:11170"));
    const int delay = events().size() - 1;
    clickOn(list, list.topLevelItem(delay));
    script.numbers = {70000};
    SendWinMessage(&dlg, Msg::TreeDoubleClick, CMacroDlg::EventListId, intptr_t(list.topLevelItem(delay)));
    EXPECT_EQ(events().last(), QStringLiteral("2:ff00"));
    EXPECT_EQ(shownEvents().last(), QStringLiteral("65280 ms"));

    // A left click with automatic delay and no selection appends press, 50 ms, release.
    list.clearSelection();
    menu(0xF00080);
    EXPECT_EQ(events().mid(events().size() - 3), QStringList({"1:f0", "2:32", "0:f0"}));
    EXPECT_EQ(shownEvents().last(), Text(Tc::click));

    // Editing a key to a modifier-only capture takes the left-hand code; Delete removes.
    clickOn(list, list.topLevelItem(0));
    script.keys = {CapturedKey{0x02, 0}};
    menu(CMacroDlg::EditEventId);
    EXPECT_EQ(events().first(), QStringLiteral("1:a0"));
    clickOn(list, list.topLevelItem(0));
    SendWinMessage(&dlg, Msg::TreeDeleteKey, CMacroDlg::EventListId, 0);
    // Saved normalised: the release that now leads the list went with it.
    EXPECT_EQ(events().first(), QStringLiteral("1:43"));
    EXPECT_EQ(+readMacro(QStringLiteral("Events.mck")).Events[0].KeyCode, 0x43);
    EXPECT_EQ(list.SelectedItem(), nullptr);

    // Without a selected event, Edit says so; with no macro, Insert says so.
    menu(CMacroDlg::EditEventId);
    EXPECT_EQ(script.messages.last(), Text(Tc::macro_msg1));
    clickOn(dlg.MacroTreeCtrl(), nullptr);
    click(dlg.InsertButton());
    EXPECT_EQ(script.messages.last(), Text(Tc::macro_msg1));
}

// Editing an item asks with what it holds now: a delay starts from its value, a key prompt names
// the key. No answer (Cancel, or OK on an empty field) leaves the item as it was.
TEST_F(MacroEditor, EditingAnItemStartsFromItsValueAndNoAnswerChangesNothing)
{
    writeMacro(QStringLiteral("Edit.mck"), 0x62, [](StMacro &m) {
        m.Events[0] = {0x41, 1, 65280};
        m.Events[1] = {0x41, 0, 0};
    });
    CMacroDlg &dlg = open();
    select(QStringLiteral("Edit"));
    CTreeCtrlEx &list = dlg.EventListCtrl();
    struct Case {
        const char *name;
        std::optional<int> answer;
        const char *after;
    };
    for (const Case &c : {Case{"no answer", std::nullopt, "2:ff00"}, Case{"a new delay", 250, "2:fa"},
                          Case{"back to the longest", 65280, "2:ff00"}}) {
        const QString before = events()[1];
        clickOn(list, list.topLevelItem(1));
        script.numbers = {c.answer};
        menu(CMacroDlg::EditEventId);
        EXPECT_EQ(script.delaysShown.back(), std::optional<int>(before.mid(2).toInt(nullptr, 16))) << c.name;
        EXPECT_EQ(script.asked.last(), Text(Tc::macro_msg12)) << c.name;
        EXPECT_EQ(events()[1], QString::fromLatin1(c.after)) << c.name;
        EXPECT_EQ(+readMacro(QStringLiteral("Edit.mck")).Events[0].DelayAfter, events()[1].mid(2).toUInt(nullptr, 16))
            << c.name;
    }
    // An inserted delay starts empty.
    list.clearSelection();
    script.numbers = {std::nullopt};
    menu(CMacroDlg::InsertDelay << 16 | CMacroDlg::InsertMark);
    EXPECT_EQ(script.delaysShown.back(), std::nullopt);

    clickOn(list, list.topLevelItem(0));
    script.keys = {std::nullopt};
    menu(CMacroDlg::EditEventId);
    EXPECT_EQ(script.asked.last(), Text(Tc::msg7) + QLatin1Char('\n') + Text(Tx::key_now).arg(KeyName(0x41)));
    EXPECT_EQ(events()[0], QStringLiteral("1:41"));
}

// Delays that meet when an item between them goes are joined on saving; past 65280 ms the
// joined delay is cut to 65280 ms and the editor says so.
TEST_F(MacroEditor, JoinedDelaysAreCutTo65280AndTheUserIsTold)
{
    writeMacro(QStringLiteral("Join.mck"), 0x63, [](StMacro &m) {
        m.Events[0] = {0x41, 1, 65280};
        m.Events[1] = {0x42, 1, 16};
        m.Events[2] = {0x42, 0, 0};
    });
    CMacroDlg &dlg = open();
    select(QStringLiteral("Join"));
    ASSERT_EQ(shownEvents().size(), 5);
    clickOn(dlg.EventListCtrl(), dlg.EventListCtrl().topLevelItem(2));  // B's press
    SendWinMessage(&dlg, Msg::TreeDeleteKey, CMacroDlg::EventListId, 0);
    EXPECT_EQ(shownEvents(), QStringList({KeyName(0x41), QStringLiteral("65280 ms"), KeyName(0x42)}));
    EXPECT_EQ(script.messages, QStringList(Text(Tx::delays_cut).arg(1).arg(65280)));
    EXPECT_EQ(+readMacro(QStringLiteral("Join.mck")).Events[0].DelayAfter, 65280);
}

TEST_F(MacroEditor, AFullListRefusesInserts)
{
    writeMacro(QStringLiteral("Full.mck"), 0x71, [](StMacro &m) {
        for (int n = 0; n < 126; ++n)
            m.Events[n] = {uint8_t(n % 2 ? 0x41 : 0x42), 1, 0};
    });
    CMacroDlg &dlg = open();
    select(QStringLiteral("Full"));
    ASSERT_EQ(dlg.Events().DeviceSize(), 256);
    script.numbers = {5};
    menu(CMacroDlg::InsertDelay << 16 | CMacroDlg::InsertMark);
    EXPECT_EQ(script.messages, QStringList(Text(Tc::macro_msg23)));
    EXPECT_EQ(dlg.Events().Count(), 126);
}

TEST_F(MacroEditor, RecordingTakesKeysFromEveryChildAndDropsAutoRepeat)
{
    writeMacro(QStringLiteral("Rec.mck"), 0x81);
    CMacroDlg &dlg = open();
    select(QStringLiteral("Rec"));
    click(dlg.AutoDelayBox());  // automatic delay off
    click(dlg.RecordButton());
    ASSERT_TRUE(dlg.IsRecording());
    EXPECT_TRUE(dlg.RecordButton().IsLatched());
    EXPECT_EQ(dlg.RecordButton().Text(), Text(Tc::macro_stop));
    EXPECT_TRUE(dlg.LoopEdit()->isHidden());

    // Sent to the focused macro tree, which would otherwise swallow them.
    QWidget *tree = &dlg.MacroTreeCtrl();
    key(tree, QEvent::KeyPress, Qt::Key_Control, ScanRightCtrl);
    key(tree, QEvent::KeyPress, Qt::Key_A, ScanA);
    key(tree, QEvent::KeyRelease, Qt::Key_A, ScanA, true);  // auto-repeat pair
    key(tree, QEvent::KeyPress, Qt::Key_A, ScanA, true);
    key(tree, QEvent::KeyRelease, Qt::Key_A, ScanA);
    key(&dlg, QEvent::KeyRelease, Qt::Key_Control, ScanRightCtrl);
    key(&dlg, QEvent::KeyPress, Qt::Key_Escape, 9);  // recorded, not closing
    key(&dlg, QEvent::KeyRelease, Qt::Key_Escape, 9);
    key(&dlg, QEvent::KeyPress, Qt::Key_Enter, ScanKeypadEnter);
    key(&dlg, QEvent::KeyRelease, Qt::Key_Enter, ScanKeypadEnter);
    EXPECT_EQ(events(), QStringList({"1:a3", "1:41", "0:41", "0:a3", "1:1b", "0:1b", "1:d", "0:d"}));
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_EQ(dlg.EventListCtrl().topLevelItemCount(), 8);

    // Other controls answer that a recording runs; a posted key message records too.
    for (CPngBtn *button : {&dlg.CloseButton(), &dlg.NewMacroButton(), &dlg.InsertButton()})
        click(*button);
    SendWinMessage(&dlg, Msg::TreeRightUp, CMacroDlg::MacroTreeId, 0);
    EXPECT_EQ(script.messages, QStringList(4, Text(Tc::macro_msg17)));
    EXPECT_TRUE(dlg.isVisible());

    click(dlg.RecordButton());
    EXPECT_FALSE(dlg.IsRecording());
    EXPECT_FALSE(dlg.LoopEdit()->isHidden());
    const StMacro stored = readMacro(QStringLiteral("Rec.mck"));
    const uint8_t codes[] = {0xA3, 0x41, 0x41, 0xA3, 0x1B, 0x1B, 0x0D, 0x0D};
    for (size_t n = 0; n < std::size(codes); ++n) {
        EXPECT_EQ(+stored.Events[n].KeyCode, codes[n]) << n;
        EXPECT_EQ(+stored.Events[n].DelayAfter, 0) << n;
    }
    EXPECT_EQ(+stored.Events[8].KeyCode, 0);
    // Idle, a key message is not recorded.
    EXPECT_EQ(SendWinMessage(&dlg, Msg::KeyCapture, 0x41, 0), 0);
}

TEST_F(MacroEditor, RecordingWithAutomaticDelayAndSidedModifiers)
{
    writeMacro(QStringLiteral("Timed.mck"), 0x91);
    CMacroDlg &dlg = open();
    select(QStringLiteral("Timed"));
    click(dlg.RecordButton());
    key(&dlg, QEvent::KeyPress, Qt::Key_A, ScanA);
    ticks += 300;
    key(&dlg, QEvent::KeyRelease, Qt::Key_A, ScanA);
    ticks += 100000;
    key(&dlg, QEvent::KeyPress, Qt::Key_Shift, ScanRightShift);
    key(&dlg, QEvent::KeyPress, Qt::Key_Alt, ScanRightAlt);
    key(&dlg, QEvent::KeyPress, Qt::Key_Control, ScanLeftCtrl);
    EXPECT_EQ(events(), QStringList({"1:41", "2:12c", "0:41", "2:ff00", "1:a1", "1:a5", "1:11"}));
    click(dlg.RecordButton());
    const StMacro stored = readMacro(QStringLiteral("Timed.mck"));
    EXPECT_EQ(+stored.Events[0].DelayAfter, 300);
    EXPECT_EQ(+stored.Events[1].DelayAfter, 65280);
}

// Keys still down when the recording ends — by the record button, by closing, or because the
// editor lost the keyboard — are released in the saved macro, the last pressed first; a real
// release arriving after the editor lost the keyboard is not recorded a second time.
TEST_F(MacroEditor, KeysStillDownAreReleasedWhenTheRecordingEndsOrTheKeyboardGoes)
{
    enum class End { RecordButton, Close, KeyboardLost };
    struct Case {
        const char *name;
        End end;
    };
    for (const Case &c : {Case{"record button", End::RecordButton}, Case{"close", End::Close},
                          Case{"keyboard lost", End::KeyboardLost}}) {
        writeMacro(QStringLiteral("Chord.mck"), 0xA5);
        CMacroDlg &dlg = open();
        select(QStringLiteral("Chord"));
        click(dlg.AutoDelayBox());  // no delays
        click(dlg.RecordButton());
        key(&dlg, QEvent::KeyPress, Qt::Key_Control, ScanLeftCtrl);
        key(&dlg, QEvent::KeyPress, Qt::Key_A, ScanA);
        switch (c.end) {
        case End::RecordButton:
            click(dlg.RecordButton());
            break;
        case End::Close:
            SendWinMessage(&dlg, Msg::Close, 0, 0);
            break;
        case End::KeyboardLost: {
            QEvent deactivate(QEvent::WindowDeactivate);
            QApplication::sendEvent(&dlg, &deactivate);
            EXPECT_TRUE(dlg.IsRecording()) << c.name;
            EXPECT_EQ(shownEvents().size(), 4) << c.name;  // shown at once
            key(&dlg, QEvent::KeyRelease, Qt::Key_A, ScanA);
            key(&dlg, QEvent::KeyRelease, Qt::Key_Control, ScanLeftCtrl);
            click(dlg.RecordButton());
            break;
        }
        }
        EXPECT_FALSE(dlg.IsRecording()) << c.name;
        const StMacro stored = readMacro(QStringLiteral("Chord.mck"));
        const MacroEvent expected[] = {{0x11, 1, 0}, {0x41, 1, 0}, {0x41, 0, 0}, {0x11, 0, 0}, {0, 0, 0}};  // left Ctrl as 0x11
        for (size_t n = 0; n < std::size(expected); ++n) {
            EXPECT_EQ(+stored.Events[n].KeyCode, +expected[n].KeyCode) << c.name << " " << n;
            EXPECT_EQ(+stored.Events[n].KeyAction, +expected[n].KeyAction) << c.name << " " << n;
        }
        editor.reset();
        QFile::remove(at(QStringLiteral("Chord.mck")));
        MacroList::instance().clear();
        SharedLastKeyMessage() = {};
    }
}

// The delay between two keys is the difference of the window system's times on the keys, not
// of when the editor handled them; keys without a time fall back on the clock. The list on
// screen only grows while recording: the items already shown stay the same items.
TEST_F(MacroEditor, RecordedDelaysUseTheKeysTimesAndTheListOnlyGrows)
{
    writeMacro(QStringLiteral("Stamped.mck"), 0xA6);
    CMacroDlg &dlg = open();
    select(QStringLiteral("Stamped"));
    click(dlg.RecordButton());
    auto stamped = [&](QEvent::Type type, int qtKey, quint32 scan, quint64 time) {
        QKeyEvent event(type, qtKey, Qt::NoModifier, scan, 0, 0);
        event.setTimestamp(time);
        QApplication::sendEvent(&dlg, &event);
    };
    stamped(QEvent::KeyPress, Qt::Key_A, ScanA, 10000);
    QTreeWidgetItem *first = dlg.EventListCtrl().topLevelItem(0);
    ticks += 5;  // handled late: the key's own time counts
    stamped(QEvent::KeyRelease, Qt::Key_A, ScanA, 10180);
    ticks += 700;
    key(&dlg, QEvent::KeyPress, Qt::Key_B, 48 + 8);  // untimed: the clock's 700 ms
    EXPECT_EQ(shownEvents(), QStringList({KeyName(0x41), QStringLiteral("180 ms"), KeyName(0x41),
                                          QStringLiteral("700 ms"), KeyName(0x42)}));
    EXPECT_EQ(dlg.EventListCtrl().topLevelItem(0), first);
    click(dlg.RecordButton());
    EXPECT_EQ(+readMacro(QStringLiteral("Stamped.mck")).Events[0].DelayAfter, 180);
}

TEST_F(MacroEditor, ClosingWhileRecordingSavesTheRecording)
{
    writeMacro(QStringLiteral("Kept.mck"), 0xA1);
    CMacroDlg &dlg = open();
    select(QStringLiteral("Kept"));
    click(dlg.RecordButton());
    key(&dlg, QEvent::KeyPress, Qt::Key_B, 48 + 8);
    key(&dlg, QEvent::KeyRelease, Qt::Key_B, 48 + 8);
    ASSERT_TRUE(WindowRegistry::post(WindowRegistry::find(QStringLiteral("MacroTopWindow")), Msg::Close));
    QCoreApplication::sendPostedEvents();
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_FALSE(dlg.IsRecording());
    EXPECT_EQ(+readMacro(QStringLiteral("Kept.mck")).Events[0].KeyCode, 0x42);
}

// A recording that cannot be saved when it stops (a full disk) says so, naming the file and the
// reason, keeps the macro marked unsaved, and is written by the next save once there is room.
TEST_F(MacroEditor, ARecordingThatCannotBeSavedAtStopSaysWhyAndIsSavedLater)
{
    writeMacro(QStringLiteral("Kept.mck"), 0xA1);
    CMacroDlg &dlg = open();
    select(QStringLiteral("Kept"));
    click(dlg.RecordButton());
    key(&dlg, QEvent::KeyPress, Qt::Key_B, 48 + 8);
    key(&dlg, QEvent::KeyRelease, Qt::Key_B, 48 + 8);
    script.messages.clear();
    {
        const FileSizeLimit full(100);  // no macro file fits, as on a full disk
        ASSERT_TRUE(full.set());
        click(dlg.RecordButton());
    }
    ASSERT_FALSE(dlg.IsRecording());
    ASSERT_EQ(script.messages.size(), 1);
    EXPECT_TRUE(script.messages.front().startsWith(QStringLiteral("Kept.mck"))) << qPrintable(script.messages.front());
    EXPECT_TRUE(script.messages.front().contains(QString::fromLocal8Bit(std::strerror(EFBIG))))
        << qPrintable(script.messages.front());
    EXPECT_EQ(+readMacro(QStringLiteral("Kept.mck")).Events[0].KeyCode, 0);  // the old file, whole
    ASSERT_NE(MacroList::instance().find(0xA1), nullptr);
    EXPECT_NE(MacroList::instance().find(0xA1)->MacroFlags & MacroFlagsDirty, 0u);

    dlg.close();  // closing saves what is unsaved
    EXPECT_EQ(+readMacro(QStringLiteral("Kept.mck")).Events[0].KeyCode, 0x42);
}

TEST_F(MacroEditor, StartingWithoutASelectedMacroRecordsNothing)
{
    writeMacro(QStringLiteral("Folder/M.mck"), 0xB1);
    CMacroDlg &dlg = open();
    select(QStringLiteral("Folder"));
    click(dlg.RecordButton());
    EXPECT_FALSE(dlg.IsRecording());
    EXPECT_EQ(script.messages, QStringList(Text(Tc::macro_msg1)));
}

TEST_F(MacroEditor, UpAndDownOpenTheMacroReachedSoSavesGoToTheShownMacro)
{
    writeMacro(QStringLiteral("First.mck"), 0xC1, [](StMacro &m) { m.Events[0] = {0x41, 1, 0}; });
    writeMacro(QStringLiteral("Second.mck"), 0xC2, [](StMacro &m) { m.Events[0] = {0x42, 1, 0}; });
    CMacroDlg &dlg = open();
    select(QStringLiteral("First"));
    dlg.MacroTreeCtrl().setFocus();
    QApplication::setActiveWindow(&dlg);
    QTest::keyClick(&dlg.MacroTreeCtrl(), Qt::Key_Down);
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(dlg.MacroTreeCtrl().SelectedItem(), treeItem(QStringLiteral("Second")));
    EXPECT_EQ(shownEvents(), QStringList(KeyName(0x42)));
    click(dlg.AutoDelayBox());
    EXPECT_EQ(+readMacro(QStringLiteral("Second.mck")).AutoDelay, 0);
    EXPECT_EQ(+readMacro(QStringLiteral("First.mck")).AutoDelay, 1);
    EXPECT_EQ(+readMacro(QStringLiteral("First.mck")).Events[0].KeyCode, 0x41);

    // A click on a folder or on empty space empties the list: nothing is open.
    clickOn(dlg.MacroTreeCtrl(), nullptr);
    EXPECT_TRUE(shownEvents().isEmpty());
    EXPECT_EQ(dlg.CurrentMacro(), nullptr);
}

TEST_F(MacroEditor, MenusOfferWhatTheirFlagWordsSay)
{
    auto ids = [](const std::vector<CMacroDlg::MenuEntry> &entries) {
        std::vector<uint32_t> out;
        for (const auto &entry : entries)
            out.push_back(entry.id);
        return out;
    };
    struct Case {
        uint32_t flags;
        std::vector<uint32_t> ids;
    };
    for (const Case &c : {Case{CMacroDlg::TopMenuWithFolders, {1, 2, 16, 256, 512}}, Case{CMacroDlg::TopMenu, {1, 16}},
                          Case{CMacroDlg::MacroMenu, {8, 32, 4, 2048}}, Case{CMacroDlg::FolderMenu, {1, 2, 32, 4, 16, 256, 512}},
                          Case{CMacroDlg::FolderMenu | CMacroDlg::CutId | CMacroDlg::PasteId,
                               {1, 2, 32, 4, 16, 256, 512, 4096, 8192}},
                          Case{CMacroDlg::EventMenu, {64, 1024}}})
        EXPECT_EQ(ids(CMacroDlg::ContextMenuEntries(c.flags)), c.ids) << c.flags;
    EXPECT_EQ(CMacroDlg::ContextMenuEntries(CMacroDlg::EventMenu).front().text, Text(Tc::macro_msg7));
    EXPECT_EQ(ids(CMacroDlg::InsertMenuEntries(0)), (std::vector<uint32_t>{0xF70080, 0xF80080, 0xF90080}));
    EXPECT_EQ(ids(CMacroDlg::InsertMenuEntries(0x21)),
              (std::vector<uint32_t>{0xF70080, 0xF80080, 0xF90080, 0xF00080, 0xF50080}));
    EXPECT_EQ(CMacroDlg::InsertMenuEntries(0x7F).back().text, Text(Tc::scrolldown));
}

TEST_F(MacroEditor, ARightClickOpensTheSkinnedMenuAndAChoiceClosesIt)
{
    ASSERT_TRUE(LoadMenuLibrary());
    writeMacro(QStringLiteral("Menu.mck"), 0xD1);
    CMacroDlg &dlg = open();
    auto openMenus = [] {
        int count = 0;
        for (QWidget *w : QApplication::topLevelWidgets())
            count += w->objectName() == QLatin1String("VarkelSkinnedMenu") && w->isVisible();
        return count;
    };
    clickOn(dlg.MacroTreeCtrl(), treeItem(QStringLiteral("Menu")), Qt::RightButton);
    EXPECT_EQ(openMenus(), 1);
    EXPECT_EQ(shownEvents(), QStringList());  // opened: the macro has no events
    EXPECT_EQ(dlg.CurrentMacro()->MacroId, 0xD1u);
    script.names = {std::nullopt};
    menu(CMacroDlg::RenameId);
    EXPECT_EQ(openMenus(), 0);
    EXPECT_EQ(script.asked.last(), Text(Tc::macro_msg11));
}

TEST_F(MacroEditor, AHostileMacroFolderLoadsWithoutHangingAndDeletesStayInside)
{
    writeMacro(QStringLiteral("Safe.mck"), 0xE1);
    ASSERT_EQ(::symlink(QFile::encodeName(outside).constData(), QFile::encodeName(at(QStringLiteral("out"))).constData()), 0);
    ASSERT_EQ(::symlink(QFile::encodeName(at(QStringLiteral("loop"))).constData(),
                        QFile::encodeName(at(QStringLiteral("loop"))).constData()), 0);
    ASSERT_EQ(::symlink(QFile::encodeName(outside + QStringLiteral("/made.mck")).constData(),
                        QFile::encodeName(at(QStringLiteral("x.mck"))).constData()), 0);
    ASSERT_EQ(::mkfifo(QFile::encodeName(at(QStringLiteral("pipe.mck"))).constData(), 0644), 0);
    QString deep;
    for (int level = 1; level <= 8; ++level) {
        deep += QStringLiteral("d%1/").arg(level);
        writeMacro(deep + QStringLiteral("m%1.mck").arg(level), 0x100 + level);
    }
    QFile keep(outside + QStringLiteral("/keep.mck"));
    ASSERT_TRUE(keep.open(QIODevice::WriteOnly));
    keep.write("outside");
    keep.close();
    const QStringList before = outsideState();

    open();
    EXPECT_TRUE(treeItem(QStringLiteral("Safe")));
    EXPECT_FALSE(treeItem(QStringLiteral("x")));
    EXPECT_FALSE(treeItem(QStringLiteral("out")));
    EXPECT_TRUE(treeItem(QStringLiteral("m6")));
    EXPECT_FALSE(treeItem(QStringLiteral("d7")));  // too deep: skipped with what it holds
    EXPECT_FALSE(treeItem(QStringLiteral("m7")));

    // Deleting the whole deep folder removes it on disk; the links stay links, outside stays.
    select(QStringLiteral("d1"));
    script.confirms = {true};
    menu(CMacroDlg::DeleteId);
    EXPECT_FALSE(QFileInfo::exists(at(QStringLiteral("d1"))));
    EXPECT_TRUE(QFileInfo(at(QStringLiteral("out"))).isSymLink());
    EXPECT_EQ(outsideState(), before);
}

// The editor's tooltips are dark like the skin, not the desktop theme's pale yellow.
TEST_F(MacroEditor, TooltipsTakeTheSkinsDarkLook)
{
    CMacroDlg &dlg = open();
    CPngBtn &button = dlg.RecordButton();
    QToolTip::showText(button.mapToGlobal(QPoint(5, 5)), QStringLiteral("Start recording"), &button);
    QWidget *tip = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->inherits("QTipLabel") && w->isVisible())
            tip = w;
    ASSERT_TRUE(tip);
    const QImage shot = tip->grab().toImage();
    ASSERT_FALSE(shot.isNull());
    const QColor field = shot.pixelColor(2, shot.height() / 2);  // inside the frame, left of the text
    EXPECT_LT(field.lightness(), 60) << qPrintable(field.name());
    QToolTip::hideText();
}

// Screenshots of the editor: empty, with a library, with a macro's events, and recording.
class MacroEditorScreens : public MacroEditor {};

TEST_F(MacroEditorScreens, EmptyLibraryEventsAndRecording)
{
    CMacroDlg &empty = open();
    EXPECT_EQ(empty.MacroTreeCtrl().topLevelItemCount(), 0);
    EXPECT_EQ(empty.EventListCtrl().topLevelItemCount(), 0);
    EXPECT_FALSE(SaveScreen(empty, QStringLiteral("macro-editor-empty.png")).isNull());
    editor.reset();

    writeMacro(QStringLiteral("Copy paste.mck"), 0x301, [](StMacro &m) {
        m.Events[0] = {0xA2, 1, 30};
        m.Events[1] = {0x43, 1, 30};
        m.Events[2] = {0x43, 0, 30};
        m.Events[3] = {0xA2, 0, 200};
        m.Events[4] = {0xA2, 1, 30};
        m.Events[5] = {0x56, 1, 30};
        m.Events[6] = {0x56, 0, 30};
        m.Events[7] = {0xA2, 0, 0};
    });
    writeMacro(QStringLiteral("Games/Race/Boost.mck"), 0x302);
    writeMacro(QStringLiteral("Games/Jump twice.mck"), 0x303);
    writeMacro(QStringLiteral("Office/Signature.mck"), 0x304);
    CMacroDlg &dlg = open();
    dlg.MacroTreeCtrl().expandAll();
    select(QStringLiteral("Boost"));
    EXPECT_EQ(dlg.MacroTreeCtrl().topLevelItemCount(), 3);  // two folders and a macro
    EXPECT_EQ(dlg.EventListCtrl().topLevelItemCount(), 0);  // Boost holds no events
    EXPECT_FALSE(SaveScreen(dlg, QStringLiteral("macro-editor-library.png")).isNull());
    select(QStringLiteral("Copy paste"));
    EXPECT_EQ(dlg.EventListCtrl().topLevelItemCount(), 15);  // eight strokes, seven delays
    EXPECT_FALSE(SaveScreen(dlg, QStringLiteral("macro-editor-events.png")).isNull());
    click(dlg.RecordButton());
    key(&dlg, QEvent::KeyPress, Qt::Key_Control, ScanRightCtrl);
    ticks += 120;
    key(&dlg, QEvent::KeyPress, Qt::Key_A, ScanA);
    ticks += 80;
    key(&dlg, QEvent::KeyRelease, Qt::Key_A, ScanA);
    EXPECT_TRUE(dlg.IsRecording());
    EXPECT_GE(dlg.EventListCtrl().topLevelItemCount(), 3);  // the strokes show as they come
    EXPECT_FALSE(SaveScreen(dlg, QStringLiteral("macro-editor-recording.png")).isNull());
    click(dlg.RecordButton());
}

// The skinned delay box: what a field holds, and what OK answers.
class DelayPromptTest : public MacroEditor {};

TEST_F(DelayPromptTest, TheFieldIsReadAsEmptyInRangeOrOutOfRange)
{
    struct Case {
        const char *text;
        DelayInput input;
        int value;
    };
    for (const Case &c : {Case{"", DelayInput::Empty, 0}, Case{"  ", DelayInput::Empty, 0}, Case{"1", DelayInput::InRange, 1},
                          Case{"65280", DelayInput::InRange, 65280}, Case{"0", DelayInput::OutOfRange, 0},
                          Case{"65281", DelayInput::OutOfRange, 0}, Case{"99999999999999999999", DelayInput::OutOfRange, 0},
                          Case{"-5", DelayInput::OutOfRange, 0}}) {
        int value = 0;
        EXPECT_EQ(ReadDelayInput(QString::fromLatin1(c.text), &value), c.input) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
    }
}

TEST_F(DelayPromptTest, StartsWithTheValueShowsTheRangeAndAnEmptyOkIsACancel)
{
    DelayPrompt prompt(&owner, {Text(Tc::macro_msg12), 65280});
    ASSERT_TRUE(prompt.Initialise());
    CMsgDlg &box = prompt.Dialog();
    QLineEdit *field = box.EditField();
    ASSERT_TRUE(field);
    EXPECT_EQ(field->text(), QStringLiteral("65280"));
    EXPECT_EQ(field->selectedText(), QStringLiteral("65280"));  // typing replaces it
    EXPECT_TRUE(box.MessageText().contains(QStringLiteral("1 ~ 65280 ms")));
    EXPECT_TRUE(box.OkButton().isEnabled());

    struct Case {
        const char *typed;
        bool okEnabled;
        int result;
        std::optional<int> answer;
    };
    for (const Case &c : {Case{"250", true, CMsgDlg::ResultOk, 250}, Case{"", true, CMsgDlg::ResultOk, std::nullopt},
                          Case{"0", false, CMsgDlg::ResultOk, std::nullopt},
                          Case{"250", true, CMsgDlg::ResultCancel, std::nullopt}}) {
        field->setText(QString::fromLatin1(c.typed));
        EXPECT_EQ(box.OkButton().isEnabled(), c.okEnabled) << c.typed;
        EXPECT_EQ(prompt.Answer(c.result), c.answer) << c.typed;
    }

    // Shown: Return with 0 keeps the box open, OK on an empty field ends it as no answer.
    box.show();
    field->setText(QStringLiteral("0"));
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_TRUE(box.isVisible());
    field->clear();
    QTest::mouseClick(&box.OkButton(), Qt::LeftButton);
    EXPECT_FALSE(box.isVisible());
    EXPECT_EQ(prompt.Answer(box.result()), std::nullopt);
}

TEST_F(DelayPromptTest, AnInsertedDelayStartsEmpty)
{
    DelayPrompt prompt(&owner, {Text(Tc::macro_msg12), std::nullopt});
    ASSERT_TRUE(prompt.Initialise());
    EXPECT_TRUE(prompt.Dialog().EditField()->text().isEmpty());
    EXPECT_TRUE(prompt.Dialog().OkButton().isEnabled());
}

// Screenshot of the delay box as an edit opens it.
class DelayPromptScreens : public MacroEditor {};

TEST_F(DelayPromptScreens, EditingADelay)
{
    owner.show();
    DelayPrompt prompt(&owner, {Text(Tc::macro_msg12), 65280});
    ASSERT_TRUE(prompt.Initialise());
    prompt.Dialog().show();
    EXPECT_FALSE(SaveScreen(prompt.Dialog(), QStringLiteral("macro-delay-prompt.png")).isNull());
    prompt.Dialog().EditField()->setText(QStringLiteral("0"));
    EXPECT_FALSE(SaveScreen(prompt.Dialog(), QStringLiteral("macro-delay-prompt-out-of-range.png")).isNull());
}

}  // namespace

// Ctrl+D duplicates the macro (its keys stay on the original); a cut item is moved by a paste into
// the folder then selected, keeping its id, and opens there.
TEST_F(MacroEditor, DuplicateAndCutPasteWorkFromTheMenuAndTheKeyboard)
{
    writeMacro(QStringLiteral("Jump.mck"), 0xA1);
    writeMacro(QStringLiteral("Games/Deep.mck"), 0xA2);
    CMacroDlg &dlg = open();
    select(QStringLiteral("Jump"));
    QTest::keyClick(&dlg.MacroTreeCtrl(), Qt::Key_D, Qt::ControlModifier);
    QCoreApplication::sendPostedEvents();
    const StMacro copy = readMacro(QStringLiteral("Jump (2).mck"));
    EXPECT_NE(copy.MacroId, 0xA1u);
    EXPECT_EQ(readMacro(QStringLiteral("Jump.mck")).MacroId, 0xA1u);
    ASSERT_NE(treeItem(QStringLiteral("Jump (2)")), nullptr);
    EXPECT_TRUE(treeItem(QStringLiteral("Jump (2)"))->isSelected());

    select(QStringLiteral("Jump"));
    menu(CMacroDlg::CutId);
    select(QStringLiteral("Games"));
    QTest::keyClick(&dlg.MacroTreeCtrl(), Qt::Key_V, Qt::ControlModifier);
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(readMacro(QStringLiteral("Games/Jump.mck")).MacroId, 0xA1u);
    EXPECT_FALSE(QFileInfo::exists(at(QStringLiteral("Jump.mck"))));
    QTreeWidgetItem *moved = treeItem(QStringLiteral("Jump"));
    ASSERT_NE(moved, nullptr);
    EXPECT_EQ(moved->parent(), treeItem(QStringLiteral("Games")));
    EXPECT_TRUE(script.messages.isEmpty()) << qPrintable(script.messages.join('\n'));

    // Nothing is taken any more: a second paste does nothing.
    select(QStringLiteral("Games"));
    menu(CMacroDlg::PasteId);
    EXPECT_EQ(treeItem(QStringLiteral("Jump"))->parent(), treeItem(QStringLiteral("Games")));
}

// The meter above the event list shows the open macro's size as the keyboard counts it, turns to
// its warning colour from 90 % and says Full at 256; a key left down offers its release.
TEST_F(MacroEditorScreens, TheSizeMeterFollowsTheEventsAndOffersMissingReleases)
{
    const auto fill = [](int keys, bool leaveDown) {
        return [keys, leaveDown](StMacro &m) {
            MacroEventList list;
            for (int n = 0; n < keys; ++n) {
                list.InsertKey(-1, true, CapturedKey{0, uint8_t(0x41 + n % 20)});
                if (!leaveDown || n + 1 < keys)
                    list.InsertKey(-1, false, CapturedKey{0, uint8_t(0x41 + n % 20)});
            }
            list.EncodeEvents(m);
        };
    };
    writeMacro(QStringLiteral("Small.mck"), 0xB1, fill(3, true));
    writeMacro(QStringLiteral("Large.mck"), 0xB2, fill(58, false));  // 4 + 116 * 2 = 236 bytes
    writeMacro(QStringLiteral("Full.mck"), 0xB3, fill(63, false));   // 4 + 126 * 2 = 256 bytes
    CMacroDlg &dlg = open();
    const struct {
        const char *macro;
        int bytes;
        MacroSizeMeter::Level level;
        Tx text;
    } cases[] = {
        {"Small", 4 + 5 * 2, MacroSizeMeter::Level::Normal, Tx::bytes_used},
        {"Large", 236, MacroSizeMeter::Level::Warning, Tx::bytes_used},
        {"Full", 256, MacroSizeMeter::Level::Full, Tx::bytes_full},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.macro);
        select(QString::fromUtf8(c.macro));
        EXPECT_EQ(dlg.SizeMeter().Bytes(), c.bytes);
        EXPECT_EQ(dlg.SizeMeter().CurrentLevel(), c.level);
        EXPECT_EQ(dlg.SizeMeter().ShownText(), Text(c.text).arg(c.bytes).arg(256));
        SaveScreen(dlg, QStringLiteral("macro-meter-%1.png").arg(QString::fromUtf8(c.macro).toLower()));
    }

    // The small macro leaves its last key down: the meter says so, and the menu adds the release.
    select(QStringLiteral("Small"));
    EXPECT_EQ(dlg.SizeMeter().Unpaired(), 1);
    EXPECT_EQ(dlg.SizeMeter().toolTip(), Text(Tx::unpaired_events).arg(1));
    menu(CMacroDlg::AddReleasesId);
    EXPECT_EQ(dlg.SizeMeter().Unpaired(), 0);
    EXPECT_EQ(dlg.SizeMeter().Bytes(), 4 + 6 * 2);
    EXPECT_EQ(readMacro(QStringLiteral("Small.mck")).Events[5].KeyAction, 0);  // saved: the release is there
}

// The filter narrows the tree to matching macros, opening their folders without changing which
// folders the user opened; Escape empties it and the tree comes back as it was.
TEST_F(MacroEditorScreens, TheFilterShowsMatchingMacrosInOpenedFoldersAndEscapeClearsIt)
{
    writeMacro(QStringLiteral("Jump.mck"), 0xC1);
    writeMacro(QStringLiteral("Walk.mck"), 0xC2);
    writeMacro(QStringLiteral("Games/Double jump.mck"), 0xC3);
    writeMacro(QStringLiteral("Games/Crouch.mck"), 0xC4);
    writeMacro(QStringLiteral("Office/Paste.mck"), 0xC5);
    CMacroDlg &dlg = open();
    QLineEdit *field = dlg.Filter().Field();
    ASSERT_NE(field, nullptr);
    const auto visible = [&] {
        QStringList shown;
        for (QTreeWidgetItemIterator it(&dlg.MacroTreeCtrl()); *it; ++it)
            if (!(*it)->isHidden() && (!(*it)->parent() || (*it)->parent()->isExpanded()))
                shown << (*it)->text(0);
        return shown;
    };
    const QStringList whole = visible();

    field->setFocus();
    QTest::keyClicks(field, QStringLiteral("JUMP"));
    EXPECT_EQ(visible(), (QStringList{"Games", "Double jump", "Jump"}));
    EXPECT_EQ(dlg.Filter().CountText(), Text(Tx::filter_count).arg(2).arg(5));
    SaveScreen(dlg, QStringLiteral("macro-filter.png"));

    QTest::keyClick(field, Qt::Key_Escape);
    EXPECT_TRUE(field->text().isEmpty());
    EXPECT_TRUE(dlg.Filter().CountText().isEmpty());
    EXPECT_EQ(visible(), whole);  // the folders are closed again, as they were
}

// A recording is one step: Ctrl+Z takes it back whole, Ctrl+Shift+Z brings it again, and each
// step is saved.
TEST_F(MacroEditor, UndoAndRedoTakeARecordingBackWholeAndSaveEachStep)
{
    writeMacro(QStringLiteral("Kept.mck"), 0xA1);
    CMacroDlg &dlg = open();
    select(QStringLiteral("Kept"));
    click(dlg.AutoDelayBox());  // no delays
    click(dlg.RecordButton());
    for (const auto &[typed, scan] : {std::pair{Qt::Key_B, 48 + 8}, std::pair{Qt::Key_C, 46 + 8}}) {
        key(&dlg, QEvent::KeyPress, typed, scan);
        key(&dlg, QEvent::KeyRelease, typed, scan);
    }
    click(dlg.RecordButton());
    ASSERT_EQ(events(), QStringList({"1:42", "0:42", "1:43", "0:43"}));

    QTest::keyClick(&dlg.MacroTreeCtrl(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(events().isEmpty());
    EXPECT_EQ(+readMacro(QStringLiteral("Kept.mck")).Events[0].KeyCode, 0);
    QTest::keyClick(&dlg.MacroTreeCtrl(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(events(), QStringList({"1:42", "0:42", "1:43", "0:43"}));
    EXPECT_EQ(+readMacro(QStringLiteral("Kept.mck")).Events[2].KeyCode, 0x43);
}

// Macro files the library leaves out are not left unsaid: a note at the foot counts them and a
// click lists each with its reason; other files (pictures) are not counted.
TEST_F(MacroEditor, FilesLeftOutAreCountedAndListedWithTheirReasons)
{
    writeMacro(QStringLiteral("Good.mck"), 0xD1);
    {
        QFile bad(at(QStringLiteral("bad.mck")));
        ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
        bad.write("short");
        QFile picture(at(QStringLiteral("picture.png")));
        ASSERT_TRUE(picture.open(QIODevice::WriteOnly));
    }
    CMacroDlg &dlg = open();
    ASSERT_TRUE(dlg.SkippedNote().isVisible());
    EXPECT_EQ(dlg.SkippedNote().Skipped(), QStringList{QStringLiteral("bad.mck: shorter than a macro record")});
    EXPECT_TRUE(dlg.SkippedNote().text().contains(Text(Tx::not_loaded).arg(1)));
    script.messages.clear();
    QTest::mouseClick(&dlg.SkippedNote(), Qt::LeftButton);
    EXPECT_EQ(script.messages, QStringList{dlg.SkippedNote().ListText()});
    EXPECT_TRUE(script.messages.value(0).contains(QStringLiteral("bad.mck: shorter than a macro record")));
}

// Ctrl and Shift clicks select several events; Delete takes them as one change, which one undo
// brings back whole.
TEST_F(MacroEditor, SeveralSelectedEventsAreDeletedAsOneStep)
{
    writeMacro(QStringLiteral("Kept.mck"), 0xA1);
    CMacroDlg &dlg = open();
    select(QStringLiteral("Kept"));
    click(dlg.AutoDelayBox());  // no delays
    click(dlg.RecordButton());
    for (const auto &[typed, scan] : {std::pair{Qt::Key_B, 56}, std::pair{Qt::Key_C, 54}, std::pair{Qt::Key_D, 40}}) {
        key(&dlg, QEvent::KeyPress, typed, scan);
        key(&dlg, QEvent::KeyRelease, typed, scan);
    }
    click(dlg.RecordButton());
    ASSERT_EQ(events(), QStringList({"1:42", "0:42", "1:43", "0:43", "1:44", "0:44"}));

    CTreeCtrlEx &list = dlg.EventListCtrl();
    const auto rowPoint = [&](int row) { return list.visualItemRect(list.topLevelItem(row)).center(); };
    QTest::mouseClick(list.viewport(), Qt::LeftButton, Qt::NoModifier, rowPoint(0));
    QTest::mouseClick(list.viewport(), Qt::LeftButton, Qt::ShiftModifier, rowPoint(1));  // rows 0..1
    QTest::mouseClick(list.viewport(), Qt::LeftButton, Qt::ControlModifier, rowPoint(4));
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(list.SelectedRows(), (std::vector<int>{0, 1, 4}));
    menu(CMacroDlg::DeleteEventId);
    EXPECT_EQ(events(), QStringList({"1:43", "0:43", "0:44"}));
    QTest::keyClick(&dlg.MacroTreeCtrl(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(events(), QStringList({"1:42", "0:42", "1:43", "0:43", "1:44", "0:44"}));
}

// A test play walks through the events in time, pass after pass, and ends by itself; nothing is
// written meanwhile.
TEST_F(MacroEditor, ATestPlayHighlightsEachEventInTimeAndEndsAfterItsPasses)
{
    writeMacro(QStringLiteral("Play.mck"), 0xE1, [](StMacro &m) {
        m.LoopCount = 2;
        m.Events[0] = MacroEvent{0x41, 1, 100};
        m.Events[1] = MacroEvent{0x41, 0, 100};
        m.Events[2] = MacroEvent{0x42, 1, 100};
    });
    CMacroDlg &dlg = open();
    select(QStringLiteral("Play"));
    const QByteArray before = [&] {
        QFile file(at(QStringLiteral("Play.mck")));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    std::vector<int> rows;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        QTreeWidgetItem *current = dlg.EventListCtrl().currentItem();
        const int row = current && current->isSelected() ? dlg.EventListCtrl().indexOfTopLevelItem(current) : -1;
        if (rows.empty() || rows.back() != row)
            rows.push_back(row);
    });
    watch.start(5);
    menu(CMacroDlg::TestPlayId);
    ASSERT_TRUE(dlg.TestPlayer().Playing());
    EXPECT_TRUE(WaitFor([&] { return !dlg.TestPlayer().Playing(); }, 5000));
    QTest::qWait(30);  // the watch sees the end
    watch.stop();
    // Rows 0, 2 and 4 hold the key events (delays between them); two passes, then none.
    ASSERT_GE(rows.size(), 3u);
    EXPECT_EQ(rows.front(), 0);
    EXPECT_EQ(rows.back(), -1);
    EXPECT_EQ(std::count(rows.begin(), rows.end(), 4), 2) << testing::PrintToString(rows);
    QFile after(at(QStringLiteral("Play.mck")));
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_EQ(after.readAll(), before);
}

// Dragging a macro onto a folder, or onto a macro in it, moves it there keeping its id; a drag
// onto the empty space takes it to the top level.
TEST_F(MacroEditor, DraggingAMacroMovesItIntoTheFolderDroppedOn)
{
    writeMacro(QStringLiteral("Jump.mck"), 0xF1);
    writeMacro(QStringLiteral("Games/Deep.mck"), 0xF2);
    CMacroDlg &dlg = open();
    CTreeCtrlEx &tree = dlg.MacroTreeCtrl();
    const auto drag = [&](QTreeWidgetItem *from, QPoint to) {
        const QPoint start = tree.visualItemRect(from).center();
        QTest::mousePress(tree.viewport(), Qt::LeftButton, Qt::NoModifier, start);
        QMouseEvent move(QEvent::MouseMove, QPointF(to), tree.viewport()->mapToGlobal(QPointF(to)), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(tree.viewport(), &move);
        QTest::mouseRelease(tree.viewport(), Qt::LeftButton, Qt::NoModifier, to);
        QCoreApplication::sendPostedEvents();
    };
    drag(treeItem(QStringLiteral("Jump")), tree.visualItemRect(treeItem(QStringLiteral("Games"))).center());
    EXPECT_EQ(readMacro(QStringLiteral("Games/Jump.mck")).MacroId, 0xF1u);
    ASSERT_NE(treeItem(QStringLiteral("Jump")), nullptr);
    EXPECT_EQ(treeItem(QStringLiteral("Jump"))->parent(), treeItem(QStringLiteral("Games")));

    tree.expandAll();
    drag(treeItem(QStringLiteral("Deep")), QPoint(5, tree.viewport()->height() - 3));
    EXPECT_EQ(readMacro(QStringLiteral("Deep.mck")).MacroId, 0xF2u);
    EXPECT_EQ(treeItem(QStringLiteral("Deep"))->parent(), nullptr);
    EXPECT_TRUE(script.messages.isEmpty()) << qPrintable(script.messages.join('\n'));
}
