#pragma once
// MacroEventList: the working copy of a macro's events while the macro editor has it open, one
// item per key event and one per delay. The editor mirrors the items into its list control;
// saving normalises the items and encodes them into the record's Events.
#include "macro/StMacro.h"

#include <QString>
#include <cstdint>
#include <vector>

enum EventItemType : int { ReleaseItem = 0, PressItem = 1, DelayItem = 2 };

struct EventItem {
    int type = ReleaseItem;  // EventItemType
    uint32_t value = 0;      // key code for a key item, milliseconds for a delay
    QString text;            // the key's name, or "%d ms"
    bool operator==(const EventItem &) const = default;
};

// A key as the key-capture dialog returns it: KeyFunc modifier bits and the key typed.
struct CapturedKey {
    uint8_t modifiers = 0;
    uint8_t key = 0;
};

enum class ListChange { Changed, Unchanged, Full };

// A press or release item with the code's text, and a delay item with its "%d ms".
EventItem KeyItem(uint32_t code, bool press);
EventItem DelayItemOf(uint32_t milliseconds);
// The text of an event for a code: the insert-menu text of a mouse action, else the key's name.
QString EventKeyText(uint32_t code);
// The code a capture stands for: its key, else the left-hand code of its first modifier in the
// order Ctrl 0xA2, Shift 0xA0, Alt 0xA4, Win 0x5B; 0 when it holds neither.
uint16_t CapturedKeyCode(const CapturedKey &capture);

class MacroEventList {
public:
    // Bytes a key item takes in the keyboard.
    static constexpr int KeyItemBytes = 2;

    const std::vector<EventItem> &Items() const { return m_items; }
    int Count() const { return int(m_items.size()); }
    void Clear() { m_items.clear(); }

    // Rebuilds the items from the record: at most 127 events, each with the delay after it
    // unless it is the last event.
    void ShowEvents(const StMacro &macro);
    // Drops everything before the first press, merges delays that follow each other and drops
    // a key item that repeats the one before it. A merged delay longer than the editor's 65280 ms
    // is cut to 65280 ms; returns how many were cut, for the caller to tell the user.
    int NormaliseEvents();
    // Writes the items into Events (all slots cleared first), at most 127 events; a delay item
    // becomes the DelayAfter of the key item before it. A key item whose code is 0 is logged
    // and left out, as it would end the stored list. Returns the events stored.
    int EncodeEvents(StMacro &macro) const;

    // Bytes the items take in the keyboard: 4, plus 2 per key item, plus 4 per run of delays
    // whose sum is above 127 ms (a run is stored as one delay).
    int DeviceSize() const;
    // The size has reached the keyboard's 256 bytes.
    bool EventListFull() const;

    // Inserts before the item at position; a position outside the list appends. Full leaves
    // the list as it was when the items would take it past 256 bytes.
    // A key press or release; a capture of modifiers only inserts the left-hand modifier, a
    // capture of nothing inserts nothing.
    ListChange InsertKey(int position, bool press, const CapturedKey &capture);
    // A delay of at least 1 ms.
    ListChange InsertDelay(int position, int milliseconds);
    // A mouse action 0xF0..0xF6: a button is a press and a release, with 50 ms between them
    // when autoDelay is set; a wheel step is a single item.
    ListChange InsertMouse(int position, uint16_t code, bool autoDelay);

    // A delay item takes the value clamped to 1..65280 ms; Full when the longer delay would
    // take the list past 256 bytes (a list already past them, read from a record, may only
    // keep or lose bytes).
    ListChange EditDelay(int index, int milliseconds);
    // A key item takes the captured key and keeps its type; a capture of nothing changes
    // nothing.
    ListChange EditKey(int index, const CapturedKey &capture);
    // Removes the item; false when there is no such item.
    bool Delete(int index);
    // Removes the items at the indices given (any order; those outside the list ignored) as one
    // change; false when none was there.
    bool DeleteItems(std::vector<int> indices);

    // Appends what one recorded key message adds: a delay item first when delay is non-zero,
    // then the key item. False (nothing appended) when that would take the list past 256 bytes
    // less reservedBytes (room kept for items still to come).
    bool AppendRecorded(uint32_t delay, int code, bool release, int reservedBytes = 0);

    // The key items without a partner: a press whose key is not released after it, a release
    // whose key was not pressed before it (a key pressed twice counts once until released).
    std::vector<int> UnpairedItems() const;
    // Appends a release for every key still down at the end, the last pressed first; Full,
    // changing nothing, when they do not fit, Unchanged when no key is down.
    ListChange AddMissingReleases();

private:
    bool contains(int index) const { return index >= 0 && index < Count(); }
    ListChange insertItems(int position, std::vector<EventItem> items);

    std::vector<EventItem> m_items;
};
