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
#include "ui/profiles/ProfileCommands.h"
#include "ui/profiles/ProfileMenu.h"

#include <cerrno>
#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QMenu>
#include <QPainter>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <functional>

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

TEST(ProfileMenuItems, CommandsInOrderAndMoreProfilesOnlyBeyondTheButtons)
{
    LoadTextTableFromBytes("<texts><tc_macro_msg20><config>Rename</config></tc_macro_msg20>"
                           "<tc_msg32><config>Export</config></tc_msg32><tc_msg33><config>Import</config></tc_msg33>"
                           "<tc_msg35><config>Delete</config></tc_msg35></texts>");
    const std::vector<std::pair<int, QString>> expected{
        {5, "Rename"}, {6, "Program to watch..."}, {3, "Export"}, {4, "Import"}, {7, "New profile"}, {2, "Delete"},
        {8, "More profiles..."}};
    for (uint32_t count : {0u, 3u, 4u, 40u}) {
        const std::vector<MenuExItem> items = ProfileCommandItems(count);
        ASSERT_EQ(items.size(), count > 3 ? 7u : 6u) << count;
        for (size_t i = 0; i < items.size(); ++i) {
            EXPECT_EQ(items[i].parent, MENUEX_TOP_LEVEL);
            EXPECT_EQ(items[i].id, expected[i].first) << count << " row " << i;
            EXPECT_EQ(itemText(items[i]), expected[i].second) << count << " row " << i;
        }
    }
}

// Every profile is offered by its name, or by the default label of its position when it has
// none; the item id is the profile id.
TEST(ProfileMenuItems, TheSelectMenuListsEveryProfileByLabel)
{
    LoadTextTableFromBytes("<texts><tc_protitle><config>Profile</config></tc_protitle></texts>");
    ProfileList list;
    ProfileRecord record = NewProfileRecord("Work");
    for (const auto &[id, name] : std::vector<std::pair<uint32_t, QString>>{
             {0x11, "Work"}, {0x22, ""}, {0x33, "A long name cut to nineteen"}, {0x44, "Game"}}) {
        record.profileId = id;
        SetProfileName(record, name);
        ASSERT_TRUE(list.append(record));
    }
    const std::vector<MenuExItem> items = ProfileSelectItems(list);
    ASSERT_EQ(items.size(), 4u);
    const QStringList texts{"Work", "Profile 2", "A long name cut to ", "Game"};
    for (size_t i = 0; i < items.size(); ++i) {
        EXPECT_EQ(items[i].id, int(list.at(int(i))->profileId));
        EXPECT_EQ(itemText(items[i]), texts[int(i)]);
    }
}

// A right click selects the button's profile and opens its menu under the button as a combo's
// menu opens; "More profiles..." leads to the menu of all profiles, which selects.
TEST_F(ProfileMenuTest, ARightClickOpensTheMenuOfTheButtonsProfile)
{
    CVarkelDlg &dlg = openWith({"Work", "Game", "Film", "Music"});
    dlg.show();
    rightClick(1);
    EXPECT_EQ(currentId(), IdAt(1));
    EXPECT_TRUE(dlg.ProfileButton(1).IsLatched());
    QWidget *menu = theMenu();
    ASSERT_NE(menu, nullptr);
    const QRect button(dlg.ProfileButton(1).mapToGlobal(QPoint(0, 0)), dlg.ProfileButton(1).size());
    EXPECT_EQ(menu->pos(), QPoint(button.left() + 2, button.bottom() + 1));
    EXPECT_EQ(menu->width(), button.width() - 4);
    EXPECT_EQ(menu->height() / 20, 7);

    clickRow(menu, 6);  // More profiles...
    QWidget *profiles = theMenu();
    ASSERT_NE(profiles, nullptr);
    EXPECT_EQ(profiles->height() / 20, 4);
    clickRow(profiles, 3);
    EXPECT_TRUE(OpenSkinnedMenus().empty());
    EXPECT_EQ(currentId(), IdAt(3));
    EXPECT_FALSE(dlg.ProfileButton(1).IsLatched());
    EXPECT_EQ(dlg.CurrentProfileText(), Text(Tc::msg34) + "Music");
    EXPECT_TRUE(recorder.calls.isEmpty());

    // With three profiles there is nothing beyond the buttons to choose from.
    store().removeProfile(IdAt(3));
    store().setCurrentProfile(IdAt(0));
    rightClick(2);
    ASSERT_NE(theMenu(), nullptr);
    EXPECT_EQ(theMenu()->height() / 20, 6);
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
        BoxAnswerer boxes([&](CMsgDlg &box) {
            if (box.EditField())
                BoxAnswerer::Type(c.answer)(box);
            else
                BoxAnswerer::PressOk(box);
        });
        command(ProfileCommand::Rename);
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
    QImage without(dlg.size(), QImage::Format_ARGB32_Premultiplied);
    without.fill(Qt::black);
    {
        QPainter painter(&without);
        dlg.Render(painter);
    }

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
    QImage with(dlg.size(), QImage::Format_ARGB32_Premultiplied);
    with.fill(Qt::black);
    {
        QPainter painter(&with);
        dlg.Render(painter);
    }
    const QRect rect = CVarkelDlg::CurrentProfileTextRect();
    EXPECT_NE(with.copy(rect), without.copy(rect));
    EXPECT_EQ(with.copy(0, 0, with.width(), rect.top()), without.copy(0, 0, with.width(), rect.top()));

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
    EXPECT_FALSE(SaveScreen(*menu, "profile_menu.png").isNull());

    auto shoot = [](const QString &name) {
        return [name](CMsgDlg &box) {
            box.EditField()->setText(name == "profile_rename.png" ? "Shooter" : "C:\\Games\\doom.exe");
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
