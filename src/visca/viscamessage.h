#pragma once

// Message building and reply decoding shared by the commands and the inquiries.

#include <cstdint>
#include <initializer_list>

#include "visca/viscapacket.h"

// A packet holding the given message bytes from bytes[1] on.
ViscaPacket messageStart(std::initializer_list<uint8_t> bytes);

// Value encodings appended to a message.
void messageByte(ViscaPacket* packet, uint32_t value);    // pp: low 8 bits
void messagePair(ViscaPacket* packet, uint32_t value);    // 0p 0q: low 8 bits
void messageTriple(ViscaPacket* packet, uint32_t value);  // 0p 0q 0r: low 12 bits
void messageQuad(ViscaPacket* packet, uint32_t value);    // 0p 0q 0r 0s: low 16 bits
// 0s 0p 0q: the low 16 bits as a signed number, sign flag then the pair of its magnitude.
void messageSignedPair(ViscaPacket* packet, uint32_t value);

// Sends prefix, or prefix followed by one encoded value.
uint32_t sendMessage(ViscaLink* link, const ViscaCamera* camera,
                     std::initializer_list<uint8_t> prefix);
uint32_t sendByte(ViscaLink* link, const ViscaCamera* camera, std::initializer_list<uint8_t> prefix,
                  uint32_t value);
uint32_t sendQuad(ViscaLink* link, const ViscaCamera* camera, std::initializer_list<uint8_t> prefix,
                  uint32_t value);

// Runs an inquiry; 0 only when the camera completed it with exactly dataBytes data bytes, so
// that no decoding reads an error code, a byte left over or another inquiry's late reply.
uint32_t inquire(ViscaLink* link, const ViscaCamera* camera, std::initializer_list<uint8_t> message,
                 int32_t dataBytes);

// Decodings of link->input; i[k] is byte k, data start at i[2].
int32_t replyByte(const ViscaLink* link, int32_t index);  // i[index]
int32_t replyN4(const ViscaLink* link);                   // i[2..5] added whole, 16 bits
int32_t replyNibbles(const ViscaLink* link, int32_t index, int32_t count);  // low nibbles
int32_t replyR2(const ViscaLink* link);                 // i[2] * 16 + i[3], 8 bits
int32_t replyP2(const ViscaLink* link, int32_t index);  // i[index] * 16 + low(i[index + 1])

// Inquiries answered with one value by the decodings above.
uint32_t inquireByte(ViscaLink* link, const ViscaCamera* camera,
                     std::initializer_list<uint8_t> message, int32_t* value);
uint32_t inquireN4(ViscaLink* link, const ViscaCamera* camera,
                   std::initializer_list<uint8_t> message, int32_t* value);
