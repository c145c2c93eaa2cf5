// varkelctl rename ID NAME and watch ID PROGRAM: the profile edits the window stores at once,
// through the same operations. pro.dct gets only this change; both refuse while the program runs.
#include "Commands.h"

#include "settings/ImmediateProfileEdit.h"
#include "settings/StoreLock.h"

#include <cstdio>
#include <functional>

namespace {
using Edit = std::function<ProfileEdit(SettingsStore &, uint32_t, const QString &, QString *)>;

int runEdit(const QStringList &args, const char *usage, const Edit &edit)
{
    uint32_t id = 0;
    if (args.size() != 2 || !ParseHex(args[0], id)) {
        std::fputs(usage, stderr);
        return 2;
    }
    if (!LoadProgramData() || ProgramRunsAndWouldOverwrite())
        return 1;
    const StoreLock lock;
    SettingsStore store;
    if (!LoadStore(store, &lock))
        return 1;
    QString why;
    const ProfileEdit result = edit(store, id, args[1], &why);
    if (result != ProfileEdit::Stored) {
        std::fprintf(stderr, "profile %s: %s\n", qUtf8Printable(args[0]),
                     why.isEmpty() ? ProfileEditText(result) : qUtf8Printable(why));
        return 1;
    }
    const ProfileRecord *profile = store.findProfile(id);
    std::printf("profile 0x%06x: name \"%s\", program to watch \"%s\"\n", profile->profileId,
                qUtf8Printable(ProfileNameText(*profile)), qUtf8Printable(ProgramNameText(*profile)));
    return 0;
}
}  // namespace

int CmdRename(const QStringList &args)
{
    return runEdit(args, "usage: varkelctl rename ID NAME\n", RenameProfileNow);
}

int CmdWatch(const QStringList &args)
{
    return runEdit(args, "usage: varkelctl watch ID PROGRAM   (an empty PROGRAM clears it)\n", SetProgramToWatchNow);
}
