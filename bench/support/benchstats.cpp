/*
 * Nearest-rank percentile, and a FIFO real-time scheduling request that prints which policy
 * applies.
 */
#include "benchstats.h"

#include <sched.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>

double percentile(std::vector<double> values, double p) {
    std::sort(values.begin(), values.end());
    // With five values and p = 0.5, the index is 2.5, truncated to 2: the middle value.
    return values[size_t(p * double(values.size() - 1) + 0.5)];
}

void realtimeSchedulingRequest() {
    sched_param priority{};
    priority.sched_priority = 10;
    const bool realtime = sched_setscheduler(0, SCHED_FIFO, &priority) == 0;
    std::printf("scheduling: %s\n", realtime ? "real-time (FIFO)" : "normal (shared CPU)");
}
