/*
 * Turns a gesture-menu choice into a key record and stores it in a profile's gesture slot.
 * GestureMenu is the table every lookup goes through: IsGestureMenuFunid and GestureInputFor
 * classify a chosen funid by it, and BuildGestureRecord uses that class to shape the record.
 * AssignGesture then checks the macro limit before SetGestureRecord copies the record in, keeping
 * the slot's matrix index.
 */
#include "settings/GestureAssignment.h"

#include "settings/KeyAssignment.h"
#include "settings/ProfileRecord.h"

#include <algorithm>

// Parent 14 is the msg18 entry and parent 15 the msg19 entry. One funid can sit on more than one
// entry, such as 0x080000B4 at the top and under entry 14; lookups by funid only ask whether some
// entry carries it.
const std::array<GestureMenuEntry, GestureMenuSize> GestureMenu = {{
    {GestureMenuTop, Tc::kbmedia_msel, 0x04000021},
    {GestureMenuTop, Tc::PL, 0x04000022},
    {GestureMenuTop, Tc::next_media, 0x04000025},
    {GestureMenuTop, Tc::pre_media, 0x04000024},
    {GestureMenuTop, Tc::stop, 0x04000023},
    {GestureMenuTop, Tc::mute, 0x04000028},
    {GestureMenuTop, Tc::vol_up, 0x04000026},
    {GestureMenuTop, Tc::vol_dw, 0x04000027},
    {GestureMenuTop, Tc::kbmedia_explore, 0x03000032},
    {GestureMenuTop, Tc::kbmedia_main, 0x03000034},
    {GestureMenuTop, Tc::combokey, GestureComboFunid},
    {GestureMenuTop, Tc::msg25, GestureMacroFunid},
    {GestureMenuTop, Tc::msg16, 0x080000B0},
    {GestureMenuTop, Tc::msg17, 0x080000B1},
    {GestureMenuTop, Tc::msg18, 0x080000B4},
    {GestureMenuTop, Tc::msg19, 0x080000B7},
    {GestureMenuTop, Tc::msg21, 0x080000A2},
    {14, Tc::adv_str1, 0x080000B2},
    {14, Tc::adv_str2, 0x080000B3},
    {14, Tc::adv_str16, 0x080000B4},
    {15, Tc::adv_str5, 0x080000B5},
    {15, Tc::adv_str6, 0x080000B6},
    {15, Tc::adv_str16, 0x080000B7},
}};

bool IsGestureMenuFunid(uint32_t funid)
{
    return std::any_of(GestureMenu.begin(), GestureMenu.end(),
                       [funid](const GestureMenuEntry &entry) { return entry.funid == funid; });
}

GestureInput GestureInputFor(uint32_t funid)
{
    if (!IsGestureMenuFunid(funid))
        return GestureInput::NotInMenu;
    // The top byte is the function type. GestureComboFunid 0x02000000 >> 24 is 2 and takes the
    // Combination case, while GestureMacroFunid 0x05000000 >> 24 is 5.
    switch (funid >> 24) {
    case FunType::Key:
        return GestureInput::Combination;
    case FunType::Macro:
        return GestureInput::Macro;
    default:
        return GestureInput::None;
    }
}

std::optional<KeyInfo> BuildGestureRecord(uint32_t funid, uint32_t combination, const KeyInfo *picked)
{
    KeyInfo record{};
    switch (GestureInputFor(funid)) {
    case GestureInput::NotInMenu:
        return std::nullopt;
    case GestureInput::Combination:
        // A zero combination gives no record. Otherwise its three low bytes fill the record and
        // the uint8_t casts drop bits 24-31, so 0x00041E02 gives modifiers 0x02, keyCode 0x1E and
        // keyCode2 0x04.
        if (combination == 0)
            return std::nullopt;
        record.normal.funid = FunidKeyAlt;
        record.normal.modifiers = uint8_t(combination);
        record.normal.keyCode = uint8_t(combination >> 8);
        record.normal.keyCode2 = uint8_t(combination >> 16);
        return record;
    case GestureInput::Macro:
        if (!picked)
            return std::nullopt;
        // The picker's whole record is taken, macro id included, and only its funid is forced to
        // GestureMacroFunid.
        record = *picked;
        record.normal.funid = GestureMacroFunid;
        return record;
    case GestureInput::None:
        break;
    }
    // Types 3, 4 and 8: the entry's funid is the function (for type 8, 0x08000000 | its code).
    record.normal.funid = funid;
    return record;
}

bool SetGestureRecord(ProfileRecord &profile, int slot, const KeyInfo &record)
{
    if (slot < 0 || slot >= GestureCount)
        return false;
    KeyInfo &gesture = profile.gestures[slot];
    // Assigning record overwrites the whole slot, so the matrix index is saved first and put back.
    const int32_t matrixIndex = gesture.normal.matrixIndex;
    gesture = record;
    gesture.normal.matrixIndex = matrixIndex;
    return true;
}

GestureAssignment AssignGesture(ProfileRecord &profile, int slot, const KeyInfo &record, const MacroList &macros)
{
    if (slot < 0 || slot >= GestureCount)
        return GestureAssignment::NoSlot;
    const KeyFunc &func = record.normal;
    if (func.type() == FunType::Macro && !GestureMacroLimitAllows(profile, slot, func.macroId, macros))
        return GestureAssignment::MacroLimit;
    SetGestureRecord(profile, slot, record);
    return GestureAssignment::Assigned;
}

QString GestureDisplayLabel(const KeyFunc &func, const MacroNameLookup &macroName)
{
    const QString label = FunctionLabel(func, macroName);
    return label.isEmpty() ? Text(Tc::msg21) : label;
}
