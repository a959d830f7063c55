/*
 * Appends one timestamped text line per packet or note to a file. Every write goes through one
 * mutex and is flushed straight away, so lines from the I/O thread and from other callers never
 * interleave. Nothing is written until open() succeeds.
 */
#include "vellcam-sim/packetlog.h"

#include <sys/time.h>

#include <cerrno>
#include <cstring>
#include <ctime>

namespace vellsim {

// Formats bytes as upper-case two-digit hex separated by single spaces; for example {0x01, 0x0A,
// 0xFF} gives "01 0A FF". The 4-byte buffer fits a space, two digits and the NUL.
std::string toHex(const std::vector<uint8_t>& bytes) {
    std::string s;
    char b[4];
    for (uint8_t c : bytes) {
        std::snprintf(b, sizeof b, s.empty() ? "%02X" : " %02X", c);
        s += b;
    }
    return s;
}

PacketLog::~PacketLog() {
    if (file_)
        std::fclose(file_);
}

bool PacketLog::open(const std::string& path, std::string* error) {
    std::lock_guard lock(mutex_);
    if (file_)
        std::fclose(file_);
    file_ = std::fopen(path.c_str(), "a");
    if (!file_ && error)
        *error = "cannot open log " + path + ": " + std::strerror(errno);
    return file_ != nullptr;
}

void PacketLog::packet(const char* direction, const std::vector<uint8_t>& bytes) {
    // direction[2] is the NUL of "in" but the 't' of "out", so "in" gets two spaces and the hex
    // columns of both directions line up.
    line(std::string(direction) + (direction[2] ? " " : "  ") + toHex(bytes));
}

void PacketLog::note(const std::string& text) {
    line("-- " + text);
}

void PacketLog::line(const std::string& text) {
    std::lock_guard lock(mutex_);
    if (!file_)
        return;
    timeval tv{};
    gettimeofday(&tv, nullptr);
    tm local{};
    localtime_r(&tv.tv_sec, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &local);
    // Milliseconds come from tv_usec divided by 1000 and padded to three digits; for example,
    // 45123 microseconds prints as .045.
    std::fprintf(file_, "%s.%03ld %s\n", stamp, long(tv.tv_usec / 1000), text.c_str());
    std::fflush(file_);
}

}  // namespace vellsim
