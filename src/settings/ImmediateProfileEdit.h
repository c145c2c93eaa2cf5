#pragma once
// Profile edits that are stored at once: rename, program to watch, new profile and delete. The
// window reloads pro.dct when it comes back from the tray, which would drop them otherwise. Each
// writes pro.dct without storing any other edit that waits for an apply: the file gets the list
// in its order, every profile as it was last stored (or as it is in memory when it was never
// stored), with only this change. The change is made in memory only after pro.dct was written;
// a failure changes nothing.
#include "platform/SafeFile.h"
#include "settings/SettingsStore.h"

#include <QString>
#include <cstdint>

enum class ProfileEdit {
    Stored,
    NoSuchProfile,   // no profile with that id in the list
    BlankName,       // a rename to an empty or blank name keeps the old one
    ProgramTooLong,  // more than 259 characters
    StoreFailed,     // pro.dct could not be written
    ListFull,        // the store holds no more profiles
    CannotMove,      // the profile is first (or last) already
};
const char *ProfileEditText(ProfileEdit edit);

// For a change the window has made in memory already: each writes pro.dct with the profiles of
// list in order, each as last stored (or as in list when it never was), where profile id gets
// only this change, holding StoreLock. The failure says why ("pro.dct could not be written: ...").
FileResult StoreNameAtOnce(const ProfileList &list, uint32_t id, const QString &name);
FileResult StoreProgramAtOnce(const ProfileList &list, uint32_t id, const QString &program);
// A profile just appended to list: stored as it is in memory.
FileResult StoreNewProfileAtOnce(const ProfileList &list);

// The edit and its storing in one step (varkelctl, and the window's delete). When the store
// failed (StoreFailed), why gets the reason.
// Gives the profile a new name, cut to 19 characters.
ProfileEdit RenameProfileNow(SettingsStore &store, uint32_t id, const QString &name, QString *why = nullptr);

// The program whose start selects the profile: the ProgramFileName of the typed text; an empty
// text clears it; longer than 259 characters is refused.
ProfileEdit SetProgramToWatchNow(SettingsStore &store, uint32_t id, const QString &typed, QString *why = nullptr);

// A copy of the profile as it is in memory, appended with an id no profile holds and the lowest
// free name "<name> 2", "<name> 3", ... (cut so that it fits 19 characters), watching no program so
// that one program still switches to one profile. newId gets the copy's id.
ProfileEdit DuplicateProfileNow(SettingsStore &store, uint32_t id, uint32_t *newId, QString *why = nullptr);

// Moves the profile one place towards the front (step -1) or the end (+1) of the list: the order
// of the profile buttons and of the tray menu.
ProfileEdit MoveProfileNow(SettingsStore &store, uint32_t id, int step, QString *why = nullptr);

// Removes the profile, tops the list up to three with new profiles (named tc_proname and their
// 1-based position, with ids no profile holds) and selects the profile at position 0 in the
// store; the window then rebinds its profile buttons and selects that profile.
ProfileEdit DeleteProfileNow(SettingsStore &store, uint32_t id, QString *why = nullptr);
