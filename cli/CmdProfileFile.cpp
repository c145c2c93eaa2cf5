// varkelctl export [--profile ID] FILE.bk and import FILE.bk [--profile ID]: profile files with
// the macros their keys and gestures use, through the same operations as the window. Export
// writes at most ten macros and says on standard error how many it left out. Import changes
// nothing unless the whole file checks out; it writes the macros it takes into the macro folder
// and the profile into pro.dct, so it refuses while the program runs.
#include "Commands.h"

#include "settings/StoreLock.h"

#include "macro/MacroList.h"
#include "macro/MacroRecord.h"
#include "settings/ProfileFile.h"
#include "settings/ProfileStore.h"
#include "settings/SettingsStore.h"

#include <cstdio>

namespace {
const char *const ExportUsage = "usage: varkelctl export [--profile ID] [--force] FILE.bk\n";
const char *const ImportUsage = "usage: varkelctl import FILE.bk [--profile ID]\n";

// One file argument and an optional --profile ID, in any order; --force where force is given.
bool parseArgs(const QStringList &args, QString &file, QString &profileId, bool *force = nullptr)
{
    QStringList positional;
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--profile") && i + 1 < args.size())
            profileId = args[++i];
        else if (force && args[i] == QLatin1String("--force"))
            *force = true;
        else if (args[i].startsWith(QLatin1String("--")))
            return false;
        else
            positional << args[i];
    }
    if (positional.size() != 1)
        return false;
    file = positional.first();
    return true;
}

int failed(const QString &file, const ProfileFileOutcome &outcome)
{
    std::fprintf(stderr, "%s: %s\n", qUtf8Printable(file), qUtf8Printable(outcome.reason));
    return 1;
}
}  // namespace

int CmdExport(const QStringList &args)
{
    QString file, profileId;
    bool force = false;
    if (!parseArgs(args, file, profileId, &force)) {
        std::fputs(ExportUsage, stderr);
        return 2;
    }
    if (!LoadProgramData())
        return 1;
    SettingsStore store;
    const ProfileRecord *profile = LoadApplyData(store, profileId);
    if (!profile)
        return 1;
    ProfileFileImage image;
    if (const int leftOut = BuildProfileFileImage(*profile, MacroList::instance(), image))
        std::fprintf(stderr, "%d macros left out: a profile file holds %d\n", leftOut, ProfileFileMacroSlots);
    const ProfileFileOutcome outcome = WriteProfileFile(file, image, force ? ExistingFile::Replace : ExistingFile::Refuse);
    if (!outcome.ok())
        return failed(file, outcome);
    std::printf("profile 0x%06x \"%s\" exported to %s\n", profile->profileId,
                qUtf8Printable(ProfileNameText(*profile)), qUtf8Printable(file));
    for (const StMacro &macro : image.macros)
        if (macro.dwMagicNumber == MacroMagic)
            std::printf("macro %06x %s\n", macro.MacroId, qUtf8Printable(MacroNameText(macro)));
    return 0;
}

int CmdImport(const QStringList &args)
{
    QString file, profileId;
    if (!parseArgs(args, file, profileId)) {
        std::fputs(ImportUsage, stderr);
        return 2;
    }
    if (!LoadProgramData() || ProgramRunsAndWouldOverwrite())
        return 1;
    const StoreLock lock;
    SettingsStore store;
    const ProfileRecord *loaded = LoadApplyData(store, profileId, &lock);
    if (!loaded)
        return 1;
    ProfileRecord &profile = *store.findProfile(loaded->profileId);
    ProfileImportPlan plan;
    const ProfileFileOutcome outcome = ImportProfileFile(file, profile, MacroList::instance(), &plan);
    if (!outcome.ok())
        return failed(file, outcome);
    if (!SaveStore(store)) {
        TakeBackImportedMacros(plan, MacroList::instance());  // nothing would point to them
        return 1;
    }
    std::printf("profile 0x%06x \"%s\" imported from %s\n", profile.profileId,
                qUtf8Printable(ProfileNameText(profile)), qUtf8Printable(file));
    for (const PlannedMacro &macro : plan.macros)
        std::printf("macro %06x -> %06x %s (%s)\n", macro.fileId, macro.newId, qUtf8Printable(macro.name),
                    macro.reused ? "reused" : "new");
    for (int key : plan.keysToDefault)
        std::printf("key %d: its macro is missing, default function\n", key);
    for (int gesture : plan.gesturesToDefault)
        std::printf("gesture %d: its macro is missing, default function\n", gesture + 1);
    return 0;
}
