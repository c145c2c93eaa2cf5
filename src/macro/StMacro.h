#pragma once
// StMacro: one macro, a fixed 1714-byte record. The same bytes are the macro in memory, in the
// macro list, inside profile files and (scrambled) in a macro file.
#include <bit>
#include <cstddef>
#include <cstdint>

static_assert(std::endian::native == std::endian::little, "records are stored little-endian");

constexpr uint32_t MacroMagic = 0xFAFB88A0;
constexpr int MacroEventSlots = 201;
constexpr int MacroNameChars = 40;                 // UTF-16 units including the terminating NUL
constexpr int MacroNameMax = MacroNameChars - 1;   // characters a name may have
constexpr uint32_t MacroFlagEventsChanged = 1u << 31;  // event list must be encoded before writing
constexpr uint32_t MacroFlagUnsaved = 1u << 30;        // the record has unsaved changes
constexpr uint32_t MacroFlagsDirty = MacroFlagEventsChanged | MacroFlagUnsaved;

// Mouse codes stored like key codes; code MouseCodeFirst + n needs bit n of MacroHasMsKey.
constexpr uint16_t MouseCodeFirst = 0xF0;
constexpr uint16_t MouseCodeLast = 0xF6;

#pragma pack(push, 1)
struct MacroEvent {
    uint16_t KeyCode;     // virtual-key code or mouse code; 0 ends the list
    uint16_t KeyAction;   // 1 press, 0 release
    uint32_t DelayAfter;  // milliseconds after this event
};

struct StMacro {
    uint32_t dwMagicNumber;
    uint32_t MacroId;           // 24-bit id from the clock
    uint32_t MacroFlags;        // MacroFlagEventsChanged, MacroFlagUnsaved
    uint32_t AutoDelay;         // 1 or 0
    uint32_t LoopMode;          // 0 play LoopCount times, 1 and 2 the keyboard's other modes
    char16_t MacroName[MacroNameChars];  // UTF-16, NUL-terminated; the file name without ".mck"
    uint32_t Macro_Buffer_ID;   // device buffer 1..32 while an apply builds the key matrix, else 0
    uint16_t LoopCount;         // 1..65535
    MacroEvent Events[MacroEventSlots];
};
#pragma pack(pop)

static_assert(sizeof(MacroEvent) == 8);
static_assert(offsetof(MacroEvent, KeyCode) == 0);
static_assert(offsetof(MacroEvent, KeyAction) == 2);
static_assert(offsetof(MacroEvent, DelayAfter) == 4);
static_assert(sizeof(StMacro) == 1714);
static_assert(offsetof(StMacro, dwMagicNumber) == 0);
static_assert(offsetof(StMacro, MacroId) == 4);
static_assert(offsetof(StMacro, MacroFlags) == 8);
static_assert(offsetof(StMacro, AutoDelay) == 12);
static_assert(offsetof(StMacro, LoopMode) == 16);
static_assert(offsetof(StMacro, MacroName) == 20);
static_assert(offsetof(StMacro, Macro_Buffer_ID) == 100);
static_assert(offsetof(StMacro, LoopCount) == 104);
static_assert(offsetof(StMacro, Events) == 106);

// Number of events: the slots before the first one whose KeyCode is 0 (at most all 201).
inline int MacroEventCount(const StMacro &macro)
{
    int count = 0;
    while (count < MacroEventSlots && macro.Events[count].KeyCode != 0)
        ++count;
    return count;
}
