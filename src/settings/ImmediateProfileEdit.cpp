/*
 * Writes single profile edits to pro.dct at once and, in the Now functions, mirrors them into the
 * in-memory SettingsStore. StoreWithOnly is the one writer: under StoreLock it rebuilds the list
 * from pro.dct's last stored records, applies one change and saves. The Now functions call it
 * first and touch memory only when it succeeded, so a failed write leaves memory as it was.
 */
#include "settings/ImmediateProfileEdit.h"

#include "base/TextTable.h"
#include "base/Utf16Field.h"
#include "macro/MacroRecord.h"
#include "settings/ProfileEdits.h"
#include "settings/ProfileRecord.h"
#include "settings/ProfileStore.h"
#include "settings/StoreLock.h"

#include <cerrno>
#include <functional>
#include <vector>

namespace {
using Change = std::function<void(ProfileList &)>;

// Writes pro.dct: the profiles of list in order, each as last stored, with only change made.
// The store lock is held from the read to the write, so an edit of another program is kept.
FileResult StoreWithOnly(const ProfileList &list, const Change &change)
{
    // Without the lock nothing is read or written, and the failure is reported as EWOULDBLOCK with
    // the lock's own text.
    const StoreLock lock;
    if (!lock.held())
        return {EWOULDBLOCK, lock.failureText()};
    ProfileList stored;
    // The load's result is not checked, and a profile that the store does not hold is written as
    // it is in list. Profiles in pro.dct whose ids are not in list are not written.
    LoadProfileStore(stored);
    ProfileList written;
    for (const ProfileRecord *profile : list) {
        const ProfileRecord *last = stored.find(profile->profileId);
        written.append(last ? *last : *profile);
    }
    // change sees the rebuilt list, so it edits the stored version of a profile rather than the
    // in-memory one with its unapplied edits.
    change(written);
    const FileResult saved = SaveProfileStore(written);
    if (!saved)
        return {saved.error, WriteFailureText(ProfileStorePath(), saved)};
    return {};
}

// The outcome of a store for the edit functions, its reason given to why.
ProfileEdit Outcome(const FileResult &stored, QString *why)
{
    if (stored)
        return ProfileEdit::Stored;
    if (why)
        *why = stored.reason;
    return ProfileEdit::StoreFailed;
}

ProfileRecord NewProfileAt(int position, const ProfileList &list, const std::vector<ProfileRecord> &more)
{
    // more holds the profiles already made in this step, so each new one is also unique against
    // them. Position 2 gives tc_proname followed by "3".
    return NewUniqueProfile(Text(Tc::proname) + QString::number(position + 1), list, more);
}

using Edit = std::function<void(ProfileRecord &)>;

FileResult StoreEdited(const ProfileList &list, uint32_t id, const Edit &edit)
{
    return StoreWithOnly(list, [&](ProfileList &written) {
        // When id is not in list, nothing is edited, yet the file is still rewritten.
        if (ProfileRecord *last = written.find(id))
            edit(*last);
    });
}

ProfileEdit ChangeProfile(SettingsStore &store, uint32_t id, const Edit &edit, QString *why)
{
    ProfileRecord *profile = store.findProfile(id);
    if (!profile)
        return ProfileEdit::NoSuchProfile;
    const ProfileEdit stored = Outcome(StoreEdited(store.profileList(), id, edit), why);
    // The in-memory profile gets the same edit only after the write, and it keeps its other
    // unapplied edits.
    if (stored == ProfileEdit::Stored)
        edit(*profile);
    return stored;
}

Edit NameEdit(const QString &name)
{
    return [name](ProfileRecord &profile) { SetProfileName(profile, name); };
}

Edit ProgramEdit(const QString &program)
{
    return [program](ProfileRecord &profile) { SetUtf16Field(profile.programName, program); };
}
}  // namespace

const char *ProfileEditText(ProfileEdit edit)
{
    switch (edit) {
    case ProfileEdit::Stored:
        return "stored";
    case ProfileEdit::NoSuchProfile:
        return "no such profile";
    case ProfileEdit::BlankName:
        return "a blank name keeps the old one";
    case ProfileEdit::ProgramTooLong:
        return "the program name has more than 259 characters";
    case ProfileEdit::StoreFailed:
        return "pro.dct could not be written";
    case ProfileEdit::ListFull:
        return "the store holds no more profiles";
    case ProfileEdit::CannotMove:
        return "the profile cannot move further";
    }
    return "";
}

FileResult StoreNameAtOnce(const ProfileList &list, uint32_t id, const QString &name)
{
    return StoreEdited(list, id, NameEdit(name));
}

FileResult StoreProgramAtOnce(const ProfileList &list, uint32_t id, const QString &program)
{
    return StoreEdited(list, id, ProgramEdit(program));
}

FileResult StoreNewProfileAtOnce(const ProfileList &list)
{
    // The empty change still writes the file. The new profile is absent from pro.dct, so it goes
    // out as it is in list.
    return StoreWithOnly(list, [](ProfileList &) {});
}

ProfileEdit RenameProfileNow(SettingsStore &store, uint32_t id, const QString &name, QString *why)
{
    // A name made only of spaces counts as blank, while a name that is kept is stored untrimmed.
    if (name.trimmed().isEmpty())
        return ProfileEdit::BlankName;
    return ChangeProfile(store, id, NameEdit(name), why);
}

ProfileEdit SetProgramToWatchNow(SettingsStore &store, uint32_t id, const QString &typed, QString *why)
{
    const QString program = ProgramFileName(typed);
    if (program.size() > ProgramNameChars - 1)
        return ProfileEdit::ProgramTooLong;
    return ChangeProfile(store, id, ProgramEdit(program), why);
}

namespace {
// "<name> n" for the lowest n from 2 that no profile's name holds, name cut so that it fits.
QString FreeCopyName(const ProfileList &list, const QString &name)
{
    // For "Game", "Game 2" is tried first and then "Game 3" if a profile holds it. The name is cut
    // before the suffix is added, so a name of ProfileNameMax characters loses two characters for
    // " 2" and three for " 10".
    for (int n = 2;; ++n) {
        const QString suffix = QStringLiteral(" %1").arg(n);
        const QString candidate = name.left(ProfileNameMax - int(suffix.size())) + suffix;
        bool taken = false;
        for (const ProfileRecord *profile : list)
            taken = taken || ProfileNameText(*profile) == candidate;
        if (!taken)
            return candidate;
    }
}
}  // namespace

ProfileEdit DuplicateProfileNow(SettingsStore &store, uint32_t id, uint32_t *newId, QString *why)
{
    const ProfileRecord *source = store.findProfile(id);
    if (!source)
        return ProfileEdit::NoSuchProfile;
    if (store.profileList().count() >= uint32_t(ProfileStoreSlots))
        return ProfileEdit::ListFull;
    ProfileRecord copy = *source;
    copy.profileId = NewUniqueProfile(QString(), store.profileList()).profileId;
    SetProfileName(copy, FreeCopyName(store.profileList(), ProfileNameText(*source)));
    SetUtf16Field(copy.programName, QString());
    const auto append = [&](ProfileList &changed) { changed.append(copy); };
    // The copy comes from memory, so it carries the source's unapplied edits, while every other
    // profile is written as last stored.
    if (const ProfileEdit stored = Outcome(StoreWithOnly(store.profileList(), append), why); stored != ProfileEdit::Stored)
        return stored;
    if (!store.profileList().append(copy))
        return ProfileEdit::StoreFailed;
    if (newId)
        *newId = copy.profileId;
    return ProfileEdit::Stored;
}

ProfileEdit MoveProfileNow(SettingsStore &store, uint32_t id, int step, QString *why)
{
    const ProfileList &list = store.profileList();
    if (!list.find(id))
        return ProfileEdit::NoSuchProfile;
    // edge is the first profile for a backward step and the last for a forward one. In [A, B, C],
    // moving A by -1 or C by +1 gives CannotMove.
    const ProfileRecord *edge = list.at(step < 0 ? 0 : int(list.count()) - 1);
    if (step == 0 || edge->profileId == id)
        return ProfileEdit::CannotMove;
    const auto move = [&](ProfileList &changed) { changed.move(id, step); };
    if (const ProfileEdit stored = Outcome(StoreWithOnly(list, move), why); stored != ProfileEdit::Stored)
        return stored;
    store.profileList().move(id, step);
    return ProfileEdit::Stored;
}

ProfileEdit DeleteProfileNow(SettingsStore &store, uint32_t id, QString *why)
{
    const ProfileList &list = store.profileList();
    if (!list.find(id))
        return ProfileEdit::NoSuchProfile;
    std::vector<ProfileRecord> added;
    // position is the count left after the removal, and profiles are added until that count plus
    // the added ones reaches DefaultProfileCount. With 3 profiles and a DefaultProfileCount of 3,
    // position is 2, so one profile is added at position 2 (tc_proname and "3"), and then 2 + 1
    // stops the loop.
    for (int position = int(list.count()) - 1; position + int(added.size()) < DefaultProfileCount;)
        added.push_back(NewProfileAt(position + int(added.size()), list, added));
    const auto change = [&](ProfileList &changed) {
        changed.remove(id);
        for (const ProfileRecord &record : added)
            changed.append(record);
    };
    if (const ProfileEdit stored = Outcome(StoreWithOnly(store.profileList(), change), why); stored != ProfileEdit::Stored)
        return stored;
    store.removeProfile(id);
    for (const ProfileRecord &record : added)
        store.profileList().append(record);
    store.setCurrentProfile(store.profileAt(0)->profileId);
    return ProfileEdit::Stored;
}
