#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

// VISCA over IP as one controller speaks it over UDP: an 8-byte header (payload type, payload
// length, sequence number; big-endian) before a payload of 1 to 16 bytes.
namespace viscaip {

using Bytes = std::vector<uint8_t>;

enum PayloadType : uint16_t {
    Command = 0x0100,
    Inquiry = 0x0110,
    Reply = 0x0111,
    DeviceSetting = 0x0120,
    Control = 0x0200,
    ControlReply = 0x0201,
};

constexpr size_t kHeaderSize = 8;
constexpr size_t kMaxPayload = 16;

struct Message {
    uint16_t type = 0;
    uint32_t sequence = 0;
    Bytes payload;
};

// False unless the datagram is a header whose length field matches the 1 to 16 bytes after it.
bool parse(const uint8_t* data, size_t size, Message* message);
Bytes frame(uint16_t type, uint32_t sequence, const Bytes& payload);

// One controller's conversation: which messages are new, which are sent again because a reply
// was lost (they are answered again, not carried out twice), and the replies to send back.
class Session {
public:
    enum class Verdict {
        Execute,   // a new VISCA message: carry it out and answer through reply()
        Answered,  // handled here (a reset, a repeated message, an error); send `replies`
        Dropped,   // not even a header: nothing can be answered
    };
    struct Outcome {
        Verdict verdict = Verdict::Dropped;
        Message message;
        std::vector<Bytes> replies;
    };

    Outcome receive(const uint8_t* data, size_t size);
    // Frames the camera's answer to the message with this sequence number and keeps it for a
    // controller that sends the message again.
    Bytes reply(uint32_t sequence, const Bytes& visca);

private:
    struct Answered {
        uint32_t sequence;
        std::vector<Bytes> replies;
    };
    Answered* answeredFor(uint32_t sequence);

    bool m_started = false;
    uint32_t m_last = 0;
    // The latest messages and what they were answered, newest last.
    std::deque<Answered> m_recent;
};

}  // namespace viscaip
