#include "macro/MacroRecorder.h"

#include "macro/MacroEventList.h"
#include "macro/MacroLimits.h"

#include <algorithm>
#include <chrono>

namespace {

bool take(std::vector<int> &codes, int code)
{
    const auto found = std::find(codes.begin(), codes.end(), code);
    if (found == codes.end())
        return false;
    codes.erase(found);
    return true;
}

void addOnce(std::vector<int> &codes, int code)
{
    if (std::find(codes.begin(), codes.end(), code) == codes.end())
        codes.push_back(code);
}

}  // namespace

uint32_t SteadyTicks()
{
    using namespace std::chrono;
    return uint32_t(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

LastKeyMessage &SharedLastKeyMessage()
{
    static LastKeyMessage last;
    return last;
}

MacroRecorder::MacroRecorder(MacroEventList &list, TickSource ticks, LastKeyMessage &last)
    : m_list(list), m_ticks(std::move(ticks)), m_last(last)
{
}

uint32_t MacroRecorder::delaySince(uint32_t tick, std::optional<uint32_t> eventTime) const
{
    // Two clocks are never mixed: the window system's times only when both keys have one.
    const uint32_t elapsed = eventTime && m_last.hasEventTime ? *eventTime - m_last.eventTime : tick - m_last.tick;
    return std::min(elapsed, uint32_t(MacroMaxDelay));
}

int MacroRecorder::reservedBytes() const
{
    return int(m_held.size()) * MacroEventList::KeyItemBytes;
}

bool MacroRecorder::RecordKey(int code, int upFlag, bool autoDelay, std::optional<uint32_t> eventTime)
{
    if (code == m_last.code && upFlag == m_last.upFlag)
        return false;  // the automatic repeat of a held key
    const uint32_t tick = m_ticks();
    const bool release = upFlag != 0;
    const uint32_t delay = autoDelay && m_list.Count() > 0 ? delaySince(tick, eventTime) : 0;
    const LastKeyMessage taken{code, upFlag, tick, eventTime.value_or(0), eventTime.has_value()};

    if (release && take(m_ignoredReleases, code)) {
        m_last = taken;  // its press never went in, or its release already did
        return true;
    }
    if (release && std::find(m_held.begin(), m_held.end(), code) != m_held.end()) {
        take(m_held, code);
        // The room for this release was kept; only its delay may not fit.
        if (!m_list.AppendRecorded(delay, code, true, reservedBytes()))
            m_list.AppendRecorded(0, code, true, reservedBytes());
        m_last = taken;
        return true;
    }
    // A new press means an earlier release that was waiting to be ignored went elsewhere.
    if (!release)
        take(m_ignoredReleases, code);
    // A press keeps room for its own release (already kept when the key is down); a release of
    // a key pressed before the recording began needs none.
    const bool down = std::find(m_held.begin(), m_held.end(), code) != m_held.end();
    const int reserved = reservedBytes() + (release || down ? 0 : MacroEventList::KeyItemBytes);
    if (!m_list.AppendRecorded(delay, code, release, reserved)) {
        if (!release && !down)
            addOnce(m_ignoredReleases, code);  // a key already down keeps its release
        return true;  // the macro is full: the key is dropped and not remembered
    }
    if (!release)
        addOnce(m_held, code);
    m_last = taken;
    return true;
}

int MacroRecorder::ReleaseHeldKeys()
{
    int appended = 0;
    while (!m_held.empty()) {
        const int code = m_held.back();
        m_held.pop_back();
        addOnce(m_ignoredReleases, code);
        if (m_list.AppendRecorded(0, code, true, reservedBytes()))
            ++appended;
        // As if the release had come, so a new press of the key is no repeat; the delay to the
        // next key still counts from the last real one.
        m_last.code = code;
        m_last.upFlag = KeyUpFlag;
    }
    return appended;
}
