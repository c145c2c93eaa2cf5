// varkelctl lighting [--profile ID] [--apply] [--mode N] [--step N] [--percent N] [--group N]
// [--paint KEY[=RRGGBB]]...: shows the lighting settings of a profile or changes them by the
// rules of the lighting panel (a mode the mode list offers, a slider only where the mode shows
// it, game groups and painting in the custom mode) and saves the profile store.
#include "Commands.h"

#include "settings/StoreLock.h"

#include "apply/LightingApply.h"
#include "config/AppOptions.h"
#include "config/KeyLayout.h"
#include "config/KeyNames.h"
#include "device/CUSBDriver.h"
#include "settings/LightingModel.h"
#include "settings/ProfileStore.h"
#include "settings/SettingsStore.h"

#include <QRegularExpression>
#include <algorithm>
#include <cstdio>
#include <optional>
#include <vector>

namespace {
const char *const LightingUsage =
    "usage: varkelctl lighting [--profile ID] [--apply] [--mode N] [--step N] [--percent N]\n"
    "                          [--group N] [--paint KEY[=RRGGBB]]...\n"
    "  without a change it prints the lighting settings of the profile\n"
    "  --mode N         a lighting mode 0..17 the mode list offers (17: custom, per-key colours)\n"
    "  --step N         1..4, in a mode with the step slider\n"
    "  --percent N      1..5 (0 % .. 100 %), in a mode with the percentage slider\n"
    "  --group N        game group 1..5 as the list shows them (stored as 0..4), in the custom mode\n"
    "  --paint KEY      paints the key (index as `varkelctl layout` prints it) in the paint\n"
    "                   colour, or clears it when it has a colour, as a click on the picture\n"
    "  --paint KEY=RRGGBB  gives the key that colour (000000: none), in the custom mode\n"
    "  --apply          writes the change into the keyboard\n";

// Upper ends of the slider options; NumberOptions sets both lower ends to 1.
constexpr int MaxStep = 4;
constexpr int MaxPercent = 5;

struct Paint {
    int key = 0;
    std::optional<uint32_t> color;  // 0x00BBGGRR; none paints as a click does
};

// An unset optional leaves that setting untouched. After parseArgs, group holds the 0-based value.
struct LightingArgs {
    QString profileId;
    bool apply = false;
    std::optional<int> mode, step, percent, group;  // group 0..4
    std::vector<Paint> paints;

    // --profile and --apply alone are not changes.
    bool changes() const { return mode || step || percent || group || !paints.empty(); }
    // Sliders alone leave the LED table as it is.
    uint32_t applyFlags() const
    {
        // Any mode, group or paint change sends LedChange. For example, --step 2 --apply sends
        // SliderChange, but --step 2 --paint 5 --apply sends LedChange.
        return mode || group || !paints.empty() ? LightingApply::LedChange : LightingApply::SliderChange;
    }
};

int usageError(const QString &what, const QString &value)
{
    std::fprintf(stderr, "%s: %s\n%s", qUtf8Printable(what), qUtf8Printable(value), LightingUsage);
    return 2;
}

std::optional<int> parseNumber(const QString &text, int min, int max)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    // The range is inclusive, and text that is not a number gives nullopt. For example, "6"
    // against 1..5 gives nullopt.
    return ok && value >= min && value <= max ? std::optional<int>(value) : std::nullopt;
}

std::optional<uint32_t> sliderValue(const std::optional<int> &position)
{
    return position ? std::optional<uint32_t>(uint32_t(*position)) : std::nullopt;
}

// A colour as a person writes it, RRGGBB, as the profile stores it, 0x00BBGGRR.
std::optional<uint32_t> parseColor(const QString &text)
{
    // Exactly six hex digits are accepted. "FF8000" gives rgb 0xFF8000: red moves to the low byte
    // and blue to the high byte, so the result is 0x000080FF.
    static const QRegularExpression sixDigits(QStringLiteral("^[0-9A-Fa-f]{6}$"));
    if (!sixDigits.match(text).hasMatch())
        return std::nullopt;
    const uint32_t rgb = text.toUInt(nullptr, 16);
    return (rgb >> 16 & 0xFF) | (rgb & 0xFF00) | (rgb & 0xFF) << 16;
}

QString colorText(uint32_t colorRef)
{
    // The reverse of parseColor: 0x000080FF prints as "FF8000".
    return QString::asprintf("%02X%02X%02X", colorRef & 0xFF, colorRef >> 8 & 0xFF, colorRef >> 16 & 0xFF);
}

int layoutKeyCount()
{
    // Clamped to 0..MaxKeys so key indexes stay inside the profile's per-key arrays.
    return std::clamp(KeyCount, 0, MaxKeys);
}

std::optional<Paint> parsePaint(const QString &text)
{
    // The key is the text before the first '='. With a layout of 0 keys the range is 0..-1 and no
    // key is accepted.
    const std::optional<int> key = parseNumber(text.section(QLatin1Char('='), 0, 0), 0, layoutKeyCount() - 1);
    if (!key)
        return std::nullopt;
    // "12" paints as a click, "12=00FF00" sets a colour, and "12=" fails in parseColor.
    if (!text.contains(QLatin1Char('=')))
        return Paint{*key, std::nullopt};
    const std::optional<uint32_t> color = parseColor(text.section(QLatin1Char('='), 1));
    return color ? std::optional<Paint>(Paint{*key, color}) : std::nullopt;
}

struct NumberOption {
    const char *name;
    // A pointer to the LightingArgs member lets one branch of parseArgs parse and range-check
    // every numeric option.
    std::optional<int> LightingArgs::*field;
    int min, max;
};
const NumberOption NumberOptions[] = {
    {"--mode", &LightingArgs::mode, 0, LightingModeCount - 1},
    {"--step", &LightingArgs::step, 1, MaxStep},
    {"--percent", &LightingArgs::percent, 1, MaxPercent},
    {"--group", &LightingArgs::group, 1, GameGroupCount},  // as `lighting` and `profiles` show groups
};

// Parses the options; on a usage error prints it and returns its exit status. Key indexes are
// checked against the loaded layout.
int parseArgs(const QStringList &args, LightingArgs &out)
{
    // Every option but --apply takes the next argument as its value. A repeated numeric option or
    // --profile keeps the last value, while --paint entries pile up in command-line order.
    for (int i = 0; i < args.size(); ++i) {
        const QString &option = args[i];
        const auto number =
            std::ranges::find_if(NumberOptions, [&](const NumberOption &n) { return option == n.name; });
        const bool known = number != std::end(NumberOptions) || option == QLatin1String("--profile")
            || option == QLatin1String("--paint") || option == QLatin1String("--apply");
        if (!known)
            return usageError(QStringLiteral("unknown option"), option);
        if (option == QLatin1String("--apply")) {
            out.apply = true;
            continue;
        }
        if (i + 1 >= args.size())
            return usageError(QStringLiteral("missing value"), option);
        const QString &value = args[++i];
        if (option == QLatin1String("--profile")) {
            out.profileId = value;
        } else if (option == QLatin1String("--paint")) {
            const std::optional<Paint> paint = parsePaint(value);
            if (!paint)
                return usageError(QStringLiteral("not a key of the layout or not KEY=RRGGBB"), value);
            out.paints.push_back(*paint);
        } else {
            std::optional<int> &field = out.*(number->field);
            field = parseNumber(value, number->min, number->max);
            if (!field) {
                const QString range = QStringLiteral("%1..%2").arg(number->min).arg(number->max);
                return usageError(QStringLiteral("%1 takes a number %2, not").arg(option, range), value);
            }
        }
    }
    // From the shown 1..5 to the stored 0..4, so --group 1 becomes 0.
    if (out.group)
        *out.group -= 1;
    // --apply with nothing to change is a usage error, not a silent no-op.
    if (out.apply && !out.changes())
        return usageError(QStringLiteral("nothing to apply (varkelctl apply --flags 6 sends the stored lighting)"),
                          QStringLiteral("--apply"));
    return 0;
}

bool offered(int mode)
{
    // A mode is offered when the mode list built from the LedMask option has an entry for it.
    const std::vector<LedModeEntry> entries = LedModeEntries(Options().LedMask);
    return std::ranges::any_of(entries, [mode](const LedModeEntry &entry) { return entry.mode == mode; });
}

// A change the mode the profile will have does not take: the controls it needs are not shown.
int checkAgainstMode(const LightingArgs &args, int mode)
{
    // Checked against the mode the profile will have: the new one when --mode is given, or else
    // the current one. So --step 2 alone is refused in a mode without the step slider, while
    // --mode X --step 2 checks X.
    const ModeControls controls = ControlsOfMode(mode, Options());
    const QString name = QString::number(mode);
    if (args.mode && !offered(mode))
        return usageError(QStringLiteral("the mode list does not offer (see LedMask) mode"), name);
    if (args.step && !controls.step)
        return usageError(QStringLiteral("no step slider in mode"), name);
    if (args.percent && !controls.percent)
        return usageError(QStringLiteral("no percentage slider in mode"), name);
    if ((args.group || !args.paints.empty()) && !controls.custom)
        return usageError(QStringLiteral("game groups and painting are for the custom mode 17, not mode"), name);
    return 0;
}

// The changes, made as the panel makes them: the mode chosen from the list, then the game group,
// then the sliders and the clicks on the picture, and the panel's state written back.
void change(ProfileRecord &profile, const LightingArgs &args)
{
    // The mode is chosen first so that the game group and key colours read afterwards belong to
    // the profile as the new mode leaves it.
    if (args.mode)
        ChooseLightingMode(profile, *args.mode);
    if (args.group)
        ChooseGameGroup(profile, *args.group);
    const int group = GameGroupOf(profile);
    KeyColors colors = GroupKeyColors(profile, group, layoutKeyCount());
    // Paints act on a copy of the group's colours in command-line order. A second click on the
    // same key therefore sees the colour the first one left.
    for (const Paint &paint : args.paints) {
        uint32_t &color = colors[size_t(paint.key)];
        color = paint.color ? *paint.color : PaintedColor(color, PaintColorOf(profile));
    }
    LightingPanelState state;
    state.mode = profile.lightingMode;
    // Sliders not given stay nullopt in the state.
    state.step = sliderValue(args.step);
    state.percent = sliderValue(args.percent);
    state.lightingView = true;
    state.group = group;
    // Points at the local copy, which lives until WriteBackLighting has returned.
    state.pictureColors = &colors;
    WriteBackLighting(profile, state, layoutKeyCount());
}

void printLighting(const ProfileRecord &profile)
{
    const int mode = profile.lightingMode;
    const ModeControls controls = ControlsOfMode(mode, Options());
    const char *const notUsed = " (not used in this mode)";
    std::printf("profile 0x%06x \"%s\"\n", profile.profileId, qUtf8Printable(ProfileNameText(profile)));
    // A value that is not a lighting mode and a mode the list does not offer get different notes.
    const char *note = !IsLightingMode(mode) ? "(not a lighting mode)" : offered(mode) ? "" : " (not in the mode list)";
    std::printf("mode %d %s%s\n", mode, qUtf8Printable(LedModeText(mode)), note);
    // When ModeOf returns null, the step and percent lines are left out.
    if (const ModeRecord *record = ModeOf(profile, mode)) {
        std::printf("step %u%s\n", record->step, controls.step ? "" : notUsed);
        if (controls.percent)
            std::printf("percent %u (%s)\n", record->percent, qUtf8Printable(PercentValueText(int(record->percent))));
        else
            std::printf("percent %u%s\n", record->percent, notUsed);
    }
    const int group = GameGroupOf(profile);
    // Printed 1-based, as --group takes it.
    std::printf("game group %d%s\n", group + 1, controls.custom ? "" : notUsed);
    std::printf("paint colour %s\n", qUtf8Printable(colorText(PaintColorOf(profile))));
    const KeyColors colors = GroupKeyColors(profile, group, layoutKeyCount());
    int painted = 0;
    // Only keys with a non-zero colour are listed, each labelled by the layout's normal function.
    for (int key = 0; key < layoutKeyCount(); ++key) {
        if (colors[size_t(key)] == 0)
            continue;
        std::printf("painted %d=%s %s\n", key, qUtf8Printable(colorText(colors[size_t(key)])),
                    qUtf8Printable(FunctionLabel(g_defKEY[key].normal)));
        ++painted;
    }
    if (painted == 0)
        std::printf("painted none\n");
    // Flushed so the settings appear before anything the apply step writes.
    std::fflush(stdout);
}
}  // namespace

int CmdLighting(const QStringList &args)
{
    // Loaded before parsing, because --paint checks key indexes against the loaded layout.
    if (!LoadProgramData())
        return 1;
    LightingArgs parsed;
    if (const int status = parseArgs(args, parsed))
        return status;
    // Only a change is refused while the program runs; printing is not.
    if (parsed.changes() && ProgramRunsAndWouldOverwrite())
        return 1;

    SettingsStore store;
    std::optional<StoreLock> lock;
    // The lock is taken only for a change, and it lives until return, across the load, the change
    // and the save.
    if (parsed.changes())
        lock.emplace();
    const ProfileRecord *loaded = LoadApplyData(store, parsed.profileId, lock ? &*lock : nullptr);
    if (!loaded)
        return 1;
    if (!parsed.changes()) {
        printLighting(*loaded);
        return 0;
    }
    // A mutable record in the store is looked up by the loaded profile's id, so the change is what
    // SaveStore writes.
    ProfileRecord &profile = *store.findProfile(loaded->profileId);
    // Checked before anything changes, so a refusal leaves the store untouched.
    if (const int status = checkAgainstMode(parsed, parsed.mode.value_or(profile.lightingMode)))
        return status;
    change(profile, parsed);
    // Saved before applying, so a failing apply still leaves the change stored.
    if (!SaveStore(store))
        return 1;
    printLighting(profile);
    if (!parsed.apply)
        return 0;
    std::printf("applying lighting, flags 0x%04x\n", parsed.applyFlags());
    std::fflush(stdout);
    CUSBDriver driver;
    // Exit status 1 when the keyboard cannot be opened or the apply fails.
    return OpenKeyboard(driver) && ApplyAndReport(driver, profile, parsed.applyFlags()) ? 0 : 1;
}
