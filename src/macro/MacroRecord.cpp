#include "macro/MacroRecord.h"

#include "base/Utf16Field.h"
#include "config/AppOptions.h"

#include <QTime>
#include <chrono>
#include <cstring>
#include <thread>

uint32_t NewMacroId()
{
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const QTime now = QTime::currentTime();
    return (uint32_t(now.hour() & 15) << 20) | (uint32_t(now.minute()) << 14)
        | (uint32_t(now.second()) << 8) | uint32_t(now.msec() & 255);
}

StMacro NewMacroRecord(const QString &name)
{
    StMacro macro;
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
