#include "settings/AutoSwitch.h"

#include "base/Utf16Field.h"

namespace {
bool NamesProgram(const ProfileRecord &profile)
{
    return profile.programName[0] != u'\0';
}
}  // namespace

bool AnyProfileNamesProgram(const ProfileList &profiles)
{
    for (const ProfileRecord *profile : profiles) {
        if (NamesProgram(*profile))
            return true;
    }
    return false;
}

AutoSwitchMatch FindAutoSwitchProfile(const ProfileList &profiles, const QStringList &processNames)
{
    for (ProfileRecord *profile : profiles) {
        if (!NamesProgram(*profile))
            continue;
        const QString program = ProgramNameText(*profile);
        for (const QString &name : processNames) {
            if (name.contains(program, Qt::CaseInsensitive))
                return {profile, name};
        }
    }
    return {};
}

bool AutoSwitchGate::shouldApply(uint32_t matchId, uint32_t currentId)
{
    if (matchId != m_failedId || matchId == currentId)
        m_failedId = 0;  // the failed match has ended
    return matchId != 0 && matchId != currentId && matchId != m_failedId;
}

void AutoSwitchGate::applied(uint32_t id, bool succeeded)
{
    m_failedId = succeeded ? 0 : id;
}
