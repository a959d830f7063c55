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

    // A realistic camera's lens takes its travel time: a zoom or focus position and a memory
    // recall move the lens at its speed, and automatic focus follows the zoom. Otherwise the
    // lens is placed at once.
    void setRealistic(bool realistic) { realistic_ = realistic; }
    // How long the lens moved by the last packet answered travels before the command is done; 0
    // when it moved none.
    int travelMs() const { return travelMs_; }
    // One field (interlaced) or frame (progressive) of the output format: how long a camera
    // takes to answer a packet.
    std::chrono::microseconds fieldTime();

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
    // Where automatic focus takes the focus lens for the zoom position.
    int focusAutoTarget();
    int zoomEnd();
    // Sets the lens travelling to a position (realistic) or places it there; the travel time.
    int zoomPlace(int position);
    int focusPlace(int position);
    // Ends every lens move: a drive and a travel to a position.
    void lensStop();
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
    bool realistic_ = false;
    int travelMs_ = 0;
    // Lens positions with their fractions, so that a slow move never stalls on rounding; the
    // values show them truncated, and a value written directly moves the lens there.
    double zoomLens_ = 0;
    double focusLens_ = 0;
    Clock::time_point lensTime_{};
    // Where a position set or a recall takes the lens; none when it is not travelling there.
    std::optional<int> zoomGoal_;
    std::optional<int> focusGoal_;
};

}  // namespace vellsim
