/*
 * Writes the parts of the 136-byte configuration block that an apply changes: the Pro0 factory
 * template for a restore, the game-mode byte of Global, and Pro1. Pro1 comes from the profile's
 * lighting mode and per-mode step and percentage. Every write goes to fixed offsets inside its
 * part. The Pro0 and Pro1 writers close their part with the two-byte end marker.
 */
#include "apply/ConfigBlock.h"

#include "base/Log.h"
#include "settings/ProfileRecord.h"

#include <algorithm>

namespace {

constexpr int SteppedModes = 17;  // modes 0..16 carry step and percentage

void fill(uint8_t *part, int from, int to, uint8_t value)
{
    // to is inclusive: fill(p, 17, 24, v) sets eight bytes, 17 through 24.
    std::fill(part + from, part + to + 1, value);
}

void writeEndMarker(uint8_t *at)
{
    at[0] = Proto::BlockEndMarker[0];
    at[1] = Proto::BlockEndMarker[1];
}

// A mode outside 0..17 would tell the keyboard a mode it does not have.
int lightingMode(const ProfileRecord &profile)
{
    if (profile.lightingMode >= 0 && profile.lightingMode < LightingModeCount)
        return profile.lightingMode;
    WriteLog("Lighting mode %d out of range, mode 0 written", profile.lightingMode);
    return 0;
}

}  // namespace

void WriteRestoreTemplate(ConfigBlock &block)
{
    uint8_t *pro0 = block.bytes + Proto::ConfigPro0Offset;
    pro0[16] = 0xFF;
    fill(pro0, 17, 24, 0x23);
    pro0[25] = 0x24;
    fill(pro0, 26, 33, 0x23);
    fill(pro0, 34, 50, 0x00);
    fill(pro0, 51, 57, 0x03);
    fill(pro0, 58, 60, 0x33);
    writeEndMarker(pro0 + 61);
}

void SetGameModeFlag(ConfigBlock &block, bool alwaysGameMode, bool restore)
{
    if (alwaysGameMode)
        block.bytes[Proto::ConfigGlobalOffset] = 1;
    // restore is checked last, so it wins when both flags are set; with neither, the byte keeps
    // the value already in the block.
    if (restore)
        block.bytes[Proto::ConfigGlobalOffset] = 0;
}

void FillPro1(ConfigBlock &block, const ProfileRecord &profile)
{
    uint8_t *pro1 = block.bytes + Proto::ConfigPro1Offset;
    const int mode = lightingMode(profile);
    pro1[4] = mode == CustomLightingMode ? 1 : 0;
    // The byte counts modes from 1, so mode 0 is written as 1 and mode 17 as 18.
    pro1[5] = uint8_t(mode + 1);
    WriteLog("Cfg[5]=%d", pro1[5]);
    pro1[6] = 0x24;
    pro1[16] = 0xFF;
    for (int m = 0; m < SteppedModes; ++m) {
        const ModeRecord &record = profile.modes[m];
        // The low nibble holds percent minus 1 and the high nibble step minus 1. For example,
        // percent 5 and step 3 give 0x04 | 0x20 = 0x24.
        pro1[17 + m] = uint8_t(((record.percent - 1) & 0x0F) | ((record.step - 1) << 4));
    }
    fill(pro1, 52, 58, 0x03);
    fill(pro1, 59, 61, 0x33);
    writeEndMarker(pro1 + 62);
}
