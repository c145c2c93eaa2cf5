/*
 * Translates between virtual-key codes, evdev key codes and Qt keys by scanning small constant
 * tables, and names the character a key types. characterOfVk and characterOfVkInLayout first map
 * the virtual key to an evdev code, then ask an xkbcommon keymap when one could be built and fall
 * back to the US table otherwise. The session keymap is built once, from the environment or
 * /etc/default/keyboard, and shared by all callers under a mutex.
 */
#include "platform/KeyCodes.h"

#include "base/Log.h"
#include "platform/SafeFile.h"

#include <Qt>

#include <linux/input-event-codes.h>

#include <array>
#include <cerrno>
#include <mutex>
#include <utility>

#ifdef VARKEL_HAVE_XKBCOMMON
#include <xkbcommon/xkbcommon.h>
#endif

namespace {

// One row pairing a virtual-key code with an evdev code; both tables below use it, read in either
// direction.
struct VkScan {
    int vk;
    int scan;
};

// Virtual-key code -> evdev key code, by the key's position on a US keyboard.
constexpr VkScan VkToScan[] = {
    {0x08, KEY_BACKSPACE}, {0x09, KEY_TAB}, {0x0D, KEY_ENTER}, {0x10, KEY_LEFTSHIFT},
    {0x11, KEY_LEFTCTRL}, {0x12, KEY_LEFTALT}, {0x13, KEY_PAUSE}, {0x14, KEY_CAPSLOCK},
    {0x1B, KEY_ESC}, {0x20, KEY_SPACE}, {0x21, KEY_PAGEUP}, {0x22, KEY_PAGEDOWN},
    {0x23, KEY_END}, {0x24, KEY_HOME}, {0x25, KEY_LEFT}, {0x26, KEY_UP}, {0x27, KEY_RIGHT},
    {0x28, KEY_DOWN}, {0x2C, KEY_SYSRQ}, {0x2D, KEY_INSERT}, {0x2E, KEY_DELETE},
    {0x30, KEY_0}, {0x31, KEY_1}, {0x32, KEY_2}, {0x33, KEY_3}, {0x34, KEY_4}, {0x35, KEY_5},
    {0x36, KEY_6}, {0x37, KEY_7}, {0x38, KEY_8}, {0x39, KEY_9},
    {0x41, KEY_A}, {0x42, KEY_B}, {0x43, KEY_C}, {0x44, KEY_D}, {0x45, KEY_E}, {0x46, KEY_F},
    {0x47, KEY_G}, {0x48, KEY_H}, {0x49, KEY_I}, {0x4A, KEY_J}, {0x4B, KEY_K}, {0x4C, KEY_L},
    {0x4D, KEY_M}, {0x4E, KEY_N}, {0x4F, KEY_O}, {0x50, KEY_P}, {0x51, KEY_Q}, {0x52, KEY_R},
    {0x53, KEY_S}, {0x54, KEY_T}, {0x55, KEY_U}, {0x56, KEY_V}, {0x57, KEY_W}, {0x58, KEY_X},
    {0x59, KEY_Y}, {0x5A, KEY_Z},
    {0x5B, KEY_LEFTMETA}, {0x5C, KEY_RIGHTMETA}, {0x5D, KEY_COMPOSE},
    {0x60, KEY_KP0}, {0x61, KEY_KP1}, {0x62, KEY_KP2}, {0x63, KEY_KP3}, {0x64, KEY_KP4},
    {0x65, KEY_KP5}, {0x66, KEY_KP6}, {0x67, KEY_KP7}, {0x68, KEY_KP8}, {0x69, KEY_KP9},
    {0x6A, KEY_KPASTERISK}, {0x6B, KEY_KPPLUS}, {0x6D, KEY_KPMINUS}, {0x6E, KEY_KPDOT},
    {0x6F, KEY_KPSLASH},
    {0x70, KEY_F1}, {0x71, KEY_F2}, {0x72, KEY_F3}, {0x73, KEY_F4}, {0x74, KEY_F5},
    {0x75, KEY_F6}, {0x76, KEY_F7}, {0x77, KEY_F8}, {0x78, KEY_F9}, {0x79, KEY_F10},
    {0x7A, KEY_F11}, {0x7B, KEY_F12},
    {0x90, KEY_NUMLOCK}, {0x91, KEY_SCROLLLOCK},
    {0xA0, KEY_LEFTSHIFT}, {0xA1, KEY_RIGHTSHIFT}, {0xA2, KEY_LEFTCTRL}, {0xA3, KEY_RIGHTCTRL},
    {0xA4, KEY_LEFTALT}, {0xA5, KEY_RIGHTALT},
    {0xBA, KEY_SEMICOLON}, {0xBB, KEY_EQUAL}, {0xBC, KEY_COMMA}, {0xBD, KEY_MINUS},
    {0xBE, KEY_DOT}, {0xBF, KEY_SLASH}, {0xC0, KEY_GRAVE}, {0xDB, KEY_LEFTBRACE},
    {0xDC, KEY_BACKSLASH}, {0xDD, KEY_RIGHTBRACE}, {0xDE, KEY_APOSTROPHE}, {0xE2, KEY_102ND},
    {0xFD, KEY_KPENTER},
};

// Key events report left modifiers with their generic codes and the right ones (and keypad
// Enter) with side-specific codes, the way the stored macros and captures expect them.
constexpr VkScan ScanToVkOverrides[] = {
    {0x10, KEY_LEFTSHIFT}, {0x11, KEY_LEFTCTRL}, {0x12, KEY_LEFTALT},
    {0xA1, KEY_RIGHTSHIFT}, {0xA3, KEY_RIGHTCTRL}, {0xA5, KEY_RIGHTALT}, {0xFD, KEY_KPENTER},
};

// Characters of a US layout with no modifier held, by evdev key code.
QString usCharacter(int scan)
{
    // Keypad keys are absent, so on the US fallback they type nothing.
    static constexpr struct {
        int scan;
        char c;
    } table[] = {
        {KEY_1, '1'}, {KEY_2, '2'}, {KEY_3, '3'}, {KEY_4, '4'}, {KEY_5, '5'}, {KEY_6, '6'},
        {KEY_7, '7'}, {KEY_8, '8'}, {KEY_9, '9'}, {KEY_0, '0'}, {KEY_MINUS, '-'}, {KEY_EQUAL, '='},
        {KEY_Q, 'q'}, {KEY_W, 'w'}, {KEY_E, 'e'}, {KEY_R, 'r'}, {KEY_T, 't'}, {KEY_Y, 'y'},
        {KEY_U, 'u'}, {KEY_I, 'i'}, {KEY_O, 'o'}, {KEY_P, 'p'}, {KEY_LEFTBRACE, '['},
        {KEY_RIGHTBRACE, ']'}, {KEY_A, 'a'}, {KEY_S, 's'}, {KEY_D, 'd'}, {KEY_F, 'f'},
        {KEY_G, 'g'}, {KEY_H, 'h'}, {KEY_J, 'j'}, {KEY_K, 'k'}, {KEY_L, 'l'},
        {KEY_SEMICOLON, ';'}, {KEY_APOSTROPHE, '\''}, {KEY_GRAVE, '`'}, {KEY_BACKSLASH, '\\'},
        {KEY_Z, 'z'}, {KEY_X, 'x'}, {KEY_C, 'c'}, {KEY_V, 'v'}, {KEY_B, 'b'}, {KEY_N, 'n'},
        {KEY_M, 'm'}, {KEY_COMMA, ','}, {KEY_DOT, '.'}, {KEY_SLASH, '/'}, {KEY_102ND, '<'},
        {KEY_SPACE, ' '},
    };
    // A linear scan; e.g. KEY_SPACE gives a space and an unlisted code an empty string.
    for (const auto &row : table)
        if (row.scan == scan)
            return QString(QLatin1Char(row.c));
    return {};
}

#ifdef VARKEL_HAVE_XKBCOMMON
// A keymap of a layout (and variant); empty names take the XKB_DEFAULT_* settings, else the
// built-in default.
struct Keymap {
    // Each handle stays null when its step fails; character() checks only state, which exists only
    // when both others do.
    xkb_context *context = nullptr;
    xkb_keymap *keymap = nullptr;
    xkb_state *state = nullptr;
    // Guards state, which the static session keymap shares among threads.
    std::mutex mutex;

    Keymap(const QByteArray &layout, const QByteArray &variant)
    {
        context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
        xkb_rule_names names{};
        // An empty name becomes nullptr so xkbcommon picks its own default for that field.
        names.layout = layout.isEmpty() ? nullptr : layout.constData();
        names.variant = variant.isEmpty() ? nullptr : variant.constData();
        // Each step runs only when the one before it succeeded.
        if (context)
            keymap = xkb_keymap_new_from_names(context, &names, XKB_KEYMAP_COMPILE_NO_FLAGS);
        if (keymap)
            state = xkb_state_new(keymap);
    }
    ~Keymap()
    {
        xkb_state_unref(state);
        xkb_keymap_unref(keymap);
        xkb_context_unref(context);
    }

    // The character of an evdev key code with no modifier; available says whether the keymap
    // was made at all.
    QString character(int scan, bool *available)
    {
        *available = state != nullptr;
        if (!state)
            return {};
        std::lock_guard lock(mutex);
        // XKB keycodes are evdev codes plus 8; a fresh state has no modifier or lock active, so
        // the answer is the unshifted level.
        const uint32_t c = xkb_state_key_get_utf32(state, xkb_keycode_t(scan + 8));
        // Zero (no character) and control characters such as Enter's CR, Escape or Delete give an
        // empty string.
        if (c < 0x20 || c == 0x7F)
            return {};
        return QString::fromUcs4(reinterpret_cast<const char32_t *>(&c), 1);
    }
};

// The system's keyboard layout (/etc/default/keyboard's XKBLAYOUT and XKBVARIANT, the first of
// each list), used when XKB_DEFAULT_LAYOUT does not say one.
std::pair<QByteArray, QByteArray> systemLayout()
{
    // When XKB_DEFAULT_LAYOUT is set, empty names hand the choice to xkbcommon, which reads the
    // XKB_DEFAULT_* variables itself.
    if (!qEnvironmentVariableIsEmpty("XKB_DEFAULT_LAYOUT"))
        return {};
    const QString path = QStringLiteral("/etc/default/keyboard");
    QByteArray bytes;
    if (const FileResult read = SafeRead(path, 64 * 1024, bytes); !read) {
        // No such file is the common case (US); anything else is worth a line in the log.
        if (read.error != ENOENT)
            WriteLog("%s; key names follow the US layout", qUtf8Printable(ReadFailureText(path, read)));
        return {};
    }
    QByteArray layout, variant;
    for (const QByteArray &line : bytes.split('\n')) {
        const qsizetype equals = line.indexOf('=');
        // E.g. XKBLAYOUT="de,us" gives de: quotes removed, then the first comma item; a later line
        // for the same key wins.
        const QByteArray value = line.mid(equals + 1).trimmed().replace('"', "").split(',').value(0);
        if (line.startsWith("XKBLAYOUT="))
            layout = value;
        else if (line.startsWith("XKBVARIANT="))
            variant = value;
    }
    return {layout, variant};
}

QString layoutCharacter(int scan, bool *available)
{
    // Built on first use; a function-local static is initialised once even when threads race to
    // it.
    static Keymap map = [] {
        const auto [layout, variant] = systemLayout();
        // A returned prvalue is built in place by guaranteed elision, which Keymap needs since its
        // mutex forbids copying and moving.
        return Keymap(layout, variant);
    }();
    return map.character(scan, available);
}
#endif

}  // namespace

int KeyCodes::scanCodeOfVk(int vk)
{
    // The first row wins, so 0x10 and 0xA0 both give KEY_LEFTSHIFT.
    for (const VkScan &row : VkToScan)
        if (row.vk == vk)
            return row.scan;
    return 0;
}

int KeyCodes::vkOfScanCode(int scanCode)
{
    // Checked first, so KEY_LEFTSHIFT gives the generic 0x10 though 0xA0 also maps to it; a round
    // trip turns 0xA0 into 0x10, while KEY_RIGHTCTRL gives 0xA3.
    for (const VkScan &row : ScanToVkOverrides)
        if (row.scan == scanCode)
            return row.vk;
    for (const VkScan &row : VkToScan)
        if (row.scan == scanCode)
            return row.vk;
    return 0;
}

int KeyCodes::vkOfQtKey(int qtKey, bool keypad)
{
    // With the keypad flag, digits and operators take keypad codes, e.g. Key_5 gives 0x65; other
    // keypad keys, such as Home with Num Lock off, fall through to the main mapping.
    if (keypad) {
        if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)
            return 0x60 + (qtKey - Qt::Key_0);
        switch (qtKey) {
        case Qt::Key_Asterisk: return 0x6A;
        case Qt::Key_Plus: return 0x6B;
        case Qt::Key_Minus: return 0x6D;
        case Qt::Key_Period: return 0x6E;
        case Qt::Key_Slash: return 0x6F;
        case Qt::Key_Enter: return 0xFD;
        default: break;
        }
    }
    if ((qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) || (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9))
        return qtKey;  // Qt's letter and digit keys carry the ASCII code, as virtual keys do
    // E.g. Key_F5 gives 0x70 + 4 = 0x74.
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F12)
        return 0x70 + (qtKey - Qt::Key_F1);
    // Key_Enter maps to 0xFD even without the keypad flag, and Key_Meta and Key_Super_L share
    // 0x5B.
    static constexpr struct {
        int qt, vk;
    } table[] = {
        {Qt::Key_Backspace, 0x08}, {Qt::Key_Tab, 0x09}, {Qt::Key_Backtab, 0x09},
        {Qt::Key_Return, 0x0D}, {Qt::Key_Enter, 0xFD}, {Qt::Key_Shift, 0x10},
        {Qt::Key_Control, 0x11}, {Qt::Key_Alt, 0x12}, {Qt::Key_Pause, 0x13},
        {Qt::Key_CapsLock, 0x14}, {Qt::Key_Escape, 0x1B}, {Qt::Key_Space, 0x20},
        {Qt::Key_PageUp, 0x21}, {Qt::Key_PageDown, 0x22}, {Qt::Key_End, 0x23},
        {Qt::Key_Home, 0x24}, {Qt::Key_Left, 0x25}, {Qt::Key_Up, 0x26}, {Qt::Key_Right, 0x27},
        {Qt::Key_Down, 0x28}, {Qt::Key_Print, 0x2C}, {Qt::Key_Insert, 0x2D},
        {Qt::Key_Delete, 0x2E}, {Qt::Key_Meta, 0x5B}, {Qt::Key_Super_L, 0x5B},
        {Qt::Key_Super_R, 0x5C}, {Qt::Key_Menu, 0x5D}, {Qt::Key_NumLock, 0x90},
        {Qt::Key_ScrollLock, 0x91}, {Qt::Key_Semicolon, 0xBA}, {Qt::Key_Equal, 0xBB},
        {Qt::Key_Comma, 0xBC}, {Qt::Key_Minus, 0xBD}, {Qt::Key_Period, 0xBE},
        {Qt::Key_Slash, 0xBF}, {Qt::Key_QuoteLeft, 0xC0}, {Qt::Key_BracketLeft, 0xDB},
        {Qt::Key_Backslash, 0xDC}, {Qt::Key_BracketRight, 0xDD}, {Qt::Key_Apostrophe, 0xDE},
        {Qt::Key_Less, 0xE2},
    };
    for (const auto &row : table)
        if (row.qt == qtKey)
            return row.vk;
    // Keys outside every rule give 0.
    return 0;
}

QString KeyCodes::characterOfVkInLayout(int vk, const QString &layout)
{
    const int scan = scanCodeOfVk(vk);
    if (scan == 0)
        return {};
#ifdef VARKEL_HAVE_XKBCOMMON
    // A keymap is compiled on each call and freed on return; no result is cached.
    Keymap map(layout.toLatin1(), QByteArray());
    bool available = false;
    const QString c = map.character(scan, &available);
    // When the keymap exists its answer stands even if empty; the US table is used only when no
    // keymap could be built.
    if (available)
        return c;
#endif
    return usCharacter(scan);
}

QString KeyCodes::characterOfVk(int vk)
{
    const int scan = scanCodeOfVk(vk);
    if (scan == 0)
        return {};
#ifdef VARKEL_HAVE_XKBCOMMON
    bool available = false;
    // Same fallback rule, through the shared session keymap.
    const QString c = layoutCharacter(scan, &available);
    if (available)
        return c;
#endif
    return usCharacter(scan);
}
