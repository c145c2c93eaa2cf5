#include "settings/ProfileEdits.h"

#include "base/Utf16Field.h"
#include "settings/ProfileStore.h"

namespace {
constexpr qsizetype ProgramNameMax = ProgramNameChars - 1;
// Ids come from the clock: a few draws are enough to leave one that is taken.
constexpr int IdDraws = 8;
}  // namespace

std::optional<QString> ProfileNameFromAnswer(const QString &answer)
{
    const QString name = answer.trimmed();
    if (name.isEmpty())
        return std::nullopt;
    return name;
}

QString WatchedProgramFromAnswer(const QString &answer)
{
    const QString path = answer.trimmed();
    const qsizetype separator = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
    return path.mid(separator + 1).trimmed().left(ProgramNameMax);
}

void SetWatchedProgram(ProfileRecord &record, const QString &program)
{
    SetUtf16Field(record.programName, program, ProgramNameMax);
}

uint32_t AppendNewProfile(ProfileList &profiles, const QString &name)
{
    if (profiles.count() >= uint32_t(ProfileStoreSlots))
        return 0;
    ProfileRecord record = NewProfileRecord(name);
    for (int draw = 1; draw < IdDraws && profiles.find(record.profileId); ++draw)
        record.profileId = NewProfileRecord(name).profileId;
    if (profiles.find(record.profileId) || !profiles.append(record))
        return 0;
    return record.profileId;
}
