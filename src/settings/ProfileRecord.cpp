/*
 * Creates, resets, checks and repairs the profile record, and reads its key slots and UTF-16 name
 * fields. NewProfileRecord zeroes the record, sets magic and id, then calls
 * ResetProfileToDefaults, which calls ResetLightingToDefaults. RepairProfileRecord sets each field
 * CheckProfileRecord tests back into its accepted range.
 */
#include "settings/ProfileRecord.h"

#include "base/Utf16Field.h"
#include "config/AppOptions.h"
#include "config/KeyLayout.h"
#include "macro/MacroRecord.h"

#include <cstring>

namespace {
constexpr uint32_t DefaultModeColour = 0x00FFFF00;
constexpr uint32_t DefaultPaintColour = 0x00FFFFFF;

bool ValidFnSlot(int32_t slot)
{
    // Accepts -1 through MaxFnSlots - 1; RepairProfileRecord uses -1 as its replacement value.
    return slot >= -1 && slot < MaxFnSlots;
}
}  // namespace

ProfileRecord NewProfileRecord(const QString &name)
{
    ProfileRecord record;
    // Zeroed first so fields the resets below do not set start at 0. The id comes from the same
    // generator as macro ids, and NewUniqueProfile redraws it on a clash.
    std::memset(&record, 0, sizeof record);
    record.magic = ProfileMagic;
    record.profileId = NewMacroId();
    ResetProfileToDefaults(record);
    SetProfileName(record, name);
    return record;
}

void ResetProfileToDefaults(ProfileRecord &record)
{
    // magic, profileId and profileName are kept; only the program, the reserved bytes, the layer
    // and the keys are reset here.
    std::memset(record.programName, 0, sizeof record.programName);
    std::memset(record.reserved, 0, sizeof record.reserved);
    record.layerIndex = 0;
    std::memcpy(record.keys, g_defKEY, sizeof record.keys);
    ResetLightingToDefaults(record);
}

void ResetLightingToDefaults(ProfileRecord &record)
{
    const size_t start = offsetof(ProfileRecord, lightingMode);
    // Relies on field order: everything from lightingMode to the record's end (modes, groups,
    // gestures) is zeroed, then set again below.
    std::memset(reinterpret_cast<uint8_t *>(&record) + start, 0, sizeof record - start);
    for (int mode = 0; mode < CustomLightingMode; ++mode) {
        ModeRecord &m = record.modes[mode];
        m.step = 3;
        m.percent = 3;
        m.colourIndex = 3;
        m.colours[0] = DefaultModeColour;
        m.colourful = 1;
    }
    record.modes[8].percent = 5;
    record.effectsOff = 1;

    // LEDParam byte 0 is the starting mode; a value past the last mode keeps mode 0 and its
    // record as they are rather than writing beyond the mode records.
    const auto &param = Options().LEDParam;
    if (param[0] < LightingModeCount) {
        record.lightingMode = param[0];
        ModeRecord &m = record.modes[param[0]];
        m.step = param[1];
        m.percent = param[2];
        m.colourful = param[3];
    }

    record.nCurGameGroup = 0;
    for (int group = 0; group < GameGroupCount; ++group) {
        record.groupFlags[group] = 1;
        record.groupPaintColours[group] = DefaultPaintColour;
    }
    std::memcpy(record.gestures, GestureDefaults, sizeof record.gestures);
}

KeyInfo *KeyOf(ProfileRecord &record, int keyIndex)
{
    // Any layer other than 0 yields no keys at all, so callers such as IsKeyChanged and
    // UsedMacroIds see none for such a record.
    if (record.layerIndex != 0 || keyIndex < 0 || keyIndex >= MaxKeys)
        return nullptr;
    return &record.keys[keyIndex];
}

const KeyInfo *KeyOf(const ProfileRecord &record, int keyIndex)
{
    // The const overload shares the same bounds and layer check by calling the non-const one.
    return KeyOf(const_cast<ProfileRecord &>(record), keyIndex);
}

namespace {
bool sameFunction(const KeyFunc &now, const KeyFunc &def)
{
    // Only funid, modifiers, keyCode and keyCode2 count; other fields of KeyFunc do not make a key
    // differ from its default.
    return now.funid == def.funid && now.modifiers == def.modifiers && now.keyCode == def.keyCode
        && now.keyCode2 == def.keyCode2;
}
}  // namespace

bool IsKeyChanged(const ProfileRecord &record, int keyIndex)
{
    // An out-of-range index, or a record whose layer is not 0, reports unchanged.
    const KeyInfo *key = KeyOf(record, keyIndex);
    if (!key)
        return false;
    const KeyInfo &def = g_defKEY[keyIndex];
    return !sameFunction(key->normal, def.normal) || key->fnSlot != def.fnSlot || !sameFunction(key->fn, def.fn);
}

QString ProfileNameText(const ProfileRecord &record)
{
    return Utf16FieldText(record.profileName);
}

void SetProfileName(ProfileRecord &record, const QString &name)
{
    SetUtf16Field(record.profileName, name, ProfileNameMax);
}

QString ProgramNameText(const ProfileRecord &record)
{
    return Utf16FieldText(record.programName);
}

ProfileCheck CheckProfileRecord(const ProfileRecord &record)
{
    // Returns the first broken rule in this order: layer, lighting mode, game group, then each
    // key's Fn slot.
    if (record.layerIndex != 0)
        return ProfileCheck::LayerIndex;
    if (record.lightingMode < 0 || record.lightingMode >= LightingModeCount)
        return ProfileCheck::LightingMode;
    if (record.nCurGameGroup >= GameGroupCount)
        return ProfileCheck::GameGroup;
    for (const KeyInfo &key : record.keys) {
        if (!ValidFnSlot(key.fnSlot))
            return ProfileCheck::FnSlot;
    }
    return ProfileCheck::Ok;
}

const char *ProfileCheckText(ProfileCheck check)
{
    switch (check) {
    case ProfileCheck::Ok:
        return "ok";
    case ProfileCheck::LayerIndex:
        return "layer index is not 0";
    case ProfileCheck::LightingMode:
        return "lighting mode outside 0..17";
    case ProfileCheck::GameGroup:
        return "game group outside 0..4";
    case ProfileCheck::FnSlot:
        return "Fn slot outside -1..63";
    }
    // Reached only for a value outside the enumerators.
    return "";
}

void RepairProfileRecord(ProfileRecord &record)
{
    // Each assignment mirrors one test of CheckProfileRecord, so a repaired record always checks
    // as Ok.
    record.layerIndex = 0;
    if (record.lightingMode < 0 || record.lightingMode >= LightingModeCount)
        record.lightingMode = 0;
    if (record.nCurGameGroup >= GameGroupCount)
        record.nCurGameGroup = 0;
    for (KeyInfo &key : record.keys) {
        if (!ValidFnSlot(key.fnSlot))
            key.fnSlot = -1;
    }
}
