/*
 * Builds outgoing packets and decodes incoming replies. messageStart begins a packet, and each
 * append helper writes at packet->length and advances it. Commands hand the packet to
 * commandExchange. inquire sends it with packetSend, waits for the data length plus framing, and
 * requires a completion before any reply helper reads link->input.
 */
#include "visca/viscamessage.h"

#include "visca/viscalog.h"
#include "visca/viscaresult.h"

namespace {

void append(ViscaPacket* packet, uint32_t byte) {
    // length counts every byte written, including bytes[0], so it is also the next free index.
    packet->bytes[packet->length++] = static_cast<uint8_t>(byte);
}

// Every message ends in a completion of header, type, data and terminator.
constexpr int32_t kReplyFraming = 3;

}  // namespace

ViscaPacket messageStart(std::initializer_list<uint8_t> bytes) {
    ViscaPacket packet{};
    // Starting at 1 puts the first message byte in bytes[1]; for {0x09, 0x04, 0x47}, length ends
    // at 4.
    packet.length = 1;
    for (uint8_t byte : bytes) {
        append(&packet, byte);
    }
    return packet;
}

void messageByte(ViscaPacket* packet, uint32_t value) {
    append(packet, value & 0xFF);
}

void messagePair(ViscaPacket* packet, uint32_t value) {
    append(packet, (value >> 4) & 0x0F);
    append(packet, value & 0x0F);
}

void messageTriple(ViscaPacket* packet, uint32_t value) {
    append(packet, (value >> 8) & 0x0F);
    messagePair(packet, value);
}

void messageQuad(ViscaPacket* packet, uint32_t value) {
    // Appends the top nibble, then messageTriple adds the next one before messagePair, so 0x1234
    // becomes 01 02 03 04.
    append(packet, (value >> 12) & 0x0F);
    messageTriple(packet, value);
}

void messageSignedPair(ViscaPacket* packet, uint32_t value) {
    // The low 16 bits are read as int16_t: 0xFFFB becomes -5 and is sent as 01 00 05, while 0x0005
    // gives 00 00 05.
    const int32_t offset = static_cast<int16_t>(value & 0xFFFF);
    append(packet, offset < 0 ? 1 : 0);
    messagePair(packet, static_cast<uint32_t>(offset < 0 ? -offset : offset));
}

uint32_t sendMessage(ViscaLink* link, const ViscaCamera* camera,
                     std::initializer_list<uint8_t> prefix) {
    ViscaPacket packet = messageStart(prefix);
    return commandExchange(link, camera, &packet);
}

uint32_t sendByte(ViscaLink* link, const ViscaCamera* camera, std::initializer_list<uint8_t> prefix,
                  uint32_t value) {
    ViscaPacket packet = messageStart(prefix);
    messageByte(&packet, value);
    return commandExchange(link, camera, &packet);
}

uint32_t sendQuad(ViscaLink* link, const ViscaCamera* camera, std::initializer_list<uint8_t> prefix,
                  uint32_t value) {
    ViscaPacket packet = messageStart(prefix);
    messageQuad(&packet, value);
    return commandExchange(link, camera, &packet);
}

uint32_t inquire(ViscaLink* link, const ViscaCamera* camera, std::initializer_list<uint8_t> message,
                 int32_t dataBytes) {
    ViscaPacket packet = messageStart(message);
    if (packetSend(link, camera, &packet) != kViscaOk ||
        inquiryReplyWait(link, dataBytes + kReplyFraming) != kViscaOk) {
        return kViscaFailed;
    }
    if (link->replyType != ViscaReplyCompletion) {
        viscaLog(ViscaLogDebug, "visca: inquiry %02X %02X refused, error 0x%02X", packet.bytes[2],
                 packet.bytes[3], static_cast<unsigned>(link->errorCode));
        return kViscaFailed;
    }
    return kViscaOk;
}

int32_t replyByte(const ViscaLink* link, int32_t index) {
    return link->input[index];
}

int32_t replyN4(const ViscaLink* link) {
    const uint8_t* in = link->input;
    // Bytes are added whole, not masked, and the sum is cut to 16 bits, so 01 02 03 04 gives
    // 0x1234.
    return static_cast<uint16_t>(((in[2] * 16 + in[3]) * 16 + in[4]) * 16 + in[5]);
}

int32_t replyNibbles(const ViscaLink* link, int32_t index, int32_t count) {
    int32_t value = 0;
    for (int32_t k = index; k < index + count; ++k) {
        value = value * 16 + (link->input[k] & 0x0F);
    }
    return value;
}

int32_t replyR2(const ViscaLink* link) {
    return static_cast<uint8_t>(link->input[2] * 16 + link->input[3]);
}

int32_t replyP2(const ViscaLink* link, int32_t index) {
    // Only the second byte is masked. The bytes 0x0F and 0x06 give 0xF6, and any high bits of the
    // first byte are lost in the 8-bit cast.
    return static_cast<uint8_t>(link->input[index] * 16 + (link->input[index + 1] & 0x0F));
}

uint32_t inquireByte(ViscaLink* link, const ViscaCamera* camera,
                     std::initializer_list<uint8_t> message, int32_t* value) {
    if (inquire(link, camera, message, 1) != kViscaOk) {
        return kViscaFailed;
    }
    *value = replyByte(link, 2);
    return kViscaOk;
}

uint32_t inquireN4(ViscaLink* link, const ViscaCamera* camera,
                   std::initializer_list<uint8_t> message, int32_t* value) {
    if (inquire(link, camera, message, 4) != kViscaOk) {
        return kViscaFailed;
    }
    *value = replyN4(link);
    return kViscaOk;
}
