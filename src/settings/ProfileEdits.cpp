/*
 * Turns typed prompt answers into a profile name or a watched program's file name, and creates
 * profiles whose ids no other profile holds. Ids are redrawn from NewMacroId until free, and
 * AppendNewProfile refuses once the list reaches the store's slot count.
 */
#include "settings/ProfileEdits.h"

#include "base/Utf16Field.h"
#include "macro/MacroRecord.h"
#include "settings/ProfileStore.h"

namespace {
// One below the field's size in char16_t, so a stored program name always leaves room for the
// terminating NUL that CheckProfileFile requires in programName.
constexpr qsizetype ProgramNameMax = ProgramNameChars - 1;
}  // namespace

std::optional<QString> ProfileNameFromAnswer(const QString &answer)
{
    const QString name = answer.trimmed();
    if (name.isEmpty())
        return std::nullopt;
    return name;
}

QString ProgramFileName(const QString &typed)
{
    const QString path = typed.trimmed();
    // lastIndexOf gives -1 when a separator is absent, so max picks whichever separator comes
    // last, or -1 when there are none. For "C:\Games/x\run.exe" that is the backslash before
    // "run.exe". With none, mid(0) keeps the whole string.
    const qsizetype separator = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
    return path.mid(separator + 1).trimmed();
}

QString WatchedProgramFromAnswer(const QString &answer)
{
    return ProgramFileName(answer).left(ProgramNameMax);
}

void SetWatchedProgram(ProfileRecord &record, const QString &program)
{
    SetUtf16Field(record.programName, program, ProgramNameMax);
}

// more lets a caller keep ids free for records it holds that are not in list yet. The first id
// comes from NewProfileRecord and is redrawn only on a clash.
ProfileRecord NewUniqueProfile(const QString &name, const ProfileList &list, const std::vector<ProfileRecord> &more)
{
    ProfileRecord record = NewProfileRecord(name);
    const auto taken = [&](uint32_t id) {
        for (const ProfileRecord &other : more)
            if (other.profileId == id)
                return true;
        return list.find(id) != nullptr;
    };
    // Ids come from the clock and repeat across days: draw again while one is taken.
    while (taken(record.profileId))
        record.profileId = NewMacroId();
    return record;
}

uint32_t AppendNewProfile(ProfileList &profiles, const QString &name)
{
    // Checked before an id is drawn, so a full list costs nothing. A failed append also yields 0.
    if (profiles.count() >= uint32_t(ProfileStoreSlots))
        return 0;
    const ProfileRecord record = NewUniqueProfile(name, profiles);
    if (!profiles.append(record))
        return 0;
    return record.profileId;
}
