#pragma once

// A log of the packets on the wire: one line per packet in or out, in hex, with the local time.
// Safe to use from several threads; does nothing until opened.

#include <cstdint>
#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

namespace vellsim {

class PacketLog {
public:
    PacketLog() = default;
    ~PacketLog();
    PacketLog(const PacketLog&) = delete;
    PacketLog& operator=(const PacketLog&) = delete;

    bool open(const std::string& path, std::string* error);
    // direction is "in" (from the controller) or "out" (to it).
    void packet(const char* direction, const std::vector<uint8_t>& bytes);
    void note(const std::string& text);

private:
    void line(const std::string& text);

    std::mutex mutex_;
    FILE* file_ = nullptr;
};

std::string toHex(const std::vector<uint8_t>& bytes);

}  // namespace vellsim
