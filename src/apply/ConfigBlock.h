#pragma once
// The keyboard's 136-byte configuration block (Global 0..7, Pro0 8..71, Pro1 72..135), read with
// GetProfile and written back with the profile's lighting settings.
#include "DeviceProtocol.h"

#include <cstdint>

struct ProfileRecord;

struct ConfigBlock {
    uint8_t bytes[Proto::ConfigBlockSize];
};
static_assert(sizeof(ConfigBlock) == 136);

// Pro0 offsets 16..62 of the factory lighting settings, written during a restore.
void WriteRestoreTemplate(ConfigBlock &block);
// Global byte 0: game mode on when alwaysGameMode is set, off during a restore, otherwise as the
// keyboard reported it (the user may have switched it on at the keyboard).
void SetGameModeFlag(ConfigBlock &block, bool alwaysGameMode, bool restore);
// Pro1 from the profile's lighting mode and mode records.
void FillPro1(ConfigBlock &block, const ProfileRecord &profile);
