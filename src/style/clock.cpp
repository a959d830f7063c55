/*
 * Reads the steady clock as microseconds from its origin, derives milliseconds by integer
 * division, and times intervals against whichever of the two a KEZTimer was given.
 */
#include "style/clock.h"

#include <chrono>

uint64_t clockMicroseconds() {
    using namespace std::chrono;
    return static_cast<uint64_t>(
        duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count());
}

uint64_t clockMilliseconds() {
    return clockMicroseconds() / 1000;
}

KEZTimer::KEZTimer(int unit) : m_unit(unit) {}

uint64_t KEZTimer::now() const {
    return m_unit == microseconds ? clockMicroseconds() : clockMilliseconds();
}

void KEZTimer::start() {
    m_start = now();
    m_running = true;
}

uint32_t KEZTimer::elapsed() const {
    const uint64_t end = m_running ? now() : m_stop;
    // The unsigned difference is cut to 32 bits, so a 64-bit gap of 4294967396 units reads as 100.
    return static_cast<uint32_t>(end - m_start);
}
