// Arbitrary bytes on the simulated camera's line: framed at each terminator as the camera frames
// them, every packet answered. Each answer must be a whole reply packet.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "vellcam-sim/cameramodel.h"

namespace {

constexpr size_t longestPacket = 16;

void replyCheck(const vellsim::Bytes& reply) {
    const bool whole = reply.size() >= 3 && reply.size() <= longestPacket &&
                       (reply.front() & 0x80) != 0 && reply.back() == 0xFF;
    bool inner = true;
    for (size_t i = 0; whole && i + 1 < reply.size(); ++i) {
        inner = inner && reply[i] != 0xFF;
    }
    if (!whole || !inner) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    vellsim::CameraModel camera;
    camera.setRestartSilenceMs(0);
    vellsim::Bytes packet;
    bool discarding = false;
    for (size_t i = 0; i < size; ++i) {
        const uint8_t b = data[i];
        if (discarding) {
            discarding = b != 0xFF;
            continue;
        }
        packet.push_back(b);
        if (b == 0xFF) {
            for (const vellsim::Bytes& reply : camera.answer(packet)) {
                replyCheck(reply);
            }
            packet.clear();
        } else if (packet.size() >= longestPacket) {
            packet.clear();
            discarding = true;
        }
    }
    return 0;
}
