// The macro file reader on arbitrary bytes (the first byte also picks the mouse-key option):
// an accepted record must hold no unsupported key and no buffer number, and write back to the
// same bytes.
#include "config/AppOptions.h"
#include "macro/MacroFile.h"
#include "macro/MacroRecord.h"

#include <QByteArray>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    g_AppOptions.MacroHasMsKey = size > 0 ? data[0] & 0x7F : 0;
    const QByteArrayView bytes(data, qsizetype(size));
    StMacro record;
    if (DecodeMacroFile(bytes, record) != MacroFileRead::Ok)
        return 0;
    if (record.dwMagicNumber != MacroMagic || record.Macro_Buffer_ID != 0 || HasUnsupportedKey(record))
        std::abort();
    if (MacroEventCount(record) > MacroEventSlots)
        std::abort();
    MacroNameText(record);

    StMacro scrambled = record;
    ScrambleMacroBytes(reinterpret_cast<uint8_t *>(&scrambled), sizeof scrambled);
    StMacro back;
    const QByteArrayView stored(reinterpret_cast<const uint8_t *>(&scrambled), qsizetype(sizeof scrambled));
    if (DecodeMacroFile(stored, back) != MacroFileRead::Ok || std::memcmp(&back, &record, sizeof record) != 0)
        std::abort();
    return 0;
}
