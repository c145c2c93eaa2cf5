#pragma once
// The automatic profile switch without its window: which profile the running programs select,
// and whether a tick applies it. The main window's timer scans the processes (ProcessTable),
// asks FindAutoSwitchProfile, asks its AutoSwitchGate, runs the apply and reports the result.
#include "settings/ProfileList.h"

#include <QString>
#include <QStringList>
#include <cstdint>

// True when some profile names a program; without one a tick has nothing to look for and
// scans no processes.
bool AnyProfileNamesProgram(const ProfileList &profiles);

struct AutoSwitchMatch {
    ProfileRecord *profile = nullptr;  // none when no running program selects a profile
    QString processName;               // the process name that contains the program name
};

// The first profile, in list order, whose program name is contained in one of processNames,
// compared without regard to case. Program names are plain text (no wildcards); an empty one
// never matches.
AutoSwitchMatch FindAutoSwitchProfile(const ProfileList &profiles, const QStringList &processNames);

// Whether a tick applies the matching profile. A switch whose apply failed is not tried again
// on every tick (each try sends the whole profile to the keyboard) but only once its match has
// ended (another profile or none matches, or it became current by other means) or the keyboard
// was found again. The window keeps one gate for the life of its timer.
class AutoSwitchGate {
public:
    // One tick: matchId is the matching profile's id (0: none), currentId CurrentProfile's id
    // (0: none). True when the match is to be applied now.
    bool shouldApply(uint32_t matchId, uint32_t currentId);
    // The result of an apply that shouldApply asked for. An apply that could not start (the
    // keyboard busy with another apply) is not reported; the next tick asks again.
    void applied(uint32_t id, bool succeeded);
    // The keyboard arrived: a profile whose apply failed may be tried again.
    void deviceFound() { m_failedId = 0; }

    uint32_t failedId() const { return m_failedId; }

private:
    uint32_t m_failedId = 0;
};
