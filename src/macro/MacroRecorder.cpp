#include "macro/MacroRecorder.h"

#include "macro/MacroEventList.h"
#include "macro/MacroLimits.h"

#include <algorithm>
#include <chrono>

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

bool MacroRecorder::RecordKey(int code, int upFlag, bool autoDelay)
{
    if (code == m_last.code && upFlag == m_last.upFlag)
        return false;  // the automatic repeat of a held key
    const uint32_t tick = m_ticks();
    uint32_t delay = 0;
    if (autoDelay && m_list.Count() > 0)
        delay = std::min(tick - m_last.tick, uint32_t(MacroMaxDelay));
    if (!m_list.AppendRecorded(delay, code, upFlag != 0))
        return true;  // the macro is full: the key is dropped and not remembered
    m_last = {code, upFlag, tick};
    return true;
}
