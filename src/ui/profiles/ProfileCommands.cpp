/*
 * Runs the per-profile commands and builds the hooks and file dialogs they use. RunProfileCommand
 * checks the id, then dispatches to a local routine or to a hook, and returns an outcome: Nothing,
 * Labels, List or Profile. Delete, export and import are hooks, which ProgramProfileCommandHooks
 * wires to DeleteProfile, ExportProfile and ImportProfile with the dialogs from
 * SystemProfileFileDialogs. Routines that show a prompt look the profile up again by id afterwards
 * before changing it. A change that fails to store is logged and shown, but stays in memory.
 */
#include "ui/profiles/ProfileCommands.h"

#include "base/Log.h"
#include "base/TextTable.h"
#include "controls/CMsgDlg.h"
#include "controls/FileDialogs.h"
#include "macro/MacroList.h"
#include "platform/ProcessTable.h"
#include "settings/AutoSwitch.h"
#include "settings/ImmediateProfileEdit.h"
#include "settings/ImportedMacros.h"
#include "settings/ProfileEdits.h"
#include "settings/ProfileFile.h"
#include "settings/SettingsStore.h"
#include "ui/profiles/CProgramDlg.h"
#include "ui/profiles/ProfileMenu.h"

#include <algorithm>

namespace {

SettingsStore &store()
{
    return SettingsStore::instance();
}

// Names used only in log lines; every other command logs as "profile command".
const char *commandName(ProfileCommand command)
{
    switch (command) {
    case ProfileCommand::Delete:
        return "delete";
    case ProfileCommand::Export:
        return "export";
    case ProfileCommand::Import:
        return "import";
    default:
        return "profile command";
    }
}

// Delete, export and import are the hooks' whole work.
bool runHook(const std::function<bool(QWidget *, uint32_t)> &hook, QWidget *owner, ProfileCommand command,
             uint32_t profileId)
{
    // A missing hook is logged and counts as failure, so Delete and Import then report Nothing.
    if (!hook) {
        WriteLog("Profile 0x%x: no %s command", profileId, commandName(command));
        return false;
    }
    return hook(owner, profileId);
}

}  // namespace

QString StoreFailureMessage(const QString &reason)
{
    // The reason is followed by a line saying the change is kept for the next Apply.
    return reason + QStringLiteral("\nIt is kept and stored with the next Apply.");
}

namespace {
// A change that could not be stored stays in memory, so the next Apply stores it; the user is
// told both.
void noteStored(QWidget *owner, const FileResult &stored, const char *what, uint32_t profileId)
{
    // A successful store returns silently.
    if (stored)
        return;
    WriteLog("Profile 0x%x: storing the %s failed (%s); it is stored with the next apply", profileId, what,
             qUtf8Printable(stored.reason));
    ShowMessage(owner, StoreFailureMessage(stored.reason));
}

ProfileCommandOutcome rename(QWidget *owner, const ProfileCommandHooks &hooks, uint32_t profileId)
{
    const ProfileRecord *profile = store().findProfile(profileId);
    if (!profile)
        return ProfileCommandOutcome::Nothing;
    QString answer;
    if (AskText(owner, Text(Tx::rename_prompt), answer, ProfileNameText(*profile), EmptyText::Accepted,
                ProfileNameMax) != 1)
        return ProfileCommandOutcome::Nothing;
    const std::optional<QString> name = ProfileNameFromAnswer(answer);
    // An answer with no usable name is refused with a message, and the old name stays.
    if (!name) {
        ShowMessage(owner, Text(Tx::name_needed));
        return ProfileCommandOutcome::Nothing;
    }
    // The prompts run an event loop: look the profile up again.
    ProfileRecord *renamed = store().findProfile(profileId);
    // An unchanged name, or a profile gone while the prompt ran, stores nothing.
    if (!renamed || *name == ProfileNameText(*renamed))
        return ProfileCommandOutcome::Nothing;
    SetProfileName(*renamed, *name);
    if (hooks.storeName)
        noteStored(owner, hooks.storeName(profileId, ProfileNameText(*renamed)), "name", profileId);
    // Labels, as only the name changed.
    return ProfileCommandOutcome::Labels;
}

// A name that would switch more than the user means (too short, shared with another profile,
// part of several running programs) is kept only when the user says so.
bool watchAnyway(QWidget *owner, const ProfileCommandHooks &hooks, uint32_t profileId, const QString &program)
{
    // Without a runningPrograms hook, the check for many running matches sees no programs.
    const QStringList running = hooks.runningPrograms ? hooks.runningPrograms() : QStringList();
    const WatchConcerns concerns = FindWatchConcerns(store().profileList(), profileId, program, running);
    if (!concerns.any())
        return true;
    QStringList lines;
    if (concerns.tooShort)
        lines << Text(Tx::watch_short).arg(program);
    if (!concerns.otherProfiles.empty()) {
        QStringList labels;
        for (const uint32_t id : concerns.otherProfiles)
            labels << ListedProfileLabel(store().profileList(), id);
        lines << Text(Tx::watch_shared).arg(labels.join(QStringLiteral(", ")));
    }
    if (!concerns.runningMatches.isEmpty())
        lines << Text(Tx::watch_many)
                     .arg(program)
                     .arg(concerns.runningMatches.size())
                     .arg(concerns.runningMatches.join(QStringLiteral(", ")));
    lines << Text(Tx::watch_anyway);
    // Only OK keeps the program name; any other answer drops the change.
    return AskConfirm(owner, lines.join(QLatin1Char('\n'))) == CMsgDlg::ResultOk;
}

ProfileCommandOutcome watchProgram(QWidget *owner, const ProfileCommandHooks &hooks, uint32_t profileId)
{
    const ProfileRecord *profile = store().findProfile(profileId);
    if (!profile)
        return ProfileCommandOutcome::Nothing;
    // An empty source function makes the prompt leave that helper button out.
    CProgramDlg prompt(owner, {hooks.runningPrograms, hooks.programFile});
    if (prompt.Ask(ProgramNameText(*profile)) != CMsgDlg::ResultOk)
        return ProfileCommandOutcome::Nothing;
    ProfileRecord *watching = store().findProfile(profileId);
    const QString program = WatchedProgramFromAnswer(prompt.TextResult());
    // An unchanged name, a vanished profile or a declined warning stores nothing.
    if (!watching || program == ProgramNameText(*watching) || !watchAnyway(owner, hooks, profileId, program))
        return ProfileCommandOutcome::Nothing;
    SetWatchedProgram(*watching, program);
    if (hooks.storeProgram)
        noteStored(owner, hooks.storeProgram(profileId, program), "program name", profileId);
    return ProfileCommandOutcome::Nothing;
}

// tc_proname with the lowest number no profile's name holds yet.
QString freeProfileName(const ProfileList &profiles)
{
    // Tries 1, 2, … in turn. If the default prefix followed by 1 and by 2 are both taken, the
    // prefix followed by 3 is returned.
    for (int n = 1;; ++n) {
        const QString name = QStringLiteral("%1%2").arg(Text(Tc::proname)).arg(n);
        bool taken = false;
        for (size_t i = 0; i < profiles.count() && !taken; ++i)
            taken = ProfileNameText(*profiles.at(i)) == name;
        if (!taken)
            return name;
    }
}

// A fresh profile with a free default name, appended and made current.
ProfileCommandOutcome newProfile(QWidget *owner, const ProfileCommandHooks &hooks)
{
    ProfileList &profiles = store().profileList();
    const QString name = freeProfileName(profiles);
    const uint32_t id = AppendNewProfile(profiles, name);
    // AppendNewProfile gives 0 when it could not add a profile, shown as the profile limit.
    if (id == 0) {
        ShowMessage(owner, Text(Tx::profile_limit));
        return ProfileCommandOutcome::Nothing;
    }
    // The new profile becomes current, and List tells the caller to rebuild.
    store().setCurrentProfile(id);
    if (hooks.storeNewProfile)
        noteStored(owner, hooks.storeNewProfile(id), "new profile", id);
    return ProfileCommandOutcome::List;
}

// A copy of the profile after the last one; the list window marks it.
ProfileCommandOutcome duplicate(QWidget *owner, uint32_t profileId)
{
    QString why;
    // DuplicateProfileNow stores at once; why receives the reason for a failure.
    const ProfileEdit copied = DuplicateProfileNow(store(), profileId, nullptr, &why);
    if (copied == ProfileEdit::Stored)
        return ProfileCommandOutcome::List;
    WriteLog("Duplicate profile 0x%x: %s", profileId, ProfileEditText(copied));
    // A full list gets the profile-limit text; any other failure shows the reason text.
    ShowMessage(owner, copied == ProfileEdit::ListFull ? Text(Tx::profile_limit) : why);
    return ProfileCommandOutcome::Nothing;
}

ProfileCommandOutcome move(QWidget *owner, uint32_t profileId, int step)
{
    QString why;
    // step -1 moves up and +1 moves down. Only a failed store is shown to the user; other results
    // are only logged.
    const ProfileEdit moved = MoveProfileNow(store(), profileId, step, &why);
    if (moved == ProfileEdit::Stored)
        return ProfileCommandOutcome::List;
    WriteLog("Move profile 0x%x: %s", profileId, ProfileEditText(moved));
    if (moved == ProfileEdit::StoreFailed)
        ShowMessage(owner, why);
    return ProfileCommandOutcome::Nothing;
}

}  // namespace

ProfileCommandOutcome RunProfileCommand(QWidget *owner, const ProfileCommandHooks &hooks, ProfileCommand command,
                                        uint32_t profileId)
{
    // New is the only command run without an existing profile.
    if (command == ProfileCommand::New)
        return newProfile(owner, hooks);
    // An unknown id does nothing.
    if (!store().findProfile(profileId))
        return ProfileCommandOutcome::Nothing;
    switch (command) {
    case ProfileCommand::Delete:
        return runHook(hooks.deleteProfile, owner, command, profileId) ? ProfileCommandOutcome::List
                                                                       : ProfileCommandOutcome::Nothing;
    case ProfileCommand::Export:
        // Export only reads the profile, so the outcome is Nothing whether it worked or not.
        runHook(hooks.exportProfile, owner, command, profileId);
        return ProfileCommandOutcome::Nothing;
    case ProfileCommand::Import:
        return runHook(hooks.importProfile, owner, command, profileId) ? ProfileCommandOutcome::Profile
                                                                       : ProfileCommandOutcome::Nothing;
    case ProfileCommand::Rename:
        return rename(owner, hooks, profileId);
    case ProfileCommand::WatchProgram:
        return watchProgram(owner, hooks, profileId);
    case ProfileCommand::Duplicate:
        return duplicate(owner, profileId);
    case ProfileCommand::MoveUp:
        return move(owner, profileId, -1);
    case ProfileCommand::MoveDown:
        return move(owner, profileId, +1);
    case ProfileCommand::New:
    // New is handled above, and MoreProfiles is not run on one profile here.
    case ProfileCommand::MoreProfiles:
        return ProfileCommandOutcome::Nothing;
    }
    return ProfileCommandOutcome::Nothing;
}

ProfileFileDialogs SystemProfileFileDialogs()
{
    // Both dialogs filter on *.bk with the suffix bk. The lambdas capture the strings by value, so
    // the returned dialogs keep them.
    const QString filter = QStringLiteral("bk (*.bk)"), suffix = QStringLiteral("bk");
    ProfileFileDialogs dialogs;
    dialogs.saveFile = [filter, suffix](QWidget *owner, const QString &suggested) {
        return AskSaveFile(owner, filter, suffix, suggested);
    };
    dialogs.openFile = [filter, suffix](QWidget *owner) { return AskOpenFile(owner, filter, suffix); };
    return dialogs;
}

namespace {
// The box of a failed export or import: what failed, then the system's reason when there is one.
QString failureText(const ProfileFileOutcome &outcome)
{
    const QString what = ProfileFileMessage(outcome.result);
    // For example, "Write failed" plus reason "Access denied" gives the two lines "Write
    // failed\nAccess denied".
    return outcome.reason.isEmpty() ? what : what + QLatin1Char('\n') + outcome.reason;
}
}  // namespace

bool ExportProfile(QWidget *owner, uint32_t profileId, const ProfileFileDialogs &dialogs)
{
    const ProfileRecord *profile = store().findProfile(profileId);
    if (!profile)
        return false;
    const std::optional<QString> path = dialogs.saveFile(owner, SuggestedProfileFileName(*profile));
    // The dialog runs an event loop: look the profile up again.
    profile = store().findProfile(profileId);
    if (!path || !profile)
        return false;
    ProfileFileImage image;
    // A positive count of parts left out of the image needs the user's OK before writing.
    const int leftOut = BuildProfileFileImage(*profile, MacroList::instance(), image);
    if (leftOut > 0 && AskConfirm(owner, Text(Tx::export_left_out).arg(leftOut)) != CMsgDlg::ResultOk)
        return false;
    const ProfileFileOutcome written = WriteProfileFile(*path, image);
    if (!written.ok()) {
        WriteLog("Export profile 0x%x to %s: %s", profileId, qUtf8Printable(*path), qUtf8Printable(written.reason));
        ShowMessage(owner, failureText(written));
        return false;
    }
    // The success box names the profile and the path written.
    ShowMessage(owner, Text(Tx::exported).arg(ProfileNameText(*store().findProfile(profileId)), *path));
    return true;
}

bool ImportProfile(QWidget *owner, uint32_t profileId, const ProfileFileDialogs &dialogs)
{
    // Checked before the dialog, so an unknown id opens none.
    if (!store().findProfile(profileId))
        return false;
    const std::optional<QString> path = dialogs.openFile(owner);
    ProfileRecord *profile = store().findProfile(profileId);
    if (!path || !profile)
        return false;
    ProfileImportPlan plan;
    const ProfileFileOutcome imported = ImportProfileFile(*path, *profile, MacroList::instance(), &plan);
    if (!imported.ok()) {
        ShowMessage(owner, failureText(imported));
        return false;
    }
    // The import plan is recorded against the profile.
    ImportedMacros::instance().added(profileId, plan);
    // Only macros not reused count as added; the second number counts keys and gestures set back
    // to default.
    const auto added = std::count_if(plan.macros.begin(), plan.macros.end(),
                                     [](const PlannedMacro &macro) { return !macro.reused; });
    ShowMessage(owner, Text(Tx::imported).arg(added).arg(plan.keysToDefault.size() + plan.gesturesToDefault.size()));
    return true;
}

bool DeleteProfile(QWidget *owner, uint32_t profileId)
{
    // An empty list shows its own message before any lookup.
    if (store().profileList().count() == 0) {
        ShowMessage(owner, Text(Tc::msg8));
        return false;
    }
    const ProfileRecord *profile = store().findProfile(profileId);
    if (!profile)
        return false;
    const QString question = Text(Tx::delete_named).arg(ProfileNameText(*profile)) + QLatin1Char('\n') + Text(Tc::msg6);
    if (AskConfirm(owner, question) != CMsgDlg::ResultOk)
        return false;
    QString why;
    const ProfileEdit deleted = DeleteProfileNow(store(), profileId, &why);
    if (deleted != ProfileEdit::Stored) {
        WriteLog("Delete profile 0x%x: %s", profileId, ProfileEditText(deleted));
        // The reason is shown only when DeleteProfileNow gave one; otherwise the failure is only
        // logged.
        if (!why.isEmpty())
            ShowMessage(owner, why);
        return false;
    }
    return true;
}

ProfileCommandHooks ProgramProfileCommandHooks(const ProfileFileDialogs &dialogs)
{
    ProfileCommandHooks hooks;
    hooks.deleteProfile = DeleteProfile;
    hooks.exportProfile = [dialogs](QWidget *owner, uint32_t id) { return ExportProfile(owner, id, dialogs); };
    hooks.importProfile = [dialogs](QWidget *owner, uint32_t id) { return ImportProfile(owner, id, dialogs); };
    hooks.storeName = [](uint32_t id, const QString &name) {
        return StoreNameAtOnce(store().profileList(), id, name);
    };
    hooks.storeProgram = [](uint32_t id, const QString &program) {
        return StoreProgramAtOnce(store().profileList(), id, program);
    };
    hooks.storeNewProfile = [](uint32_t) { return StoreNewProfileAtOnce(store().profileList()); };
    hooks.runningPrograms = [] {
        std::vector<RunningProcess> processes = ScanProcesses();
        // Sorted by ascending pid, the order treated here as start order, which OfferedPrograms
        // walks backward.
        std::sort(processes.begin(), processes.end(),
                  [](const RunningProcess &a, const RunningProcess &b) { return a.pid < b.pid; });
        return ProcessNames(processes);
    };
    // An empty filter and suffix, so any file may be picked.
    hooks.programFile = [](QWidget *owner) { return AskOpenFile(owner, QString(), QString()); };
    return hooks;
}
