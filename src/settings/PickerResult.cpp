/*
 * Builds the KeyInfo record the key function picker stores on OK. PickerOkResult dispatches on the
 * page to one builder per page. Each builder returns none when nothing was chosen, and otherwise a
 * zeroed record carrying only the chosen function in its normal layer. PickerFnOkResult reuses
 * that result and moves the picked normal function into current's Fn layer, while the Default
 * functions restore factory records from g_defKEY.
 */
#include "settings/PickerResult.h"

#include "config/KeyLayout.h"

namespace {
// Only the low 24 bits of a picked macro id are stored: 0x12345678 becomes 0x345678.
constexpr uint32_t MacroIdMask = 0xFFFFFF;

KeyInfo withFunid(uint32_t funid)
{
    KeyInfo record{};
    record.normal.funid = funid;
    return record;
}

std::optional<KeyInfo> comboResult(const PickerChoice &choice)
{
    // Validated by the same rule PickedComboFault applies, so a combination the picker reports as
    // faulty is never stored.
    if (PickedComboFault(choice) != CombinationFault::None)
        return std::nullopt;
    const uint8_t modifiers = PickedModifiers(choice);
    KeyInfo record = withFunid(FunidPickedCombo);
    record.normal.modifiers = modifiers;
    record.normal.keyCode = choice.capture.key;
    // key2 is stored as captured; whether it is acceptable is left to CheckNewCombination above.
    record.normal.keyCode2 = choice.capture.key2;
    return record;
}

std::optional<KeyInfo> macroResult(const PickerChoice &choice)
{
    if (!choice.macroId)
        return std::nullopt;
    KeyInfo record = withFunid(FunidPickedMacro);
    record.normal.macroId = *choice.macroId & MacroIdMask;
    return record;
}

std::optional<KeyInfo> mediaResult(const PickerChoice &choice)
{
    if (choice.mediaFunid == 0)
        return std::nullopt;
    return withFunid(choice.mediaFunid);
}

std::optional<KeyInfo> keyboardResult(const PickerChoice &choice)
{
    if (choice.keyboardFunid == 0)
        return std::nullopt;
    return withFunid(choice.keyboardFunid);
}
}  // namespace

uint8_t PickedModifiers(const PickerChoice &choice)
{
    // Typed modifiers and ticked boxes are ORed: a typed 0x01 with the Shift box 0x02 gives 0x03.
    return choice.capture.modifiers | choice.tickedBoxes;
}

CombinationFault PickedComboFault(const PickerChoice &choice)
{
    return CheckNewCombination(PickedModifiers(choice), choice.capture.key, choice.capture.key2);
}

std::optional<KeyInfo> PickerOkResult(const PickerChoice &choice, const KeyInfo &current)
{
    switch (choice.page) {
    case PickerChoice::ComboPage:
        return comboResult(choice);
    case PickerChoice::MacroPage:
        return macroResult(choice);
    case PickerChoice::MediaPage:
        return mediaResult(choice);
    case PickerChoice::KeyboardPage:
        return keyboardResult(choice);
    default:
        // Any page number not handled above, NoPage included, keeps the caller's record unchanged.
        return current;
    }
}

std::optional<KeyInfo> PickerFnOkResult(const PickerChoice &choice, const KeyInfo &current)
{
    // The macro page is refused before dispatch, so no macro ever reaches the Fn layer through the
    // picker.
    if (choice.page == PickerChoice::MacroPage)
        return std::nullopt;
    if (choice.page == PickerChoice::NoPage)
        return current;
    const std::optional<KeyInfo> picked = PickerOkResult(choice, current);
    if (!picked)
        return std::nullopt;
    // Starting from current keeps its normal layer and fnSlot; only fn is replaced.
    KeyInfo record = current;
    record.fn = picked->normal;
    return record;
}

std::optional<KeyInfo> DefaultKeyRecord(int keyIndex)
{
    // g_defKEY is read only for an index below both KeyCount and MaxKeys.
    if (keyIndex < 0 || keyIndex >= KeyCount || keyIndex >= MaxKeys)
        return std::nullopt;
    return g_defKEY[keyIndex];
}

std::optional<KeyInfo> DefaultFnRecord(int keyIndex, const KeyInfo &current)
{
    const std::optional<KeyInfo> factory = DefaultKeyRecord(keyIndex);
    if (!factory)
        return std::nullopt;
    KeyInfo record = current;
    record.fn = factory->fn;
    return record;
}
