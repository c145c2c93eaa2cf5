// varkelctl profiles: the profiles as the program would load them (pro.dct, plus the three
// default profiles when the store holds fewer than three), the current one marked with '*', in
// the order --profile counts positions. Game groups are numbered 1..5, as `lighting` shows them.
// A fresh account's default profiles are stored by the load, so the ids shown are kept.
#include "Commands.h"

#include "settings/SettingsStore.h"

#include <cstdio>

int CmdProfiles(const QStringList &args)
{
    if (!args.isEmpty()) {
        std::fprintf(stderr, "usage: varkelctl profiles\n");
        return 2;
    }
    if (!LoadProgramData())
        return 1;
    SettingsStore store;
    if (!LoadStore(store))
        return 1;
    std::printf("  %-8s %-19s %-8s %-5s %s\n", "ID", "NAME", "LIGHTING", "GROUP", "PROGRAM");
    for (const ProfileRecord *profile : store.profileList()) {
        std::printf("%c 0x%06x %s %-8d %-5d %s\n", profile == store.currentProfile() ? '*' : ' ', profile->profileId,
                    qUtf8Printable(ProfileNameText(*profile).leftJustified(ProfileNameMax)), profile->lightingMode,
                    profile->nCurGameGroup + 1, qUtf8Printable(ProgramNameText(*profile)));
    }
    return 0;
}
