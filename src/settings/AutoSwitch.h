#pragma once
// The automatic profile switch without its window: which profile the running programs select,
// and whether a tick applies it. The main window's timer scans the processes (ProcessTable),
// asks FindAutoSwitchProfile, asks its AutoSwitchGate, runs the apply and reports the result.
#include "settings/ProfileList.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

// True when some profile names a program; without one a tick has nothing to look for and
// scans no processes.
bool AnyProfileNamesProgram(const ProfileList &profiles);

struct AutoSwitchMatch {
    ProfileRecord *profile = nullptr;  // none when no running program selects a profile
    QString processName;               // the process name that contains the program name
};

// Every profile whose program name is contained in one of processNames, compared without regard
// to case, in list order, each with the first such process name. Program names are plain text
// (no wildcards); an empty one never matches.
std::vector<AutoSwitchMatch> FindAutoSwitchProfiles(const ProfileList &profiles, const QStringList &processNames);
// The first of FindAutoSwitchProfiles, or none.
AutoSwitchMatch FindAutoSwitchProfile(const ProfileList &profiles, const QStringList &processNames);

// What makes a program name a poor choice for profile id to watch, before it is stored.
struct WatchConcerns {
    bool tooShort = false;                // under three characters: part of many programs' names
    std::vector<uint32_t> otherProfiles;  // other profiles watching a name one contains of the other
    QStringList runningMatches;           // running processes it is found in, when more than one
    bool any() const { return tooShort || !otherProfiles.empty() || !runningMatches.isEmpty(); }
};
WatchConcerns FindWatchConcerns(const ProfileList &profiles, uint32_t id, const QString &program,
                                const QStringList &processNames);

// The rules of the automatic switch, one tick at a time:
// - it fires when the profile the running programs select changes; the first tick counts;
// - that profile is the one whose program started last (of programs seen in one tick, the one
//   earlier in the list), so nested games unwind in order as they end;
// - a profile the user chose meanwhile (Apply, the tray) stays until the running programs change;
// - when no program selects a profile any more, the profile that was on the keyboard before the
//   first automatic switch returns, unless the user chose another one meanwhile;
// - a switch that could not run yet (no keyboard, the keyboard busy) runs at a later tick; one
//   whose apply failed is not retried on every tick (each try sends the whole profile) but only
//   after the running programs change or the keyboard arrives again.
// The window keeps one gate for the life of its timer.
class AutoSwitchGate {
public:
    // One tick: matching holds the ids of the profiles the running programs select, in list
    // order; onKeyboard the profile last applied (0: none known). Returns the profile to apply
    // now, or 0.
    uint32_t tick(const std::vector<uint32_t> &matching, uint32_t onKeyboard);
    // The result of an apply tick asked for. One that could not start is not reported: the next
    // tick asks again.
    void applied(uint32_t id, bool succeeded);
    // The user put a profile on the keyboard.
    void userChose();
    // The keyboard arrived: a profile whose apply failed may be tried again.
    void deviceFound() { m_failedId = 0; }

    uint32_t failedId() const { return m_failedId; }

private:
    std::vector<uint32_t> m_running;  // selected profiles, in the order their programs appeared
    bool m_started = false;           // a tick has run
    uint32_t m_selected = 0;          // what the running programs selected at the last tick
    uint32_t m_pending = 0;           // the switch still to run
    uint32_t m_returnTo = 0;          // on the keyboard before the first automatic switch
    bool m_userChose = false;         // since the first automatic switch
    uint32_t m_failedId = 0;
};
