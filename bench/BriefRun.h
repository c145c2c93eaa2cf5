// A brief run (VARKEL_BENCH_BRIEF set and not "0"), as CI makes to check that every benchmark
// still builds and runs: a benchmark that fixes its own count of iterations or repetitions does
// one instead. What each one measures stays the same; only how often it is measured changes.
#pragma once

#include <cstdlib>
#include <cstring>

inline bool BriefBenchRun()
{
    const char *brief = std::getenv("VARKEL_BENCH_BRIEF");
    return brief && *brief && std::strcmp(brief, "0") != 0;
}

// `full` in a normal run, 1 in a brief one.
inline int FullOrBrief(int full)
{
    return BriefBenchRun() ? 1 : full;
}
