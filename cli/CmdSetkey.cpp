// varkelctl setkey [--profile ID] [--apply] [--fn] TARGET FUNC: gives a key, the Fn layer of a
// key or a gesture slot of a profile a function, by the rules of the key function picker and the
// gesture page, and saves the profile store. TARGET is a key index as `varkelctl layout` prints
// it or gesture:1..7; FUNC is default, combo:LABEL (a combination as the program labels it,
// "Ctrl + Shift + A", or typed as "ctrl+shift+a"), macro:HEXID or fn:HEX (for a key one of the
// picker's media functions, for the Fn layer also the keyboard's own functions, for a gesture a
// funid of its menu). A choice the keyboard would not get as shown is refused with the reason
// (exit 2) and nothing is written.
#include "Commands.h"

#include "settings/StoreLock.h"

#include "apply/ApplySetting.h"
#include "apply/VkToHid.h"
#include "base/TextTable.h"
#include "config/AppOptions.h"
#include "config/KeyLayout.h"
#include "config/KeyNames.h"
#include "device/CUSBDriver.h"
#include "macro/MacroList.h"
#include "settings/CombinationRule.h"
#include "settings/GestureAssignment.h"
#include "settings/KeyAssignment.h"
#include "settings/PickerResult.h"
#include "settings/ProfileStore.h"
#include "settings/SettingsStore.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <vector>

namespace {
const char *const SetkeyUsage =
    "usage: varkelctl setkey [--profile ID] [--apply] [--fn] TARGET FUNC\n"
    "  --profile ID  a profile id, or its position 1..N as `varkelctl profiles` lists them\n"
    "  --fn    the key's function with Fn held (keys with an Fn slot)\n"
    "  TARGET  a key index as `varkelctl layout` prints it, or gesture:1..7\n"
    "  FUNC    default | combo:LABEL (e.g. \"Ctrl+Q\", \"Ctrl + Shift + A\") | macro:HEXID | fn:HEX\n";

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
    bool fnLayer = false;
    QString target, func;
};

int usageError(const QString &what, const QString &value)
{
    std::fprintf(stderr, "%s: %s\n%s", qUtf8Printable(what), qUtf8Printable(value), SetkeyUsage);
    return 2;
}

bool parseArgs(const QStringList &args, SetkeyArgs &out)
{
    QStringList positional;
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--apply"))
            out.apply = true;
        else if (args[i] == QLatin1String("--fn"))
            out.fnLayer = true;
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

// Why the target may not be changed in that layer, or none. The Fn key (the KeyUnSet option,
// counted from 1) is refused as the window refuses a click on it.
std::optional<QString> targetRefusal(const Target &target, bool fnLayer)
{
    if (target.gesture && fnLayer)
        return QStringLiteral("a gesture slot has no Fn layer");
    if (!target.gesture && target.index + 1 == Options().KeyUnSet)
        return QStringLiteral("the Fn key cannot be changed");
    return std::nullopt;
}

// A name a combination label can hold: a modifier word (value: its bit) or a key name (value:
// the key code).
struct LabelName {
    QString name;
    bool modifier;
    uint8_t value;
};

// The modifier words, then every key name once. A name that several codes carry ("\", "Enter")
// stands for the first code the keyboard has a usage for, or else the first code.
std::vector<LabelName> labelNames()
{
    std::vector<LabelName> names = {{QStringLiteral("Ctrl"), true, 0x01},
                                    {QStringLiteral("Alt"), true, 0x04},
                                    {QStringLiteral("Shift"), true, 0x02},
                                    {QStringLiteral("Win"), true, 0x08}};
    for (int code = 1; code < 0xFF; ++code) {
        const QString name = KeyName(code);
        if (name.isEmpty())
            continue;
        const auto same = std::find_if(names.begin(), names.end(), [&name](const LabelName &n) {
            return !n.modifier && n.name.compare(name, Qt::CaseInsensitive) == 0;
        });
        if (same == names.end())
            names.push_back({name, false, uint8_t(code)});
        else if (VkToHid(same->value) == 0 && VkToHid(uint32_t(code)) != 0)
            same->value = uint8_t(code);
    }
    return names;
}

int skipBlanks(const QString &label, int at)
{
    while (at < label.size() && label[at] == QLatin1Char(' '))
        ++at;
    return at;
}

// The longest name at position at of label that is followed by the end or by '+' (blanks
// between allowed), so that "Num +" stays one name; a modifier word wins over a key name of the
// same text.
std::optional<LabelName> nameAt(const QString &label, int at, const std::vector<LabelName> &names)
{
    std::optional<LabelName> best;
    for (const LabelName &n : names) {
        if (label.mid(at, n.name.size()).compare(n.name, Qt::CaseInsensitive) != 0)
            continue;
        const int end = skipBlanks(label, at + int(n.name.size()));
        const bool endsPart = end == label.size() || label[end] == QLatin1Char('+');
        if (endsPart && (!best || n.name.size() > best->name.size()))
            best = n;
    }
    return best;
}

// A combination as labels show it: modifier words and up to two key names joined by '+', with
// or without blanks, in any case.
std::optional<uint32_t> parseCombination(const QString &label)
{
    const std::vector<LabelName> names = labelNames();
    uint8_t bits = 0;
    uint8_t keys[2] = {0, 0};
    int keyCount = 0;
    for (int at = skipBlanks(label, 0);; at = skipBlanks(label, at + 1)) {
        const std::optional<LabelName> part = nameAt(label, at, names);
        if (!part || (!part->modifier && keyCount == 2))
            return std::nullopt;
        if (part->modifier)
            bits |= part->value;
        else
            keys[keyCount++] = part->value;
        at = skipBlanks(label, at + int(part->name.size()));
        if (at == label.size())
            return PackCombination(bits, keys[0], keys[1]);
    }
}

// Why the keyboard would not get a new combination as shown, or none.
std::optional<QString> combinationRefusal(uint32_t combination)
{
    const uint8_t key = uint8_t(combination >> 8);
    switch (CheckNewCombination(uint8_t(combination), key, uint8_t(combination >> 16))) {
    case CombinationFault::None:
        return std::nullopt;
    case CombinationFault::NoKey:
        return QStringLiteral("a combination needs a key or a modifier");
    case CombinationFault::ModifiersWithoutKey:
        return QStringLiteral("two or more modifiers need a key: the keyboard ignores them alone");
    case CombinationFault::SecondKey:
        return QStringLiteral("the keyboard plays one key with its modifiers, not a second key");
    case CombinationFault::KeyWithoutUsage:
        if (key == VkFn)
            return QStringLiteral("the Fn key cannot be part of a combination");
        return QStringLiteral("the keyboard cannot send %1 (key code 0x%2)").arg(KeyName(key)).arg(key, 2, 16, QLatin1Char('0'));
    }
    return std::nullopt;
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

// Why the function cannot go into that layer of the target, or none.
std::optional<QString> funcRefusal(const Func &func, bool fnLayer)
{
    if (func.kind == FuncKind::Combo)
        return combinationRefusal(func.value);
    if (fnLayer && func.kind == FuncKind::Macro)
        return QStringLiteral("macros play from the normal layer only");
    return std::nullopt;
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

// The key's new Fn-layer function: a combination as the picker makes it, or a funid the Fn
// layer can carry (IsFnLayerFunction).
std::optional<KeyFunc> fnKeyFunction(int key, const Func &func)
{
    KeyFunc chosen{};
    switch (func.kind) {
    case FuncKind::Default:
        return DefaultKeyRecord(key) ? std::optional<KeyFunc>(DefaultKeyRecord(key)->fn) : std::nullopt;
    case FuncKind::Combo:
        return keyFunction(key, func);
    case FuncKind::Funid:
        chosen.funid = func.value;
        return IsFnLayerFunction(chosen) ? std::optional<KeyFunc>(chosen) : std::nullopt;
    case FuncKind::Macro:
        break;
    }
    return std::nullopt;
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

// What the command gives the target, built before the store is touched.
struct Choice {
    std::optional<KeyFunc> keyFunc;   // a key's normal or Fn layer
    std::optional<KeyInfo> gesture;
};

Choice choiceFor(const Target &target, const Func &func, bool fnLayer)
{
    if (target.gesture)
        return {std::nullopt, gestureRecord(target.index, func)};
    return {fnLayer ? fnKeyFunction(target.index, func) : keyFunction(target.index, func), std::nullopt};
}

QString notAFunctionFor(const Target &target, bool fnLayer)
{
    if (target.gesture)
        return QStringLiteral("not a gesture function");
    return fnLayer ? QStringLiteral("not an Fn-layer function") : QStringLiteral("not a key function");
}

int macroLimitReached()
{
    std::fprintf(stderr, "%s\n", qUtf8Printable(Text(Tc::page5)));
    return 1;
}

int noKey(const ProfileRecord &profile, int k)
{
    std::fprintf(stderr, "profile 0x%06x has no key %d\n", profile.profileId, k);
    return 1;
}

int assignGesture(ProfileRecord &profile, int slot, const KeyInfo &record, QString &label)
{
    if (AssignGesture(profile, slot, record, MacroList::instance()) == GestureAssignment::MacroLimit)
        return macroLimitReached();
    label = GestureDisplayLabel(profile.gestures[slot].normal, MacroNameOf);
    return 0;
}

int assignKey(ProfileRecord &profile, int k, const KeyFunc &chosen, QString &label)
{
    switch (AssignKeyFunction(profile, k, chosen, MacroList::instance())) {
    case KeyAssignment::MacroLimit:
        return macroLimitReached();
    case KeyAssignment::NoKey:
        return noKey(profile, k);
    default:
        break;
    }
    label = FunctionLabel(profile.keys[k].normal, MacroNameOf);
    return 0;
}

// The Fn slot is the stored profile's: a record with a slot past the keyboard's table is refused
// here, after the load.
int assignFnKey(ProfileRecord &profile, const SetkeyArgs &args, int k, const KeyFunc &chosen, QString &label)
{
    switch (AssignFnKeyFunction(profile, k, chosen)) {
    case FnKeyAssignment::NoFnSlot:
        return usageError(QStringLiteral("the key has no Fn slot on the keyboard (slot %1)").arg(profile.keys[k].fnSlot),
                          args.target);
    case FnKeyAssignment::NoKey:
        return noKey(profile, k);
    case FnKeyAssignment::Macro:
    case FnKeyAssignment::NotAnFnFunction:
        return usageError(QStringLiteral("not an Fn-layer function"), args.func);
    case FnKeyAssignment::Assigned:
    case FnKeyAssignment::AssignedDefault:
        break;
    }
    label = FunctionLabel(profile.keys[k].fn, MacroNameOf);
    return 0;
}

// Puts the choice into profile and sets label to what the target now shows; the exit status.
int assign(ProfileRecord &profile, const SetkeyArgs &args, const Target &target, const Choice &choice, QString &label)
{
    if (choice.gesture)
        return assignGesture(profile, target.index, *choice.gesture, label);
    if (args.fnLayer)
        return assignFnKey(profile, args, target.index, *choice.keyFunc, label);
    return assignKey(profile, target.index, *choice.keyFunc, label);
}

QString placeName(const Target &target, bool fnLayer)
{
    if (target.gesture)
        return QStringLiteral("gesture %1").arg(target.index + 1);
    return QStringLiteral("key %1%2").arg(target.index).arg(fnLayer ? QStringLiteral(" Fn") : QString());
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
        return usageError(QStringLiteral("no such key or gesture slot"), parsed.target);
    if (const std::optional<QString> refusal = targetRefusal(*target, parsed.fnLayer))
        return usageError(*refusal, parsed.target);
    const std::optional<Func> func = parseFunc(parsed.func);
    if (!func)
        return usageError(QStringLiteral("not a function"), parsed.func);
    if (const std::optional<QString> refusal = funcRefusal(*func, parsed.fnLayer))
        return usageError(*refusal, parsed.func);
    const Choice choice = choiceFor(*target, *func, parsed.fnLayer);
    if (!choice.gesture && !choice.keyFunc)
        return usageError(notAFunctionFor(*target, parsed.fnLayer), parsed.func);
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
    if (const int status = assign(profile, parsed, *target, choice, label); status != 0)
        return status;
    if (!SaveStore(store))
        return 1;
    std::printf("%s: %s\n", qUtf8Printable(placeName(*target, parsed.fnLayer)), qUtf8Printable(label));
    std::fflush(stdout);
    if (!parsed.apply)
        return 0;
    CUSBDriver driver;
    return OpenKeyboard(driver) && ApplyAndReport(driver, profile, ApplyFlag::Keys) ? 0 : 1;
}
