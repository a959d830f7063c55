#pragma once

#include <QString>

#include <cstdint>

class DeviceInterface;
struct ViscaCamera;
struct ViscaLink;

// Camera message identifiers: 0..54 are camera values and actions, each with one cache entry;
// the negative ones are control messages of the device and its worker.
enum ViscaMessage : int {
    visca_msg_open = -4,
    visca_msg_close = -3,
    visca_msg_pop = -2,
    visca_msg_none = -1,
    visca_ept_onoff = 0,
    visca_ept_position,
    visca_dzoom,
    visca_zoom_value,
    visca_iris_value,
    visca_auto_exp_mode,
    visca_focus_value,
    visca_focus_auto,
    visca_video_format,
    visca_color_space,
    visca_baud_rate,
    visca_delay_mode,
    visca_reset,
    visca_set_address,
    visca_shutter_value,
    visca_zoom_stop,
    visca_zoom_wide_speed,
    visca_zoom_tele_speed,
    visca_power,
    visca_cam_stabilizer,
    visca_nr,
    visca_nr_2d3d,
    visca_backlight,
    visca_icr,
    visca_osd,
    visca_flipv,
    visca_fliph,
    visca_colorbar,
    visca_wb,
    visca_wb_trigger,
    visca_gain,
    visca_mem_reset,
    visca_mem_set,
    visca_mem_recall,
    visca_lens_init,
    visca_mute,
    visca_cam_id,
    visca_spot_focus_on,
    visca_spot_focus_pos,
    visca_spot_ae_on,
    visca_spot_ae_pos,
    visca_reset_wb_rgain,
    visca_reset_wb_bgain,
    visca_wb_rgain,
    visca_wb_bgain,
    visca_temperature,
    visca_gamma_mode,
    visca_gamma_pattern,
    visca_gamma_offset,
    visca_bright_value,
    visca_user_reg_0,
    visca_user_reg_1,
    visca_user_reg_2,
    visca_exp_comp_on,
    visca_exp_comp_value,
    // New messages go before this; each needs its row in messagetable.cpp.
    viscaMessageCount
};

// A set of camera messages, one bit per identifier 0..54: what changed in a cache, what to read.
using ViscaIds = uint64_t;
constexpr ViscaIds viscaIdBit(int id) {
    return id >= 0 && id < viscaMessageCount ? ViscaIds(1) << id : 0;
}
constexpr ViscaIds viscaAllIds = (ViscaIds(1) << viscaMessageCount) - 1;
static_assert(viscaMessageCount <= 64, "one bit per camera message");

// The values of the camera's switches (power, ePTZ, backlight and the others) and its focus mode.
constexpr int viscaOn = 2;
constexpr int viscaOff = 3;
constexpr int viscaOnOff(bool on) {
    return on ? viscaOn : viscaOff;
}
// Sent as the focus mode, it switches between automatic (on) and manual (off).
constexpr int viscaFocusToggle = 0x10;

// The inquiry of a message that has one, on a bare link; v2 is written only by the two-value
// messages. viscaGet runs it under the device lock; the fuzz targets feed it replies directly.
uint32_t runInquiry(ViscaLink* l, const ViscaCamera* c, int id, int32_t* v1, int32_t* v2);

// Sends a message now on the calling thread; 0 or 255. A closed device takes every set as done.
int viscaSet(DeviceInterface* device, int id, int val1, int val2);
// Reads a message into val1/val2, which keep the caller's defaults when the read fails; 0 or 255.
int viscaGet(DeviceInterface* device, int id, int& val1, int& val2, bool fromCache);
// The one form of a val1 that the value cache and the presets hold, of a value sent or read: the
// state the focus toggle code leaves (manual focus), and a pan word signed (65434, as it is sent,
// is -102, as a reply with the sign flag gives it).
int viscaSetState(int id, int val1);
QString viscaPresetName(int id);
bool viscaPresetIncluded(int id);
// True for the messages that have an inquiry on the camera.
bool viscaHasInquiry(int id);
// True for a continuous value, whose unsent set takes a newer one instead of waiting behind it.
bool viscaSendQueued(int id);
// True for the values the remote interface may set: those that would not cut the link, move the
// camera to another slot, restart it, or only report.
bool viscaRemoteSettable(int id);
// How many of val1 and val2 the message carries: 0, 1 or 2; 0 outside 0..54.
int viscaValueCount(int id);
// The identifier named (visca_zoom_value, visca_cam_id, ...), or -1 for an unknown name.
int viscaMessageId(const QString& identifierName);
// The identifier's own name, unique unlike the name texts; empty outside 0..54.
QString viscaIdentifierName(int id);
