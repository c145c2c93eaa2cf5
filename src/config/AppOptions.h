#pragma once
// Every option of cfg.ini [OPT], with its default, read once at start-up.
#include <QString>
#include <array>
#include <cstdint>

struct OptRect {
    int left, top, right, bottom;
    bool operator==(const OptRect &) const = default;
};
struct OptPoint {
    int x, y;
    bool operator==(const OptPoint &) const = default;
};

constexpr int LedOptCount = 17;       // LedOpt1..LedOpt17, one per lighting mode 0..16
constexpr int MaxPolygonPoints = 20;

struct AppOptions {
    int Debug = 0;
    int Suwnd = 0;
    int MatchStr = 0;
    int Macro_Opt_X = 350;
    int BtnTips = 0;
    OptRect rcKB{280, 180, 954, 365};
    int ApplyNow = 0;
    uint16_t VID = 0;
    uint16_t PID = 0;
    QString USBString;                // at most 29 characters
    QString appdir;                   // at most 29 characters
    QString Title;                    // at most 99 characters
    int16_t Pop = 0;
    int16_t TrayIcon = 2;
    int GoWithNoDev = 0;
    int Gest = 0;
    int LedMask = 0;
    int AlwaysGameMode = 1;
    int KeyUnSet = -1;
    int ShowLED = 1;
    int MinDelay = 10;
    int MacroDir = 0;
    int MacroHasMsKey = 0;
    int16_t ListTrans = 0;
    OptRect rcMacroList{30, 76, 180, 326};
    OptRect rcKeyList{190, 76, 320, 326};
    std::array<uint8_t, 6> LEDParam{2, 4, 0, 4, 0, 0};
    // UnRectKey: the one key drawn as a polygon (matrix index 0 = none).
    int UnRectKeyIndex = 0;
    int UnRectPointCount = 0;
    std::array<OptPoint, MaxPolygonPoints> UnRectPoints{};
    OptPoint ptMin{912, 14};
    OptPoint ptExit{933, 14};
    OptPoint ptApplyBtn{758, 581};
    int ApplyH = 6;
    OptPoint BtnWH{57, 30};
    OptPoint MinBtnWH{16, 15};
    std::array<uint8_t, 6> PSD{};     // the keyboard password; never logged or shown
    uint32_t Txt_clr = 0;             // colours are 0x00BBGGRR
    uint32_t Btn_txt_clr_nr = 0;
    uint32_t Btn_txt_clr_ov = 0;
    uint32_t Btn_txt_clr_dn = 0;
    uint32_t Menu_txt_clr_nr = 0;
    uint32_t Menu_txt_clr_ov = 0;
    uint32_t Menu_txt_clr_dn = 0;
    uint32_t LstBox_txt_clr_nr = 0;
    uint32_t LstBox_txt_clr_dn = 0;
    uint32_t LstBox_bkg_clr = 0;
    uint32_t LstBox_item_clr = 0;
    uint32_t ClrKeyOv = 255;
    uint32_t ClrKeyDn = 255;
    uint32_t ClrKeyHasFunc = 255;
    // LedOpt1..17: six parameters per lighting mode; P2 offers the step slider, P3 the percentage slider.
    std::array<std::array<int, 6>, LedOptCount> LedOpt = defaultLedOpt();

    static constexpr std::array<std::array<int, 6>, LedOptCount> defaultLedOpt()
    {
        std::array<std::array<int, 6>, LedOptCount> table{};
        for (int n = 1; n <= LedOptCount; ++n) {
            table[n - 1][1] = (n == 1 || n == 2) ? 0 : 1;
            table[n - 1][2] = (n == 4 || n == 8 || n == 9) ? 0 : 1;
        }
        return table;
    }
};

// The options of this run (written by the option loader during start-up only).
extern AppOptions g_AppOptions;
inline const AppOptions &Options() { return g_AppOptions; }
