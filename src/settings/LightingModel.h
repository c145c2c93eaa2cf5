#pragma once
// The lighting settings of a profile as the lighting panel shows and edits them: the modes the
// mode list offers, the controls each mode uses, the slider labels, the per-key colours of the
// game groups, the custom-mode painting and the write back of what the panel shows.
#include "config/KeyInfo.h"
#include "settings/ProfileRecord.h"

#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

struct AppOptions;

// One colour per key of the picture, by key index (0x00BBGGRR; 0 = no colour).
using KeyColors = std::array<uint32_t, MaxKeys>;

// The lighting mode is one of 0..17.
bool IsLightingMode(int mode);
// The record of a mode, none for a mode outside 0..17.
ModeRecord *ModeOf(ProfileRecord &profile, int mode);
const ModeRecord *ModeOf(const ProfileRecord &profile, int mode);

struct LedModeEntry {
    int mode;
    QString text;
    bool operator==(const LedModeEntry &) const = default;
};
// The text of a mode: its tc_led_mode text cut to 19 characters; empty outside 0..17.
QString LedModeText(int mode);
// The entries of the mode list: every mode 0..17 whose bit is clear in ledMask, in order, each
// with its text.
std::vector<LedModeEntry> LedModeEntries(int ledMask);
// The entries of the game group list: "<tc_page6> 1" .. "<tc_page6> 5" for groups 0..4.
QStringList GameGroupEntries();

// The controls a mode uses besides the mode list and the two view boxes.
struct ModeControls {
    bool step = false;     // the four-step slider with its title and value
    bool percent = false;  // the five-step percentage slider with its title and value
    bool custom = false;   // the game group list and the paint swatch with their titles
    bool operator==(const ModeControls &) const = default;
};
// Modes 0..16 take the sliders from P2 and P3 of their LedOpt record, the custom mode shows the
// game group and the swatch, any other mode shows none of them.
ModeControls ControlsOfMode(int mode, const AppOptions &options);

// The value labels of the step slider ("%d") and of the percentage slider ("%d %%" of
// (position - 1) * 25, so 1..5 read 0 % .. 100 %).
QString StepValueText(int position);
QString PercentValueText(int position);

// The profile's game group; a stored value above 4 is logged and read as 0.
int GameGroupOf(const ProfileRecord &profile);
// The paint colour of the profile's game group.
uint32_t PaintColorOf(const ProfileRecord &profile);
// Marks the profile's game group as used (the group flag), when the group is valid.
void MarkGameGroupUsed(ProfileRecord &profile);
// A mode chosen from the mode list: the profile takes it (a mode outside 0..17 is not stored) and
// its game group counts as used.
void ChooseLightingMode(ProfileRecord &profile, int mode);
// A game group chosen from the list: the profile takes it; false, changing nothing, outside 0..4.
bool ChooseGameGroup(ProfileRecord &profile, int group);

// The colours group keeps for the first keyCount keys, by the matrix index of g_defKEY[i]; 0 for
// keys whose matrix index lies outside the key table, all 0 for a group outside 0..4.
KeyColors GroupKeyColors(const ProfileRecord &profile, int group, int keyCount);
// The picture colours of a profile: in the custom lighting mode its game group's colours (a
// group outside 0..4 counts as group 0); in every other mode all 0.
KeyColors ProfileKeyColors(const ProfileRecord &profile, int keyCount);
// Stores colors[i] of the first keyCount keys into group at the matrix index of g_defKEY[i];
// keys whose matrix index lies outside the key table are skipped; a group outside 0..4 stores
// nothing.
void StoreKeyColors(ProfileRecord &profile, int group, const KeyColors &colors, int keyCount);

// A click on a key in the custom mode: a coloured key loses its colour, an uncoloured one takes
// the paint colour.
uint32_t PaintedColor(uint32_t current, uint32_t paint);

// What the lighting panel shows, as write back reads it.
struct LightingPanelState {
    int mode = -1;                          // the mode list's value; -1 when it shows none
    std::optional<uint32_t> step;           // slider values; none when the slider is absent
    std::optional<uint32_t> percent;
    bool lightingView = false;              // the lighting view box is ticked
    int group = -1;                         // the game group list's value; -1 when it shows none
    const KeyColors *pictureColors = nullptr;  // the picture's key colours; none without a picture
};
// Writes what the panel shows into the profile: the mode (kept when the list shows none), the
// slider values into that mode's record, the effects-off flag, the game group (kept when the
// list shows none; a value outside 0..4 is logged and stored as 0) and, in the custom mode and
// the lighting view only, the picture's colours into the game group. The function view shows no colours, so it never
// overwrites them.
void WriteBackLighting(ProfileRecord &profile, const LightingPanelState &state, int keyCount);

// Group painting from the picture's menu. Each changes nothing for a group outside 0..4.
// Every layout key (the first keyCount keys of g_defKEY) of group takes colour; 0 clears them.
void FillGroupKeys(ProfileRecord &profile, int group, uint32_t colour, int keyCount);
// Whether group keeps a colour for any key of the key table.
bool GroupHasPaintedKeys(const ProfileRecord &profile, int group);
// Group to takes the key colours and the paint colour of group from, and counts as used; false,
// changing nothing, when either group lies outside 0..4 or both are the same.
bool CopyGameGroup(ProfileRecord &profile, int from, int to);
