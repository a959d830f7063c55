/*
 * Asks the camera for one setting at a time with an inquiry message beginning 0x09, and decodes
 * the answer from link->input only after inquire has accepted it. Single-value settings go through
 * inquireByte, which expects one data byte, or inquireN4, which expects four. The others call
 * inquire with their own data-byte count and pick the fields out with the reply helpers. That
 * count sets how long a reply inquire waits for, so it must match the camera's answer. Every
 * failure returns kViscaFailed before any output is written.
 */
#include "visca/viscainquiries.h"

#include "visca/viscamessage.h"
#include "visca/viscaresult.h"

uint32_t inqEptzMode(ViscaLink* link, const ViscaCamera* camera, int32_t* onOff) {
    return inquireByte(link, camera, {0x09, 0x7E, 0x06, 0x00}, onOff);
}

uint32_t inqEptzPosition(ViscaLink* link, const ViscaCamera* camera, int32_t* pan, int32_t* tilt) {
    // y0 50 ss xx pppp tttt FF: ss non-zero marks a pan left of centre; xx is not used.
    if (inquire(link, camera, {0x09, 0x7E, 0x06, 0x20}, 10) != kViscaOk) {
        return kViscaFailed;
    }
    const int32_t word = replyNibbles(link, 4, 4);
    *pan = replyByte(link, 2) != 0 ? word - 65536 : word;
    *tilt = replyNibbles(link, 8, 4);
    return kViscaOk;
}

uint32_t inqDZoomMode(ViscaLink* link, const ViscaCamera* camera, int32_t* mode) {
    return inquireByte(link, camera, {0x09, 0x04, 0x06}, mode);
}

uint32_t inqZoomPosition(ViscaLink* link, const ViscaCamera* camera, int32_t* position) {
    return inquireN4(link, camera, {0x09, 0x04, 0x47}, position);
}

uint32_t inqIrisPosition(ViscaLink* link, const ViscaCamera* camera, int32_t* position) {
    return inquireN4(link, camera, {0x09, 0x04, 0x4B}, position);
}

uint32_t inqAeMode(ViscaLink* link, const ViscaCamera* camera, int32_t* mode) {
    return inquireByte(link, camera, {0x09, 0x04, 0x39}, mode);
}

uint32_t inqFocusPosition(ViscaLink* link, const ViscaCamera* camera, int32_t* position) {
    return inquireN4(link, camera, {0x09, 0x04, 0x48}, position);
}

uint32_t inqFocusMode(ViscaLink* link, const ViscaCamera* camera, int32_t* mode) {
    return inquireByte(link, camera, {0x09, 0x04, 0x38}, mode);
}

uint32_t inqRegister(ViscaLink* link, const ViscaCamera* camera, uint32_t reg, int32_t* value) {
    // reg is cut to 8 bits and sent as the fourth message byte. The two data bytes come back as
    // i[2] * 16 + i[3], so 03 0F gives 0x3F.
    if (inquire(link, camera, {0x09, 0x04, 0x24, static_cast<uint8_t>(reg)}, 2) != kViscaOk) {
        return kViscaFailed;
    }
    *value = replyR2(link);
    return kViscaOk;
}

uint32_t inqShutterPosition(ViscaLink* link, const ViscaCamera* camera, int32_t* position) {
    return inquireN4(link, camera, {0x09, 0x04, 0x4A}, position);
}

uint32_t inqPower(ViscaLink* link, const ViscaCamera* camera, int32_t* onOff) {
    return inquireByte(link, camera, {0x09, 0x04, 0x00}, onOff);
}

uint32_t inqStabilizer(ViscaLink* link, const ViscaCamera* camera, int32_t* onOff) {
    return inquireByte(link, camera, {0x09, 0x04, 0x34}, onOff);
}

uint32_t inqNrLevel(ViscaLink* link, const ViscaCamera* camera, int32_t* level) {
    return inquireByte(link, camera, {0x09, 0x04, 0x53}, level);
}

uint32_t inqNr2d3d(ViscaLink* link, const ViscaCamera* camera, int32_t* type, int32_t* amount) {
    // Two data bytes, each taken whole: i[2] is the type and i[3] the amount.
    if (inquire(link, camera, {0x09, 0x05, 0x53}, 2) != kViscaOk) {
        return kViscaFailed;
    }
    *type = replyByte(link, 2);
    *amount = replyByte(link, 3);
    return kViscaOk;
}

uint32_t inqBacklight(ViscaLink* link, const ViscaCamera* camera, int32_t* onOff) {
    return inquireByte(link, camera, {0x09, 0x04, 0x33}, onOff);
}

uint32_t inqIcr(ViscaLink* link, const ViscaCamera* camera, int32_t* onOff) {
    return inquireByte(link, camera, {0x09, 0x04, 0x01}, onOff);
}

uint32_t inqDisplay(ViscaLink* link, const ViscaCamera* camera, int32_t* onOff) {
    return inquireByte(link, camera, {0x09, 0x04, 0x15}, onOff);
}

uint32_t inqPictureFlip(ViscaLink* link, const ViscaCamera* camera, int32_t* onOff) {
    return inquireByte(link, camera, {0x09, 0x04, 0x66}, onOff);
}

uint32_t inqMirror(ViscaLink* link, const ViscaCamera* camera, int32_t* onOff) {
    return inquireByte(link, camera, {0x09, 0x04, 0x61}, onOff);
}

uint32_t inqColorBar(ViscaLink* link, const ViscaCamera* camera, int32_t* value) {
    return inquireByte(link, camera, {0x09, 0x7E, 0x04, 0x7D}, value);
}

uint32_t inqWbMode(ViscaLink* link, const ViscaCamera* camera, int32_t* mode) {
    return inquireByte(link, camera, {0x09, 0x04, 0x35}, mode);
}

uint32_t inqGainPosition(ViscaLink* link, const ViscaCamera* camera, int32_t* position) {
    return inquireN4(link, camera, {0x09, 0x04, 0x4C}, position);
}

uint32_t inqMute(ViscaLink* link, const ViscaCamera* camera, int32_t* onOff) {
    return inquireByte(link, camera, {0x09, 0x04, 0x75}, onOff);
}

uint32_t inqCameraId(ViscaLink* link, const ViscaCamera* camera, int32_t* id) {
    return inquireN4(link, camera, {0x09, 0x04, 0x22}, id);
}

uint32_t inqSpotFocusMode(ViscaLink* link, const ViscaCamera* camera, int32_t* onOff) {
    return inquireByte(link, camera, {0x09, 0x05, 0x08}, onOff);
}

namespace {

// x and y each as p p: i[2] * 16 + low(i[3]), i[4] * 16 + low(i[5]).
uint32_t inquirePosition(ViscaLink* link, const ViscaCamera* camera,
                         std::initializer_list<uint8_t> message, int32_t* x, int32_t* y) {
    // Expects four data bytes, so 01 02 0A 0F gives x 0x12 and y 0xAF.
    if (inquire(link, camera, message, 4) != kViscaOk) {
        return kViscaFailed;
    }
    *x = replyP2(link, 2);
    *y = replyP2(link, 4);
    return kViscaOk;
}

}  // namespace

uint32_t inqSpotFocusPosition(ViscaLink* link, const ViscaCamera* camera, int32_t* x, int32_t* y) {
    return inquirePosition(link, camera, {0x09, 0x05, 0x68}, x, y);
}

uint32_t inqSpotAeMode(ViscaLink* link, const ViscaCamera* camera, int32_t* onOff) {
    return inquireByte(link, camera, {0x09, 0x04, 0x59}, onOff);
}

uint32_t inqSpotAePosition(ViscaLink* link, const ViscaCamera* camera, int32_t* x, int32_t* y) {
    return inquirePosition(link, camera, {0x09, 0x04, 0x29}, x, y);
}

uint32_t inqRGainPosition(ViscaLink* link, const ViscaCamera* camera, int32_t* gain) {
    return inquireN4(link, camera, {0x09, 0x04, 0x43}, gain);
}

uint32_t inqBGainPosition(ViscaLink* link, const ViscaCamera* camera, int32_t* gain) {
    return inquireN4(link, camera, {0x09, 0x04, 0x44}, gain);
}

uint32_t inqTemperature(ViscaLink* link, const ViscaCamera* camera, int32_t* temperature) {
    // y0 50 00 00 0p 0q FF
    if (inquire(link, camera, {0x09, 0x04, 0x68}, 4) != kViscaOk) {
        return kViscaFailed;
    }
    // Below 0 degrees the byte is the two's complement of the temperature.
    *temperature = int8_t(uint8_t(replyP2(link, 4)));
    return kViscaOk;
}

uint32_t inqGammaMode(ViscaLink* link, const ViscaCamera* camera, int32_t* mode) {
    return inquireByte(link, camera, {0x09, 0x04, 0x5B}, mode);
}

uint32_t inqGammaPattern(ViscaLink* link, const ViscaCamera* camera, int32_t* pattern) {
    // Three data bytes, one nibble each, so 01 0A 05 gives 0x1A5, which is 421.
    if (inquire(link, camera, {0x09, 0x05, 0x5B}, 3) != kViscaOk) {
        return kViscaFailed;
    }
    *pattern = replyNibbles(link, 2, 3);
    return kViscaOk;
}

uint32_t inqGammaOffset(ViscaLink* link, const ViscaCamera* camera, int32_t* offset) {
    // y0 50 00 00 00 0s 0p 0q FF: sign flag, then the magnitude.
    if (inquire(link, camera, {0x09, 0x04, 0x1E}, 6) != kViscaOk) {
        return kViscaFailed;
    }
    // Of the six data bytes, the sign flag is the low nibble of i[5] and the magnitude comes from
    // the low nibbles of i[6] and i[7]. The bytes 01 00 05 read as -5, the same bytes
    // setGammaOffset sends for -5.
    const int32_t magnitude = replyNibbles(link, 6, 2);
    *offset = (replyByte(link, 5) & 0x0F) != 0 ? -magnitude : magnitude;
    return kViscaOk;
}

uint32_t inqBrightPosition(ViscaLink* link, const ViscaCamera* camera, int32_t* level) {
    return inquireN4(link, camera, {0x09, 0x04, 0x4D}, level);
}

uint32_t inqUserRegister(ViscaLink* link, const ViscaCamera* camera, uint32_t reg, int32_t* value) {
    if (inquire(link, camera, {0x09, 0x04, 0x23, static_cast<uint8_t>(reg)}, 4) != kViscaOk) {
        return kViscaFailed;
    }
    *value = replyNibbles(link, 2, 4);
    return kViscaOk;
}

uint32_t inqExpCompMode(ViscaLink* link, const ViscaCamera* camera, int32_t* onOff) {
    return inquireByte(link, camera, {0x09, 0x04, 0x3E}, onOff);
}

uint32_t inqExpCompPosition(ViscaLink* link, const ViscaCamera* camera, int32_t* level) {
    return inquireN4(link, camera, {0x09, 0x04, 0x4E}, level);
}
