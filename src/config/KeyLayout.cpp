/*
 * Fills the global key tables from ini files. [KEY] lines K1, K2, ... become g_defKEY's normal
 * functions, and [FN] lines their Fn-layer functions and slots. The LED file's [KEY] lines fill
 * LedKeyTable, and [GEST] lines fill GestureDefaults. Every line goes through readKeyLine, which
 * splits it at commas and parses each piece in its own base. LoadKeySection clears whole records,
 * so LoadFnKeys must run after it.
 */
#include "config/KeyLayout.h"

#include "base/Log.h"
#include "base/UserPrompt.h"
#include "config/NumberText.h"
#include "platform/IniFile.h"

#include <cstring>

KeyInfo g_defKEY[MaxKeys];
KeyInfo LedKeyTable[MaxKeys];
KeyInfo GestureDefaults[GestureCount];
int KeyCount = 0;
int LedKeyCount = 0;

namespace {

const QString KeySection = QStringLiteral("KEY");
constexpr int LineBuffer = 260;
constexpr int32_t UnsetMatrixIndex = 29;  // every key record starts with this matrix index
constexpr int32_t AutoFnSlot = 255;       // "give this key the lowest free Fn slot"

// One modifier code: the bit it sets in KeyFunc::modifiers and the code written to modifierKey;
// 0xA0 and 0x10 both set 0x02 and store 0x10.
struct ModifierRow {
    uint8_t code;
    uint8_t bit;
    uint8_t storedCode;
};
constexpr ModifierRow ModifierTable[] = {
    {0x10, 0x02, 0x10}, {0xA0, 0x02, 0x10}, {0x11, 0x01, 0x11}, {0xA2, 0x01, 0x11},
    {0x12, 0x04, 0x12}, {0xA4, 0x04, 0x12}, {0x5B, 0x08, 0x5B}, {0x5C, 0x80, 0x5C},
    {0xA1, 0x20, 0xA1}, {0xA3, 0x10, 0xA3}, {0xA5, 0x40, 0xA5},
};

const ModifierRow *modifierRow(uint32_t code)
{
    for (const ModifierRow &row : ModifierTable)
        if (row.code == code)
            return &row;
    return nullptr;
}

// Reads line "K<n>" of a section into values (each in its own base); values not given keep
// their preset. A value with characters after its digits shows "Data parse error!" and ends
// the line. Returns false when the line is missing or empty.
bool readKeyLine(const IniFile &ini, const QString &section, int n, const int *bases, int64_t *values, int count)
{
    const QString line = ini.readString(section, QStringLiteral("K%1").arg(n), QString(), LineBuffer);
    if (line.isEmpty())
        return false;
    const QList<QStringView> pieces = QStringView(line).split(QLatin1Char(','));
    // Pieces beyond count are ignored, and any result other than a number or an error keeps the
    // preset.
    for (int i = 0; i < count && i < pieces.size(); ++i) {
        int64_t value = 0;
        const PieceResult result = ParseNumberPiece(pieces[i], bases[i], &value);
        if (result == PieceResult::NotANumber) {
            ShowPrompt(QStringLiteral("Data parse error!"), QStringLiteral("Error"), PromptIcon::Error);
            break;
        }
        if (result == PieceResult::Number)
            values[i] = value;
    }
    // A parse error still returns true, so the caller keeps the values parsed before the bad
    // piece.
    return true;
}

// A type-2 function of code: key code, or the modifier it names.
void setKeyFunction(KeyFunc &f, uint32_t code)
{
    f.funid = FunidKey;
    f.modifiers = 0;
    f.keyCode = uint8_t(code);
    // A modifier code becomes its bit with key code 0, e.g. 0xA0 gives modifiers 0x02 and
    // modifierKey 0x10; other codes leave modifierKey as it was.
    if (const ModifierRow *row = modifierRow(code)) {
        f.keyCode = 0;
        f.modifiers = row->bit;
        f.modifierKey = row->storedCode;
    }
}

void clearKeyRecord(KeyInfo &key)
{
    std::memset(&key, 0, sizeof key);
    key.normal.matrixIndex = UnsetMatrixIndex;
}

void setRect(KeyFunc &f, const int64_t *v)
{
    f.left = int32_t(v[0]);
    f.top = int32_t(v[1]);
    f.right = int32_t(v[2]);
    f.bottom = int32_t(v[3]);
}

// K lines hold left, top, right and bottom in decimal, then type, code and modifier in hex, then
// the matrix index in decimal; FN and GEST lines hold type, code and param in hex, then a slot or
// target in decimal.
constexpr int LayoutBases[8] = {10, 10, 10, 10, 16, 16, 16, 10};
constexpr int FunctionBases[4] = {16, 16, 16, 10};

}  // namespace

void ResetKeyTables()
{
    for (KeyInfo &key : g_defKEY)
        clearKeyRecord(key);
    std::memset(LedKeyTable, 0, sizeof LedKeyTable);
    std::memset(GestureDefaults, 0, sizeof GestureDefaults);
    KeyCount = 0;
    LedKeyCount = 0;
}

void LoadKeySection(const IniFile &cfg)
{
    KeyCount = 0;
    for (int n = 1; KeyCount < MaxKeys; ++n) {
        int64_t v[8] = {};
        if (!readKeyLine(cfg, KeySection, n, LayoutBases, v, 8))
            break;
        KeyInfo &key = g_defKEY[KeyCount];
        clearKeyRecord(key);
        KeyFunc &f = key.normal;
        setRect(f, v);
        const uint32_t type = uint32_t(v[4]), code = uint32_t(v[5]), modifier = uint32_t(v[6]);
        if (type == FunType::Key) {
            setKeyFunction(f, code);
            // The line's modifier value is used only for non-modifier codes; a modifier code keeps
            // just its own bit.
            if (!modifierRow(code))
                f.modifiers = uint8_t(modifier);
        } else if (type == FunType::Raw) {
            // A raw function drops the code and keeps the modifier value as its device code in
            // param.
            f.funid = 0x09000000;
            f.param = modifier;
        } else {
            f.funid = (type << 24) + (code & 0xFFFFFF);
        }
        const uint8_t matrix = uint8_t(v[7]);
        // A bad index clears the record without counting it, so the next line is written into the
        // same record.
        if (matrix >= MaxKeys) {
            ShowPrompt(QStringLiteral("Wrong matrix index value!"), QStringLiteral("Warning"), PromptIcon::Warning);
            clearKeyRecord(key);
            continue;
        }
        f.matrixIndex = matrix;
        ++KeyCount;
    }
}

void LoadLedKeys(const IniFile &led)
{
    LedKeyCount = 0;
    // Line K<n> fills record n-1 directly, and LedKeyCount ends as the last line number read
    // before the first missing line.
    for (int n = 1; n <= MaxKeys; ++n) {
        int64_t v[8] = {};
        if (!readKeyLine(led, KeySection, n, LayoutBases, v, 8))
            break;
        KeyFunc &f = LedKeyTable[n - 1].normal;
        setRect(f, v);
        const uint32_t type = uint32_t(v[4]), code = uint32_t(v[5]), modifier = uint32_t(v[6]);
        if (type == FunType::Key) {
            f.funid = FunidKey;
            f.keyCode = uint8_t(code);
            f.modifiers = uint8_t(modifier);
            // Here the line's modifier bits are kept and the modifier's bit is ORed in, and
            // modifierKey is not set, unlike setKeyFunction.
            if (const ModifierRow *row = modifierRow(code)) {
                f.keyCode = 0;
                f.modifiers |= row->bit;
            }
        } else {
            f.funid = (type << 24) + (code & 0xFFFFFF);
        }
        f.matrixIndex = uint8_t(v[7]);
        LedKeyCount = n;
    }
}

void LoadFnKeys(const IniFile &cfg)
{
    for (KeyInfo &key : g_defKEY)
        key.fnSlot = -1;
    int taken = 0;
    for (int n = 1; n <= MaxKeys; ++n) {
        // Once 64 lines have been taken, each further line number shows this warning without its
        // line being read.
        if (taken >= MaxFnSlots) {
            ShowPrompt(QStringLiteral("k>=64"), QStringLiteral("Warning"), PromptIcon::Warning);
            continue;
        }
        int64_t v[4] = {0, 0, 0, AutoFnSlot};
        if (!readKeyLine(cfg, QStringLiteral("FN"), n, FunctionBases, v, 4))
            continue;
        ++taken;
        KeyInfo &key = g_defKEY[n - 1];
        int32_t slot = int32_t(v[3]);
        // A slot above 64 is cut to 64, except AutoFnSlot, which the second pass resolves; e.g. 70
        // becomes 64.
        if (slot != AutoFnSlot && slot > MaxFnSlots)
            slot = MaxFnSlots;
        key.fnSlot = slot;
        const uint32_t type = uint32_t(v[0]), code = uint32_t(v[1]);
        if (type == FunType::Key) {
            setKeyFunction(key.fn, code);
        } else {
            // Non-key Fn functions keep only the low 8 bits of the code, where [KEY] lines keep
            // 24.
            key.fn.funid = (type << 24) + (code & 0xFF);
            key.fn.param = uint32_t(v[2]);
        }
    }
    // Automatic slots are given in key order, each the lowest one not held, counting slots given
    // earlier in this pass; with explicit slots 0 and 2, two automatic keys get 1, then 3.
    for (int i = 0; i < MaxKeys; ++i) {
        if (g_defKEY[i].fnSlot != AutoFnSlot)
            continue;
        bool held[MaxFnSlots] = {};
        for (const KeyInfo &other : g_defKEY)
            if (other.fnSlot >= 0 && other.fnSlot < MaxFnSlots)
                held[other.fnSlot] = true;
        int32_t slot = -1;
        for (int s = 0; s < MaxFnSlots && slot < 0; ++s)
            if (!held[s])
                slot = s;
        g_defKEY[i].fnSlot = slot;
        if (slot < 0)
            WriteLog("ERROR: Get wrong index for g_defKEY[%d]", i);
    }
}

void LoadGestures(const IniFile &cfg)
{
    std::memset(GestureDefaults, 0, sizeof GestureDefaults);
    for (int n = 1; n <= GestureCount; ++n) {
        int64_t v[4] = {};
        if (!readKeyLine(cfg, QStringLiteral("GEST"), n, FunctionBases, v, 4))
            continue;
        KeyFunc &f = GestureDefaults[n - 1].normal;
        const uint32_t type = uint32_t(v[0]), code = uint32_t(v[1]);
        if (type == FunType::Key) {
            setKeyFunction(f, code);
        } else {
            f.funid = (type << 24) + (code & 0xFF);
            f.param = uint32_t(v[2]);
        }
        f.matrixIndex = int32_t(v[3]);
    }
}

// With modifiers set, the key code is ignored and the first set bit in the order below decides;
// modifiers 0x12 checks 0x10 before 0x02 and gives 0xA3.
uint8_t PrimaryKeyCode(const KeyFunc &func)
{
    if (func.type() != FunType::Key)
        return 0;
    if (func.modifiers == 0)
        return func.keyCode;
    static constexpr struct {
        uint8_t bit, code;
    } order[] = {{0x01, 0xA2}, {0x10, 0xA3}, {0x02, 0xA0}, {0x20, 0xA1},
                 {0x04, 0xA4}, {0x40, 0xA5}, {0x08, 0x5B}, {0x80, 0x5C}};
    for (const auto &row : order)
        if (func.modifiers & row.bit)
            return row.code;
    return 0;
}
