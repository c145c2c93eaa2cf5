#include "settings/ImmediateProfileEdit.h"

#include "base/TextTable.h"
#include "base/Utf16Field.h"
#include "macro/MacroRecord.h"
#include "settings/ProfileEdits.h"
#include "settings/ProfileStore.h"

#include <functional>
#include <vector>

namespace {
using Change = std::function<void(ProfileList &)>;

// Writes pro.dct: the profiles of list in order, each as last stored, with only change made.
bool StoreWithOnly(const ProfileList &list, const Change &change)
{
    ProfileList stored;
    LoadProfileStore(stored);
    ProfileList written;
    for (const ProfileRecord *profile : list) {
        const ProfileRecord *last = stored.find(profile->profileId);
        written.append(last ? *last : *profile);
    }
    change(written);
    return SaveProfileStore(written);
}

ProfileRecord NewProfileAt(int position, const ProfileList &list, const std::vector<ProfileRecord> &more)
{
    return NewUniqueProfile(Text(Tc::proname) + QString::number(position + 1), list, more);
}

using Edit = std::function<void(ProfileRecord &)>;

bool StoreEdited(const ProfileList &list, uint32_t id, const Edit &edit)
{
    return StoreWithOnly(list, [&](ProfileList &written) {
        if (ProfileRecord *last = written.find(id))
            edit(*last);
    });
}

ProfileEdit ChangeProfile(SettingsStore &store, uint32_t id, const Edit &edit)
{
    ProfileRecord *profile = store.findProfile(id);
    if (!profile)
        return ProfileEdit::NoSuchProfile;
    if (!StoreEdited(store.profileList(), id, edit))
        return ProfileEdit::StoreFailed;
    edit(*profile);
    return ProfileEdit::Stored;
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
    }
    return "";
}

bool StoreNameAtOnce(const ProfileList &list, uint32_t id, const QString &name)
{
    return StoreEdited(list, id, NameEdit(name));
}

bool StoreProgramAtOnce(const ProfileList &list, uint32_t id, const QString &program)
{
    return StoreEdited(list, id, ProgramEdit(program));
}

bool StoreNewProfileAtOnce(const ProfileList &list)
{
    return StoreWithOnly(list, [](ProfileList &) {});
}

ProfileEdit RenameProfileNow(SettingsStore &store, uint32_t id, const QString &name)
{
    if (name.trimmed().isEmpty())
        return ProfileEdit::BlankName;
    return ChangeProfile(store, id, NameEdit(name));
}

ProfileEdit SetProgramToWatchNow(SettingsStore &store, uint32_t id, const QString &typed)
{
    const QString program = ProgramFileName(typed);
    if (program.size() > ProgramNameChars - 1)
        return ProfileEdit::ProgramTooLong;
    return ChangeProfile(store, id, ProgramEdit(program));
}

ProfileEdit DeleteProfileNow(SettingsStore &store, uint32_t id)
{
    const ProfileList &list = store.profileList();
    if (!list.find(id))
        return ProfileEdit::NoSuchProfile;
    std::vector<ProfileRecord> added;
    for (int position = int(list.count()) - 1; position + int(added.size()) < DefaultProfileCount;)
        added.push_back(NewProfileAt(position + int(added.size()), list, added));
    const auto change = [&](ProfileList &changed) {
        changed.remove(id);
        for (const ProfileRecord &record : added)
            changed.append(record);
    };
    if (!StoreWithOnly(store.profileList(), change))
        return ProfileEdit::StoreFailed;
    store.removeProfile(id);
    for (const ProfileRecord &record : added)
        store.profileList().append(record);
    store.setCurrentProfile(store.profileAt(0)->profileId);
    return ProfileEdit::Stored;
}
