/*
 * Builds fresh macro records and 24-bit ids from the local clock, and checks records read from
 * outside. NewMacroRecord takes its id from NewMacroId, which skips ids handed out earlier in this
 * run and ids held by MacroList. CheckMacroRecord tests the magic first, then the mouse codes
 * against MacroHasMsKey.
 */
#include "macro/MacroRecord.h"

#include "base/Utf16Field.h"
#include "config/AppOptions.h"
#include "macro/MacroList.h"

#include <cstring>
#include <mutex>
#include <unordered_set>

uint32_t MacroIdAt(const QTime &time)
{
    // Bit layout: hour&15 in bits 20–23, minute in 14–19, second in 8–13, msec&255 in 0–7.
    // 13:05:30.300 gives (13<<20)|(5<<14)|(30<<8)|44, because 300&255 is 44.
    return (uint32_t(time.hour() & 15) << 20) | (uint32_t(time.minute()) << 14) | (uint32_t(time.second()) << 8)
        | uint32_t(time.msec() & 255);
}

// The clock's id, or the next free value after it when that one is taken: a batch (a folder
// import of 2000 macros) gets its ids at once instead of waiting for the clock, which gives only
// 256 values a second.
uint32_t NewMacroId()
{
    static std::mutex lock;
    static std::unordered_set<uint32_t> handedOut;
    const std::lock_guard<std::mutex> guard(lock);
    uint32_t id = MacroIdAt(QTime::currentTime());
    // Zero, ids already handed out and ids found in the list are skipped by stepping up one at a
    // time, wrapping within 24 bits. handedOut keeps every id for the life of the process.
    while (id == 0 || handedOut.count(id) || MacroList::instance().find(id))
        id = (id + 1) & 0xFFFFFF;
    handedOut.insert(id);
    return id;
}

StMacro NewMacroRecord(const QString &name)
{
    StMacro macro;
    // Zeroing the whole record first leaves LoopMode 0, the flags clear and every event slot
    // empty, so the event list starts with a zero KeyCode.
    std::memset(&macro, 0, sizeof macro);
    macro.dwMagicNumber = MacroMagic;
    macro.MacroId = NewMacroId();
    macro.AutoDelay = 1;
    macro.LoopCount = 1;
    SetMacroName(macro, name);
    return macro;
}

bool HasUnsupportedKey(const StMacro &macro)
{
    const int allowed = Options().MacroHasMsKey;
    for (int i = 0; i < MacroEventSlots && macro.Events[i].KeyCode != 0; ++i) {
        const uint16_t code = macro.Events[i].KeyCode;
        // Code 0xF0+n needs bit n, so 0xF2 needs bit 2 (value 4). Only events before the first
        // zero KeyCode are checked.
        if (code >= MouseCodeFirst && code <= MouseCodeLast && !(allowed & (1 << (code - MouseCodeFirst))))
            return true;
    }
    return false;
}

MacroCheck CheckMacroRecord(const StMacro &macro)
{
    if (macro.dwMagicNumber != MacroMagic)
        return MacroCheck::NotMacro;
    if (HasUnsupportedKey(macro))
        return MacroCheck::UnsupportedKey;
    return MacroCheck::Ok;
}

const char *MacroCheckText(MacroCheck check)
{
    switch (check) {
    case MacroCheck::Ok:
        return "ok";
    case MacroCheck::NotMacro:
        return "not a macro (wrong magic)";
    case MacroCheck::UnsupportedKey:
        return "holds a mouse code this configuration cannot play";
    }
    return "";
}

QString MacroNameText(const StMacro &macro)
{
    return Utf16FieldText(macro.MacroName);
}

void SetMacroName(StMacro &macro, const QString &name)
{
    SetUtf16Field(macro.MacroName, name, MacroNameMax);
}
