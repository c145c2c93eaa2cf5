#pragma once
// Gesture slots: the menu of functions a gesture can carry, the record a menu choice makes, and
// its copy into a profile's slot. Shared by the gesture page and varkelctl setkey.
#include "base/TextTable.h"
#include "config/KeyInfo.h"
#include "config/KeyNames.h"

#include <QString>
#include <array>
#include <cstdint>
#include <optional>

class MacroList;
struct ProfileRecord;

// One entry of the gesture menu. parent is GestureMenuTop or the index of the entry whose
// sub-menu holds this one; the funid is also the item id the menu sends back.
struct GestureMenuEntry {
    int parent;
    Tc text;
    uint32_t funid;
};

constexpr int GestureMenuTop = -1;
constexpr int GestureMenuSize = 23;
extern const std::array<GestureMenuEntry, GestureMenuSize> GestureMenu;

constexpr uint32_t GestureComboFunid = 0x02000000;  // menu entry "key combination"
constexpr uint32_t GestureMacroFunid = 0x05000000;  // menu entry "macro"; also the funid of a macro gesture

// Whether some menu entry carries this funid.
bool IsGestureMenuFunid(uint32_t funid);

// What a menu choice needs from the user before it becomes a record.
enum class GestureInput {
    None,         // types 3, 4 and 8: the funid alone
    Combination,  // type 2: a key combination
    Macro,        // type 5: a macro from the key function picker
    NotInMenu,    // no menu entry carries the funid: the choice is ignored
};
GestureInput GestureInputFor(uint32_t funid);

// A captured key combination as one word: modifier bits in bits 0-7, key code in 8-15, second
// key code in 16-23.
constexpr uint32_t PackCombination(uint8_t modifiers, uint8_t key, uint8_t key2)
{
    return uint32_t(modifiers) | uint32_t(key) << 8 | uint32_t(key2) << 16;
}

// The gesture record of a menu choice, from an all-zero record:
//   type 2: funid 0x020000A1 with the combination's three bytes (none when combination is 0);
//   types 3, 4: the funid;
//   type 5: picked (the picker's record) with funid 0x05000000 (none without a record);
//   type 8: 0x08000000 | the funid's low 24 bits.
// None for a funid that is not in the menu.
std::optional<KeyInfo> BuildGestureRecord(uint32_t funid, uint32_t combination = 0,
                                          const KeyInfo *picked = nullptr);

// Copies record into gesture slot 0..6 of profile; the slot keeps its matrix index (the matrix
// position belongs to the slot). False for a slot outside 0..6.
bool SetGestureRecord(ProfileRecord &profile, int slot, const KeyInfo &record);

enum class GestureAssignment {
    Assigned,    // the slot now holds the record
    MacroLimit,  // a 33rd distinct macro on the keys and gestures: refused, the slot keeps its function
    NoSlot,      // a slot outside 0..6
};
// A menu choice's record into gesture slot 0..6 of profile (SetGestureRecord), unless it is a
// macro that would need a 33rd keyboard buffer (MacroLimitAllows counts keys and gestures).
GestureAssignment AssignGesture(ProfileRecord &profile, int slot, const KeyInfo &record, const MacroList &macros);

// The text the gesture page shows for a stored gesture: its function label, or tc_msg21 (the
// "no function" text) when the function has no label.
QString GestureDisplayLabel(const KeyFunc &func, const MacroNameLookup &macroName = {});
