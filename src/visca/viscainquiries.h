#pragma once

#include <cstdint>

#include "visca/viscapacket.h"

// Camera inquiries: each sends one message and decodes the camera's answer. Result 0 with the
// decoded value(s) written, or 255 with the outputs left as the caller set them: the exchange
// failed, the camera refused the inquiry, or its answer was too short to hold the value.
// Values are unsigned 8-, 12- or 16-bit numbers unless a line says otherwise.

uint32_t inqEptzMode(ViscaLink* link, const ViscaCamera* camera, int32_t* onOff);
// pan is signed (-65535..65535), tilt an unsigned 16-bit word.
uint32_t inqEptzPosition(ViscaLink* link, const ViscaCamera* camera, int32_t* pan, int32_t* tilt);
uint32_t inqDZoomMode(ViscaLink* link, const ViscaCamera* camera, int32_t* mode);
uint32_t inqZoomPosition(ViscaLink* link, const ViscaCamera* camera, int32_t* position);
uint32_t inqIrisPosition(ViscaLink* link, const ViscaCamera* camera, int32_t* position);
uint32_t inqAeMode(ViscaLink* link, const ViscaCamera* camera, int32_t* mode);
uint32_t inqFocusPosition(ViscaLink* link, const ViscaCamera* camera, int32_t* position);
uint32_t inqFocusMode(ViscaLink* link, const ViscaCamera* camera, int32_t* mode);
uint32_t inqRegister(ViscaLink* link, const ViscaCamera* camera, uint32_t reg, int32_t* value);
uint32_t inqShutterPosition(ViscaLink* link, const ViscaCamera* camera, int32_t* position);
uint32_t inqPower(ViscaLink* link, const ViscaCamera* camera, int32_t* onOff);
uint32_t inqStabilizer(ViscaLink* link, const ViscaCamera* camera, int32_t* onOff);
uint32_t inqNrLevel(ViscaLink* link, const ViscaCamera* camera, int32_t* level);
uint32_t inqNr2d3d(ViscaLink* link, const ViscaCamera* camera, int32_t* type, int32_t* amount);
uint32_t inqBacklight(ViscaLink* link, const ViscaCamera* camera, int32_t* onOff);
uint32_t inqIcr(ViscaLink* link, const ViscaCamera* camera, int32_t* onOff);
uint32_t inqDisplay(ViscaLink* link, const ViscaCamera* camera, int32_t* onOff);
uint32_t inqPictureFlip(ViscaLink* link, const ViscaCamera* camera, int32_t* onOff);
uint32_t inqMirror(ViscaLink* link, const ViscaCamera* camera, int32_t* onOff);
uint32_t inqColorBar(ViscaLink* link, const ViscaCamera* camera, int32_t* value);
uint32_t inqWbMode(ViscaLink* link, const ViscaCamera* camera, int32_t* mode);
uint32_t inqGainPosition(ViscaLink* link, const ViscaCamera* camera, int32_t* position);
uint32_t inqMute(ViscaLink* link, const ViscaCamera* camera, int32_t* onOff);
uint32_t inqCameraId(ViscaLink* link, const ViscaCamera* camera, int32_t* id);
uint32_t inqSpotFocusMode(ViscaLink* link, const ViscaCamera* camera, int32_t* onOff);
uint32_t inqSpotFocusPosition(ViscaLink* link, const ViscaCamera* camera, int32_t* x, int32_t* y);
uint32_t inqSpotAeMode(ViscaLink* link, const ViscaCamera* camera, int32_t* onOff);
uint32_t inqSpotAePosition(ViscaLink* link, const ViscaCamera* camera, int32_t* x, int32_t* y);
uint32_t inqRGainPosition(ViscaLink* link, const ViscaCamera* camera, int32_t* gain);
uint32_t inqBGainPosition(ViscaLink* link, const ViscaCamera* camera, int32_t* gain);
// Degrees Celsius.
uint32_t inqTemperature(ViscaLink* link, const ViscaCamera* camera, int32_t* temperature);
uint32_t inqGammaMode(ViscaLink* link, const ViscaCamera* camera, int32_t* mode);
uint32_t inqGammaPattern(ViscaLink* link, const ViscaCamera* camera, int32_t* pattern);
// Signed.
uint32_t inqGammaOffset(ViscaLink* link, const ViscaCamera* camera, int32_t* offset);
uint32_t inqBrightPosition(ViscaLink* link, const ViscaCamera* camera, int32_t* level);
// reg is 0, 1 or 2.
uint32_t inqUserRegister(ViscaLink* link, const ViscaCamera* camera, uint32_t reg, int32_t* value);
uint32_t inqExpCompMode(ViscaLink* link, const ViscaCamera* camera, int32_t* onOff);
uint32_t inqExpCompPosition(ViscaLink* link, const ViscaCamera* camera, int32_t* level);
