#pragma once
// The commands of the profile menu, run on the profile whose menu was opened. Rename, program to
// watch and new profile are done here, prompts included; delete, export and import, and the
// storing of a change at once, are done behind ProfileCommandHooks, the one place where the
// profile files and the profile store are wired in (and which tests replace).
//
// Wiring (main.cpp, or whoever builds the main window):
//     ProfileCommandHooks hooks;
//     hooks.exportProfile = [](QWidget *owner, uint32_t id) { return ...; };
//     ...
//     dialog.SetProfileCommandHooks(std::move(hooks));
// A hook left empty makes its command do nothing but log (the delete, export and import
// commands) or leaves the change in memory until the next apply stores it (the store hooks).
#include "platform/SafeFile.h"
#include "ui/profiles/ProfileMenu.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <optional>

class QWidget;

struct ProfileCommandHooks {
    // Delete, export and import of profile profileId, each with its own questions, file
    // dialog and messages over owner. True when it did its work.
    std::function<bool(QWidget *owner, uint32_t profileId)> deleteProfile;
    std::function<bool(QWidget *owner, uint32_t profileId)> exportProfile;
    std::function<bool(QWidget *owner, uint32_t profileId)> importProfile;
    // Stores at once one change already made to the profile in memory (its name; its program
    // name; the profile itself, just appended) without storing other unapplied edits. The
    // failure, with its reason, when it could not be stored: the window shows it in a box.
    std::function<FileResult(uint32_t profileId, const QString &name)> storeName;
    std::function<FileResult(uint32_t profileId, const QString &program)> storeProgram;
    std::function<FileResult(uint32_t profileId)> storeNewProfile;
    // The names of the running processes in the order they started, for the program prompt's
    // list and the concerns about a program to watch.
    std::function<QStringList()> runningPrograms;
    // A program file the user chooses for the program prompt; none when cancelled.
    std::function<std::optional<QString>(QWidget *owner)> programFile;
};

// The box text for a store that failed: the file and the reason, and that the change waits in
// memory for the next Apply.
QString StoreFailureMessage(const QString &reason);

// What the main window shows anew after a command.
enum class ProfileCommandOutcome {
    Nothing,
    Labels,    // a profile's name changed
    Profile,   // the settings of a profile changed (import)
    List,      // profiles came or went; the current profile may have changed or gone
};

// Runs command on the profile with id profileId; a profile that is gone makes every command
// but New do nothing. Prompts and messages open over owner. MoreProfiles is the main window's.
ProfileCommandOutcome RunProfileCommand(QWidget *owner, const ProfileCommandHooks &hooks, ProfileCommand command,
                                        uint32_t profileId);

// The file dialogs of export and import: the system's by default, tests answer directly.
struct ProfileFileDialogs {
    // A file to export to, suggested name given; the dialog has asked before naming an
    // existing file. None when cancelled.
    std::function<std::optional<QString>(QWidget *owner, const QString &suggested)> saveFile;
    // A profile file to import; none when cancelled.
    std::function<std::optional<QString>(QWidget *owner)> openFile;
};
// QFileDialog with the filter "bk (*.bk)"; a name typed without an extension gets ".bk".
ProfileFileDialogs SystemProfileFileDialogs();

// Writes the profile with its macros to a file the user chooses; a failed write says "Create
// profile failed." and leaves no file. More macros than the file holds are left out after the
// user agreed.
bool ExportProfile(QWidget *owner, uint32_t profileId, const ProfileFileDialogs &dialogs);
// Reads a file the user chooses into the profile, which keeps its id and name; the file's
// macros go into the macro folder. A bad file says why and changes nothing.
bool ImportProfile(QWidget *owner, uint32_t profileId, const ProfileFileDialogs &dialogs);
// After the user agreed, removes the profile and stores the list at once; the list is topped up
// to three profiles and the first one selected.
bool DeleteProfile(QWidget *owner, uint32_t profileId);

// The hooks of the running program: the commands above and the store-at-once edits.
ProfileCommandHooks ProgramProfileCommandHooks(const ProfileFileDialogs &dialogs = SystemProfileFileDialogs());
