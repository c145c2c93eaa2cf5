/*
 * Keeps the macro editor's working list of event items and converts it to and from a StMacro's
 * fixed Events array. ShowEvents fills the list from a record, and the insert and edit methods
 * change it while checking every growth against the keyboard's byte budget through deviceSizeOf.
 * Saving runs NormaliseEvents and then EncodeEvents. pairKeys matches presses with releases for
 * UnpairedItems and AddMissingReleases, and AppendRecorded grows the list during recording under
 * the same budget.
 */
#include "macro/MacroEventList.h"

#include "base/Log.h"
#include "base/TextTable.h"
#include "base/UserPrompt.h"
#include "config/AppOptions.h"
#include "config/KeyNames.h"
#include "macro/MacroLimits.h"

#include <algorithm>
#include <functional>
#include <cstring>
#include <iterator>

namespace {

constexpr int DeviceHeader = 4;
constexpr int KeyItemBytes = MacroEventList::KeyItemBytes;
constexpr int LongDelayBytes = 4;
constexpr uint32_t ShortDelayMax = 127;
constexpr uint32_t MouseClickDelay = 50;
constexpr uint16_t WheelUp = 0xF5;
constexpr uint16_t WheelDown = 0xF6;

constexpr Tc MouseTexts[] = {Tc::click, Tc::menu, Tc::middle, Tc::forward, Tc::back, Tc::scrollup,
                             Tc::scrolldown};
static_assert(std::size(MouseTexts) == MouseCodeLast - MouseCodeFirst + 1);

bool isKeyItem(const EventItem &item)
{
    return item.type == PressItem || item.type == ReleaseItem;
}

// For example, press, 100 ms, 50 ms, release: the run sums to 150, which is above 127, so the size
// is 4 + 2 + 4 + 2 = 12. With 60 ms and 60 ms the run is 120, which adds nothing, so the size is
// 8.
int deviceSizeOf(const std::vector<EventItem> &items)
{
    int size = DeviceHeader;
    // Summed in 64 bits so that many long delays cannot wrap round to a short total.
    uint64_t run = 0;  // the delay run being summed
    for (const EventItem &item : items) {
        if (item.type == DelayItem) {
            run += item.value;
            continue;
        }
        if (run > ShortDelayMax)
            size += LongDelayBytes;
        run = 0;
        size += KeyItemBytes;
    }
    // A run of delays at the end of the list is counted too.
    return run > ShortDelayMax ? size + LongDelayBytes : size;
}

void warnCodeZero()
{
    WriteLog("Capture keycode=0");
    // The prompt is shown only when the Debug option is set; the log line is always written.
    if (Options().Debug != 0)
        ShowPrompt(QStringLiteral("Capture keycode=0"), QStringLiteral("Warning"));
}

}  // namespace

QString EventKeyText(uint32_t code)
{
    if (code >= MouseCodeFirst && code <= MouseCodeLast)
        return Text(MouseTexts[code - MouseCodeFirst]);
    return KeyName(int(code));
}

uint16_t CapturedKeyCode(const CapturedKey &capture)
{
    if (capture.key != 0)
        return capture.key;
    static constexpr struct {
        uint8_t bits;
        uint16_t code;
    } LeftHand[] = {{0x11, 0xA2}, {0x22, 0xA0}, {0x44, 0xA4}, {0x88, 0x5B}};
    // The first entry in table order whose bits are set wins; for modifiers 0x66, 0x11 misses and
    // 0x22 matches, giving 0xA0.
    for (const auto &modifier : LeftHand)
        if (capture.modifiers & modifier.bits)
            return modifier.code;
    return 0;
}

EventItem KeyItem(uint32_t code, bool press)
{
    return {press ? PressItem : ReleaseItem, code, EventKeyText(code)};
}

EventItem DelayItemOf(uint32_t milliseconds)
{
    return {DelayItem, milliseconds, QStringLiteral("%1 ms").arg(milliseconds)};
}

static_assert(MacroMaxEvents < MacroEventSlots, "the slot after a shown event exists");

void MacroEventList::ShowEvents(const StMacro &macro)
{
    m_items.clear();
    // The loop stops at the first KeyCode 0. Reading Events[i + 1] relies on the static_assert
    // above, which guarantees that slot exists.
    for (int i = 0; i < MacroMaxEvents && macro.Events[i].KeyCode != 0; ++i) {
        const MacroEvent &event = macro.Events[i];
        m_items.push_back(KeyItem(event.KeyCode, event.KeyAction != 0));
        const bool last = macro.Events[i + 1].KeyCode == 0;
        // The last event's DelayAfter is not shown. Encoding the list again therefore stores 0 for
        // it, because no delay item follows that event.
        if (event.DelayAfter != 0 && !last)
            m_items.push_back(DelayItemOf(event.DelayAfter));
    }
}

int MacroEventList::NormaliseEvents()
{
    // Items before the first press are dropped; when there is no press, firstPress is end() and
    // the list becomes empty.
    const auto firstPress = std::find_if(m_items.begin(), m_items.end(),
                                         [](const EventItem &item) { return item.type == PressItem; });
    std::vector<EventItem> kept;
    kept.reserve(size_t(m_items.end() - firstPress));
    int cut = 0;
    bool runCut = false;  // the delay run being merged was cut already
    for (auto it = firstPress; it != m_items.end(); ++it) {
        EventItem &item = *it;
        if (!kept.empty()) {
            EventItem &before = kept.back();
            if (before.type == DelayItem && item.type == DelayItem) {
                // Summed wide, so no run of long delays can wrap round to a short one.
                const uint64_t sum = uint64_t(before.value) + item.value;
                // runCut makes a run count once. For example, 40000 + 40000 = 80000 is above
                // 65280, so cut becomes 1 and the item becomes 65280; a further 40000 in the same
                // run is clamped without counting again.
                if (sum > uint64_t(MacroMaxDelay) && !runCut) {
                    runCut = true;
                    ++cut;
                }
                before = DelayItemOf(uint32_t(std::min<uint64_t>(sum, MacroMaxDelay)));
                continue;
            }
            // A key item equal in type and code to the kept item before it is dropped, so press A,
            // press A keeps one press.
            if (isKeyItem(before) && item.type == before.type && item.value == before.value)
                continue;
        }
        // A kept key item ends the delay run, so the next run can count a cut of its own.
        runCut = false;
        kept.push_back(std::move(item));
    }
    m_items = std::move(kept);
    if (cut > 0)
        WriteLog("Joined delays cut to %d ms: %d", MacroMaxDelay, cut);
    return cut;
}

int MacroEventList::EncodeEvents(StMacro &macro) const
{
    // Clearing first leaves KeyCode 0 in every unused slot, which ends the list for ShowEvents.
    std::memset(macro.Events, 0, sizeof macro.Events);
    int stored = 0;
    for (size_t i = 0; i < m_items.size() && stored < MacroMaxEvents; ++i) {
        const EventItem &item = m_items[i];
        if (!isKeyItem(item))
            continue;  // a delay with no key before it
        // Only the low byte of the code is stored.
        const uint16_t code = uint16_t(item.value & 0xFF);
        if (code == 0) {
            warnCodeZero();
            continue;
        }
        MacroEvent &event = macro.Events[stored++];
        event.KeyCode = code;
        event.KeyAction = item.type == PressItem ? 1 : 0;
        if (i + 1 < m_items.size() && m_items[i + 1].type == DelayItem)
            event.DelayAfter = m_items[++i].value;
    }
    return stored;
}

namespace {
// The presses still down at the end (indices, in press order) and the releases with no press.
void pairKeys(const std::vector<EventItem> &items, std::vector<int> &down, std::vector<int> &lonely)
{
    for (int n = 0; n < int(items.size()); ++n) {
        const EventItem &item = items[size_t(n)];
        if (item.type == DelayItem)
            continue;
        // The match is made by key code among the presses still held, earliest first. A second
        // press of a held key is neither pushed nor counted, and a release removes the earliest
        // match.
        const auto held = std::find_if(down.begin(), down.end(),
                                       [&](int index) { return items[size_t(index)].value == item.value; });
        if (item.type == PressItem && held == down.end())
            down.push_back(n);
        else if (item.type == ReleaseItem && held != down.end())
            down.erase(held);
        else if (item.type == ReleaseItem)
            lonely.push_back(n);
    }
}
}  // namespace

std::vector<int> MacroEventList::UnpairedItems() const
{
    std::vector<int> down, lonely;
    pairKeys(m_items, down, lonely);
    down.insert(down.end(), lonely.begin(), lonely.end());
    // Sorting puts the indices back in list order, mixing held presses and lonely releases.
    std::sort(down.begin(), down.end());
    return down;
}

ListChange MacroEventList::AddMissingReleases()
{
    std::vector<int> down, lonely;
    pairKeys(m_items, down, lonely);
    if (down.empty())
        return ListChange::Unchanged;
    std::vector<EventItem> releases;
    // Walks in reverse so that the last key pressed is the first released; insertItems appends
    // them because Count() is past the end.
    for (auto held = down.rbegin(); held != down.rend(); ++held)
        releases.push_back(KeyItem(m_items[size_t(*held)].value, false));
    return insertItems(Count(), std::move(releases));
}

int MacroEventList::DeviceSize() const
{
    return deviceSizeOf(m_items);
}

bool MacroEventList::EventListFull() const
{
    return DeviceSize() >= MacroBufferBytes;
}

ListChange MacroEventList::insertItems(int position, std::vector<EventItem> items)
{
    const auto at = contains(position) ? m_items.begin() + position : m_items.end();
    // A candidate list is built so that m_items stays untouched when the result is Full.
    std::vector<EventItem> candidate(m_items.begin(), at);
    candidate.insert(candidate.end(), items.begin(), items.end());
    candidate.insert(candidate.end(), at, m_items.end());
    if (deviceSizeOf(candidate) > MacroBufferBytes)
        return ListChange::Full;
    m_items = std::move(candidate);
    return ListChange::Changed;
}

ListChange MacroEventList::InsertKey(int position, bool press, const CapturedKey &capture)
{
    const uint16_t code = CapturedKeyCode(capture);
    if (code == 0)
        return ListChange::Unchanged;
    return insertItems(position, {KeyItem(code, press)});
}

ListChange MacroEventList::InsertDelay(int position, int milliseconds)
{
    // Values below MacroMinDelay are raised to it; no upper clamp is applied here, unlike in
    // EditDelay.
    return insertItems(position, {DelayItemOf(uint32_t(std::max(milliseconds, MacroMinDelay)))});
}

ListChange MacroEventList::InsertMouse(int position, uint16_t code, bool autoDelay)
{
    if (code == WheelUp || code == WheelDown)
        return insertItems(position, {KeyItem(code, code == WheelDown)});
    if (code < MouseCodeFirst || code > MouseCodeLast)
        return ListChange::Unchanged;
    std::vector<EventItem> click{KeyItem(code, true)};
    if (autoDelay)
        click.push_back(DelayItemOf(MouseClickDelay));
    click.push_back(KeyItem(code, false));
    return insertItems(position, std::move(click));
}

ListChange MacroEventList::EditDelay(int index, int milliseconds)
{
    if (!contains(index) || m_items[size_t(index)].type != DelayItem)
        return ListChange::Unchanged;
    std::vector<EventItem> candidate = m_items;
    // For example, 0 ms becomes MacroMinDelay and 70000 ms becomes MacroMaxDelay before the size
    // check.
    candidate[size_t(index)] = DelayItemOf(uint32_t(std::clamp(milliseconds, MacroMinDelay, MacroMaxDelay)));
    // A list already past the budget (a record from elsewhere) may still be edited, as long as
    // the edit does not make it longer.
    const int size = deviceSizeOf(candidate);
    if (size > MacroBufferBytes && size > DeviceSize())
        return ListChange::Full;
    m_items = std::move(candidate);
    return ListChange::Changed;
}

ListChange MacroEventList::EditKey(int index, const CapturedKey &capture)
{
    const uint16_t code = CapturedKeyCode(capture);
    if (!contains(index) || !isKeyItem(m_items[size_t(index)]) || code == 0)
        return ListChange::Unchanged;
    EventItem &item = m_items[size_t(index)];
    // Keeps the item's press or release type; the size is not checked, because a key item costs
    // the same bytes whatever its code.
    item = KeyItem(code, item.type == PressItem);
    return ListChange::Changed;
}

bool MacroEventList::Delete(int index)
{
    if (!contains(index))
        return false;
    m_items.erase(m_items.begin() + index);
    return true;
}

bool MacroEventList::DeleteItems(std::vector<int> indices)
{
    // Descending order lets each erase leave the lower indices still valid, and unique then drops
    // duplicates, which sit next to each other.
    std::sort(indices.begin(), indices.end(), std::greater<>());
    indices.erase(std::unique(indices.begin(), indices.end()), indices.end());
    bool deleted = false;
    for (int index : indices)
        deleted = Delete(index) || deleted;
    return deleted;
}

bool MacroEventList::AppendRecorded(uint32_t delay, int code, bool release, int reservedBytes)
{
    // Appended in place and taken back when too long, so a key costs no copy of the list.
    const size_t before = m_items.size();
    if (delay != 0)
        m_items.push_back(DelayItemOf(delay));
    m_items.push_back(KeyItem(uint32_t(code), !release));
    // A negative reservedBytes counts as 0, so it can never raise the budget.
    if (deviceSizeOf(m_items) + std::max(reservedBytes, 0) <= MacroBufferBytes)
        return true;
    // Resizing to the old size removes both the delay and the key just appended.
    m_items.resize(before);
    return false;
}
