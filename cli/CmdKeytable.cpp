// varkelctl keytable: the 256 key-table entries an apply of a profile would send, after the byte
// swap, one "index hex8" line each with the entry's four bytes in the order they are sent (the
// keyboard reads them most significant first). The keyboard is not touched.
#include "Commands.h"

#include "apply/KeyMatrix.h"
#include "macro/MacroList.h"
#include "settings/SettingsStore.h"

#include <cstdio>

int CmdKeytable(const QStringList &args)
{
    QString profileId;
    if (args.size() == 2 && args[0] == QLatin1String("--profile"))
        profileId = args[1];
    else if (!args.isEmpty()) {
        std::fputs("usage: varkelctl keytable [--profile ID]\n", stderr);
        return 2;
    }
    if (!LoadProgramData())
        return 1;
    SettingsStore store;
    const ProfileRecord *profile = LoadApplyData(store, profileId);
    if (!profile)
        return 1;
    KeyTable table{};
    MacroArea area;
    int macroCount = 0;
    FillMatrix(*profile, MacroList::instance(), table, area, macroCount);
    SwapKeyTable(table);
    const uint8_t *bytes = KeyTableBytes(table);
    for (int i = 0; i < KeyTableEntries; ++i, bytes += 4)
        std::printf("%d %02x%02x%02x%02x\n", i, bytes[0], bytes[1], bytes[2], bytes[3]);
    return 0;
}
