#pragma once
// Shared set-up of the event list tests: the mouse texts, a log file, recorded boxes, and
// lists written and read as short strings ("+A" press, "-A" release, "300 ms" delay).
#include "base/TextTable.h"
#include "macro/MacroEventList.h"
#include "support/DataFolderFixture.h"
#include "support/RecordingPrompt.h"

#include <QStringList>
#include <cstring>
#include <initializer_list>

class EventListFixture : public DataFolderFixture {
protected:
    void SetUp() override
    {
        DataFolderFixture::SetUp();
        qputenv("XKB_DEFAULT_LAYOUT", "us");
        LoadTextTableFromBytes("<t><tc_click><config>Left click</config></tc_click>"
                               "<tc_menu><config>Right click</config></tc_menu>"
                               "<tc_middle><config>Middle click</config></tc_middle>"
                               "<tc_forward><config>Forward</config></tc_forward>"
                               "<tc_back><config>Back</config></tc_back>"
                               "<tc_scrollup><config>Wheel up</config></tc_scrollup>"
                               "<tc_scrolldown><config>Wheel down</config></tc_scrolldown></t>");
    }

    // The items as "+text", "-text" and "text" for a delay.
    static QStringList shape(const MacroEventList &list)
    {
        QStringList out;
        for (const EventItem &item : list.Items())
            out << (item.type == PressItem ? QStringLiteral("+") : item.type == ReleaseItem ? QStringLiteral("-") : QString()) + item.text;
        return out;
    }

    // One entry of a list to build: a key code pressed (type 1) or released (0), or a delay (2).
    struct Entry {
        int type;
        uint32_t value;
    };
    static Entry press(uint32_t code) { return {PressItem, code}; }
    static Entry release(uint32_t code) { return {ReleaseItem, code}; }
    static Entry delay(uint32_t ms) { return {DelayItem, ms}; }

    // A list built by appending the entries the way the editor's Insert does.
    static MacroEventList listOf(std::initializer_list<Entry> entries)
    {
        MacroEventList list;
        for (const Entry &e : entries) {
            if (e.type == DelayItem)
                list.InsertDelay(-1, int(e.value));
            else
                list.InsertKey(-1, e.type == PressItem, CapturedKey{0, uint8_t(e.value)});
        }
        return list;
    }

    // A list of count key items, pressing and releasing A in turn, without delays.
    static MacroEventList keyItems(int count)
    {
        MacroEventList list;
        for (int i = 0; i < count; ++i)
            list.AppendRecorded(0, 0x41, i % 2 != 0);
        return list;
    }

    static StMacro emptyMacro()
    {
        StMacro macro;
        std::memset(&macro, 0, sizeof macro);
        macro.dwMagicNumber = MacroMagic;
        macro.MacroId = 0x10203;
        macro.LoopCount = 1;
        return macro;
    }

    RecordingPrompt prompts;
};
