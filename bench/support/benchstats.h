#pragma once

#include <vector>

// A serial byte is ten bit times (start, eight data, stop) at 9600 baud.
constexpr double wireByteMs = 10 * 1000.0 / 9600.0;

// The value below which the share p (0 to 1) of the values lie; p = 0.5 is the median.
double percentile(std::vector<double> values, double p);
inline double median(std::vector<double> values) {
    return percentile(std::move(values), 0.5);
}

// Other processes on a shared machine delay every wake-up of the link, the workers and the
// cameras by milliseconds; a real-time policy, where allowed, keeps that out of the figures
// (threads started later inherit it). Says which policy the figures were taken under.
void realtimeSchedulingRequest();
