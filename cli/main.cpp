// varkelctl: the command-line tool. Reads the same option, layout and data files as the program
// and never opens a window.
#include "Commands.h"

#include "platform/SafeFile.h"

#include <QCoreApplication>
#include <cstdio>
#include <functional>
#include <map>

namespace {
const char *const Usage =
    "usage: varkelctl [--wait SECONDS] COMMAND [ARGS]\n"
    "  --wait SECONDS        how long a command that writes the keyboard waits while another\n"
    "                        program writes to it (default 10)\n"
    "  layout [--raw]        the loaded key, LED and gesture records\n"
    "  options               every option as loaded\n"
    "  profiles              the profiles as the program loads them, the current one marked\n"
    "  rename ID NAME        give a profile a name (cut to 19 characters)\n"
    "  watch ID PROGRAM      the program whose start selects the profile; \"\" clears it\n"
    "  export [--profile ID] FILE.bk\n"
    "                        write a profile (default: the current one) with its macros to a file\n"
    "  import FILE.bk [--profile ID]\n"
    "                        read a profile file into a profile (default: the current one),\n"
    "                        taking its macros into the macro folder\n"
    "  macros                the macro files the program loads from the macro folder\n"
    "  macros mkdir FOLDER | import FILE [--into FOLDER] | export MACRO FILE [--force]\n"
    "         | import-folder DIR [--into FOLDER] | export-folder [--from FOLDER] DEST\n"
    "         | delete ITEM\n"
    "                        change the macro folder as the macro editor does; FOLDER, MACRO\n"
    "                        and ITEM are names below it joined by '/'\n"
    "  decode FILE           readable dump of a pro.dct, curid.dct, .mck or .bk file\n"
    "  devices               the keyboard's HID collections and whether they can be opened\n"
    "  apply [--flags HEX] [--restore] [--profile ID]\n"
    "                        apply a profile (default: the current one) to the keyboard\n"
    "  keytable [--profile ID]\n"
    "                        the 256 key-table entries an apply would send, hex\n"
    "  autoswitch            which running program would select which profile\n"
    "  setkey [--profile ID] [--apply] [--fn] TARGET FUNC\n"
    "                        give a key (index as layout prints it), with --fn its function\n"
    "                        with Fn held, or gesture:1..7 a function: default, combo:LABEL\n"
    "                        (e.g. Ctrl+Q), macro:HEXID or fn:HEX\n"
    "  lighting [--profile ID] [--apply] [--mode N] [--step N] [--percent N] [--group N]\n"
    "           [--paint KEY[=RRGGBB]]...\n"
    "                        show or set the lighting mode, its sliders, the game group and\n"
    "                        the painted keys of the custom mode\n";

using Command = std::function<int(const QStringList &)>;
const std::map<QString, Command> &commands()
{
    static const std::map<QString, Command> table = {
        {QStringLiteral("layout"), CmdLayout},
        {QStringLiteral("options"), CmdOptions},
        {QStringLiteral("profiles"), CmdProfiles},
        {QStringLiteral("macros"), CmdMacros},
        {QStringLiteral("decode"), CmdDecode},
        {QStringLiteral("devices"), CmdDevices},
        {QStringLiteral("apply"), CmdApply},
        {QStringLiteral("keytable"), CmdKeytable},
        {QStringLiteral("autoswitch"), CmdAutoswitch},
        {QStringLiteral("setkey"), CmdSetkey},
        {QStringLiteral("lighting"), CmdLighting},
        {QStringLiteral("export"), CmdExport},
        {QStringLiteral("import"), CmdImport},
        {QStringLiteral("rename"), CmdRename},
        {QStringLiteral("watch"), CmdWatch},
    };
    return table;
}
}  // namespace

namespace {
// Takes "--wait SECONDS" out of args; false when its value is not a whole number of seconds.
bool TakeLockWait(QStringList &args)
{
    const qsizetype at = args.indexOf(QStringLiteral("--wait"));
    if (at < 0)
        return true;
    bool ok = false;
    const int seconds = at + 1 < args.size() ? args[at + 1].toInt(&ok) : -1;
    if (!ok || seconds < 0 || seconds > 24 * 3600)
        return false;
    args.remove(at, 2);
    SetKeyboardLockWait(std::chrono::seconds(seconds));
    return true;
}
}  // namespace

int main(int argc, char **argv)
{
    ReportFileSizeLimitAsError();
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    if (!TakeLockWait(args)) {
        std::fputs("varkelctl: --wait needs a number of seconds (0 to 86400)\n", stderr);
        std::fputs(Usage, stderr);
        return 2;
    }
    if (args.isEmpty()) {
        std::fputs(Usage, stderr);
        return 2;
    }
    const auto it = commands().find(args.takeFirst());
    if (it == commands().end()) {
        std::fputs(Usage, stderr);
        return 2;
    }
    return it->second(args);
}
