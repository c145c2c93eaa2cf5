/*
 * Reads and edits the lighting part of a ProfileRecord for the lighting panel. Each entry point
 * range-checks mode and group indexes, so out-of-range input gives empty results or no change
 * instead of an out-of-bounds access. Per-key colours are kept per game group by matrix index,
 * while the panel works by layout key index. GroupKeyColors and StoreKeyColors translate between
 * the two through g_defKEY[i].normal.matrixIndex. WriteBackLighting moves the panel's whole state
 * back into the profile.
 */
#include "settings/LightingModel.h"

#include "base/Log.h"
#include "base/TextTable.h"
#include "config/AppOptions.h"
#include "config/KeyLayout.h"

#include <algorithm>
#include <iterator>

namespace {
constexpr int ModeTextChars = 19;

bool inKeyTable(int index)
{
    return index >= 0 && index < MaxKeys;
}

bool isGameGroup(int group)
{
    return group >= 0 && group < GameGroupCount;
}

// A game group value that is about to be stored or used: outside 0..4 it is logged and 0.
int checkedGameGroup(int group)
{
    if (isGameGroup(group))
        return group;
    // Logs and falls back to 0, so callers get an index they can use on the per-group arrays.
    WriteLog("Get wrong nCurGameGroup value");
    return 0;
}

int layoutKeys(int keyCount)
{
    // A negative count gives no keys and a count above MaxKeys is capped, so loops over g_defKEY
    // and KeyColors stay inside the arrays.
    return std::clamp(keyCount, 0, MaxKeys);
}
}  // namespace

bool IsLightingMode(int mode)
{
    return mode >= 0 && mode < LightingModeCount;
}

ModeRecord *ModeOf(ProfileRecord &profile, int mode)
{
    return IsLightingMode(mode) ? &profile.modes[mode] : nullptr;
}

const ModeRecord *ModeOf(const ProfileRecord &profile, int mode)
{
    return IsLightingMode(mode) ? &profile.modes[mode] : nullptr;
}

QString LedModeText(int mode)
{
    // Mode texts are consecutive Tc values starting at led_mode1, so mode 3 reads the text at
    // led_mode1 + 3.
    return IsLightingMode(mode) ? Text(Tc(int(Tc::led_mode1) + mode)).left(ModeTextChars) : QString();
}

std::vector<LedModeEntry> LedModeEntries(int ledMask)
{
    std::vector<LedModeEntry> entries;
    for (int mode = 0; mode < LightingModeCount; ++mode) {
        // A set bit hides its mode: ledMask 0b101 drops modes 0 and 2 and keeps the rest in order.
        if ((uint32_t(ledMask) & (1u << mode)) == 0)
            entries.push_back({mode, LedModeText(mode)});
    }
    return entries;
}

QStringList GameGroupEntries()
{
    QStringList entries;
    for (int n = 1; n <= GameGroupCount; ++n)
        entries << QStringLiteral("%1 %2").arg(Text(Tc::page6)).arg(n);
    return entries;
}

ModeControls ControlsOfMode(int mode, const AppOptions &options)
{
    // Checked before the LedOpt range, so the custom mode never reads a LedOpt record even if one
    // exists for its number.
    if (mode == CustomLightingMode)
        return {false, false, true};
    if (mode < 0 || mode >= LedOptCount)
        return {};
    const std::array<int, 6> &record = options.LedOpt[size_t(mode)];
    // Only entries 1 and 2 of the six-entry record are read; any non-zero value turns that slider
    // on.
    return {record[1] != 0, record[2] != 0, false};
}

QString StepValueText(int position)
{
    return QString::asprintf("%d", position);
}

QString PercentValueText(int position)
{
    // Widened to long long so (position - 1) * 25 cannot overflow for extreme positions; position
    // 3 reads "50 %".
    return QString::asprintf("%lld %%", (static_cast<long long>(position) - 1) * 25);
}

int GameGroupOf(const ProfileRecord &profile)
{
    return checkedGameGroup(profile.nCurGameGroup);
}

uint32_t PaintColorOf(const ProfileRecord &profile)
{
    // Indexes through GameGroupOf, so a bad stored group logs and reads group 0's paint colour.
    return profile.groupPaintColours[GameGroupOf(profile)];
}

void MarkGameGroupUsed(ProfileRecord &profile)
{
    // Unlike GameGroupOf, a bad stored group is neither logged nor remapped here; nothing is
    // marked.
    if (isGameGroup(profile.nCurGameGroup))
        profile.groupFlags[profile.nCurGameGroup] = 1;
}

void ChooseLightingMode(ProfileRecord &profile, int mode)
{
    if (IsLightingMode(mode))
        profile.lightingMode = mode;
    // The group is marked even when the mode was rejected and not stored.
    MarkGameGroupUsed(profile);
}

bool ChooseGameGroup(ProfileRecord &profile, int group)
{
    if (!isGameGroup(group))
        return false;
    profile.nCurGameGroup = uint16_t(group);
    return true;
}

KeyColors GroupKeyColors(const ProfileRecord &profile, int group, int keyCount)
{
    KeyColors colors{};
    if (!isGameGroup(group))
        return colors;
    const int count = layoutKeys(keyCount);
    for (int i = 0; i < count; ++i) {
        // Key i of the picture reads slot matrixIndex of the group's colour table; two keys
        // sharing a matrix index read the same colour.
        const int matrix = g_defKEY[i].normal.matrixIndex;
        if (inKeyTable(matrix))
            colors[size_t(i)] = profile.groupKeyColours[group][matrix];
    }
    return colors;
}

KeyColors ProfileKeyColors(const ProfileRecord &profile, int keyCount)
{
    if (profile.lightingMode != CustomLightingMode)
        return {};
    // Remapped silently here because GroupKeyColors would otherwise return all zeros for a bad
    // group.
    const int group = isGameGroup(profile.nCurGameGroup) ? profile.nCurGameGroup : 0;
    return GroupKeyColors(profile, group, keyCount);
}

void StoreKeyColors(ProfileRecord &profile, int group, const KeyColors &colors, int keyCount)
{
    if (!isGameGroup(group))
        return;
    const int count = layoutKeys(keyCount);
    for (int i = 0; i < count; ++i) {
        const int matrix = g_defKEY[i].normal.matrixIndex;
        // When two keys share a matrix index, the later key's colour is the one kept.
        if (inKeyTable(matrix))
            profile.groupKeyColours[group][matrix] = colors[size_t(i)];
    }
}

uint32_t PaintedColor(uint32_t current, uint32_t paint)
{
    // A toggle: any non-zero colour clears to 0, so painting an uncoloured key with a paint of 0
    // leaves it at 0.
    return current != 0 ? 0 : paint;
}

void WriteBackLighting(ProfileRecord &profile, const LightingPanelState &state, int keyCount)
{
    if (IsLightingMode(state.mode))
        profile.lightingMode = state.mode;
    // Reads the profile's mode after the update, so when the list shows no mode the slider values
    // go into the previously stored mode's record.
    if (ModeRecord *record = ModeOf(profile, profile.lightingMode)) {
        if (state.step)
            record->step = *state.step;
        if (state.percent)
            record->percent = *state.percent;
    }
    // effectsOff is 0 in the lighting view and 1 in the function view.
    profile.effectsOff = state.lightingView ? 0 : 1;
    // A shown group wins over the stored one, and either way the result is checked: a shown 7 is
    // logged and stored as 0.
    const int group = checkedGameGroup(state.group >= 0 ? state.group : profile.nCurGameGroup);
    profile.nCurGameGroup = uint16_t(group);
    // Uses the group just stored, so the picture's colours land in the group the list shows.
    if (profile.lightingMode == CustomLightingMode && state.lightingView && state.pictureColors)
        StoreKeyColors(profile, group, *state.pictureColors, keyCount);
}

void FillGroupKeys(ProfileRecord &profile, int group, uint32_t colour, int keyCount)
{
    KeyColors colors;
    // Every entry gets colour, including those past keyCount, but StoreKeyColors copies only the
    // first keyCount.
    colors.fill(colour);
    StoreKeyColors(profile, group, colors, keyCount);
}

bool GroupHasPaintedKeys(const ProfileRecord &profile, int group)
{
    if (!isGameGroup(group))
        return false;
    const auto &colours = profile.groupKeyColours[group];
    // Scans the whole matrix table, not only layout keys, so a colour stored at a matrix index no
    // layout key uses still counts.
    return std::any_of(std::begin(colours), std::end(colours), [](uint32_t c) { return c != 0; });
}

bool CopyGameGroup(ProfileRecord &profile, int from, int to)
{
    if (!isGameGroup(from) || !isGameGroup(to) || from == to)
        return false;
    std::copy(std::begin(profile.groupKeyColours[from]), std::end(profile.groupKeyColours[from]),
              std::begin(profile.groupKeyColours[to]));
    profile.groupPaintColours[to] = profile.groupPaintColours[from];
    // The target is flagged as used; the source's flag is left alone and not copied.
    profile.groupFlags[to] = 1;
    return true;
}
