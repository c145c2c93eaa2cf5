// Saving the event list of a macro as long as a record holds: NormaliseEvents and EncodeEvents
// of 127 key events, each with a delay, with repeated keys, a leading release and (second
// case) runs of delays. Each round works on a fresh copy of the list, whose cost is included.
#include "macro/MacroEventList.h"
#include "macro/MacroLimits.h"

#include <benchmark/benchmark.h>
#include <cstring>

namespace {

// 128 events so that the 127th shown event keeps its delay: 254 items. Every ninth event
// repeats the one before it, and the first is a release.
MacroEventList LongList()
{
    StMacro macro;
    std::memset(&macro, 0, sizeof macro);
    for (int i = 0; i <= MacroMaxEvents; ++i) {
        const bool repeat = i % 9 == 8;
        const int n = repeat ? i - 1 : i;
        macro.Events[i] = {uint16_t(0x41 + (n / 2) % 26), uint16_t(n % 2), uint32_t(10 + i * 37 % 300)};
    }
    MacroEventList list;
    list.ShowEvents(macro);
    return list;
}

// The long list with every twelfth key item deleted, so that its delays run together.
MacroEventList ListWithDelayRuns()
{
    MacroEventList list = LongList();
    for (int i = list.Count() - 24; i > 0; i -= 24)
        list.Delete(i);
    return list;
}

void Save(benchmark::State &state, const MacroEventList &original)
{
    StMacro macro;
    std::memset(&macro, 0, sizeof macro);
    state.counters["items"] = original.Count();
    for (auto _ : state) {
        MacroEventList list = original;
        list.NormaliseEvents();
        benchmark::DoNotOptimize(list.EncodeEvents(macro));
        benchmark::ClobberMemory();
    }
}

void BM_SaveEventList(benchmark::State &state)
{
    Save(state, LongList());
}
BENCHMARK(BM_SaveEventList)->Unit(benchmark::kMicrosecond);

void BM_SaveEventListWithDelayRuns(benchmark::State &state)
{
    Save(state, ListWithDelayRuns());
}
BENCHMARK(BM_SaveEventListWithDelayRuns)->Unit(benchmark::kMicrosecond);

}  // namespace
