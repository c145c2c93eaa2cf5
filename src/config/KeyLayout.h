#pragma once
// The default key tables, built at start-up from the layout files and read-only afterwards.
#include "config/KeyInfo.h"

class IniFile;

extern KeyInfo g_defKEY[MaxKeys];            // default layout and functions (cfg.ini [KEY], [FN])
extern KeyInfo LedKeyTable[MaxKeys];         // LED position of each key (Led.ini [KEY])
extern KeyInfo GestureDefaults[GestureCount];  // default gesture functions (Cfg.ini [GEST])
extern int KeyCount;                         // records of g_defKEY taken from [KEY]
extern int LedKeyCount;                      // records of LedKeyTable

// Clears g_defKEY (matrix index 29 in every record) and the other tables and counts.
void ResetKeyTables();
// cfg.ini [KEY]: normal layer and layout.
void LoadKeySection(const IniFile &cfg);
// Led.ini [KEY]: LED positions.
void LoadLedKeys(const IniFile &led);
// Cfg.ini [FN]: Fn layer of g_defKEY.
void LoadFnKeys(const IniFile &cfg);
// Cfg.ini [GEST]: the seven gesture defaults.
void LoadGestures(const IniFile &cfg);

// One virtual-key code that stands for a key function (0 when none).
uint8_t PrimaryKeyCode(const KeyFunc &func);
