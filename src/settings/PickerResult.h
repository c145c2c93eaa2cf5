#pragma once
// What the key function picker hands back on OK: a whole KeyInfo record built from the page the
// user is on and what was chosen there. Kept apart from the window so that every rule can be
// checked without one.
#include "base/TextTable.h"
#include "config/KeyInfo.h"
#include "settings/CombinationRule.h"

#include <array>
#include <cstdint>
#include <optional>

// The funid a picked key combination and a picked macro carry.
constexpr uint32_t FunidPickedCombo = 0x02000000;
constexpr uint32_t FunidPickedMacro = 0x05000000;

// Modifier bits of the picker's check boxes (the left-hand modifiers).
constexpr uint8_t BoxCtrl = 0x01, BoxShift = 0x02, BoxAlt = 0x04, BoxWin = 0x08;

struct MediaFunction {
    Tc text;
    uint32_t funid;
};

// The media and application functions of the picker's drop-down, in list order.
inline constexpr std::array<MediaFunction, 12> PickerMediaFunctions{{
    {Tc::kbmedia_msel, 0x04000021},
    {Tc::PL, 0x04000022},
    {Tc::next_media, 0x04000025},
    {Tc::pre_media, 0x04000024},
    {Tc::stop, 0x04000023},
    {Tc::mute, 0x04000028},
    {Tc::vol_up, 0x04000026},
    {Tc::vol_dw, 0x04000027},
    {Tc::kbmedia_mail, 0x04000030},
    {Tc::kbmedia_cal, 0x04000031},
    {Tc::kbmedia_explore, 0x04000032},
    {Tc::kbmedia_main, 0x04000034},
}};

// The combination typed on the picker's first page: modifier byte, first and second key code
// and a spare byte, always cleared together.
struct CaptureBytes {
    uint8_t modifiers = 0;
    uint8_t key = 0;
    uint8_t key2 = 0;
    uint8_t spare = 0;
    bool operator==(const CaptureBytes &) const = default;
};

// The picker's state when OK is pressed.
struct PickerChoice {
    // The Fn layer offers the keyboard page in the macro page's place.
    static constexpr int NoPage = -1, ComboPage = 1, MacroPage = 2, MediaPage = 3, KeyboardPage = 4;

    int page = NoPage;
    CaptureBytes capture;
    uint8_t tickedBoxes = 0;            // Box* bits of the ticked check boxes
    std::optional<uint32_t> macroId;    // the selected tree item's MacroId, when it is a macro
    uint32_t mediaFunid = 0;            // the drop-down's choice, 0 for none
    uint32_t keyboardFunid = 0;         // the keyboard page's choice (FnKeyboardFunctions), 0 for none
};

// The modifier bits a picked combination gets: those typed and those of the ticked boxes.
uint8_t PickedModifiers(const PickerChoice &choice);

// What keeps the typed combination from reaching the keyboard as shown (CombinationFault::None
// when nothing does; NoKey when nothing was typed or ticked).
CombinationFault PickedComboFault(const PickerChoice &choice);

// The record OK stores: the caller's record when no page was chosen; otherwise an all-zero record
// with the page's function. None when the page has nothing chosen (the picker then says so and
// stays open): no key typed and no box ticked, two or more modifiers without a key, no macro
// selected, no media function chosen, no keyboard function chosen.
std::optional<KeyInfo> PickerOkResult(const PickerChoice &choice, const KeyInfo &current);
// The same for the Fn layer of a key: current with the page's function in its Fn layer and its
// normal layer and Fn slot untouched; current itself when no page was chosen. Never a macro.
std::optional<KeyInfo> PickerFnOkResult(const PickerChoice &choice, const KeyInfo &current);

// The factory record of a key of the layout; none for an index outside it (the gesture slots'
// macro-only picker has no key to restore).
std::optional<KeyInfo> DefaultKeyRecord(int keyIndex);
// current with the factory Fn layer of its key; none for an index outside the layout.
std::optional<KeyInfo> DefaultFnRecord(int keyIndex, const KeyInfo &current);
