#pragma once
// Window message numbers exchanged between the program's windows and threads.
#include <cstdint>

namespace Msg {
constexpr uint32_t Close = 0x0010;             // WM_CLOSE: close request to a dialog
constexpr uint32_t KeyCapture = 1034;          // 0x40A key event for capture / recording
constexpr uint32_t CloseRequest = 1045;        // 0x415 close request from another program
constexpr uint32_t ApplyProgress = 1067;       // 0x42B apply progress, wParam percent
constexpr uint32_t SwatchClicked = 1086;       // 0x43E colour button -> parent
constexpr uint32_t TrayNotify = 1132;          // 0x46C tray icon / second instance
constexpr uint32_t MenuChoice = 1143;          // 0x477 skinned menu choice, wParam item id
constexpr uint32_t KeyClicked = 1153;          // 0x481 keyboard picture key clicked
constexpr uint32_t TreeDoubleClick = 1425;     // 0x591
constexpr uint32_t TreeRightUp = 1426;         // 0x592
constexpr uint32_t TreeLeftClick = 1428;       // 0x594
constexpr uint32_t TreeDeleteKey = 1429;       // 0x595
constexpr uint32_t LightingView = 1430;        // 0x596
constexpr uint32_t TreeDropped = 1431;         // 0x597 an item dragged onto lParam (none: the empty space)
constexpr uint32_t InputReport = 2027;         // 0x7EB input report, wParam four bytes
constexpr uint32_t SliderChosen = 2048;        // 0x800
constexpr uint32_t SliderDragging = 2049;      // 0x801

constexpr uint32_t TrayRestore = 515;          // lParam of TrayNotify: left double click
constexpr uint32_t TrayMenu = 517;             // lParam of TrayNotify: right button up
}  // namespace Msg
