/*
 * Turns one key function into the keyboard's 32-bit hardware code by its type. Mouse, consumer and
 * special functions are looked up in fixed tables by their code. Key functions combine modifier
 * bits with the HID usage of the key code. Macro functions take a play mode from the macro's loop
 * mode, and raw functions pass their parameter through. Any other type, or a code missing from its
 * table, gives InvalidHardwareCode.
 */
#include "apply/HardwareCode.h"

#include "apply/VkToHid.h"
#include "base/Log.h"
#include "macro/MacroList.h"

#include <bit>

namespace {

struct CodePair {
    uint32_t code;
    uint32_t hardware;
};

constexpr CodePair MouseCodes[] = {
    {17, 0x070000F0}, {18, 0x070000F2}, {19, 0x070000F1}, {20, 0x070000F3}, {21, 0x070000F4},
    {23, 0x00000130},
};

constexpr CodePair ConsumerCodes[] = {
    {33, 0x04000183}, {34, 0x040000CD}, {35, 0x040000B7}, {36, 0x040000B6}, {37, 0x040000B5},
    {38, 0x040000E9}, {39, 0x040000EA}, {40, 0x040000E2}, {48, 0x0400018A}, {49, 0x04000192},
    {50, 0x04000194}, {51, 0x04000221}, {52, 0x04000223}, {53, 0x04000224}, {54, 0x04000225},
    {55, 0x04000226}, {56, 0x04000227}, {57, 0x0400022A},
};

constexpr CodePair SpecialCodes[] = {
    {23, 0x00000130}, {162, 0x00000000}, {166, 0x00008140}, {167, 0x00000250}, {168, 0x00002040},
    {169, 0x00004040}, {170, 0x00000040}, {171, 0x00000650}, {176, 0x0B000300}, {177, 0x12000300},
    {178, 0x0D000100}, {179, 0x0D000200}, {180, 0x0D000300}, {181, 0x0C000100}, {182, 0x0C000200},
    {183, 0x0C000300},
};

constexpr uint32_t SpecialCombination = 164;

template <size_t N>
uint32_t lookup(const CodePair (&table)[N], uint32_t code)
{
    for (const CodePair &pair : table)
        if (pair.code == code)
            return pair.hardware;
    return InvalidHardwareCode;
}

uint32_t keyCode(const KeyFunc &func)
{
    const uint32_t m = func.modifiers;
    const uint32_t k = func.keyCode;
    // Fn pressed with no modifier is the Fn key itself, not an ordinary key.
    if (m == 0 && k == VkFn)
        return FnKeyCode;
    // A modifier with no key: a single modifier bit b gives 0x060000E0 + b, so m = 0x04 gives
    // 0x060000E2. More than one bit gives 0.
    if (m != 0 && k == 0)
        return std::has_single_bit(m) ? 0x060000E0 + uint32_t(std::countr_zero(m)) : 0;
    // Otherwise the modifier bits sit above the key's usage. For example, m = 0x02 with usage 0x04
    // gives 0x0204.
    return (m << 8) | VkToHid(k);
}

// Modifier keys of a combination keep their side here.
uint8_t combinationUsage(uint8_t vk)
{
    // Left and right Windows, Shift, Ctrl and Alt keep distinct usages, so 0xA0 gives 0xE1 and
    // 0xA1 gives 0xE5.
    switch (vk) {
    case 0x5B: return 0xE3;
    case 0x5C: return 0xE7;
    case 0xA0: return 0xE1;
    case 0xA1: return 0xE5;
    case 0xA2: return 0xE0;
    case 0xA3: return 0xE4;
    case 0xA4: return 0xE2;
    case 0xA5: return 0xE6;
    default: break;
    }
    // 0xF0..0xF6 are returned unchanged instead of going through VkToHid.
    if (vk >= 0xF0 && vk <= 0xF6)
        return vk;  // mouse buttons
    return VkToHid(vk);
}

uint32_t specialCode(const KeyFunc &func)
{
    if (func.code() != SpecialCombination)
        return lookup(SpecialCodes, func.code());
    // Parameter bytes 0 and 1 fill the top two bytes, the usage of byte 2 goes in bits 8..15, and
    // the low byte is 0x20. For example, params 0x01, 0x02, 0xA0 give 0x0102E120.
    const uint32_t usage = combinationUsage(func.paramByte(2));
    return (uint32_t(func.paramByte(0)) << 24) | (uint32_t(func.paramByte(1)) << 16) | (usage << 8) | 0x20;
}

uint32_t macroCode(const KeyFunc &func, const MacroList &macros)
{
    const StMacro *macro = macros.find(func.macroId);
    if (!macro) {
        WriteLog("keyinfo_to_hardware_code can't find macro id 0x%x", func.macroId);
        return InvalidHardwareCode;
    }
    uint32_t play = 0x00;
    // Loop mode 0 plays as 0x01, 1 as 0x05 and 2 as 0x04; any other mode leaves 0. Loop mode 1
    // thus gives 0x10000500, with the low byte still 0.
    switch (macro->LoopMode) {
    case 0: play = 0x01; break;
    case 1: play = 0x05; break;
    case 2: play = 0x04; break;
    default: break;
    }
    return MacroCodeType | (play << 8);
}

}  // namespace

uint32_t keyinfo_to_hardware_code(const KeyFunc &func, const MacroList &macros)
{
    switch (func.type()) {
    case FunType::Mouse:
        return lookup(MouseCodes, func.code());
    case FunType::Key:
        return keyCode(func);
    case FunType::Consumer:
    case FunType::Consumer2:
        return lookup(ConsumerCodes, func.code());
    case FunType::Macro:
        return macroCode(func, macros);
    case FunType::Special:
        return specialCode(func);
    case FunType::Raw:
        // Raw functions already hold their hardware code in param.
        return func.param;
    default:
        return InvalidHardwareCode;
    }
}
