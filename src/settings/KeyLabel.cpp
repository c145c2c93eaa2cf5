/*
 * Turns a key's stored function into the short text the keyboard picture prints, and decides per
 * key and layer whether a label shows at all. KeyShortLabel looks up the key's record. It skips
 * Fn-layer keys without a keyboard Fn slot and keys whose layer still equals the g_defKEY default.
 * Anything left goes to ShortFunctionLabel, which names macros, joins combinations with a bare
 * "+", abbreviates media and lighting codes from ShortNames and otherwise falls back to
 * FunctionLabel.
 */
#include "settings/KeyLabel.h"

#include "base/TextTable.h"
#include "config/KeyLayout.h"
#include "settings/KeyAssignment.h"
#include "settings/ProfileRecord.h"

namespace {
const KeyFunc &layerFunction(const KeyInfo &key, KeyLayer layer)
{
    return layer == KeyLayer::Fn ? key.fn : key.normal;
}

struct ShortName {
    uint32_t code;
    const char *name;
};

// Functions whose full names hardly fit on a key, by code (types 3, 4 and 8 alike).
constexpr ShortName ShortNames[] = {
    {33, "Player"}, {34, "Play"}, {36, "Prev"}, {37, "Next"}, {38, "Vol +"}, {39, "Vol -"},
    {49, "Calc"}, {50, "Files"}, {52, "Web"},
    {176, "Effect"}, {177, "Lights"}, {178, "Bright +"}, {179, "Bright -"}, {180, "Bright"},
    {181, "Speed +"}, {182, "Speed -"}, {183, "Speed"},
};

// Compares funid, modifiers and both key codes only; no other KeyFunc field decides whether a key
// counts as remapped.
bool sameFunction(const KeyFunc &a, const KeyFunc &b)
{
    return a.funid == b.funid && a.modifiers == b.modifiers && a.keyCode == b.keyCode && a.keyCode2 == b.keyCode2;
}
}  // namespace

QString ShortFunctionLabel(const KeyFunc &func, const MacroNameLookup &macroName)
{
    switch (func.type()) {
    case FunType::Macro: {
        // With no lookup, or a lookup that finds nothing or only an empty name, the label falls
        // back to the Tc::msg25 text.
        const std::optional<QString> name = macroName ? macroName(func.macroId) : std::nullopt;
        return name && !name->isEmpty() ? *name : Text(Tc::msg25);
    }
    case FunType::Key:
        // A bare Fn key code prints as "Fn"; with any modifier set it goes through ComboParts like
        // every other key.
        if (func.modifiers == 0 && func.keyCode == VkFn)
            return QStringLiteral("Fn");
        return ComboParts(func.modifiers, func.keyCode).join(QLatin1Char('+'));
    case FunType::Consumer:
    case FunType::Consumer2:
    case FunType::Special:
        // Linear search where the first matching code wins; a code not in the table falls through
        // to the full FunctionLabel name.
        for (const ShortName &row : ShortNames)
            if (row.code == func.code())
                return QString::fromLatin1(row.name);
        break;
    default:
        break;
    }
    return FunctionLabel(func, macroName);
}

std::optional<QString> KeyShortLabel(const ProfileRecord &profile, int k, KeyLayer layer, const MacroNameLookup &macroName)
{
    const KeyInfo *key = KeyOf(profile, k);
    if (!key || (layer == KeyLayer::Fn && !HasKeyboardFnSlot(*key)))
        return std::nullopt;
    const KeyFunc &func = layerFunction(*key, layer);
    // Reached only when KeyOf found a record for k, so indexing g_defKEY[k] here depends on
    // KeyOf's range check.
    if (sameFunction(func, layerFunction(g_defKEY[k], layer)))
        return std::nullopt;
    return ShortFunctionLabel(func, macroName);
}
