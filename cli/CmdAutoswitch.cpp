// varkelctl autoswitch: which running program would select which profile, by the rule of the
// program's automatic profile switch, from one scan of the processes. Nothing is applied and
// nothing is written. Exit status 0 when a profile is selected, 1 when none is.
#include "Commands.h"

#include "platform/ProcessTable.h"
#include "settings/AutoSwitch.h"
#include "settings/SettingsStore.h"

#include <cstdio>

int CmdAutoswitch(const QStringList &args)
{
    if (!args.isEmpty()) {
        std::fprintf(stderr, "usage: varkelctl autoswitch\n");
        return 2;
    }
    if (!LoadProgramData())
        return 1;
    SettingsStore store;
    if (!LoadStore(store))
        return 1;
    if (!AnyProfileNamesProgram(store.profileList())) {
        std::printf("no profile names a program\n");
        return 1;
    }
    const AutoSwitchMatch match = FindAutoSwitchProfile(store.profileList(), ProcessNames(ScanProcesses()));
    if (!match.profile) {
        std::printf("no running program selects a profile\n");
        return 1;
    }
    std::printf("%s selects profile 0x%06x %s%s\n", qUtf8Printable(match.processName), match.profile->profileId,
                qUtf8Printable(ProfileNameText(*match.profile)),
                match.profile == store.currentProfile() ? " (already current)" : "");
    return 0;
}
