#pragma once

#include <sched.h>

#include <cstdio>

// Other processes on a shared machine delay every wake-up of the link, the workers and the
// cameras by milliseconds; a real-time policy, where allowed, keeps that out of the figures
// (threads started later inherit it). Says which policy the figures were taken under.
inline void realtimeSchedulingRequest() {
    sched_param priority{};
    priority.sched_priority = 10;
    const bool realtime = sched_setscheduler(0, SCHED_FIFO, &priority) == 0;
    std::printf("scheduling: %s\n", realtime ? "real-time (FIFO)" : "normal (shared CPU)");
}
