#pragma once

#include <cstdint>

// Monotonic clock readings from an arbitrary origin; safe to call from any thread.
uint64_t clockMicroseconds();
uint64_t clockMilliseconds();

// A stopwatch on the monotonic clock; unit microseconds counts microseconds, anything else
// milliseconds. A KEZTimer belongs to one thread.
class KEZTimer {
public:
    static constexpr int milliseconds = 0;
    static constexpr int microseconds = 1;

    explicit KEZTimer(int unit = milliseconds);
    virtual ~KEZTimer() = default;

    void start();
    // Time since start() while running; the difference is cut to 32 bits.
    uint32_t elapsed() const;

private:
    uint64_t now() const;

    uint64_t m_start = 0;
    uint64_t m_stop = 0;
    bool m_running = false;
    int m_unit;
};
