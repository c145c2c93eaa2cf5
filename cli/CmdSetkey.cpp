// varkelctl setkey [--profile ID] [--apply] TARGET FUNC: gives a key or a gesture slot of a
// profile a function, by the rules of the key function picker and the gesture page, and saves
// the profile store. TARGET is a key index as `varkelctl layout` prints it or gesture:1..7; FUNC
// is default, combo:LABEL (as the program writes a combination, e.g. "Ctrl + Shift + A"),
// macro:HEXID or fn:HEX (for a key one of the picker's media functions, for a gesture a funid of
// its menu).
#include "Commands.h"

#include "settings/StoreLock.h"

#include "apply/ApplySetting.h"
#include "base/TextTable.h"
#include "config/KeyLayout.h"
#include "config/KeyNames.h"
#include "device/CUSBDriver.h"
#include "macro/MacroList.h"
#include "settings/GestureAssignment.h"
#include "settings/KeyAssignment.h"
#include "settings/PickerResult.h"
#include "settings/ProfileStore.h"
#include "settings/SettingsStore.h"

#include <algorithm>
#include <cstdio>
#include <optional>

namespace {
const char *const SetkeyUsage =
    "usage: varkelctl setkey [--profile ID] [--apply] TARGET FUNC\n"
    "  TARGET  a key index as `varkelctl layout` prints it, or gesture:1..7\n"
    "  FUNC    default | combo:LABEL | macro:HEXID | fn:HEX\n";

constexpr uint32_t MaxMacroId = 0xFFFFFF;

struct Target {
    bool gesture = false;
    int index = 0;  // key index, or gesture slot 0..6
};

enum class FuncKind { Default, Combo, Macro, Funid };
struct Func {
    FuncKind kind = FuncKind::Default;
    uint32_t value = 0;  // packed combination, macro id or funid
};

struct SetkeyArgs {
    QString profileId;
    bool apply = false;
    QString target, func;
};

int usageError(const char *what, const QString &value)
{
    std::fprintf(stderr, "%s: %s\n%s", what, qUtf8Printable(value), SetkeyUsage);
    return 2;
}

bool parseArgs(const QStringList &args, SetkeyArgs &out)
{
    QStringList positional;
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--apply"))
            out.apply = true;
        else if (args[i] == QLatin1String("--profile") && i + 1 < args.size())
            out.profileId = args[++i];
        else if (args[i].startsWith(QLatin1String("--")))
            return false;
        else
            positional << args[i];
    }
    if (positional.size() != 2)
        return false;
    out.target = positional[0];
    out.func = positional[1];
    return true;
}

std::optional<Target> parseTarget(const QString &text)
{
    bool ok = false;
    if (text.startsWith(QLatin1String("gesture:"))) {
        const int slot = text.mid(8).toInt(&ok);
        if (!ok || slot < 1 || slot > GestureCount)
            return std::nullopt;
        return Target{true, slot - 1};
    }
    const int key = text.toInt(&ok);
    if (!ok || key < 0 || key >= KeyCount)
        return std::nullopt;
    return Target{false, key};
}

// The key code whose name is name (letters in any case), or none.
std::optional<uint8_t> keyCodeNamed(const QString &name)
{
    for (int code = 1; code < 0xFF; ++code) {
        const QString keyName = KeyName(code);
        if (!keyName.isEmpty() && keyName.compare(name, Qt::CaseInsensitive) == 0)
            return uint8_t(code);
    }
    return std::nullopt;
}

// A combination as ComboLabel writes it: modifier names and up to two key names joined by " + ".
std::optional<uint32_t> parseCombination(const QString &label)
{
    static const struct {
        const char *name;
        uint8_t bit;
    } modifiers[] = {{"Ctrl", 0x01}, {"Alt", 0x04}, {"Shift", 0x02}, {"Win", 0x08}};
    uint8_t bits = 0;
    uint8_t keys[2] = {0, 0};
    int keyCount = 0;
    for (const QString &part : label.split(QStringLiteral(" + "))) {
        const QString name = part.trimmed();
        uint8_t bit = 0;
        for (const auto &m : modifiers)
            if (name.compare(QLatin1String(m.name), Qt::CaseInsensitive) == 0)
                bit = m.bit;
        if (bit) {
            bits |= bit;
            continue;
        }
        const std::optional<uint8_t> code = keyCodeNamed(name);
        if (!code || keyCount == 2)
            return std::nullopt;
        keys[keyCount++] = *code;
    }
    const uint32_t combination = PackCombination(bits, keys[0], keys[1]);
    return combination ? std::optional<uint32_t>(combination) : std::nullopt;
}

std::optional<Func> parseFunc(const QString &text)
{
    const QString value = text.section(QLatin1Char(':'), 1);
    if (text == QLatin1String("default"))
        return Func{FuncKind::Default, 0};
    if (text.startsWith(QLatin1String("combo:"))) {
        const std::optional<uint32_t> combination = parseCombination(value);
        return combination ? std::optional<Func>(Func{FuncKind::Combo, *combination}) : std::nullopt;
    }
    const bool macro = text.startsWith(QLatin1String("macro:"));
    if (!macro && !text.startsWith(QLatin1String("fn:")))
        return std::nullopt;
    uint32_t number = 0;
    if (!ParseHex(value, number) || (macro && number > MaxMacroId))
        return std::nullopt;
    return Func{macro ? FuncKind::Macro : FuncKind::Funid, number};
}

bool isMediaFunid(uint32_t funid)
{
    return std::any_of(PickerMediaFunctions.begin(), PickerMediaFunctions.end(),
                       [funid](const MediaFunction &media) { return media.funid == funid; });
}

// The key's new function as the picker's OK would store it; fn:HEX takes the picker's media
// functions only.
std::optional<KeyFunc> keyFunction(int key, const Func &func)
{
    PickerChoice choice;
    switch (func.kind) {
    case FuncKind::Default:
        return DefaultKeyRecord(key) ? std::optional<KeyFunc>(DefaultKeyRecord(key)->normal) : std::nullopt;
    case FuncKind::Combo:
        choice.page = PickerChoice::ComboPage;
        choice.capture = {uint8_t(func.value), uint8_t(func.value >> 8), uint8_t(func.value >> 16), 0};
        break;
    case FuncKind::Macro:
        choice.page = PickerChoice::MacroPage;
        choice.macroId = func.value;
        break;
    case FuncKind::Funid:
        if (!isMediaFunid(func.value))
            return std::nullopt;
        choice.page = PickerChoice::MediaPage;
        choice.mediaFunid = func.value;
        break;
    }
    const std::optional<KeyInfo> picked = PickerOkResult(choice, KeyInfo{});
    return picked ? std::optional<KeyFunc>(picked->normal) : std::nullopt;
}

// The gesture record as the gesture page would write it.
std::optional<KeyInfo> gestureRecord(int slot, const Func &func)
{
    KeyInfo picked{};
    switch (func.kind) {
    case FuncKind::Default:
        return GestureDefaults[slot];
    case FuncKind::Combo:
        return BuildGestureRecord(GestureComboFunid, func.value);
    case FuncKind::Macro:
        picked.normal.macroId = func.value;
        return BuildGestureRecord(GestureMacroFunid, 0, &picked);
    case FuncKind::Funid:
        if (GestureInputFor(func.value) != GestureInput::None)
            return std::nullopt;
        return BuildGestureRecord(func.value);
    }
    return std::nullopt;
}
}  // namespace

int CmdSetkey(const QStringList &args)
{
    SetkeyArgs parsed;
    if (!parseArgs(args, parsed)) {
        std::fputs(SetkeyUsage, stderr);
        return 2;
    }
    if (!LoadProgramData())
        return 1;
    const std::optional<Target> target = parseTarget(parsed.target);
    if (!target)
        return usageError("no such key or gesture slot", parsed.target);
    const std::optional<Func> func = parseFunc(parsed.func);
    if (!func)
        return usageError("not a function", parsed.func);
    std::optional<KeyFunc> keyFunc;
    std::optional<KeyInfo> gesture;
    if (target->gesture)
        gesture = gestureRecord(target->index, *func);
    else
        keyFunc = keyFunction(target->index, *func);
    if (!gesture && !keyFunc)
        return usageError(target->gesture ? "not a gesture function" : "not a key function", parsed.func);
    if (ProgramRunsAndWouldOverwrite())
        return 1;

    SettingsStore store;
    const StoreLock lock;
    const ProfileRecord *loaded = LoadApplyData(store, parsed.profileId, &lock);
    if (!loaded)
        return 1;
    ProfileRecord &profile = *store.findProfile(loaded->profileId);
    if (func->kind == FuncKind::Macro && !MacroList::instance().find(func->value)) {
        std::fprintf(stderr, "no macro with id %06x (see varkelctl macros)\n", func->value);
        return 1;
    }
    QString label;
    if (gesture) {
        SetGestureRecord(profile, target->index, *gesture);
        label = GestureDisplayLabel(profile.gestures[target->index].normal, MacroNameOf);
    } else {
        switch (AssignKeyFunction(profile, target->index, *keyFunc, MacroList::instance())) {
        case KeyAssignment::MacroLimit:
            std::fprintf(stderr, "%s\n", qUtf8Printable(Text(Tc::page5)));
            return 1;
        case KeyAssignment::NoKey:
            std::fprintf(stderr, "profile 0x%06x has no key %d\n", profile.profileId, target->index);
            return 1;
        default:
            break;
        }
        label = FunctionLabel(profile.keys[target->index].normal, MacroNameOf);
    }
    if (!SaveStore(store))
        return 1;
    std::printf("%s %d: %s\n", target->gesture ? "gesture" : "key", target->index + (target->gesture ? 1 : 0),
                qUtf8Printable(label));
    std::fflush(stdout);
    if (!parsed.apply)
        return 0;
    CUSBDriver driver;
    return OpenKeyboard(driver) && ApplyAndReport(driver, profile, ApplyFlag::Keys) ? 0 : 1;
}
