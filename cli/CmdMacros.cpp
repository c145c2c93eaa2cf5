// varkelctl macros: without arguments, every macro file that start-up takes from the macro
// folder "Mac" of the data folder: the files directly in it, and with the MacroDir option those
// of its sub-folders. Every entry the program skips (other files, links, hidden folders,
// unreadable files) is named on standard error with the reason.
//
// With a sub-command it runs one command of the macro editor's library on the macro folder:
// mkdir, import, export, import-folder, export-folder and delete. Folders and macros are named
// by their names below the macro folder joined by '/'. Commands that write into the macro folder
// refuse while the program runs, since it holds the folder loaded; folder commands need MacroDir.
#include "Commands.h"
#include "MacroItemPath.h"
#include "MacroSession.h"

#include "base/TextTable.h"
#include "config/AppOptions.h"
#include "macro/MacroFolder.h"
#include "macro/MacroLibraryFiles.h"
#include "macro/MacroList.h"
#include "macro/MacroName.h"
#include "macro/MacroRecord.h"
#include "platform/FileOps.h"
#include "settings/MacroUse.h"
#include "settings/SettingsStore.h"

#include <QDir>
#include <cstdio>
#include <optional>
#include <utility>

namespace {
const char *const MacrosUsage =
    "usage: varkelctl macros\n"
    "       varkelctl macros mkdir FOLDER\n"
    "       varkelctl macros import FILE [--into FOLDER]\n"
    "       varkelctl macros export MACRO FILE [--force]\n"
    "       varkelctl macros import-folder DIR [--into FOLDER]\n"
    "       varkelctl macros export-folder [--from FOLDER] DEST [--force]\n"
    "       varkelctl macros delete ITEM\n"
    "       varkelctl macros duplicate MACRO [--into FOLDER]\n"
    "       varkelctl macros move ITEM --into FOLDER|/\n"
    "  FOLDER, MACRO and ITEM are names below the macro folder joined by '/'\n";

// Positional arguments in order, the folder values of --into and --from, and whether --force was
// given.
struct MacrosArgs {
    QStringList positional;
    std::optional<QString> into, from;
    bool force = false;
};

// Bits in SubCommand::flags naming the options a sub-command accepts.
enum Flag : unsigned { NoFlags = 0, IntoFlag = 1, FromFlag = 2, ForceFlag = 4 };

struct SubCommand {
    const char *name;
    // The exact number of positional arguments; parseArgs refuses any other count.
    int argCount;
    unsigned flags;
    bool writes;       // writes into the macro folder
    bool folderAlways; // a folder command even without --into or --from
    int (*run)(const MacrosArgs &args);
};

// The format takes one %s. Always returns 1, so callers can return its result as the exit status.
int failed(const char *format, const QString &what)
{
    std::fprintf(stderr, format, qUtf8Printable(what));
    std::fputc('\n', stderr);
    return 1;
}

// The command failed after the library's own message, or with a message of its own.
int libraryFailed(const MacroSession &session, const char *format, const QString &what)
{
    // session.told means the library has already printed a message, so no second one is added.
    return session.told ? 1 : failed(format, what);
}

bool withFolders()
{
    return Options().MacroDir != 0;
}

// The item named joined, of kind when given; NoItem after a message.
MacroItemId resolve(const MacroTree &tree, const QString &joined, std::optional<MacroItemKind> kind)
{
    QStringList names;
    if (!SplitItemPath(joined, names)) {
        failed("%s", InvalidNameText());
        return NoItem;
    }
    const MacroItemId id = FindItem(tree, names, kind);
    if (id == NoItem)
        failed(!kind ? "no such macro or folder: %s"
                     : *kind == MacroItemKind::Folder ? "no such folder: %s" : "no such macro: %s",
               joined);
    return id;
}

// The folder of --into or --from, or the top level without one.
MacroItemId folderOption(const MacroTree &tree, const std::optional<QString> &joined)
{
    // No option means the top level. NoItem comes back only after resolve has printed why.
    return joined ? resolve(tree, *joined, MacroItemKind::Folder) : TopLevel;
}

// A folder item made in the tree exists on disk only once it holds a file: this makes it.
bool makeFolderOnDisk(const MacroTree &tree, MacroItemId id)
{
    QString path;
    if (!TreeItem_To_FilePath(tree, id, path))
        return false;
    // A folder that already exists as a directory counts as made.
    if (FileOps::entryType(path) == FileOps::EntryType::Directory)
        return true;
    // The parent folders are made first, and makeDirectory reports success as 0.
    return MakeSureFolderExist(path) && FileOps::makeDirectory(path) == 0;
}

// Every name is refused before anything is made: a bad last name must not leave the first
// folders behind.
bool checkNewFolderPath(const QStringList &names)
{
    for (const QString &name : names) {
        if (!IsValidTypedName(name, NameUse::Folder)) {
            failed("%s", InvalidNameText());
            return false;
        }
    }
    // The whole path must fit. For example, a 40-character macro folder path plus '/' plus "A/BC"
    // is 45 characters.
    if (MacroFolderPath().size() + 1 + names.join(QLatin1Char('/')).size() > MaxPathLength) {
        failed("%s", InvalidNameText());
        return false;
    }
    // MaxFolderAncestors + 1 names is the deepest path allowed.
    if (names.size() > MacroTree::MaxFolderAncestors + 1) {
        failed("too many folder levels: %s", names.join(QLatin1Char('/')));
        return false;
    }
    return true;
}

// Existing folders along the path are reused except for the last name, which always goes through
// NewFolder. So "A/B" with A present reuses A and makes B under A. Each folder gets its directory
// at once, so even an empty one exists on disk.
int runMkdir(const MacrosArgs &args)
{
    const QStringList names = args.positional[0].split(QLatin1Char('/'));
    if (!checkNewFolderPath(names))
        return 1;
    MacroSession session(withFolders());
    MacroItemId parent = TopLevel;
    for (qsizetype i = 0; i < names.size(); ++i) {
        const MacroItemId existing = FindItem(session.tree, names.mid(0, i + 1), MacroItemKind::Folder);
        if (existing != NoItem && i + 1 < names.size()) {
            parent = existing;
            continue;
        }
        // NewFolder reads its parent from the tree's selection and its name from session.name, so
        // both are set before each call.
        session.tree.selected = parent;
        session.name = names[i];
        parent = session.library.NewFolder();
        if (parent == NoItem)
            return libraryFailed(session, "cannot make folder %s", names[i]);
        if (!makeFolderOnDisk(session.tree, parent))
            return failed("cannot create the folder %s", ItemPathText(session.tree, parent));
    }
    std::printf("%s\n", qUtf8Printable(ItemPathText(session.tree, parent)));
    return 0;
}

// The macro item's file exists as a regular file.
bool storedOnDisk(const MacroTree &tree, MacroItemId id)
{
    QString path;
    return TreeItem_To_FilePath(tree, id, path) && FileOps::entryType(path) == FileOps::EntryType::RegularFile;
}

void printMacro(const MacroTree &tree, MacroItemId id)
{
    std::printf("0x%06x %s\n", tree.item(id)->data, qUtf8Printable(ItemPathText(tree, id)));
}

int runImport(const MacrosArgs &args)
{
    MacroSession session(withFolders());
    const MacroItemId into = folderOption(session.tree, args.into);
    if (into == NoItem)
        return 1;
    session.tree.selected = into;
    // Made absolute here, so a relative FILE is read relative to the current directory.
    session.file = QFileInfo(args.positional[0]).absoluteFilePath();
    const MacroItemId id = session.library.Import();
    // A returned item does not count when the library has already reported a problem.
    if (id == NoItem || session.told)
        return libraryFailed(session, "cannot import %s", args.positional[0]);
    if (!storedOnDisk(session.tree, id))
        return failed("cannot write %s into the macro folder", ItemPathText(session.tree, id));
    printMacro(session.tree, id);
    return 0;
}

int runExport(const MacrosArgs &args)
{
    MacroSession session(withFolders());
    const MacroItemId id = resolve(session.tree, args.positional[0], MacroItemKind::Macro);
    if (id == NoItem)
        return 1;
    const QString &destination = args.positional[1];
    // Without --force any existing entry is refused, a directory as much as a file.
    if (!args.force && FileOps::entryType(destination) != FileOps::EntryType::Missing)
        return failed("%s exists (--force replaces it)", destination);
    session.tree.selected = id;
    session.file = destination;
    if (!session.library.Export() || session.told)
        return libraryFailed(session, "cannot export to %s", destination);
    std::printf("%s\n", qUtf8Printable(destination));
    return 0;
}

int runImportFolder(const MacrosArgs &args)
{
    // cleanPath drops "." segments and trailing separators before the folder test and the import.
    const QString source = QDir::cleanPath(QFileInfo(args.positional[0]).absoluteFilePath());
    if (FileOps::entryType(source) != FileOps::EntryType::Directory)
        return failed("not a folder: %s", args.positional[0]);
    MacroSession session(withFolders());
    const MacroItemId into = folderOption(session.tree, args.into);
    if (into == NoItem)
        return 1;
    session.tree.selected = into;
    session.folder = source;
    // Entries left out are listed on standard error; the rest is imported all the same.
    const MacroItemId folder = session.library.ImportFolder();
    if (folder == NoItem)
        return libraryFailed(session, "cannot import the folder %s", args.positional[0]);
    if (!makeFolderOnDisk(session.tree, folder))
        return failed("cannot create the folder %s", ItemPathText(session.tree, folder));
    std::printf("%s\n", qUtf8Printable(ItemPathText(session.tree, folder)));
    // Every macro below the new folder is listed after its path.
    for (MacroItemId id : session.tree.below(folder))
        if (session.tree.item(id)->kind == MacroItemKind::Macro)
            printMacro(session.tree, id);
    return 0;
}

int runExportFolder(const MacrosArgs &args)
{
    MacroSession session(withFolders());
    const MacroItemId from = folderOption(session.tree, args.from);
    if (from == NoItem)
        return 1;
    session.tree.selected = from;
    session.folder = args.positional[0];
    session.force = args.force;
    if (!session.library.ExportFolder() || session.told)
        return libraryFailed(session, "cannot copy the macro folder into %s", args.positional[0]);
    // Prints the path the library says it wrote to, not the argument as given.
    std::printf("%s\n", qUtf8Printable(session.library.exportedTo));
    return 0;
}

int runDelete(const MacrosArgs &args)
{
    MacroSession session(withFolders());
    const MacroItemId id = resolve(session.tree, args.positional[0], std::nullopt);
    if (id == NoItem)
        return 1;
    // The store is loaded so the deleteAllowed callback can refuse a macro a profile still uses;
    // the callback prints where it is used.
    SettingsStore store;
    if (!LoadStore(store))
        return 1;
    session.library.deleteAllowed = [&store](uint32_t macroId) {
        const QString place = MacroUsePlace(store.profileList(), macroId);
        if (place.isEmpty())
            return true;
        std::fprintf(stderr, "%s\n",
                     qUtf8Printable(Text(Tx::macro_in_use).arg(MacroNameOf(macroId).value_or(QString()), place)));
        return false;
    };
    // Taken before Delete, while the item is still in the tree.
    const QString deleted = ItemPathText(session.tree, id);
    session.tree.selected = id;
    if (!session.library.Delete() || session.told)
        return libraryFailed(session, "%s was not deleted", args.positional[0]);
    std::printf("%s\n", qUtf8Printable(deleted));
    return 0;
}

int runDuplicate(const MacrosArgs &args)
{
    MacroSession session(withFolders());
    const MacroItemId id = resolve(session.tree, args.positional[0], MacroItemKind::Macro);
    // Without --into, NoItem is passed and the place is left to Duplicate.
    const MacroItemId into = args.into ? folderOption(session.tree, args.into) : NoItem;
    if (id == NoItem || (args.into && into == NoItem))
        return 1;
    session.tree.selected = id;
    const MacroItemId copy = session.library.Duplicate(into);
    if (copy == NoItem || session.told)
        return libraryFailed(session, "cannot duplicate %s", args.positional[0]);
    if (!storedOnDisk(session.tree, copy))
        return failed("cannot write %s into the macro folder", ItemPathText(session.tree, copy));
    printMacro(session.tree, copy);
    return 0;
}

int runMove(const MacrosArgs &args)
{
    if (!args.into)
        return failed("%s", QStringLiteral("move needs --into FOLDER (\"/\" for the top level)"));
    MacroSession session(withFolders());
    const MacroItemId id = resolve(session.tree, args.positional[0], std::nullopt);
    // "/" stands for the top level and bypasses name lookup.
    const MacroItemId into = *args.into == QLatin1String("/") ? TopLevel : folderOption(session.tree, args.into);
    if (id == NoItem || into == NoItem)
        return 1;
    session.tree.selected = id;
    if (!session.library.Move(into) || session.told)
        return libraryFailed(session, "cannot move %s", args.positional[0]);
    std::printf("%s\n", qUtf8Printable(ItemPathText(session.tree, id)));
    return 0;
}

const SubCommand SubCommands[] = {
    {"mkdir", 1, NoFlags, true, true, runMkdir},
    {"import", 1, IntoFlag, true, false, runImport},
    {"export", 2, ForceFlag, false, false, runExport},
    {"import-folder", 1, IntoFlag, true, true, runImportFolder},
    {"export-folder", 1, FromFlag | ForceFlag, false, true, runExportFolder},
    {"delete", 1, NoFlags, true, false, runDelete},
    {"duplicate", 1, IntoFlag, true, false, runDuplicate},
    {"move", 1, IntoFlag, true, true, runMove},
};

const SubCommand *findSubCommand(const QString &name)
{
    for (const SubCommand &command : SubCommands)
        if (name == QLatin1String(command.name))
            return &command;
    return nullptr;
}

// Takes the value of a flag that names a folder; false when it is missing, not allowed or given
// twice.
bool takeFolderFlag(const QStringList &args, qsizetype &i, bool allowed, std::optional<QString> &value)
{
    // For example, a second --into, or --into as the last argument, is refused.
    if (!allowed || value || i + 1 >= args.size())
        return false;
    value = args[++i];
    return true;
}

bool parseArgs(const QStringList &args, const SubCommand &command, MacrosArgs &out)
{
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &arg = args[i];
        bool ok = true;
        if (arg == QLatin1String("--into"))
            ok = takeFolderFlag(args, i, command.flags & IntoFlag, out.into);
        else if (arg == QLatin1String("--from"))
            ok = takeFolderFlag(args, i, command.flags & FromFlag, out.from);
        else if (arg == QLatin1String("--force"))
            ok = (command.flags & ForceFlag) && !std::exchange(out.force, true);
        else if (arg.startsWith(QLatin1String("--")))
            ok = false;
        else
            out.positional << arg;
        if (!ok)
            return false;
    }
    return out.positional.size() == command.argCount;
}

void listFolder(const QString &macroRoot, bool withSubFolders)
{
    const QDir root(macroRoot);
    MacroFolderVisitor visit;
    // Rows are padded to line up with the header printed in listMacros, and file paths are shown
    // relative to the macro folder.
    visit.macro = [&](const QFileInfo &file, const StMacro &macro) {
        std::printf("0x%06x %s %6d %8u %9u  %s\n", macro.MacroId, qUtf8Printable(MacroNameText(macro).leftJustified(MacroNameMax)),
                    MacroEventCount(macro), macro.LoopMode, unsigned(macro.LoopCount),
                    qUtf8Printable(root.relativeFilePath(file.filePath())));
    };
    visit.skipped = [&](const QFileInfo &entry, const char *reason) {
        std::fprintf(stderr, "skipped %s: %s\n", qUtf8Printable(root.relativeFilePath(entry.filePath())), reason);
    };
    WalkMacroFolder(macroRoot, withSubFolders, visit);
}

int listMacros()
{
    if (!LoadProgramData())
        return 1;
    const QString macroRoot = MacroFolderPath();
    std::printf("%-8s %-39s %6s %8s %9s  %s\n", "ID", "NAME", "EVENTS", "LOOPMODE", "LOOPCOUNT", "FILE");
    listFolder(macroRoot, withFolders());
    // The exit status is 0 once the data loads, even when entries were skipped.
    return 0;
}
}  // namespace

int CmdMacros(const QStringList &args)
{
    if (args.isEmpty())
        return listMacros();
    const SubCommand *command = findSubCommand(args.first());
    MacrosArgs parsed;
    // Usage is checked before LoadProgramData, so a bad command line exits 2 without loading
    // anything.
    if (!command || !parseArgs(args.mid(1), *command, parsed)) {
        std::fputs(MacrosUsage, stderr);
        return 2;
    }
    if (!LoadProgramData())
        return 1;
    // A folder command, or any --into or --from, needs the MacroDir option.
    if ((command->folderAlways || parsed.into || parsed.from) && !withFolders()) {
        std::fprintf(stderr, "macro folders are off (MacroDir=0 in cfg.ini)\n");
        return 1;
    }
    // Only commands marked as writing are refused while the program runs; export and listing are
    // not.
    if (command->writes && ProgramRunsAnd("works on the macro folder it has read"))
        return 1;
    const int status = command->run(parsed);
    // Flushed so a sub-command's output is written out before the exit status is returned.
    std::fflush(stdout);
    return status;
}
