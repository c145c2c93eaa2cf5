/*
 * Matches profiles to running processes by a case-insensitive substring test, and keeps the state
 * of the automatic switch from tick to tick. FindAutoSwitchProfiles lists the matching profiles in
 * list order. From those ids the gate's tick() returns at most one profile to apply. applied(),
 * userChose() and deviceFound() change what later ticks return.
 */
#include "settings/AutoSwitch.h"

#include "base/Utf16Field.h"

#include <algorithm>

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

std::vector<AutoSwitchMatch> FindAutoSwitchProfiles(const ProfileList &profiles, const QStringList &processNames)
{
    std::vector<AutoSwitchMatch> matches;
    for (ProfileRecord *profile : profiles) {
        if (!NamesProgram(*profile))
            continue;
        const QString program = ProgramNameText(*profile);
        // The first process name that contains the program name is taken; for example, program
        // "game" matches "MyGame.exe".
        const auto name = std::find_if(processNames.begin(), processNames.end(), [&](const QString &process) {
            return process.contains(program, Qt::CaseInsensitive);
        });
        if (name != processNames.end())
            matches.push_back({profile, *name});
    }
    return matches;
}

AutoSwitchMatch FindAutoSwitchProfile(const ProfileList &profiles, const QStringList &processNames)
{
    const std::vector<AutoSwitchMatch> matches = FindAutoSwitchProfiles(profiles, processNames);
    return matches.empty() ? AutoSwitchMatch{} : matches.front();
}

WatchConcerns FindWatchConcerns(const ProfileList &profiles, uint32_t id, const QString &program,
                                const QStringList &processNames)
{
    constexpr qsizetype SpecificLength = 3;
    WatchConcerns concerns;
    if (program.isEmpty())
        return concerns;
    concerns.tooShort = program.size() < SpecificLength;
    for (const ProfileRecord *profile : profiles) {
        const QString other = ProgramNameText(*profile);
        // Overlap counts in either direction, so "game" and "game2" each concern the other; the
        // profile being edited is skipped by its id.
        if (profile->profileId != id && NamesProgram(*profile) &&
            (other.contains(program, Qt::CaseInsensitive) || program.contains(other, Qt::CaseInsensitive)))
            concerns.otherProfiles.push_back(profile->profileId);
    }
    for (const QString &process : processNames)
        if (process.contains(program, Qt::CaseInsensitive) && !concerns.runningMatches.contains(process))
            concerns.runningMatches << process;
    // A single running match is not reported; only two or more distinct process names are.
    if (concerns.runningMatches.size() < 2)
        concerns.runningMatches.clear();
    return concerns;
}

uint32_t AutoSwitchGate::tick(const std::vector<uint32_t> &matching, uint32_t onKeyboard)
{
    // The programs that ended leave; those that started join at the top, the earlier profile
    // of one tick topmost.
    std::erase_if(m_running, [&](uint32_t id) { return std::find(matching.begin(), matching.end(), id) == matching.end(); });
    // Walking matching backwards pushes earlier ids last, so among ids new in one tick the
    // earliest in list order lands at the back, which is the selected end. For example, matching
    // {4, 7} on an empty list gives m_running {7, 4} and selects 4.
    for (auto id = matching.rbegin(); id != matching.rend(); ++id) {
        if (std::find(m_running.begin(), m_running.end(), *id) == m_running.end())
            m_running.push_back(*id);
    }
    const uint32_t selected = m_running.empty() ? 0 : m_running.back();
    if (!m_started || selected != m_selected) {
        m_started = true;
        m_selected = selected;
        m_failedId = 0;
        if (selected != 0) {
            // Only the first automatic switch of a run records a profile to return to, and only
            // when the keyboard held something else.
            if (m_returnTo == 0 && onKeyboard != selected) {
                m_returnTo = onKeyboard;
                m_userChose = false;
            }
            m_pending = selected;
        } else {
            m_pending = m_userChose ? 0 : m_returnTo;
            m_returnTo = 0;
            m_userChose = false;
        }
    }
    if (m_pending == onKeyboard)
        m_pending = 0;
    // A failed id stays pending but is held back, so it comes out again once deviceFound() or a
    // change of selection clears m_failedId.
    return m_pending == m_failedId ? 0 : m_pending;
}

void AutoSwitchGate::applied(uint32_t id, bool succeeded)
{
    if (id != m_pending)
        return;
    if (succeeded)
        m_pending = 0;
    else
        m_failedId = id;
}

void AutoSwitchGate::userChose()
{
    m_pending = 0;
    if (m_returnTo != 0)
        m_userChose = true;
}
