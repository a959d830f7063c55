#pragma once

// The camera behind the wire: its state, and the answer to each packet a controller sends it.
// It decodes the packets with its own tables. Not thread-safe: SimCamera serialises every call.

#include <array>
#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace vellsim {

using Bytes = std::vector<uint8_t>;

class CameraModel {
public:
    using Clock = std::chrono::steady_clock;

    CameraModel();

    // The packets to send back for one packet received (header to terminator, at most 16 bytes).
    // None for a packet addressed to another camera.
    std::vector<Bytes> answer(const Bytes& packet);

    // True while a restart keeps the camera silent.
    bool restarting();
    void setRestartSilenceMs(int ms) { restartSilence_ = std::chrono::milliseconds(ms); }

    bool hasKey(const std::string& key) const;
    // Values of unknown keys read as -1; read-only and unknown keys are not written (false).
    int value(const std::string& key);
    bool setValue(const std::string& key, int value);

    // The name registers as text; empty when their length byte is not 1..5.
    std::string name();
    // Writes 1 to 5 characters into the name registers; false (nothing written) otherwise.
    bool setName(const std::string& name);

private:
    struct Rule;
    struct Inquiry;

    std::vector<Bytes> answerCommand(const Bytes& message, uint8_t header);
    std::optional<Bytes> answerInquiry(const Bytes& message, uint8_t header);
    bool applyRule(const Rule& rule, const Bytes& args);

    void advance();
    void reanchor();
    int zoomEnd();
    void startDrive(int drive, int speed);
    void startRestart();
    std::map<std::string, int> snapshot() const;
    void recall(const std::map<std::string, int>& stored);
    static int memorySlot(int memory);
    // The memory whose "memory_N_stored" key this is, or -1.
    static int memoryOfKey(const std::string& key);

    std::map<std::string, int> values_;
    // Memories 0..15, then the start-up memory.
    std::array<std::optional<std::map<std::string, int>>, 17> memories_;
    std::chrono::milliseconds restartSilence_{3000};
    Clock::time_point restartUntil_{};
    Clock::time_point anchorTime_{};
    int zoomAnchor_ = 0;
    int focusAnchor_ = 0;
};

}  // namespace vellsim
