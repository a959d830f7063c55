/*
 * Carries the UDP header layer. parse and frame convert between datagrams and Message, and a
 * Session keeps, per controller, the last sequence number it ran and the replies sent for the most
 * recent ones. receive() decides for each datagram whether to answer at once (errors, reset, a
 * repeat) or to run its payload. reply() frames the camera's answer and records it under its
 * sequence number, so a repeat gets the same bytes without running again.
 */
#include "bridge/viscaipsession.h"

#include <algorithm>

namespace viscaip {

namespace {

// How many messages a controller may still send again; controllers repeat only the latest.
constexpr size_t kRecentKept = 16;

const Bytes kResetAcknowledge = {0x01};
const Bytes kSequenceError = {0x0F, 0x01};
const Bytes kMessageError = {0x0F, 0x02};

// Most significant byte first; for example, bytes 00 0A give 10.
uint32_t bigEndian(const uint8_t* bytes, size_t count) {
    uint32_t value = 0;
    for (size_t k = 0; k < count; ++k)
        value = value << 8 | bytes[k];
    return value;
}

bool knownRequest(uint16_t type) {
    return type == Command || type == Inquiry || type == DeviceSetting || type == Control;
}

}  // namespace

bool parse(const uint8_t* data, size_t size, Message* message) {
    // The payload must be at least one byte and no longer than kMaxPayload.
    if (size < kHeaderSize + 1 || size > kHeaderSize + kMaxPayload)
        return false;
    // The length field in bytes 2 and 3 must equal the payload's actual size.
    const size_t length = bigEndian(data + 2, 2);
    if (length != size - kHeaderSize)
        return false;
    message->type = uint16_t(bigEndian(data, 2));
    message->sequence = bigEndian(data + 4, 4);
    message->payload.assign(data + kHeaderSize, data + size);
    return true;
}

Bytes frame(uint16_t type, uint32_t sequence, const Bytes& payload) {
    Bytes datagram(kHeaderSize + payload.size());
    // The layout is type (2 bytes), payload length (2) and sequence (4), each most significant
    // byte first. For example, sequence 5 is written as 00 00 00 05.
    const uint32_t header[] = {type, uint32_t(payload.size()), sequence};
    const size_t widths[] = {2, 2, 4};
    size_t at = 0;
    for (size_t field = 0; field < 3; ++field) {
        for (size_t k = widths[field]; k-- > 0;)
            datagram[at++] = uint8_t(header[field] >> (8 * k));
    }
    std::copy(payload.begin(), payload.end(), datagram.begin() + kHeaderSize);
    return datagram;
}

Session::Answered* Session::answeredFor(uint32_t sequence) {
    for (Answered& answered : m_recent) {
        if (answered.sequence == sequence)
            return &answered;
    }
    return nullptr;
}

Session::Outcome Session::receive(const uint8_t* data, size_t size) {
    Outcome outcome;
    // A datagram shorter than a header gets no reply and no verdict to run.
    if (size < kHeaderSize)
        return outcome;
    outcome.verdict = Verdict::Answered;
    Message& message = outcome.message;
    if (!parse(data, size, &message) || !knownRequest(message.type)) {
        // The header's own number, so that the controller can tell which message was refused.
        outcome.replies.push_back(frame(ControlReply, bigEndian(data + 4, 4), kMessageError));
        return outcome;
    }
    if (message.type == Control) {
        // Any control payload other than the single byte 01 is refused.
        if (message.payload != Bytes{0x01}) {
            outcome.replies.push_back(frame(ControlReply, message.sequence, kMessageError));
            return outcome;
        }
        // A reset: whatever number comes next starts the count afresh.
        m_started = false;
        m_recent.clear();
        outcome.replies.push_back(frame(ControlReply, message.sequence, kResetAcknowledge));
        return outcome;
    }
    if (const Answered* again = answeredFor(message.sequence)) {
        // A repeat gets the stored replies and does not run again. If the camera has not answered
        // yet, that list is empty.
        outcome.replies = again->replies;
        return outcome;
    }
    // Numbers only go forward (wrapping); one from behind the latest is not a message to run.
    const uint32_t ahead = message.sequence - m_last;
    // The difference wraps modulo 2^32. With last = 0xFFFFFFFF, sequence 0 gives ahead = 1 and
    // runs. With last = 5, sequence 3 gives 0xFFFFFFFE and is refused. A number equal to last
    // reaches this check only once its entry has left m_recent, and is refused.
    if (m_started && (ahead == 0 || ahead >= 0x80000000u)) {
        outcome.replies.push_back(frame(ControlReply, message.sequence, kSequenceError));
        return outcome;
    }
    m_started = true;
    m_last = message.sequence;
    m_recent.push_back({message.sequence, {}});
    // Only the latest 16 numbers stay recorded, so an older repeat is judged by the sequence check
    // instead.
    if (m_recent.size() > kRecentKept)
        m_recent.pop_front();
    outcome.verdict = Verdict::Execute;
    return outcome;
}

Bytes Session::reply(uint32_t sequence, const Bytes& visca) {
    Bytes datagram = frame(Reply, sequence, visca);
    // If the sequence number has already left m_recent, the reply is still framed and sent but not
    // stored.
    if (Answered* answered = answeredFor(sequence))
        answered->replies.push_back(datagram);
    return datagram;
}

}  // namespace viscaip
