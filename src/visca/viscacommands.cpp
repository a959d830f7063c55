/*
 * Turns each camera setting or action into one outgoing message and returns the result of
 * commandExchange unchanged. Every message is a fixed prefix beginning 0x01, followed by zero or
 * more encoded values. sendMessage sends the prefix alone, sendByte appends one byte and sendQuad
 * spreads 16 bits over four bytes. The remaining functions build the packet themselves with
 * messageStart and the append helpers, in the order the camera reads the fields. The helpers mask
 * each value, so bits beyond a field's width are dropped rather than rejected.
 */
#include "visca/viscacommands.h"

#include "visca/viscamessage.h"

// onOff goes out as one byte after the 0x7E-group prefix, so 2 gives 01 7E 06 00 02.
uint32_t setEptzMode(ViscaLink* link, const ViscaCamera* camera, uint32_t onOff) {
    return sendByte(link, camera, {0x01, 0x7E, 0x06, 0x00}, onOff);
}

uint32_t setEptzPosition(ViscaLink* link, const ViscaCamera* camera, uint32_t pan, uint32_t tilt) {
    // The two zero bytes belong to the fixed prefix, so pan starts at the seventh message byte.
    // Pan 0x1234 with tilt 0x0010 gives 01 7E 06 20 00 00 01 02 03 04 00 00 01 00. A pan of -1
    // arrives as 0xFFFFFFFF and goes out as 0F 0F 0F 0F.
    ViscaPacket packet = messageStart({0x01, 0x7E, 0x06, 0x20, 0x00, 0x00});
    messageQuad(&packet, pan);
    messageQuad(&packet, tilt);
    return commandExchange(link, camera, &packet);
}

uint32_t setDZoomMode(ViscaLink* link, const ViscaCamera* camera, uint32_t mode) {
    return sendByte(link, camera, {0x01, 0x04, 0x06}, mode);
}

uint32_t setZoomPosition(ViscaLink* link, const ViscaCamera* camera, uint32_t position) {
    // Position 0x4000 is sent as 04 00 00 00 after the prefix, one nibble per byte, most
    // significant first.
    return sendQuad(link, camera, {0x01, 0x04, 0x47}, position);
}

uint32_t setIrisPosition(ViscaLink* link, const ViscaCamera* camera, uint32_t position) {
    return sendQuad(link, camera, {0x01, 0x04, 0x4B}, position);
}

uint32_t setAeMode(ViscaLink* link, const ViscaCamera* camera, uint32_t mode) {
    return sendByte(link, camera, {0x01, 0x04, 0x39}, mode);
}

uint32_t setFocusPosition(ViscaLink* link, const ViscaCamera* camera, uint32_t position) {
    return sendQuad(link, camera, {0x01, 0x04, 0x48}, position);
}

uint32_t setFocusMode(ViscaLink* link, const ViscaCamera* camera, uint32_t mode) {
    return sendByte(link, camera, {0x01, 0x04, 0x38}, mode);
}

uint32_t setRegister(ViscaLink* link, const ViscaCamera* camera, uint32_t reg, uint32_t value) {
    // reg goes out whole as one byte, while value is a pair and keeps only 8 bits. reg 0x51 with
    // value 0x3C gives 01 04 24 51 03 0C.
    ViscaPacket packet = messageStart({0x01, 0x04, 0x24});
    messageByte(&packet, reg);
    messagePair(&packet, value);
    return commandExchange(link, camera, &packet);
}

uint32_t doCameraReset(ViscaLink* link, const ViscaCamera* camera) {
    // Shares the 01 04 19 prefix with doLensInit; only the last byte, 03 here and 01 there, tells
    // them apart.
    return sendMessage(link, camera, {0x01, 0x04, 0x19, 0x03});
}

uint32_t setShutterPosition(ViscaLink* link, const ViscaCamera* camera, uint32_t position) {
    return sendQuad(link, camera, {0x01, 0x04, 0x4A}, position);
}

uint32_t doZoomStop(ViscaLink* link, const ViscaCamera* camera) {
    return sendMessage(link, camera, {0x01, 0x04, 0x07, 0x00});
}

uint32_t doZoomWide(ViscaLink* link, const ViscaCamera* camera, uint32_t speed) {
    // The speed fills the low three bits of one byte: speed 5 sends 0x35 and speed 9 wraps to
    // 0x31. doZoomTele uses the same rule with 0x20, so speed 5 sends 0x25 there.
    return sendByte(link, camera, {0x01, 0x04, 0x07}, 0x30 | (speed & 7));
}

uint32_t doZoomTele(ViscaLink* link, const ViscaCamera* camera, uint32_t speed) {
    return sendByte(link, camera, {0x01, 0x04, 0x07}, 0x20 | (speed & 7));
}

uint32_t setPower(ViscaLink* link, const ViscaCamera* camera, uint32_t onOff) {
    return sendByte(link, camera, {0x01, 0x04, 0x00}, onOff);
}

uint32_t setStabilizer(ViscaLink* link, const ViscaCamera* camera, uint32_t onOff) {
    return sendByte(link, camera, {0x01, 0x04, 0x34}, onOff);
}

uint32_t setNrLevel(ViscaLink* link, const ViscaCamera* camera, uint32_t level) {
    return sendByte(link, camera, {0x01, 0x04, 0x53}, level);
}

uint32_t setNr2d3d(ViscaLink* link, const ViscaCamera* camera, uint32_t type, uint32_t amount) {
    ViscaPacket packet = messageStart({0x01, 0x05, 0x53});
    messageByte(&packet, type);
    messageByte(&packet, amount);
    return commandExchange(link, camera, &packet);
}

uint32_t setBacklight(ViscaLink* link, const ViscaCamera* camera, uint32_t onOff) {
    return sendByte(link, camera, {0x01, 0x04, 0x33}, onOff);
}

uint32_t setIcr(ViscaLink* link, const ViscaCamera* camera, uint32_t onOff) {
    return sendByte(link, camera, {0x01, 0x04, 0x01}, onOff);
}

uint32_t setDisplay(ViscaLink* link, const ViscaCamera* camera, uint32_t onOff) {
    return sendByte(link, camera, {0x01, 0x04, 0x15}, onOff);
}

uint32_t setPictureFlip(ViscaLink* link, const ViscaCamera* camera, uint32_t onOff) {
    return sendByte(link, camera, {0x01, 0x04, 0x66}, onOff);
}

uint32_t setMirror(ViscaLink* link, const ViscaCamera* camera, uint32_t onOff) {
    return sendByte(link, camera, {0x01, 0x04, 0x61}, onOff);
}

uint32_t setColorBar(ViscaLink* link, const ViscaCamera* camera, uint32_t value) {
    return sendByte(link, camera, {0x01, 0x7E, 0x04, 0x7D}, value);
}

uint32_t setWbMode(ViscaLink* link, const ViscaCamera* camera, uint32_t mode) {
    return sendByte(link, camera, {0x01, 0x04, 0x35}, mode);
}

uint32_t doWbOnePush(ViscaLink* link, const ViscaCamera* camera) {
    return sendMessage(link, camera, {0x01, 0x04, 0x10, 0x05});
}

uint32_t setGainPosition(ViscaLink* link, const ViscaCamera* camera, uint32_t position) {
    return sendQuad(link, camera, {0x01, 0x04, 0x4C}, position);
}

uint32_t doMemoryReset(ViscaLink* link, const ViscaCamera* camera, uint32_t memory) {
    // The fourth prefix byte picks the action: 00 here, 01 in doMemorySet and 02 in
    // doMemoryRecall. The memory number follows as one byte, so recalling memory 3 gives 01 04 3F
    // 02 03.
    return sendByte(link, camera, {0x01, 0x04, 0x3F, 0x00}, memory);
}

uint32_t doMemorySet(ViscaLink* link, const ViscaCamera* camera, uint32_t memory) {
    return sendByte(link, camera, {0x01, 0x04, 0x3F, 0x01}, memory);
}

uint32_t doMemoryRecall(ViscaLink* link, const ViscaCamera* camera, uint32_t memory) {
    return sendByte(link, camera, {0x01, 0x04, 0x3F, 0x02}, memory);
}

uint32_t doLensInit(ViscaLink* link, const ViscaCamera* camera) {
    return sendMessage(link, camera, {0x01, 0x04, 0x19, 0x01});
}

uint32_t setMute(ViscaLink* link, const ViscaCamera* camera, uint32_t onOff) {
    return sendByte(link, camera, {0x01, 0x04, 0x75}, onOff);
}

uint32_t setCameraId(ViscaLink* link, const ViscaCamera* camera, uint32_t id) {
    return sendQuad(link, camera, {0x01, 0x04, 0x22}, id);
}

uint32_t setSpotFocusMode(ViscaLink* link, const ViscaCamera* camera, uint32_t onOff) {
    return sendByte(link, camera, {0x01, 0x05, 0x08}, onOff);
}

uint32_t setSpotFocusPosition(ViscaLink* link, const ViscaCamera* camera, uint32_t x, uint32_t y) {
    // Each coordinate is a pair, so only its low 8 bits are sent: x 0x12 and y 0xAF give 01 02 0A
    // 0F after the prefix. setSpotAePosition encodes the same way.
    ViscaPacket packet = messageStart({0x01, 0x05, 0x68});
    messagePair(&packet, x);
    messagePair(&packet, y);
    return commandExchange(link, camera, &packet);
}

uint32_t setSpotAeMode(ViscaLink* link, const ViscaCamera* camera, uint32_t onOff) {
    // The value is mapped, not passed through: 2 and 3 send themselves, and 0 or 1 also send 0x03.
    return sendByte(link, camera, {0x01, 0x04, 0x59}, onOff == 2 ? 0x02 : 0x03);
}

uint32_t setSpotAePosition(ViscaLink* link, const ViscaCamera* camera, uint32_t x, uint32_t y) {
    ViscaPacket packet = messageStart({0x01, 0x04, 0x29});
    messagePair(&packet, x);
    messagePair(&packet, y);
    return commandExchange(link, camera, &packet);
}

uint32_t doRGainReset(ViscaLink* link, const ViscaCamera* camera) {
    return sendMessage(link, camera, {0x01, 0x04, 0x03, 0x00});
}

uint32_t doBGainReset(ViscaLink* link, const ViscaCamera* camera) {
    return sendMessage(link, camera, {0x01, 0x04, 0x04, 0x00});
}

uint32_t setRGainPosition(ViscaLink* link, const ViscaCamera* camera, uint32_t gain) {
    return sendQuad(link, camera, {0x01, 0x04, 0x43}, gain);
}

uint32_t setBGainPosition(ViscaLink* link, const ViscaCamera* camera, uint32_t gain) {
    return sendQuad(link, camera, {0x01, 0x04, 0x44}, gain);
}

uint32_t setGammaMode(ViscaLink* link, const ViscaCamera* camera, uint32_t mode) {
    return sendByte(link, camera, {0x01, 0x04, 0x5B}, mode);
}

uint32_t setGammaPattern(ViscaLink* link, const ViscaCamera* camera, uint32_t pattern) {
    ViscaPacket packet = messageStart({0x01, 0x05, 0x5B});
    // A triple keeps 12 bits, so pattern 0x1A5 gives 01 0A 05, and 0x21A5 sends the same bytes.
    messageTriple(&packet, pattern);
    return commandExchange(link, camera, &packet);
}

uint32_t setGammaOffset(ViscaLink* link, const ViscaCamera* camera, uint32_t offset) {
    // Three fixed zero bytes come before the signed pair. An offset of -5, passed as 0xFFFFFFFB,
    // makes the full message 01 04 1E 00 00 00 01 00 05.
    ViscaPacket packet = messageStart({0x01, 0x04, 0x1E, 0x00, 0x00, 0x00});
    messageSignedPair(&packet, offset);
    return commandExchange(link, camera, &packet);
}

uint32_t setBrightPosition(ViscaLink* link, const ViscaCamera* camera, uint32_t level) {
    return sendQuad(link, camera, {0x01, 0x04, 0x4D}, level);
}

uint32_t setUserRegister(ViscaLink* link, const ViscaCamera* camera, uint32_t reg, uint32_t value) {
    // Unlike setRegister, the value here is a quad: reg 1 with value 0xABCD gives 01 04 23 01 0A
    // 0B 0C 0D.
    ViscaPacket packet = messageStart({0x01, 0x04, 0x23});
    messageByte(&packet, reg);
    messageQuad(&packet, value);
    return commandExchange(link, camera, &packet);
}

uint32_t setExpCompMode(ViscaLink* link, const ViscaCamera* camera, uint32_t onOff) {
    return sendByte(link, camera, {0x01, 0x04, 0x3E}, onOff);
}

uint32_t setExpCompPosition(ViscaLink* link, const ViscaCamera* camera, uint32_t level) {
    return sendQuad(link, camera, {0x01, 0x04, 0x4E}, level);
}
