/*
 * Turns key codes, key combinations and assigned functions into display text, keeping no state
 * between calls. KeyName tries the fixed table first, then letters and digits through the keyboard
 * layout, keypad digits, function keys, the codes 0xF0 to 0xF2, and last the layout's own
 * character. ComboParts and ComboLabel build on KeyName. FunctionLabel names a macro through the
 * caller's lookup, a key through ComboLabel, and any other function through the fire label or
 * FunctionTexts.
 */
#include "config/KeyNames.h"

#include "base/TextTable.h"
#include "platform/KeyCodes.h"

#include <QStringList>

namespace {

struct NamedCode {
    int code;
    const char *name;
};

// Checked before every range in KeyName, and the first match wins. Several codes share a name:
// 0x0D, 0x2B and 0xFD all read Enter.
constexpr NamedCode FixedNames[] = {
    {0x08, "Backspace"}, {0x09, "Tab"}, {0x0C, "Clr"}, {0x0D, "Enter"}, {0x2B, "Enter"},
    {0xFD, "Enter"}, {0x10, "Shift"}, {0x11, "Ctrl"}, {0x12, "Alt"}, {0x13, "Pause"},
    {0x14, "CapsLock"}, {0x1B, "Esc"}, {0x20, "Space"}, {0x21, "PageUp"}, {0x22, "PageDown"},
    {0x23, "End"}, {0x24, "Home"}, {0x25, "Left"}, {0x26, "Up"}, {0x27, "Right"}, {0x28, "Down"},
    {0x29, "Select"}, {0x2A, "Print"}, {0x2C, "PrintScreen"}, {0x2D, "Insert"}, {0x2E, "Delete"},
    {0x2F, "Help"}, {0x5B, "L_Win"}, {0x5C, "R_Win"}, {0x5D, "App"}, {0x6A, "Num *"},
    {0x6B, "Num +"}, {0x6D, "Num -"}, {0x6E, "Num ."}, {0x6F, "Num /"}, {0x6C, "\\"},
    {0x90, "NumLock"}, {0x91, "Scroll Lock"}, {0xA0, "L_Shift"}, {0xA1, "R_Shift"},
    {0xA2, "L_Ctrl"}, {0xA3, "R_Ctrl"}, {0xA4, "L_Alt"}, {0xA5, "R_Alt"}, {0xE2, "<"},
    {0xFA, "Fn"}, {0xFF, ""},
};

struct LabelledCode {
    uint32_t code;
    Tc text;
};

// Code 162 (the key does nothing) reads as the gesture menu's entry for it, so a choice keeps
// the name it was chosen by.
constexpr LabelledCode FunctionTexts[] = {
    {17, Tc::click}, {18, Tc::middle}, {19, Tc::menu}, {20, Tc::forward}, {21, Tc::back},
    {22, Tc::ms_str1}, {23, Tc::three}, {33, Tc::kbmedia_msel}, {34, Tc::PL}, {35, Tc::stop},
    {36, Tc::pre_media}, {37, Tc::next_media}, {38, Tc::vol_up}, {39, Tc::vol_dw}, {40, Tc::mute},
    {48, Tc::kbmedia_mail}, {49, Tc::kbmedia_cal}, {50, Tc::kbmedia_explore},
    {51, Tc::kbmedia_search}, {52, Tc::kbmedia_main}, {53, Tc::back}, {54, Tc::forward},
    {55, Tc::kbmedia_stop}, {56, Tc::kbmedia_stop}, {57, Tc::kbmedia_stop},
    {162, Tc::msg21}, {163, Tc::shift}, {166, Tc::snipe}, {167, Tc::rgb}, {168, Tc::dpiadd},
    {169, Tc::dpisub}, {170, Tc::dpiloop}, {171, Tc::msg31}, {176, Tc::msg16}, {177, Tc::msg17},
    {178, Tc::adv_str1}, {179, Tc::adv_str2}, {180, Tc::msg18}, {181, Tc::adv_str5},
    {182, Tc::adv_str6}, {183, Tc::msg19},
};

// This code is absent from FunctionTexts. Its label joins the fire text with a target named from
// the function's third parameter byte.
constexpr uint32_t FireCode = 164;

// Second part of a fire function's label: the mouse button or key it acts on.
QString fireTarget(uint8_t code)
{
    // Only 0xF0 to 0xF6 have texts of their own here; any other byte is named as a key through
    // KeyName.
    switch (code) {
    case 0xF0: return Text(Tc::click);
    case 0xF1: return Text(Tc::menu);
    case 0xF2: return Text(Tc::middle);
    case 0xF3: return Text(Tc::msg26);
    case 0xF4: return Text(Tc::msg27);
    case 0xF5: return Text(Tc::msg29);
    case 0xF6: return Text(Tc::msg30);
    default: return KeyName(code);
    }
}

}  // namespace

QString KeyName(int code)
{
    for (const NamedCode &row : FixedNames)
        if (row.code == code)
            return QString::fromLatin1(row.name);
    // Letters and digits are named as the keyboard's layout prints them (Z and Y swap on a German
    // one); the stored code stays the key's.
    if ((code >= 0x30 && code <= 0x39) || (code >= 0x41 && code <= 0x5A)) {
        // Only a single letter or digit from the layout is used, uppercased. Otherwise the code's
        // own ASCII character is shown, so 0x41 reads A.
        const QString c = KeyCodes::characterOfVk(code);
        return c.size() == 1 && c[0].isLetterOrNumber() ? c.toUpper() : QString(QLatin1Char(char(code)));
    }
    // Keypad digits and function keys are named by arithmetic: 0x63 reads Num 3, and 0x7B gives
    // 0x7B - 0x70 + 1 = 12, read F12.
    if (code >= 0x60 && code <= 0x69)
        return QStringLiteral("Num %1").arg(code - 0x60);
    if (code >= 0x70 && code <= 0x7B)
        return QStringLiteral("F%1").arg(code - 0x70 + 1);
    switch (code) {
    case 0xF0: return Text(Tc::click);
    case 0xF1: return Text(Tc::menu);
    case 0xF2: return Text(Tc::middle);
    default: break;
    }
    // Fallback: the layout's character, with a lone lowercase letter uppercased. This text can be
    // empty or longer than one character.
    const QString c = KeyCodes::characterOfVk(code);
    return c.size() == 1 && c[0].isLower() ? c.toUpper() : c;
}

// Each modifier has two bits, and either bit adds its name once, always in the order Ctrl, Alt,
// Shift, Win. For example, modifiers 0x05 give 0x05 & 0x11 = 0x01 for Ctrl and 0x05 & 0x44 = 0x04
// for Alt.
QStringList ComboParts(uint8_t modifiers, uint8_t keyCode)
{
    QStringList parts;
    if (modifiers & 0x11)
        parts << QStringLiteral("Ctrl");
    if (modifiers & 0x44)
        parts << QStringLiteral("Alt");
    if (modifiers & 0x22)
        parts << QStringLiteral("Shift");
    if (modifiers & 0x88)
        parts << QStringLiteral("Win");
    if (keyCode != 0)
        parts << KeyName(keyCode);
    return parts;
}

QString ComboLabel(uint8_t modifiers, uint8_t keyCode, uint8_t keyCode2)
{
    QStringList parts = ComboParts(modifiers, keyCode);
    if (keyCode2 != 0)  // stored by older versions; the keyboard plays the first key only
        parts << KeyName(keyCode2) + QLatin1Char(' ') + Text(Tx::not_sent);
    return parts.join(QStringLiteral(" + "));
}

QString FunctionLabel(const KeyFunc &func, const MacroNameLookup &macroName)
{
    if (func.type() == FunType::Macro) {
        // With no lookup, or with an unknown macro id, the label is empty rather than a bare
        // prefix.
        const std::optional<QString> name = macroName ? macroName(func.macroId) : std::nullopt;
        if (!name)
            return {};
        return QStringLiteral("%1 - %2").arg(Text(Tc::msg25), *name);
    }
    if (func.type() == FunType::Key) {
        // A bare Fn key reads plain Fn, without any second key that ComboLabel would add.
        if (func.modifiers == 0 && func.keyCode == VkFn)
            return QStringLiteral("Fn");
        return ComboLabel(func.modifiers, func.keyCode, func.keyCode2);
    }
    const uint32_t code = func.code();
    if (code == FireCode)
        return QStringLiteral("%1 - %2").arg(Text(Tc::fire), fireTarget(func.paramByte(2)));
    // Matched by code, first match winning. Codes may share a text: 21 and 53 both read Tc::back,
    // and 55 to 57 all read Tc::kbmedia_stop.
    for (const LabelledCode &row : FunctionTexts)
        if (row.code == code)
            return Text(row.text);
    return {};
}
