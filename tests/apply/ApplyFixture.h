#pragma once
// Shared set-up of the apply tests: a plain layout (key i types a letter at matrix index i, no
// Fn slots), default options, an empty macro list, recorded message boxes and a log file.
#include "base/Folders.h"
#include "base/Log.h"
#include "config/AppOptions.h"
#include "config/KeyLayout.h"
#include "macro/MacroList.h"
#include "macro/MacroRecord.h"
#include "settings/ProfileRecord.h"
#include "support/DataFolderFixture.h"
#include "support/RecordingPrompt.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <cstring>
#include <initializer_list>
#include <utility>

inline KeyFunc KeyFuncOf(uint32_t funid, uint8_t modifiers = 0, uint8_t keyCode = 0)
{
    KeyFunc func{};
    func.funid = funid;
    func.modifiers = modifiers;
    func.keyCode = keyCode;
    return func;
}

inline KeyFunc MacroFunc(uint32_t macroId, int matrixIndex)
{
    KeyFunc func = KeyFuncOf(0x05000000);
    func.macroId = macroId;
    func.matrixIndex = matrixIndex;
    return func;
}

// A macro of (key code, action, delay) events.
inline StMacro MacroOf(uint32_t id, std::initializer_list<MacroEvent> events, uint16_t loopCount = 1,
                       uint32_t loopMode = 0)
{
    StMacro macro;
    std::memset(&macro, 0, sizeof macro);
    macro.dwMagicNumber = MacroMagic;
    macro.MacroId = id;
    macro.LoopMode = loopMode;
    macro.LoopCount = loopCount;
    SetMacroName(macro, QStringLiteral("m%1").arg(id, 0, 16));
    int n = 0;
    for (const MacroEvent &event : events)
        macro.Events[n++] = event;
    return macro;
}

class ApplyFixture : public DataFolderFixture {
protected:
    void SetUp() override
    {
        DataFolderFixture::SetUp();
        for (int i = 0; i < MaxKeys; ++i) {
            KeyInfo &key = g_defKEY[i];
            std::memset(&key, 0, sizeof key);
            key.normal = KeyFuncOf(FunidKey, 0, uint8_t(0x41 + i % 26));
            key.normal.matrixIndex = i;
            key.fnSlot = -1;
            LedKeyTable[i] = key;
        }
        KeyCount = MaxKeys;
        LedKeyCount = MaxKeys;
        MacroList::instance().clear();
    }
    void TearDown() override
    {
        DataFolderFixture::TearDown();
        MacroList::instance().clear();
    }

    // A profile with the default keys, no gestures, lighting mode 0.
    static ProfileRecord profile(uint32_t id = 0x123456)
    {
        ProfileRecord record;
        std::memset(&record, 0, sizeof record);
        record.magic = ProfileMagic;
        record.profileId = id;
        std::memcpy(record.keys, g_defKEY, sizeof record.keys);
        for (int m = 0; m < LightingModeCount; ++m)
            record.modes[m].step = record.modes[m].percent = 3;
        return record;
    }

    RecordingPrompt prompts;
};
