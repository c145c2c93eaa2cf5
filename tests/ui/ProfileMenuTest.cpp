// The profile menu of the main window: a right click on a profile button, the commands it
// offers and the menu of all profiles, the choices (1143) the lighting panel hands on to the
// profile command hooks, the rename and program prompts, new profiles, the profile button
// labels, and the profiles of the tray menu.
#include "WinMessage.h"
#include "apply/ApplySetting.h"
#include "apply/ApplyWorker.h"
#include "base/Messages.h"
#include "base/TextTable.h"
#include "config/AppOptions.h"
#include "controls/CMsgDlg.h"
#include "controls/MenuLibrary.h"
#include "settings/ImmediateProfileEdit.h"
#include "settings/ProfileEdits.h"
#include "settings/ProfileStore.h"
#include "settings/SettingsStore.h"
#include "support/BoxAnswerer.h"
#include "support/HeldSequenceLock.h"
#include "support/MainWindowFixture.h"
#include "support/Screens.h"
#include "support/SkinnedMenus.h"
#include "support/WaitFor.h"
#include "ui/main/CVarkelDlg.h"
#include "ui/profiles/CProfileListDlg.h"
#include "ui/profiles/CProgramDlg.h"
#include "ui/profiles/ProfileCommands.h"
#include "ui/profiles/ProfileMenu.h"

#include <cerrno>
#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QMenu>
#include <QPainter>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <functional>
#include <optional>

namespace {

SettingsStore &store()
{
    return SettingsStore::instance();
}

QString itemText(const MenuExItem &item)
{
    return QString::fromUtf16(item.text);
}


// Profile command hooks that record each call as "name id [value]" and answer as told; a store
// told to succeed stores for real, so that the window sees no edit waiting for an apply.
struct RecordingHooks {
    QStringList calls;
    bool answer = true;
    FileResult stored() const { return answer ? FileResult{} : FileResult::fromErrno(ENOSPC); }
    FileResult stored(const std::function<FileResult()> &store) const { return answer ? store() : stored(); }
    std::function<void(uint32_t)> onDelete;
    QStringList runningPrograms;
    std::optional<QString> programFile;

    ProfileCommandHooks hooks()
    {
        ProfileCommandHooks h;
        auto command = [this](const char *name) {
            return [this, name](QWidget *, uint32_t id) {
                calls << QStringLiteral("%1 %2").arg(QLatin1String(name)).arg(id, 0, 16);
                return answer;
            };
        };
        h.exportProfile = command("export");
        h.importProfile = command("import");
        h.deleteProfile = [this](QWidget *, uint32_t id) {
            calls << QStringLiteral("delete %1").arg(id, 0, 16);
            if (onDelete)
                onDelete(id);
            return answer;
        };
        h.storeName = [this](uint32_t id, const QString &name) {
            calls << QStringLiteral("name %1 %2").arg(id, 0, 16).arg(name);
            return stored([&] { return StoreNameAtOnce(store().profileList(), id, name); });
        };
        h.storeProgram = [this](uint32_t id, const QString &program) {
            calls << QStringLiteral("program %1 %2").arg(id, 0, 16).arg(program);
            return stored([&] { return StoreProgramAtOnce(store().profileList(), id, program); });
        };
        h.runningPrograms = [this] { return runningPrograms; };
        h.programFile = [this](QWidget *) { return programFile; };
        h.storeNewProfile = [this](uint32_t id) {
            calls << QStringLiteral("new %1").arg(id, 0, 16);
            return stored([&] { return StoreNewProfileAtOnce(store().profileList()); });
        };
        return h;
    }
};

class ProfileMenuTest : public MainWindowFixture {
protected:
    void TearDown() override
    {
        CloseSkinnedMenu();
        MainWindowFixture::TearDown();
    }
    // A switch runs on the worker; its outcome comes back to this thread.
    void switchDone()
    {
        ASSERT_TRUE(WaitFor([] { return ApplyWorkerIdle(); }, 15000));
        WaitFor([] { return false; }, 100);
    }
    // Stores profiles with the given names (ids 0xA1, 0xA2, ...), the first one current, and
    // opens the window with recording hooks and the menu library of the program folder.
    CVarkelDlg &openWith(const QStringList &names)
    {
        ProfileList list;
        for (int n = 0; n < names.size(); ++n) {
            ProfileRecord record = NewProfileRecord(names[n]);
            record.profileId = IdAt(n);
            list.append(record);
        }
        EXPECT_TRUE(SaveProfileStore(list));
        EXPECT_TRUE(SaveCurrentId(list.at(0)));
        EXPECT_TRUE(LoadMenuLibrary());
        CVarkelDlg &dlg = open();
        dlg.SetProfileCommandHooks(recorder.hooks());
        return dlg;
    }
    static uint32_t IdAt(int position) { return 0xA1 + uint32_t(position); }
    static QString Hex(uint32_t id) { return QString::number(id, 16); }
    static uint32_t currentId() { return store().currentProfile() ? store().currentProfile()->profileId : 0; }
    static QWidget *theMenu()
    {
        const auto menus = OpenSkinnedMenus();
        return menus.size() == 1 ? menus[0] : nullptr;
    }
    void rightClick(int button) { QTest::mouseClick(&dialog->ProfileButton(button), Qt::RightButton); }
    // A choice as the menu library delivers it to the lighting panel; the panel's answer.
    intptr_t choose(int flags, uintptr_t itemId)
    {
        return SendWinMessage(dialog->LightingPanel()->widget(), Msg::MenuChoice, itemId, flags);
    }
    intptr_t command(ProfileCommand c) { return choose(ProfileMenuFlags::Commands, uintptr_t(c)); }
    // Hands the profile list window to look, once it opens modally; look must end it.
    void onProfileList(std::function<void(CProfileListDlg &)> look)
    {
        m_listTimer = std::make_unique<QTimer>();
        QObject::connect(m_listTimer.get(), &QTimer::timeout, [this, look] {
            auto *list = qobject_cast<CProfileListDlg *>(QApplication::activeModalWidget());
            if (!list || !list->isVisible())
                return;
            m_listTimer->stop();
            look(*list);
        });
        m_listTimer->start(5);
    }
    std::unique_ptr<QTimer> m_listTimer;
    void clickRow(QWidget *menu, int row) { QTest::mouseClick(menu, Qt::LeftButton, {}, QPoint(10, row * 20 + 10)); }
    QStringList traceSteps() const
    {
        QStringList steps;
        for (const QByteArray &report : sent("06"))
            steps << (report.startsWith(QByteArray::fromHex("0604c8")) ? "key table"
                      : report.startsWith(QByteArray::fromHex("0603")) ? "config write"
                                                                        : QString());
        steps.removeAll(QString());
        return steps;
    }

    RecordingHooks recorder;
};

using ProfileMenuScreens = ProfileMenuTest;

}  // namespace

TEST(ProfileMenuItems, CommandsInOrderEndingWithTheProfileList)
{
    LoadTextTableFromBytes("<texts><tc_macro_msg20><config>Rename</config></tc_macro_msg20>"
                           "<tc_msg32><config>Export</config></tc_msg32><tc_msg33><config>Import</config></tc_msg33>"
                           "<tc_msg35><config>Delete</config></tc_msg35></texts>");
    const std::vector<std::pair<int, QString>> expected{
        {5, "Rename"}, {6, "Program to watch..."}, {3, "Export"}, {4, "Import"}, {7, "New profile"}, {2, "Delete"},
        {8, "More profiles..."}};
    const std::vector<MenuExItem> items = ProfileCommandItems();
    ASSERT_EQ(items.size(), expected.size());
    for (size_t i = 0; i < items.size(); ++i) {
        EXPECT_EQ(items[i].parent, MENUEX_TOP_LEVEL);
        EXPECT_EQ(items[i].id, expected[i].first) << "row " << i;
        EXPECT_EQ(itemText(items[i]), expected[i].second) << "row " << i;
    }
}

// A right click opens the menu of the button's profile under the button as a combo's menu opens,
// without selecting that profile; its commands act on it. "More profiles..." opens the list.
TEST_F(ProfileMenuTest, ARightClickOpensTheMenuOfTheButtonsProfileWithoutSelectingIt)
{
    CVarkelDlg &dlg = openWith({"Work", "Game", "Film", "Music"});
    dlg.show();
    rightClick(1);
    EXPECT_EQ(currentId(), IdAt(0));
    EXPECT_TRUE(dlg.ProfileButton(0).IsLatched());
    QWidget *menu = theMenu();
    ASSERT_NE(menu, nullptr);
    const QRect button(dlg.ProfileButton(1).mapToGlobal(QPoint(0, 0)), dlg.ProfileButton(1).size());
    EXPECT_EQ(menu->pos(), QPoint(button.left() + 2, button.bottom() + 1));
    EXPECT_EQ(menu->width(), button.width() - 4);
    EXPECT_EQ(menu->height() / 20, 7);
    clickRow(menu, 2);  // Export
    EXPECT_EQ(recorder.calls, QStringList({"export a2"}));
    EXPECT_EQ(currentId(), IdAt(0));

    int rows = 0;
    onProfileList([&](CProfileListDlg &list) {
        rows = list.Rows().topLevelItemCount();
        list.accept();
    });
    rightClick(2);
    clickRow(theMenu(), 6);  // More profiles...
    EXPECT_EQ(rows, 4);
    EXPECT_TRUE(OpenSkinnedMenus().empty());
}

// The profile named on the "Current:" line (no button stands for it) has its menu there.
TEST_F(ProfileMenuTest, TheCurrentLineOpensItsProfilesMenu)
{
    CVarkelDlg &dlg = openWith({"Work", "Game", "Film", "Music"});
    dlg.show();
    QWidget *line = dlg.childAt(CVarkelDlg::CurrentProfileTextRect().center());
    EXPECT_EQ(line, nullptr);  // hidden: a button stands for the current profile
    dlg.SelectProfile(IdAt(3));
    EXPECT_EQ(dlg.CurrentProfileText(), Text(Tc::msg34) + "Music");
    line = dlg.childAt(CVarkelDlg::CurrentProfileTextRect().center());
    ASSERT_NE(line, nullptr);
    QTest::mouseClick(line, Qt::LeftButton);
    QWidget *menu = theMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->pos(), line->mapToGlobal(QPoint(2, line->height())));
    clickRow(menu, 2);  // Export
    EXPECT_EQ(recorder.calls, QStringList({"export a4"}));
}

// The lighting panel closes the menu, answers 1 and hands the choice on: lParam 2 commands go
// to the hooks with the current profile, lParam 1 selects a profile unless it is current.
TEST_F(ProfileMenuTest, ChoicesReachTheHooksAndTheSelection)
{
    CVarkelDlg &dlg = openWith({"Work", "Game", "Film", "Music"});
    dlg.show();
    rightClick(0);
    ASSERT_NE(theMenu(), nullptr);
    EXPECT_EQ(command(ProfileCommand::Export), 1);
    EXPECT_TRUE(OpenSkinnedMenus().empty());
    EXPECT_EQ(command(ProfileCommand::Import), 1);
    EXPECT_EQ(recorder.calls, QStringList({"export a1", "import a1"}));

    EXPECT_EQ(choose(ProfileMenuFlags::Select, IdAt(2)), 1);
    EXPECT_EQ(currentId(), IdAt(2));
    EXPECT_TRUE(dlg.ProfileButton(2).IsLatched());
    EXPECT_EQ(choose(ProfileMenuFlags::Select, 0x999), 1);  // no such profile
    EXPECT_EQ(currentId(), IdAt(2));

    // Unknown commands and flags do nothing.
    recorder.calls.clear();
    choose(ProfileMenuFlags::Commands, 1);
    choose(ProfileMenuFlags::Commands, 9);
    choose(3, uintptr_t(ProfileCommand::Export));
    EXPECT_TRUE(recorder.calls.isEmpty());

    // Delete: the hook removes the profile and tops the list up; the buttons follow the list
    // and the first profile is selected.
    recorder.onDelete = [](uint32_t id) {
        store().removeProfile(id);
        ProfileRecord extra = NewProfileRecord("Extra");
        store().profileList().append(extra);
    };
    command(ProfileCommand::Delete);
    EXPECT_EQ(recorder.calls, QStringList({"delete a3"}));
    EXPECT_EQ(currentId(), IdAt(0));
    EXPECT_TRUE(dlg.ProfileButton(0).IsLatched());
    EXPECT_EQ(dlg.ProfileButton(2).Text(), "Music");
    QTest::mouseClick(&dlg.ProfileButton(2), Qt::LeftButton);
    EXPECT_EQ(currentId(), IdAt(3));
}

// The automatic switch (or anything else) may select another profile while the menu is open:
// the command still acts on the profile whose menu it was, and on nothing once that is gone.
TEST_F(ProfileMenuTest, ACommandActsOnTheProfileItsMenuWasOpenedFor)
{
    CVarkelDlg &dlg = openWith({"Work", "Game", "Film"});
    dlg.show();
    SetWatchedProgram(*store().findProfile(IdAt(2)), "game");
    dlg.SetProcessSource([] { return QStringList{"game"}; });
    rightClick(1);
    dlg.SwitchTick();
    switchDone();
    ASSERT_EQ(currentId(), IdAt(2));
    command(ProfileCommand::Export);
    // Without a menu opened since, a command is for the current profile.
    command(ProfileCommand::Export);
    EXPECT_EQ(recorder.calls, QStringList({"export a2", "export a3"}));

    recorder.calls.clear();
    rightClick(0);
    store().removeProfile(IdAt(0));
    store().setCurrentProfile(IdAt(1));
    command(ProfileCommand::Export);
    rightClick(2);
    store().removeProfile(IdAt(2));
    BoxAnswerer boxes(BoxAnswerer::PressOk);
    command(ProfileCommand::Rename);
    EXPECT_TRUE(recorder.calls.isEmpty()) << recorder.calls.join(", ").toStdString();
    EXPECT_TRUE(boxes.seen.empty());
}

// Rename asks with the name filled in: a new name is cut to 19, shown on the button and stored
// at once; a blank answer or Cancel keeps the name.
TEST_F(ProfileMenuTest, RenameAsksWithTheNameAndStoresANewOne)
{
    CVarkelDlg &dlg = openWith({"Work", "Game", "Film"});
    dlg.show();
    const struct {
        const char *answer;
        QString name;
        QStringList calls;
        bool refused;  // a blank name is refused with a box
    } cases[] = {
        {"Shooter games of the nineties", "Shooter games of th", {"name a2 Shooter games of th"}, false},
        {"   ", "Shooter games of th", {}, true},
        {"", "Shooter games of th", {}, true},
        {"  Racing ", "Racing", {"name a2 Racing"}, false},
    };
    QString before = "Game";
    for (const auto &c : cases) {
        recorder.calls.clear();
        rightClick(1);
        QStringList counters;  // the field's counter as the prompt opens, and once typed
        BoxAnswerer boxes([&](CMsgDlg &box) {
            if (!box.EditField())
                return BoxAnswerer::PressOk(box);
            counters << box.CounterText();
            box.EditField()->setText(c.answer);
            counters << box.CounterText();
            BoxAnswerer::PressOk(box);
        });
        command(ProfileCommand::Rename);
        EXPECT_EQ(counters, QStringList({QString("%1/19").arg(before.size()),
                                         QString("%1/19").arg(std::min<int>(strlen(c.answer), 19))}));
        ASSERT_EQ(boxes.seen.size(), c.refused ? 2u : 1u) << c.answer;
        EXPECT_EQ(boxes.seen[0].mode, 2);
        EXPECT_EQ(boxes.seen[0].message, Text(Tx::rename_prompt));
        EXPECT_EQ(boxes.seen[0].field, before) << c.answer;
        if (c.refused) {
            EXPECT_EQ(boxes.seen[1].message, Text(Tx::name_needed)) << c.answer;
        }
        EXPECT_EQ(ProfileNameText(*store().findProfile(IdAt(1))), c.name) << c.answer;
        EXPECT_EQ(dlg.ProfileButton(1).Text(), c.name) << c.answer;
        EXPECT_EQ(recorder.calls, c.calls) << c.answer;
        before = c.name;
    }

    // A store that fails leaves the new name in memory, for the next apply, and says so in a
    // box with the reason (and in the log).
    recorder.answer = false;
    rightClick(0);
    BoxAnswerer boxes([](CMsgDlg &box) {
        if (box.EditField())
            BoxAnswerer::Type("Office")(box);
        else
            BoxAnswerer::PressOk(box);
    });
    command(ProfileCommand::Rename);
    EXPECT_EQ(ProfileNameText(*store().findProfile(IdAt(0))), "Office");
    EXPECT_TRUE(log().contains("storing the name failed"));
    ASSERT_EQ(boxes.texts.size(), 2);
    EXPECT_TRUE(boxes.texts[1].contains("No space left on device")) << boxes.texts[1].toStdString();
    EXPECT_TRUE(boxes.texts[1].contains("stored with the next Apply")) << boxes.texts[1].toStdString();
}

// The program prompt starts with the program name: a typed path keeps its file name, an empty
// answer clears it, each change stored at once; the automatic switch then finds the program.
TEST_F(ProfileMenuTest, ProgramToWatchAsksWithTheProgramAndStoresTheAnswer)
{
    CVarkelDlg &dlg = openWith({"Work", "Game", "Film"});
    dlg.show();
    const struct {
        const char *answer;
        QString program;
        QStringList calls;
    } cases[] = {
        {"C:\\Games\\Doom\\DOOM.EXE", "DOOM.EXE", {"program a3 DOOM.EXE"}},
        {"/usr/games/doom.exe", "doom.exe", {"program a3 doom.exe"}},
        {"doom.exe", "doom.exe", {}},
        {"", "", {"program a3 "}},
    };
    QString before;
    for (const auto &c : cases) {
        recorder.calls.clear();
        rightClick(2);
        BoxAnswerer boxes(BoxAnswerer::Type(c.answer));
        command(ProfileCommand::WatchProgram);
        ASSERT_EQ(boxes.seen.size(), 1u) << c.answer;
        EXPECT_EQ(boxes.seen[0].message, Text(Tx::watch_prompt));
        EXPECT_EQ(boxes.seen[0].field, before) << c.answer;
        EXPECT_EQ(ProgramNameText(*store().findProfile(IdAt(2))), c.program) << c.answer;
        EXPECT_EQ(recorder.calls, c.calls) << c.answer;
        before = c.program;
    }

    rightClick(2);
    {
        BoxAnswerer boxes(BoxAnswerer::Type("/opt/game/bin/game"));
        command(ProfileCommand::WatchProgram);
    }
    store().setCurrentProfile(IdAt(0));
    dlg.SetProcessSource([] { return QStringList{"GAME"}; });
    dlg.SwitchTick();
    switchDone();
    EXPECT_EQ(currentId(), IdAt(2));
}

// A name that would switch more than meant is named in a box before it is kept: too short,
// watched by another profile, part of several running programs. Cancel keeps the old name.
TEST_F(ProfileMenuTest, AProgramNameThatWouldSwitchTooMuchIsQuestionedFirst)
{
    openWith({"Work", "Game", "Film"});
    recorder.runningPrograms = {"steam", "steamwebhelper"};
    rightClick(1);
    {
        BoxAnswerer boxes(BoxAnswerer::Type("game"));
        command(ProfileCommand::WatchProgram);
    }
    ASSERT_EQ(ProgramNameText(*store().findProfile(IdAt(1))), "game");
    const struct {
        const char *answer;
        int reply;  // to the question
        QStringList concerns;
        QString kept;
    } cases[] = {
        {"g", CMsgDlg::ResultCancel, {Text(Tx::watch_short).arg("g"), Text(Tx::watch_shared).arg("Game")}, ""},
        {"steam", CMsgDlg::ResultCancel, {Text(Tx::watch_many).arg("steam").arg(2).arg("steam, steamwebhelper")}, ""},
        {"steam", CMsgDlg::ResultOk, {Text(Tx::watch_many).arg("steam").arg(2).arg("steam, steamwebhelper")}, "steam"},
    };
    for (const auto &c : cases) {
        recorder.calls.clear();
        rightClick(2);
        BoxAnswerer boxes([&](CMsgDlg &box) {
            if (box.EditField())
                BoxAnswerer::Type(c.answer)(box);
            else
                box.done(c.reply);
        });
        command(ProfileCommand::WatchProgram);
        ASSERT_EQ(boxes.texts.size(), 2) << c.answer;
        EXPECT_EQ(boxes.texts[1], (c.concerns + QStringList{Text(Tx::watch_anyway)}).join('\n')) << c.answer;
        EXPECT_EQ(ProgramNameText(*store().findProfile(IdAt(2))), c.kept) << c.answer;
        EXPECT_EQ(recorder.calls.isEmpty(), c.kept.isEmpty()) << c.answer;
    }
}

// New profile: appended with the lowest free default name, selected and stored at once;
// without a button it is named under the buttons. The store's 40 slots are the limit.
TEST_F(ProfileMenuTest, ANewProfileIsAppendedSelectedAndNamedUnderTheButtons)
{
    CVarkelDlg &dlg = openWith({"Work", "Game", "Film"});
    dlg.show();
    EXPECT_EQ(dlg.CurrentProfileText(), QString());
    const QImage without = dlg.grab().toImage();

    rightClick(1);
    command(ProfileCommand::New);
    ASSERT_EQ(store().profileList().count(), 4u);
    const ProfileRecord *added = store().profileAt(3);
    EXPECT_EQ(ProfileNameText(*added), Text(Tc::proname) + "1");  // the lowest number no name holds
    EXPECT_EQ(currentId(), added->profileId);
    EXPECT_EQ(recorder.calls, QStringList({"new " + Hex(added->profileId)}));
    for (int n = 0; n < 3; ++n)
        EXPECT_FALSE(dlg.ProfileButton(n).IsLatched()) << n;
    EXPECT_EQ(dlg.CurrentProfileText(), Text(Tc::msg34) + Text(Tc::proname) + "1");
    const QImage with = dlg.grab().toImage();
    const QRect rect = CVarkelDlg::CurrentProfileTextRect();
    EXPECT_NE(with.copy(rect), without.copy(rect));

    ProfileRecord filler = *added;
    while (store().profileList().count() < uint32_t(ProfileStoreSlots)) {
        filler.profileId += 0x100;
        ASSERT_TRUE(store().profileList().append(filler));
    }
    recorder.calls.clear();
    BoxAnswerer boxes(BoxAnswerer::PressOk);
    command(ProfileCommand::New);
    ASSERT_EQ(boxes.seen.size(), 1u);
    EXPECT_EQ(boxes.seen[0].mode, 1);
    EXPECT_EQ(boxes.seen[0].message, Text(Tx::profile_limit));
    EXPECT_EQ(store().profileList().count(), uint32_t(ProfileStoreSlots));
    EXPECT_TRUE(recorder.calls.isEmpty());
}

// The buttons show their profiles' names; an empty name reads as the default label.
TEST_F(ProfileMenuTest, ProfileButtonsShowTheirProfilesNames)
{
    CVarkelDlg &dlg = openWith({"Work", "", "Film"});
    EXPECT_EQ(dlg.ProfileButton(0).Text(), "Work");
    EXPECT_EQ(dlg.ProfileButton(1).Text(), Text(Tc::protitle) + " 2");
    EXPECT_EQ(dlg.ProfileButton(2).Text(), "Film");
}

// The tray menu lists every profile above the config item, the current one checked; a choice
// applies the profile as the automatic switch does and selects it once applied.
TEST_F(ProfileMenuTest, TheTrayMenuSwitchesProfilesLikeTheAutomaticSwitch)
{
    CVarkelDlg &dlg = openWith({"Work", "Game", "Film", "Music"});
    dlg.show();
    QMenu *menu = dlg.TrayMenu();
    ASSERT_EQ(menu->actions().size(), 4);
    QMenu *profiles = menu->actions()[0]->menu();
    ASSERT_NE(profiles, nullptr);
    EXPECT_EQ(menu->actions()[0]->text(), Text(Tc::protitle));
    EXPECT_EQ(menu->actions()[1]->text(), Text(Tc::config));
    emit profiles->aboutToShow();
    ASSERT_EQ(profiles->actions().size(), 4);
    const QStringList names{"Work", "Game", "Film", "Music"};
    for (int n = 0; n < 4; ++n) {
        EXPECT_EQ(profiles->actions()[n]->text(), names[n]);
        EXPECT_EQ(profiles->actions()[n]->isChecked(), n == 0) << n;
    }

    profiles->actions()[0]->trigger();  // already current
    EXPECT_TRUE(traceSteps().isEmpty());
    profiles->actions()[3]->trigger();
    switchDone();
    EXPECT_EQ(currentId(), IdAt(3));
    EXPECT_EQ(LoadCurrentId(), IdAt(3));
    EXPECT_EQ(traceSteps(), QStringList({"key table", "config write"}));
    EXPECT_EQ(dlg.CurrentProfileText(), Text(Tc::msg34) + "Music");
    emit profiles->aboutToShow();
    EXPECT_TRUE(profiles->actions()[3]->isChecked());
    EXPECT_FALSE(profiles->actions()[0]->isChecked());
}

// While another sequence holds the keyboard the choice does not wait for it: it is tried again
// until the keyboard is free.
TEST_F(ProfileMenuTest, ATrayChoiceNeverWaitsForTheKeyboard)
{
    CVarkelDlg &dlg = openWith({"Work", "Game", "Film"});
    dlg.show();
    HeldSequenceLock other(dlg.Driver());
    QElapsedTimer timer;
    timer.start();
    dlg.TrayProfileChosen(IdAt(1));
    EXPECT_LT(timer.elapsed(), 2000);  // the keyboard's lock would take its 10 s
    EXPECT_EQ(currentId(), IdAt(0));
    other.release();
    EXPECT_TRUE(WaitFor([] { return currentId() == IdAt(1); }));
    EXPECT_EQ(LoadCurrentId(), IdAt(1));
    EXPECT_EQ(traceSteps(), QStringList({"key table", "config write"}));
}

TEST_F(ProfileMenuScreens, ProfileMenuAndPrompts)
{
    CVarkelDlg &dlg = openWith({"Work", "Game", "Film", "Music"});
    dlg.show();
    rightClick(1);
    QWidget *menu = theMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->height() / 20, 7);  // every command of the profile menu
    EXPECT_FALSE(SaveScreen(*menu, "profile_menu.png").isNull());

    auto shoot = [](const QString &name) {
        return [name](CMsgDlg &box) {
            box.EditField()->setText(name == "profile_rename.png" ? "Shooter" : "C:\\Games\\doom.exe");
            // The rename prompt counts against the 19 characters a name holds; the program one
            // takes a long path and shows no counter.
            EXPECT_EQ(box.CounterText(), name == "profile_rename.png" ? "7/19" : "") << name.toStdString();
            EXPECT_FALSE(SaveScreen(box, name).isNull());
            QTest::mouseClick(&box.CancelButton(), Qt::LeftButton);
        };
    };
    {
        BoxAnswerer boxes(shoot("profile_rename.png"));
        command(ProfileCommand::Rename);
        EXPECT_EQ(boxes.seen.size(), 1u);
    }
    rightClick(1);
    {
        BoxAnswerer boxes(shoot("profile_program.png"));
        command(ProfileCommand::WatchProgram);
        EXPECT_EQ(boxes.seen.size(), 1u);
    }
}

// The list window shows all 40 profiles with their programs and states, marks the current one,
// offers no new profile when the store is full, and its moves change the order of the list, of
// pro.dct and of the profile buttons.
TEST_F(ProfileMenuScreens, TheProfileListShowsFortyProfilesAndMovesThem)
{
    QStringList names;
    for (int n = 0; n < ProfileStoreSlots; ++n)
        names << QStringLiteral("Game %1").arg(n + 1);
    CVarkelDlg &dlg = openWith(names);
    dlg.show();
    dlg.SelectProfile(IdAt(7));
    {
        BoxAnswerer boxes(BoxAnswerer::Type("doom.exe"));
        command(ProfileCommand::WatchProgram);  // for the current profile: no menu was opened
    }
    dlg.SelectProfile(IdAt(5));
    auto rowText = [](CProfileListDlg &list, int row, int column) {
        return list.Rows().topLevelItem(row)->text(column);
    };
    onProfileList([&](CProfileListDlg &list) {
        ASSERT_EQ(list.Rows().topLevelItemCount(), 40);
        EXPECT_EQ(rowText(list, 0, 0), "Game 1");
        EXPECT_EQ(rowText(list, 0, 2), Text(Tx::row_on_keyboard));
        EXPECT_EQ(rowText(list, 5, 2), Text(Tx::row_selected));
        EXPECT_EQ(rowText(list, 7, 1), "doom.exe");
        EXPECT_EQ(list.MarkedId(), IdAt(5));
        EXPECT_TRUE(list.FooterText().startsWith("40 of 40 profiles")) << list.FooterText().toStdString();
        EXPECT_FALSE(list.CommandButton(CProfileListDlg::New).isEnabled());
        EXPECT_FALSE(list.CommandButton(CProfileListDlg::Duplicate).isEnabled());
        EXPECT_FALSE(SaveScreen(list, "profile-list-40.png").isNull());

        list.Mark(IdAt(39));
        EXPECT_FALSE(list.CommandButton(CProfileListDlg::MoveDown).isEnabled());
        QTest::mouseClick(&list.CommandButton(CProfileListDlg::MoveUp), Qt::LeftButton);
        EXPECT_EQ(store().profileAt(38)->profileId, IdAt(39));
        EXPECT_EQ(list.MarkedId(), IdAt(39));
        EXPECT_EQ(rowText(list, 38, 0), "Game 40");

        // Moved onto the buttons.
        list.Mark(IdAt(3));
        QTest::mouseClick(&list.CommandButton(CProfileListDlg::MoveUp), Qt::LeftButton);
        EXPECT_EQ(dlg.ProfileButton(2).Text(), "Game 4");
        list.Mark(IdAt(0));
        EXPECT_FALSE(list.CommandButton(CProfileListDlg::MoveUp).isEnabled());

        list.Mark(IdAt(10));
        QTest::mouseClick(&list.CommandButton(CProfileListDlg::Select), Qt::LeftButton);
        EXPECT_EQ(currentId(), IdAt(10));
        EXPECT_EQ(rowText(list, 10, 2), Text(Tx::row_selected));
        EXPECT_EQ(rowText(list, 5, 2), QString());
        QTest::mouseClick(&list.CloseButton(), Qt::LeftButton);
    });
    dlg.OpenProfileList();
    ProfileList onDisk;
    ASSERT_EQ(LoadProfileStore(onDisk), 40);
    for (const auto &[position, id] : std::vector<std::pair<int, uint32_t>>{{2, IdAt(3)}, {3, IdAt(2)}, {38, IdAt(39)}, {39, IdAt(38)}})
        EXPECT_EQ(onDisk.at(position)->profileId, id) << position;
    EXPECT_EQ(currentId(), IdAt(10));
    EXPECT_EQ(dlg.CurrentProfileText(), Text(Tc::msg34) + "Game 11");
}

// Duplicate, new, rename and delete from the list window: each stores at once, and the row it
// added (or the one it acted on) stays marked.
TEST_F(ProfileMenuTest, TheProfileListRunsTheCommandsOnTheMarkedRow)
{
    CVarkelDlg &dlg = openWith({"Work", "Game", "Film", "Music"});
    dlg.show();
    ASSERT_EQ(SetProgramToWatchNow(store(), IdAt(1), "game.exe"), ProfileEdit::Stored);
    onProfileList([&](CProfileListDlg &list) {
        list.Mark(IdAt(1));
        QTest::mouseClick(&list.CommandButton(CProfileListDlg::Duplicate), Qt::LeftButton);
        ASSERT_EQ(list.Rows().topLevelItemCount(), 5);
        const QTreeWidgetItem *copy = list.Rows().topLevelItem(4);
        EXPECT_EQ(copy->text(0), "Game 2");
        EXPECT_EQ(copy->text(1), QString());  // one program switches to one profile
        EXPECT_EQ(list.MarkedId(), store().profileAt(4)->profileId);

        QTest::mouseClick(&list.CommandButton(CProfileListDlg::New), Qt::LeftButton);
        ASSERT_EQ(list.Rows().topLevelItemCount(), 6);
        EXPECT_EQ(list.MarkedId(), store().profileAt(5)->profileId);
        EXPECT_EQ(list.MarkedId(), currentId());

        list.Mark(IdAt(2));
        {
            BoxAnswerer boxes(BoxAnswerer::Type("Racing"));
            QTest::mouseClick(&list.CommandButton(CProfileListDlg::Rename), Qt::LeftButton);
        }
        EXPECT_EQ(list.Rows().topLevelItem(2)->text(0), "Racing");
        EXPECT_EQ(dlg.ProfileButton(2).Text(), "Racing");
        EXPECT_EQ(list.MarkedId(), IdAt(2));

        QTest::mouseClick(&list.CommandButton(CProfileListDlg::Export), Qt::LeftButton);
        QTest::mouseClick(&list.CommandButton(CProfileListDlg::Delete), Qt::LeftButton);
        list.accept();
    });
    dlg.OpenProfileList();
    EXPECT_EQ(recorder.calls.filter(QRegularExpression("^(export|delete)")), QStringList({"export a3", "delete a3"}));
    ProfileList onDisk;
    ASSERT_EQ(LoadProfileStore(onDisk), 6);
    EXPECT_EQ(ProfileNameText(*onDisk.at(4)), "Game 2");
    EXPECT_EQ(ProfileNameText(*onDisk.at(2)), "Racing");
}

// The program prompt states the rule and fills its field from a file chosen ("File...") or from
// the running programs ("Running...": each name once, the most recently started first).
TEST_F(ProfileMenuScreens, TheProgramPromptOffersAFileAndTheRunningPrograms)
{
    EXPECT_EQ(CProgramDlg::OfferedPrograms({"bash", "", "steam", "bash", "game.exe", "Game.exe"}),
              QStringList({"Game.exe", "game.exe", "bash", "steam"}));
    QStringList many;
    for (int n = 0; n < 30; ++n)
        many << QString("p%1").arg(n);
    EXPECT_EQ(CProgramDlg::OfferedPrograms(many).size(), CProgramDlg::MenuLength);

    CVarkelDlg &dlg = openWith({"Work", "Game", "Film"});
    dlg.show();
    recorder.runningPrograms = {"systemd", "steam", "wine64-preloader", "Doom Eternal.exe"};
    recorder.programFile = "/home/me/Games/Quake/quake.x86_64";
    QStringList fields;
    BoxAnswerer boxes([&](CMsgDlg &box) {
        auto &prompt = static_cast<CProgramDlg &>(box);
        QTest::mouseClick(&prompt.FileButton(), Qt::LeftButton);
        fields << box.EditField()->text();
        QTest::mouseClick(&prompt.RunningButton(), Qt::LeftButton);
        QWidget *menu = theMenu();
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(menu->height() / 20, 4);
        EXPECT_FALSE(SaveScreen(box, "profile-program-chooser.png").isNull());
        EXPECT_FALSE(SaveScreen(*menu, "profile-program-running.png").isNull());
        clickRow(menu, 0);
        fields << box.EditField()->text();
        BoxAnswerer::PressOk(box);
    });
    rightClick(1);
    command(ProfileCommand::WatchProgram);
    EXPECT_EQ(fields, QStringList({"quake.x86_64", "Doom Eternal.exe"}));
    EXPECT_EQ(ProgramNameText(*store().findProfile(IdAt(1))), "Doom Eternal.exe");
}
