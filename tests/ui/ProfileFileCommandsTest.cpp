// The profile menu's delete, export and import as the program wires them: menu choices (1143)
// to the lighting panel run the profile file commands with scripted file dialogs and message
// boxes; the file, the profiles in memory, pro.dct and the macro folder are checked.
#include "WinMessage.h"
#include "apply/ApplySetting.h"
#include "apply/ApplyWorker.h"
#include "device/CUSBDriver.h"
#include "base/Messages.h"
#include "base/TextTable.h"
#include "controls/CMsgDlg.h"
#include "macro/MacroFile.h"
#include "macro/MacroFolder.h"
#include "macro/MacroList.h"
#include "macro/MacroRecord.h"
#include "settings/ProfileFile.h"
#include "settings/ProfileStore.h"
#include "settings/SettingsStore.h"
#include "support/BoxAnswerer.h"
#include "support/FolderState.h"
#include "support/HeldSequenceLock.h"
#include "support/MainWindowFixture.h"
#include "support/WaitFor.h"
#include "ui/main/CVarkelDlg.h"
#include "ui/profiles/ProfileCommands.h"

#include <QApplication>
#include <QFile>
#include <QTest>
#include <QTimer>
#include <cstring>
#include <deque>
#include <tuple>
#include <gtest/gtest.h>

namespace {

SettingsStore &store()
{
    return SettingsStore::instance();
}

QByteArray bytesOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class ProfileFileCommands : public MainWindowFixture {
protected:
    static constexpr uint32_t First = 0xB1, Second = 0xB2, Third = 0xB3;

    // Three stored profiles; the first one's key 5 runs a macro of the macro folder.
    CVarkelDlg &openWithProfiles()
    {
        StMacro macro = NewMacroRecord(QStringLiteral("Jump"));
        macro.MacroId = 0x4242;
        macro.Events[0] = {0x20, 1, 30};
        macro.Events[1] = {0x20, 0, 0};
        macro.MacroFlags = MacroFlagsDirty;
        EXPECT_EQ(WriteMacroFile(MacroFolderPath() + QStringLiteral("/Jump.mck"), macro), MacroFileWrite::Written);
        ProfileList list;
        for (uint32_t id : {First, Second, Third}) {
            ProfileRecord record = NewProfileRecord(QStringLiteral("P%1").arg(id, 0, 16));
            record.profileId = id;
            list.append(record);
        }
        list.find(First)->keys[5].normal.funid = 0x05000000;
        list.find(First)->keys[5].normal.macroId = macro.MacroId;
        list.find(First)->lightingMode = 17;
        EXPECT_TRUE(SaveProfileStore(list));
        EXPECT_TRUE(SaveCurrentId(list.at(0)));
        CVarkelDlg &dlg = open();
        ProfileFileDialogs dialogs;
        dialogs.saveFile = [this](QWidget *, const QString &suggested) {
            suggestions << suggested;
            return next();
        };
        dialogs.openFile = [this](QWidget *) { return next(); };
        dlg.SetProfileCommandHooks(ProgramProfileCommandHooks(dialogs));
        return dlg;
    }
    std::optional<QString> next()
    {
        if (files.empty())
            return std::nullopt;
        std::optional<QString> file = files.front();
        files.pop_front();
        return file;
    }
    // The profile menu's choice for the current profile, as the menu sends it.
    void choose(int itemId) { SendWinMessage(dialog->LightingPanel()->widget(), Msg::MenuChoice, uintptr_t(itemId), 2); }
    static void select(CVarkelDlg &dlg, uint32_t id) { dlg.SelectProfile(id); }
    QString file(const QString &name) const { return dir.path() + QLatin1Char('/') + name; }
    static QByteArray recordBytes(const ProfileRecord &record)
    {
        return QByteArray(reinterpret_cast<const char *>(&record), sizeof record);
    }

    std::deque<std::optional<QString>> files;
    QStringList suggestions;
};

TEST_F(ProfileFileCommands, ExportWritesTheImageAndAFailedWriteLeavesNoFile)
{
    openWithProfiles();
    files = {file("out")};
    {
        BoxAnswerer done;
        choose(3);
        EXPECT_EQ(done.texts, QStringList(Text(Tx::exported).arg("Pb1", file("out"))));
    }
    EXPECT_EQ(suggestions, QStringList(QStringLiteral("Pb1.bk")));
    ProfileFileImage image;
    ASSERT_EQ(BuildProfileFileImage(*store().findProfile(First), MacroList::instance(), image), 0);
    const QByteArray written = bytesOf(file("out"));
    ASSERT_EQ(written.size(), ProfileFileBytes);
    EXPECT_EQ(std::memcmp(written.constData(), &image, sizeof image), 0);

    BoxAnswerer boxes;
    files = {file("missing/folder/out.bk")};
    choose(3);
    ASSERT_EQ(boxes.texts.size(), 1);
    EXPECT_TRUE(boxes.texts[0].startsWith("Create profile failed.\n")) << boxes.texts[0].toStdString();
    EXPECT_TRUE(boxes.texts[0].contains("No such file or directory")) << boxes.texts[0].toStdString();
    EXPECT_FALSE(QFile::exists(file("missing/folder/out.bk")));
}

TEST_F(ProfileFileCommands, ImportTakesTheSettingsKeepsIdAndNameAndBringsTheMacro)
{
    CVarkelDlg &dlg = openWithProfiles();
    BoxAnswerer boxes;
    files = {file("first.bk")};
    choose(3);
    // Into a fresh data folder's library: the macro comes back under a new id.
    MacroList::instance().clear();
    QFile::remove(MacroFolderPath() + QStringLiteral("/Jump.mck"));

    select(dlg, Second);
    const QByteArray storedBefore = bytesOf(DataFolder() + QStringLiteral("pro.dct"));
    files = {file("first.bk")};
    boxes.texts.clear();
    choose(4);
    EXPECT_EQ(boxes.texts, QStringList(Text(Tx::imported).arg(1).arg(0)));  // the import says what it did
    const ProfileRecord &second = *store().findProfile(Second);
    EXPECT_EQ(second.profileId, Second);
    EXPECT_EQ(ProfileNameText(second), QStringLiteral("Pb2"));
    EXPECT_EQ(second.lightingMode, 17);
    const uint32_t macroId = second.keys[5].normal.macroId;
    ASSERT_TRUE(MacroList::instance().find(macroId));
    EXPECT_NE(macroId, 0x4242u);
    StMacro onDisk{};
    ASSERT_EQ(ReadMacroFile(MacroFolderPath() + QStringLiteral("/Jump.mck"), onDisk), MacroFileRead::Ok);
    EXPECT_EQ(+onDisk.MacroId, macroId);
    // The settings reach pro.dct with the next apply, as every other edit.
    EXPECT_EQ(bytesOf(DataFolder() + QStringLiteral("pro.dct")), storedBefore);
}

// An import waits for Apply like any edit. Discarding it takes back the macro it added to the
// library; applying it keeps the macro.
TEST_F(ProfileFileCommands, DiscardingAnImportTakesBackTheMacroItAdded)
{
    CVarkelDlg &dlg = openWithProfiles();
    dlg.show();
    files = {file("first.bk")};
    {
        BoxAnswerer done;
        choose(3);
    }
    MacroList::instance().clear();
    const QString jump = MacroFolderPath() + QStringLiteral("/Jump.mck");
    QFile::remove(jump);
    for (const auto &[into, answer, kept] : {std::tuple{Second, CMsgDlg::ResultOther, false},
                                             std::tuple{Third, CMsgDlg::ResultOk, true}}) {
        select(dlg, into);
        files = {file("first.bk")};
        {
            BoxAnswerer done;
            choose(4);
        }
        const uint32_t macroId = store().findProfile(into)->keys[5].normal.macroId;
        ASSERT_TRUE(QFile::exists(jump));
        BoxAnswerer question(answer);  // leaving the profile asks: Apply, or Discard
        QTest::mouseClick(&dlg.ProfileButton(0), Qt::LeftButton);
        ASSERT_EQ(question.texts.size(), 1) << kept;
        EXPECT_EQ(QFile::exists(jump), kept);
        EXPECT_EQ(MacroList::instance().find(macroId) != nullptr, kept);
        EXPECT_EQ(store().findProfile(into)->lightingMode == 17, kept);
    }
}

TEST_F(ProfileFileCommands, BadFilesSayWhyAndChangeNothing)
{
    CVarkelDlg &dlg = openWithProfiles();
    select(dlg, Second);
    const QByteArray profileBefore = recordBytes(*store().findProfile(Second));
    const QStringList macrosBefore = FolderState(MacroFolderPath());
    const struct {
        const char *name;
        QByteArray bytes;
        const char *message;
    } cases[] = {
        {"empty.bk", QByteArray(), "Open profile failed."},
        {"zeros.bk", QByteArray(ProfileFileBytes, '\0'), "This is not a valid profile"},
        {"short.bk", QByteArray(100, '\x95'), "This is not a valid profile"},
        {"long.bk", QByteArray(ProfileFileBytes + 1, '\0'), "This is not a valid profile"},
    };
    for (const auto &c : cases) {
        QFile out(file(QString::fromLatin1(c.name)));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(c.bytes);
        out.close();
        BoxAnswerer boxes;
        files = {out.fileName()};
        choose(4);
        ASSERT_EQ(boxes.texts.size(), 1) << c.name;
        EXPECT_EQ(boxes.texts[0].section('\n', 0, 0), QString::fromLatin1(c.message)) << c.name;
    }
    // The box gives the system's reason under the message.
    BoxAnswerer boxes;
    files = {file("no such file.bk")};
    choose(4);
    EXPECT_EQ(boxes.texts, QStringList(QStringLiteral("Open profile failed\ncannot read ") + file("no such file.bk") +
                                       QStringLiteral(": No such file or directory")));
    EXPECT_EQ(recordBytes(*store().findProfile(Second)), profileBefore);
    EXPECT_EQ(FolderState(MacroFolderPath()), macrosBefore);
}

TEST_F(ProfileFileCommands, DeleteAsksThenStoresTheListAtOnceAndSelectsTheFirst)
{
    CVarkelDlg &dlg = openWithProfiles();
    select(dlg, Third);
    {
        BoxAnswerer refuse(CMsgDlg::ResultCancel);
        choose(2);
        EXPECT_EQ(refuse.texts, QStringList(Text(Tx::delete_named).arg("Pb3") + "\n" + Text(Tc::msg6)));
    }
    EXPECT_TRUE(store().findProfile(Third));
    {
        BoxAnswerer agree;
        choose(2);
    }
    EXPECT_FALSE(store().findProfile(Third));
    EXPECT_EQ(store().profileList().count(), 3u);  // topped up to three
    EXPECT_EQ(store().currentProfile()->profileId, First);
    ProfileList onDisk;
    ASSERT_EQ(LoadProfileStore(onDisk), 3);
    EXPECT_FALSE(onDisk.find(Third));
    EXPECT_EQ(dlg.ProfileButton(0).Text(), QStringLiteral("Pb1"));
}

// An apply that waits for the keyboard while the profile it was asked for is deleted and
// another one is imported over still sends what it was asked for: it works on its own copy.
TEST_F(ProfileFileCommands, AnApplyWaitingForTheKeyboardKeepsItsCopyWhileProfilesAreDeletedAndImported)
{
    CVarkelDlg &dlg = openWithProfiles();
    BoxAnswerer boxes;
    files = {file("first.bk")};
    choose(3);
    ASSERT_TRUE(dlg.Apply());
    const QList<QByteArray> firstApply = sent("");
    ASSERT_FALSE(firstApply.isEmpty());
    QFile::remove(dir.path() + QStringLiteral("/sim/trace.log"));

    HeldSequenceLock keyboardBusy(dlg.Driver());
    RequestApply(ApplyFlag::All);  // the first profile, waiting for the keyboard
    choose(2);  // deletes the first profile (the box agrees): its record is freed
    ASSERT_FALSE(store().findProfile(First));
    files = {file("first.bk")};
    choose(4);  // imported into the profile now current
    keyboardBusy.release();
    ASSERT_TRUE(WaitFor([] { return ApplyWorkerIdle(); }, 10000));
    EXPECT_EQ(sent(""), firstApply);
}

// Rename, program to watch and new profile reach pro.dct at once, and only they: an edit that
// waits for an apply stays out.
TEST_F(ProfileFileCommands, RenameProgramAndNewAreStoredAtOnceWithoutOtherEdits)
{
    CVarkelDlg &dlg = openWithProfiles();
    select(dlg, Second);
    store().findProfile(Second)->lightingMode = 9;  // not applied yet
    {
        BoxAnswerer boxes(BoxAnswerer::Type(QStringLiteral("Office")));
        choose(5);
    }
    {
        BoxAnswerer boxes(BoxAnswerer::Type(QStringLiteral("/opt/games/race.bin")));
        choose(6);
    }
    choose(7);
    ProfileList onDisk;
    ASSERT_EQ(LoadProfileStore(onDisk), 4);
    const ProfileRecord &second = *onDisk.find(Second);
    EXPECT_EQ(ProfileNameText(second), QStringLiteral("Office"));
    EXPECT_EQ(ProgramNameText(second), QStringLiteral("race.bin"));
    EXPECT_NE(second.lightingMode, 9);
    EXPECT_EQ(onDisk.at(3)->profileId, store().currentProfile()->profileId);
    EXPECT_EQ(store().findProfile(Second)->lightingMode, 9);  // still waiting for the apply
}

}  // namespace
