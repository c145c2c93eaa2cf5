#pragma once
// ProfileRecord: one profile, a fixed 14808-byte record. The same bytes are the profile in
// memory, in the profile store and at the head of a profile file.
#include "config/KeyInfo.h"

#include <QString>
#include <cstddef>
#include <cstdint>

constexpr uint32_t ProfileMagic = 0xFCFB7795;
constexpr int ProgramNameChars = 260;   // UTF-16 units including the terminating NUL
constexpr int ProfileNameChars = 20;
constexpr int ProfileNameMax = ProfileNameChars - 1;
constexpr int LightingModeCount = 18;   // modes 0..17
constexpr int CustomLightingMode = 17;  // per-key colours of the game groups
constexpr int GameGroupCount = 5;
constexpr int ModeColourCount = 7;

// Settings of one lighting mode: 13 words.
struct ModeRecord {
    uint32_t step;          // 1..4
    uint32_t percent;       // 1..5
    uint32_t direction;
    uint32_t colourIndex;
    uint32_t colours[ModeColourCount];  // 0x00BBGGRR
    uint32_t colourful;
    uint32_t unused;
};

// Every field falls on its natural alignment, so the layout needs no packing.
struct ProfileRecord {
    uint32_t magic;                       // ProfileMagic
    uint32_t profileId;                   // non-zero; 0 marks an empty store slot
    char16_t programName[ProgramNameChars];  // running program that selects this profile
    char16_t profileName[ProfileNameChars];
    uint8_t reserved[40];
    int32_t layerIndex;                   // always 0: the key table has one layer
    KeyInfo keys[MaxKeys];                // in the order of g_defKEY
    int32_t lightingMode;                 // 0..17
    int32_t effectsOff;                   // 1 when the lighting panel shows the function view
    ModeRecord modes[LightingModeCount];
    uint16_t nCurGameGroup;               // 0..4
    uint8_t groupFlags[GameGroupCount];
    uint8_t alignmentByte;
    uint32_t groupKeyColours[GameGroupCount][MaxKeys];  // by matrix index; 0 = no colour
    uint32_t groupPaintColours[GameGroupCount];
    uint32_t groupFillColours[GameGroupCount];
    KeyInfo gestures[GestureCount];       // only the normal KeyFunc is used
};

static_assert(sizeof(ModeRecord) == 52);
static_assert(offsetof(ModeRecord, colours) == 16);
static_assert(offsetof(ModeRecord, colourful) == 44);
static_assert(sizeof(ProfileRecord) == 14808);
static_assert(offsetof(ProfileRecord, magic) == 0);
static_assert(offsetof(ProfileRecord, profileId) == 4);
static_assert(offsetof(ProfileRecord, programName) == 8);
static_assert(offsetof(ProfileRecord, profileName) == 528);
static_assert(offsetof(ProfileRecord, reserved) == 568);
static_assert(offsetof(ProfileRecord, layerIndex) == 608);
static_assert(offsetof(ProfileRecord, keys) == 612);
static_assert(offsetof(ProfileRecord, lightingMode) == 10644);
static_assert(offsetof(ProfileRecord, effectsOff) == 10648);
static_assert(offsetof(ProfileRecord, modes) == 10652);
static_assert(offsetof(ProfileRecord, nCurGameGroup) == 11588);
static_assert(offsetof(ProfileRecord, groupFlags) == 11590);
static_assert(offsetof(ProfileRecord, alignmentByte) == 11595);
static_assert(offsetof(ProfileRecord, groupKeyColours) == 11596);
static_assert(offsetof(ProfileRecord, groupPaintColours) == 14236);
static_assert(offsetof(ProfileRecord, groupFillColours) == 14256);
static_assert(offsetof(ProfileRecord, gestures) == 14276);

// A fresh profile: magic, a new id, the defaults, and the name cut to 19 characters.
ProfileRecord NewProfileRecord(const QString &name);
// Restores keys, lighting and gestures to the defaults; keeps magic, id and name.
void ResetProfileToDefaults(ProfileRecord &record);
// Restores the lighting block and the gesture records to the defaults (option LEDParam).
void ResetLightingToDefaults(ProfileRecord &record);

// The key at keyIndex (0..131), or none for another index or a record whose layer index is
// not 0 (the only layer there is).
KeyInfo *KeyOf(ProfileRecord &record, int keyIndex);
const KeyInfo *KeyOf(const ProfileRecord &record, int keyIndex);

// True when key keyIndex differs from its default in either layer (the funid, the modifier
// bits, the key code or the second key code) or in its Fn slot.
bool IsKeyChanged(const ProfileRecord &record, int keyIndex);

QString ProfileNameText(const ProfileRecord &record);
void SetProfileName(ProfileRecord &record, const QString &name);
QString ProgramNameText(const ProfileRecord &record);

// Fields of a record from outside that would index past a record or table. Matrix indexes are
// not among them: an index outside the key table means "not placed" to every reader, which
// range-checks it where it indexes (a gesture is placed only below 132, a macro key outside the
// table draws a warning), so the stored value is kept.
enum class ProfileCheck { Ok, LayerIndex, LightingMode, GameGroup, FnSlot };
// The first such field of the record (magic and id are not looked at).
ProfileCheck CheckProfileRecord(const ProfileRecord &record);
const char *ProfileCheckText(ProfileCheck check);
// Forces every such field to a safe value: layer index, lighting mode and game group to 0, Fn
// slot to -1 (no Fn slot, rather than taking another key's slot 0).
void RepairProfileRecord(ProfileRecord &record);
