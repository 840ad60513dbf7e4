#pragma once
// The frame benchmarks measure on the budget the game is built for, two cores: unless DEEPNIB_BENCH_CORES
// says otherwise (a count, or "all"), the process is pinned to the first two CPUs it may run on and Mesa's
// software rasteriser is given as many threads (LP_NUM_THREADS, unless set already). Call before any GL
// context exists: the rasteriser's threads take the process's CPUs when they start.

#include <sched.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace deepnib::bench {

inline void LimitToBenchCores() {
    const char* setting = std::getenv("DEEPNIB_BENCH_CORES");
    if (setting && std::strcmp(setting, "all") == 0) return;
    const int wanted = setting ? std::atoi(setting) : 2;
    if (wanted <= 0) {
        std::fprintf(stderr, "DEEPNIB_BENCH_CORES=%s: give a number of cores above 0, or \"all\"\n", setting);
        std::exit(2);
    }
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof allowed, &allowed) != 0) return;
    cpu_set_t pinned;
    CPU_ZERO(&pinned);
    int taken = 0;
    for (int cpu = 0; cpu < CPU_SETSIZE && taken < wanted; ++cpu) {
        if (!CPU_ISSET(cpu, &allowed)) continue;
        CPU_SET(cpu, &pinned);
        ++taken;
    }
    if (sched_setaffinity(0, sizeof pinned, &pinned) != 0) return;
    setenv("LP_NUM_THREADS", std::to_string(taken).c_str(), 0);
    std::fprintf(stderr, "bench: on %d core%s (DEEPNIB_BENCH_CORES=all for every core)\n", taken,
                 taken == 1 ? "" : "s");
}

}  // namespace deepnib::bench
