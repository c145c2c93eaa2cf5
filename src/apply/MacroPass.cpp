#include "apply/MacroPass.h"

#include "apply/HardwareCode.h"
#include "base/Log.h"
#include "base/UserPrompt.h"
#include "macro/MacroList.h"
#include "macro/MacroRecord.h"
#include "settings/ProfileRecord.h"

namespace {

constexpr int LayerIndex = 0;
constexpr int MacroEntryCount = MaxKeys + GestureCount;  // 139: the keys, then the gestures
constexpr int NoEntry = -1;

// Entry n of the walk: key n (n < 132) or gesture n - 132.
const KeyInfo &entryRecord(const ProfileRecord &profile, int n)
{
    return n < MaxKeys ? profile.keys[n] : profile.gestures[n - MaxKeys];
}

// The table entry that carries the buffer number of entry n, or NoEntry (logged).
int receivingEntry(const KeyInfo &record, int n, const KeyTable &table)
{
    int index = record.normal.matrixIndex;
    if (n < MaxKeys && record.fnSlot != -1) {
        if (!IsTableFnSlot(record.fnSlot)) {
            WriteLog("Key[%d][%d] FnSlot=%d outside the Fn table, macro skipped", LayerIndex, n, record.fnSlot);
            return NoEntry;
        }
        index = FnSingleBase + record.fnSlot;
    }
    // Only an entry that holds this key's macro code may take a buffer number; another
    // function placed there (a gesture, a key left out) must not be changed.
    if (!IsMacroCode(table[index])) {
        WriteLog("Key[%d][%d] Matrix[%d]=0x%08x holds no macro, macro skipped", LayerIndex, n, index, table[index]);
        return NoEntry;
    }
    return index;
}

// The buffer number of macro, assigning and encoding it on first use; 0 when none is left.
uint32_t bufferOf(StMacro &macro, MacroList &macros, MacroArea &area, int &count)
{
    if (macro.Macro_Buffer_ID >= 1 && macro.Macro_Buffer_ID <= uint32_t(MacroBufferCount))
        return macro.Macro_Buffer_ID;
    const int id = NextFreeBufferId(macros);
    if (id < 1)
        return 0;
    macro.Macro_Buffer_ID = uint32_t(id);
    WriteLog("New Assign Buffer_ID= %d", id);
    StMacro_To_HdMacro(&macro, &area.buffers[id - 1]);
    ++count;
    return macro.Macro_Buffer_ID;
}

}  // namespace

int AssignMacroBuffers(const ProfileRecord &profile, MacroList &macros, KeyTable &table, MacroArea &area)
{
    int count = 0;
    for (int n = 0; n < MacroEntryCount; ++n) {
        const KeyInfo &record = entryRecord(profile, n);
        if (record.normal.type() != FunType::Macro)
            continue;
        StMacro *macro = macros.find(record.normal.macroId);
        if (!macro) {
            WriteLog("Key[%d][%d] Set To Macro NULL", LayerIndex, n);
            continue;
        }
        WriteLog("Key[%d][%d] Set To Macro %s(0x%08x), Macro_Buffer_ID=%d", LayerIndex, n,
                 qUtf8Printable(MacroNameText(*macro)), macro->MacroId,
                 int(macro->Macro_Buffer_ID));
        if (!IsMatrixIndex(record.normal.matrixIndex)) {
            ShowPrompt(QStringLiteral("Matrix inx warning"), QStringLiteral("Warning"), PromptIcon::None);
            continue;
        }
        const int index = receivingEntry(record, n, table);
        if (index == NoEntry)
            continue;
        const uint32_t buffer = bufferOf(*macro, macros, area, count);
        if (buffer == 0) {
            // All 32 buffers are taken: without a buffer of its own the entry would play
            // buffer 1, another macro, so the key is left without a function.
            WriteLog("Key[%d][%d] no free macro buffer, Matrix[%d] cleared", LayerIndex, n, index);
            table[index] = 0;
            continue;
        }
        table[index] = (table[index] & 0xFFFFFF00) | (buffer - 1);
        WriteLog("Matrix[%d][%d] = 0x%08x", LayerIndex, n, table[index]);
    }
    return count;
}
