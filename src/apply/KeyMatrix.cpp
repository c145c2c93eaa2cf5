/*
 * Builds the 256-entry key table of a profile. Each key's normal code goes to the matrix index
 * g_defKEY gives for its position. A key with an Fn slot instead gets a reference to that slot,
 * with its normal and Fn codes stored in the two Fn areas. Gestures then write their own indexes,
 * and AssignMacroBuffers encodes the used macros into the area. Buffer numbers in the macro list
 * are cleared around that pass. SwapKeyTable byte-reverses the finished table.
 */
#include "apply/KeyMatrix.h"

#include "apply/HardwareCode.h"
#include "apply/MacroPass.h"
#include "base/Log.h"
#include "base/UserPrompt.h"
#include "config/KeyLayout.h"
#include "macro/MacroList.h"
#include "settings/ProfileRecord.h"

namespace {

constexpr int MirroredIndexA = 75;  // two matrix positions the keyboard reads as one key
constexpr int MirroredIndexB = 80;
constexpr int PromptTextLimit = 1023;

void showInvalidKey(int key, int matrixIndex)
{
    const QString text = QString::asprintf("Get Invaild keycode, key index=%d, MatrixInx=%d", key, matrixIndex)
                             .left(PromptTextLimit);
    ShowPrompt(text, QStringLiteral("Warning"), PromptIcon::Information);
}

// Puts one key into the table; false when it is left out.
bool placeKey(KeyTable &table, int n, const KeyInfo &key, const MacroList &macros)
{
    const uint32_t code = keyinfo_to_hardware_code(key.normal, macros);
    // The index comes from the default layout by key position n, not from the key's own record.
    const int index = g_defKEY[n].normal.matrixIndex;
    if (code == InvalidHardwareCode) {
        showInvalidKey(n, index);
        return false;
    }
    if (!IsMatrixIndex(index)) {
        WriteLog("Error: nMatrixInx=%d", index);
        return false;
    }
    // A matrix index already taken keeps its first key; a later key for the same index is dropped.
    if (table[index] != 0) {
        WriteLog("Error: Matrix[ %d ]=0x%x", index, table[index]);
        return false;
    }
    // fnSlot -1 means the key has no Fn layer, so its code goes straight into the matrix.
    if (key.fnSlot == -1) {
        table[index] = code;
        return true;
    }
    const uint32_t fnCode = keyinfo_to_hardware_code(key.fn, macros);
    // An invalid Fn code drops the whole key without a prompt, leaving its matrix index 0.
    if (fnCode == InvalidHardwareCode)
        return false;
    const int s = key.fnSlot;
    if (!IsTableFnSlot(s)) {
        // The table has 48 slots; a larger one would overwrite other entries.
        WriteLog("Error: key %d FnSlot=%d outside the Fn table, key skipped", n, s);
        return false;
    }
    // With slot s = 3, the normal code goes to entry 135 and 0x02000003 to the key's index. The Fn
    // code goes to entry 183.
    table[FnSingleBase + s] = code;
    table[index] = FnSlotReference | uint32_t(s & 0xFF);
    table[FnComboBase + s] = fnCode;
    return true;
}

void mirrorSharedIndexes(KeyTable &table)
{
    uint32_t &a = table[MirroredIndexA];
    uint32_t &b = table[MirroredIndexB];
    // Equal entries need nothing. Otherwise a nonzero B overwrites A; if B is 0, A's code is
    // copied into B, so both positions carry the same code.
    if (a == b)
        return;
    if (b != 0)
        a = b;
    else
        b = a;
}

void dumpMatrix(const KeyTable &table)
{
    // The matrix is 132 entries × 4 = 528 bytes and the single area 48 × 4 = 192 bytes. The last
    // 256 bytes span entries 180..243: the combo area plus part of the zero tail.
    const auto *bytes = reinterpret_cast<const uint8_t *>(table.data());
    WriteLog("Key Matrix----------------------------");
    DumpBytesGrouped(bytes, 528, 24);
    WriteLog("Fn Matrix (Single key func)----------------------------");
    DumpBytesGrouped(bytes + 528, 192, 32);
    WriteLog("Fn Matrix (Fn Combo key func)----------------------------");
    DumpBytesGrouped(bytes + 720, 256, 32);
}

void placeGestures(KeyTable &table, const ProfileRecord &profile, const MacroList &macros)
{
    for (const KeyInfo &gesture : profile.gestures) {
        const uint32_t code = keyinfo_to_hardware_code(gesture.normal, macros);
        const int index = gesture.normal.matrixIndex;
        // Gestures overwrite whatever the keys put at their index, without the taken-index check
        // keys get. Invalid codes or indexes are skipped without a log line.
        if (code != InvalidHardwareCode && IsMatrixIndex(index))
            table[index] = code;
    }
}

void logGestures(const KeyTable &table, const ProfileRecord &profile)
{
    WriteLog("Gest------");
    for (const KeyInfo &gesture : profile.gestures) {
        const int index = gesture.normal.matrixIndex;
        if (IsMatrixIndex(index))
            WriteLog("Matrix[%d] = 0x%08x", index, table[index]);
    }
}

void clearBufferIds(MacroList &macros)
{
    for (StMacro *macro : macros)
        macro->Macro_Buffer_ID = 0;
}

}  // namespace

KeyTable BuildKeyMatrix(const KeyInfo (&keys)[MaxKeys], const MacroList &macros)
{
    KeyTable table{};
    for (int n = 0; n < MaxKeys; ++n) {
        // A key with funid 0 is unassigned and leaves its entry 0, as does a key placeKey leaves
        // out.
        if (keys[n].normal.funid != 0)
            placeKey(table, n, keys[n], macros);
    }
    // This runs after every key is placed, so whichever of the two positions received a key is
    // copied to the other.
    mirrorSharedIndexes(table);
    return table;
}

bool FillMatrix(const ProfileRecord &profile, MacroList &macros, KeyTable &table, MacroArea &area,
                int &macroCount)
{
    WriteLog("FillMatrix 0x%08X---------------------------------------", profile.profileId);
    // Buffer numbers are only meaningful during this pass; a stale one would keep a macro out
    // of the area while its keys still point at a buffer.
    clearBufferIds(macros);
    table = BuildKeyMatrix(profile.keys, macros);
    if (LogLevel() != 0)
        dumpMatrix(table);
    // Gestures go in after the key dump and before AssignMacroBuffers, so the table it receives
    // already holds their codes.
    placeGestures(table, profile, macros);
    // The area is reset so that no macro data from an earlier call survives.
    area = MacroArea{};
    macroCount = AssignMacroBuffers(profile, macros, table, area);
    logGestures(table, profile);
    clearBufferIds(macros);
    return true;
}

void SwapKeyTable(KeyTable &table)
{
    // Each entry is byte-reversed, so 0x11223344 becomes 0x44332211.
    for (uint32_t &entry : table)
        entry = (entry >> 24) | ((entry >> 8) & 0x0000FF00) | ((entry << 8) & 0x00FF0000) | (entry << 24);
}
