#pragma once

#include <cstdint>

#include "visca/viscapacket.h"

// Camera commands: each sends one message and waits for the exchange to end. A command takes its
// values as unsigned numbers and sends only the bits its message has room for; nothing is range
// checked. Result 0 on success (an error reply from the camera still ends the exchange), 255 when
// the exchange fails. On/off values are 2 = on, 3 = off.

uint32_t setEptzMode(ViscaLink* link, const ViscaCamera* camera, uint32_t onOff);
// pan and tilt are 16-bit words; a negative pan goes out as its two's complement.
uint32_t setEptzPosition(ViscaLink* link, const ViscaCamera* camera, uint32_t pan, uint32_t tilt);
uint32_t setDZoomMode(ViscaLink* link, const ViscaCamera* camera, uint32_t mode);
uint32_t setZoomPosition(ViscaLink* link, const ViscaCamera* camera, uint32_t position);
uint32_t setIrisPosition(ViscaLink* link, const ViscaCamera* camera, uint32_t position);
uint32_t setAeMode(ViscaLink* link, const ViscaCamera* camera, uint32_t mode);
uint32_t setFocusPosition(ViscaLink* link, const ViscaCamera* camera, uint32_t position);
uint32_t setFocusMode(ViscaLink* link, const ViscaCamera* camera, uint32_t mode);
uint32_t setRegister(ViscaLink* link, const ViscaCamera* camera, uint32_t reg, uint32_t value);
uint32_t doCameraReset(ViscaLink* link, const ViscaCamera* camera);
uint32_t setShutterPosition(ViscaLink* link, const ViscaCamera* camera, uint32_t position);
uint32_t doZoomStop(ViscaLink* link, const ViscaCamera* camera);
// speed AND 7 is sent.
uint32_t doZoomWide(ViscaLink* link, const ViscaCamera* camera, uint32_t speed);
uint32_t doZoomTele(ViscaLink* link, const ViscaCamera* camera, uint32_t speed);
uint32_t setPower(ViscaLink* link, const ViscaCamera* camera, uint32_t onOff);
uint32_t setStabilizer(ViscaLink* link, const ViscaCamera* camera, uint32_t onOff);
uint32_t setNrLevel(ViscaLink* link, const ViscaCamera* camera, uint32_t level);
uint32_t setNr2d3d(ViscaLink* link, const ViscaCamera* camera, uint32_t type, uint32_t amount);
uint32_t setBacklight(ViscaLink* link, const ViscaCamera* camera, uint32_t onOff);
uint32_t setIcr(ViscaLink* link, const ViscaCamera* camera, uint32_t onOff);
uint32_t setDisplay(ViscaLink* link, const ViscaCamera* camera, uint32_t onOff);
uint32_t setPictureFlip(ViscaLink* link, const ViscaCamera* camera, uint32_t onOff);
uint32_t setMirror(ViscaLink* link, const ViscaCamera* camera, uint32_t onOff);
uint32_t setColorBar(ViscaLink* link, const ViscaCamera* camera, uint32_t value);
uint32_t setWbMode(ViscaLink* link, const ViscaCamera* camera, uint32_t mode);
uint32_t doWbOnePush(ViscaLink* link, const ViscaCamera* camera);
uint32_t setGainPosition(ViscaLink* link, const ViscaCamera* camera, uint32_t position);
uint32_t doMemoryReset(ViscaLink* link, const ViscaCamera* camera, uint32_t memory);
uint32_t doMemorySet(ViscaLink* link, const ViscaCamera* camera, uint32_t memory);
uint32_t doMemoryRecall(ViscaLink* link, const ViscaCamera* camera, uint32_t memory);
uint32_t doLensInit(ViscaLink* link, const ViscaCamera* camera);
uint32_t setMute(ViscaLink* link, const ViscaCamera* camera, uint32_t onOff);
uint32_t setCameraId(ViscaLink* link, const ViscaCamera* camera, uint32_t id);
uint32_t setSpotFocusMode(ViscaLink* link, const ViscaCamera* camera, uint32_t onOff);
uint32_t setSpotFocusPosition(ViscaLink* link, const ViscaCamera* camera, uint32_t x, uint32_t y);
// 2 switches spot exposure on; any other value switches it off.
uint32_t setSpotAeMode(ViscaLink* link, const ViscaCamera* camera, uint32_t onOff);
uint32_t setSpotAePosition(ViscaLink* link, const ViscaCamera* camera, uint32_t x, uint32_t y);
uint32_t doRGainReset(ViscaLink* link, const ViscaCamera* camera);
uint32_t doBGainReset(ViscaLink* link, const ViscaCamera* camera);
uint32_t setRGainPosition(ViscaLink* link, const ViscaCamera* camera, uint32_t gain);
uint32_t setBGainPosition(ViscaLink* link, const ViscaCamera* camera, uint32_t gain);
uint32_t setGammaMode(ViscaLink* link, const ViscaCamera* camera, uint32_t mode);
uint32_t setGammaPattern(ViscaLink* link, const ViscaCamera* camera, uint32_t pattern);
// The low 16 bits taken as a signed offset, sent as sign and magnitude.
uint32_t setGammaOffset(ViscaLink* link, const ViscaCamera* camera, uint32_t offset);
uint32_t setBrightPosition(ViscaLink* link, const ViscaCamera* camera, uint32_t level);
// reg is 0, 1 or 2; value is a 16-bit word.
uint32_t setUserRegister(ViscaLink* link, const ViscaCamera* camera, uint32_t reg, uint32_t value);
uint32_t setExpCompMode(ViscaLink* link, const ViscaCamera* camera, uint32_t onOff);
uint32_t setExpCompPosition(ViscaLink* link, const ViscaCamera* camera, uint32_t level);
