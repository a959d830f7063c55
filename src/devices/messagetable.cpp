/*
 * Describes every camera message in one constant table, with one MessageRow per identifier placed
 * at the index equal to that identifier, and answers lookups into it. Each row names the command
 * and inquiry wrappers that talk to the camera, how Global presets and sending treat the message,
 * whether the remote interface may set it, and the ranges its values may take. Compile-time checks
 * hold the table to one row per identifier, in order, with command, inquiry and ranges agreeing,
 * so a faulty row stops the build instead of a run. MessageCommand::send and MessageInquiry::run
 * call whichever function their wrapper carries.
 */
#include "devices/messagetable.h"

#include "devices/cameramessages.h"
#include "devices/videoformat.h"
#include "visca/visca.h"
#include "visca/viscaresult.h"

#include <iterator>

namespace {

// The camera count that an address set finds is of no use to a message.
uint32_t addressSetMessage(ViscaLink* l, const ViscaCamera*) {
    // The count addressSet reports is written to cameras and dropped; only the status is returned,
    // so the function fits the bare command form, which takes just the link and the camera.
    int32_t cameras = 0;
    return addressSet(l, &cameras);
}

// Rows that have no command or no inquiry take these default-built wrappers.
constexpr MessageCommand noCommand{};
constexpr MessageInquiry noInquiry{};

// Short names for the enumerators the rows repeat, keeping each row to a few lines; remote and
// local stand for allowed and refused.
constexpr auto hold = GlobalPreset::hold;
constexpr auto skip = GlobalPreset::skip;
constexpr auto queued = MessageSend::queued;
constexpr auto inTurn = MessageSend::inTurn;
constexpr auto remote = RemoteSet::allowed;
constexpr auto local = RemoteSet::refused;

// One interval from low to high; ranges with several intervals list them in braces, as aeModes
// does.
constexpr ValueRange span(int low, int high) {
    return ValueRange{{low, high}};
}

constexpr ValueRange onOff = span(viscaOn, viscaOff);
// An ePTZ word either as the camera is sent it (16 bits) or as its reply decodes (signed).
constexpr ValueRange eptWord = {{-16383, 16383}, {49153, 65535}};
// The ExposureMode values: full auto 0, manual 3, shutter and aperture priority 10 and 11 joined
// into one interval, and bright 13; the gaps between them are refused.
constexpr ValueRange aeModes = {{0, 0}, {3, 3}, {10, 11}, {13, 13}};
// The on/off span plus the toggle value as an interval of its own.
constexpr ValueRange focusModes = {{viscaOn, viscaOff}, {viscaFocusToggle, viscaFocusToggle}};
// The codes of the format table, adjacent ones joined into one span.
constexpr ValueRange formatCodes() {
    // Built at compile time from videoFormats, so a format added to that table widens the accepted
    // codes with no edit here; codes 4, 5 and 7 would give the intervals 4 to 5 and 7 to 7.
    ValueRange range;
    for (const VideoFormat& format : videoFormats)
        range.join(format.code);
    return range;
}
// 127 hands the level over to the 2D/3D pair.
constexpr ValueRange nrLevels = {{0, 5}, {127, 127}};
// Preset numbers 0 to 127, shared by memory reset, set and recall.
constexpr ValueRange memory = span(0, 127);
// Speeds 0 to 7, the three bits that the zoom speed commands carry.
constexpr ValueRange zoomSpeed = span(0, 7);
// Each spot coordinate runs from 0 to 15; the spot position rows take two of these, one per value.
constexpr ValueRange spotGrid = span(0, 15);
// Any byte, as taken by the baud rate and the white balance gains.
constexpr ValueRange byteValue = span(0, 255);
// Any 16-bit word, as taken by the three user registers.
constexpr ValueRange wordValue = span(0, 65535);

// Identifier, its own name, name text, command, inquiry, Global presets, how a value is queued,
// whether the remote interface may set it, values taken (val1, val2).
constexpr MessageRow messages[] = {
    {visca_ept_onoff, "visca_ept_onoff", "visca_ept_onoff", setEptzMode, inqEptzMode, skip, inTurn,
     remote, onOff},
    {visca_ept_position, "visca_ept_position", "visca_ept_position", setEptzPosition,
     inqEptzPosition, hold, queued, remote, eptWord, eptWord},
    {visca_dzoom, "visca_dzoom", "visca_dzoom", setDZoomMode, inqDZoomMode, hold, inTurn, remote,
     span(2, 4)},
    {visca_zoom_value, "visca_zoom_value", "visca_zoom_value", setZoomPosition, inqZoomPosition,
     hold, queued, remote, span(0, 31424)},
    {visca_iris_value, "visca_iris_value", "visca_iris_value", setIrisPosition, inqIrisPosition,
     hold, queued, remote, span(0, 17)},
    {visca_auto_exp_mode, "visca_auto_exp_mode", "visca_auto_exp_mode", setAeMode, inqAeMode, hold,
     inTurn, remote, aeModes},
    {visca_focus_value, "visca_focus_value", "visca_focus_value", setFocusPosition,
     inqFocusPosition, hold, queued, remote, span(0, 57344)},
    {visca_focus_auto, "visca_focus_auto", "visca_focus_auto", setFocusMode, inqFocusMode, hold,
     inTurn, remote, focusModes},
    {visca_video_format, "visca_video_format", "visca_video_format",
     MessageCommand(setRegister, 0x72), MessageInquiry(inqRegister, 0x72), skip, inTurn, local,
     formatCodes()},
    {visca_color_space, "visca_color_space", "visca_color_space", MessageCommand(setRegister, 0x60),
     MessageInquiry(inqRegister, 0x60), skip, inTurn, local, span(0, 1)},
    {visca_baud_rate, "visca_baud_rate", "visca_baud_rate", MessageCommand(setRegister, 0x00),
     MessageInquiry(inqRegister, 0x00), skip, inTurn, local, byteValue},
    {visca_delay_mode, "visca_delay_mode", "visca_delay_mode", MessageCommand(setRegister, 0x75),
     MessageInquiry(inqRegister, 0x75), skip, inTurn, local, span(0, 1)},
    {visca_reset, "visca_reset", "visca_reset", doCameraReset, noInquiry, skip, inTurn, local},
    {visca_set_address, "visca_set_address", "visca_set_address", addressSetMessage, noInquiry,
     skip, inTurn, local},
    {visca_shutter_value, "visca_shutter_value", "visca_shutter_value", setShutterPosition,
     inqShutterPosition, hold, queued, remote, span(0, 21)},
    {visca_zoom_stop, "visca_zoom_stop", nullptr, doZoomStop, noInquiry, skip, inTurn, local},
    {visca_zoom_wide_speed, "visca_zoom_wide_speed", "visca_zoom_wide_speed", doZoomWide, noInquiry,
     skip, inTurn, local, zoomSpeed},
    {visca_zoom_tele_speed, "visca_zoom_tele_speed", "visca_zoom_tele_speed", doZoomTele, noInquiry,
     skip, inTurn, local, zoomSpeed},
    {visca_power, "visca_power", "visca_power", setPower, inqPower, hold, inTurn, local, onOff},
    {visca_cam_stabilizer, "visca_cam_stabilizer", "visca_cam_stabilizer", setStabilizer,
     inqStabilizer, hold, inTurn, remote, onOff},
    {visca_nr, "visca_nr", "visca_nr", setNrLevel, inqNrLevel, hold, inTurn, remote, nrLevels},
    {visca_nr_2d3d, "visca_nr_2d3d", "visca_nr_2d3d", setNr2d3d, inqNr2d3d, hold, inTurn, remote,
     span(0, 5), span(0, 5)},
    {visca_backlight, "visca_backlight", "visca_backlight", setBacklight, inqBacklight, hold,
     inTurn, remote, onOff},
    {visca_icr, "visca_icr", "visca_icr", setIcr, inqIcr, hold, inTurn, remote, onOff},
    {visca_osd, "visca_osd", "visca_osd", setDisplay, inqDisplay, hold, inTurn, remote, onOff},
    {visca_flipv, "visca_flipv", "visca_flipv", setPictureFlip, inqPictureFlip, hold, inTurn,
     remote, onOff},
    {visca_fliph, "visca_fliph", "visca_fliph", setMirror, inqMirror, hold, inTurn, remote, onOff},
    {visca_colorbar, "visca_colorbar", "visca_colorbar", setColorBar, inqColorBar, hold, inTurn,
     remote, span(0, 3)},
    {visca_wb, "visca_wb", "visca_wb", setWbMode, inqWbMode, hold, inTurn, remote, span(0, 7)},
    {visca_wb_trigger, "visca_wb_trigger", "visca_wb_trigger", doWbOnePush, noInquiry, skip, inTurn,
     local},
    {visca_gain, "visca_gain", "visca_gain", setGainPosition, inqGainPosition, hold, queued, remote,
     span(1, 12)},
    // The memory reset has carried the memory set's name text all along; stored presets use it.
    {visca_mem_reset, "visca_mem_reset", "visca_mem_set", doMemoryReset, noInquiry, skip, inTurn,
     local, memory},
    {visca_mem_set, "visca_mem_set", "visca_mem_set", doMemorySet, noInquiry, skip, inTurn, local,
     memory},
    {visca_mem_recall, "visca_mem_recall", "visca_mem_recall", doMemoryRecall, noInquiry, skip,
     inTurn, local, memory},
    {visca_lens_init, "visca_lens_init", nullptr, doLensInit, noInquiry, skip, inTurn, local},
    {visca_mute, "visca_mute", "visca_mute", setMute, inqMute, hold, inTurn, remote, onOff},
    {visca_cam_id, "visca_cam_id", nullptr, setCameraId, inqCameraId, skip, inTurn, local,
     span(0, 7)},
    {visca_spot_focus_on, "visca_spot_focus_on", "visca_spot_focus_on", setSpotFocusMode,
     inqSpotFocusMode, hold, inTurn, remote, onOff},
    {visca_spot_focus_pos, "visca_spot_focus_pos", "visca_spot_focus_pos", setSpotFocusPosition,
     inqSpotFocusPosition, hold, inTurn, remote, spotGrid, spotGrid},
    {visca_spot_ae_on, "visca_spot_ae_on", "visca_spot_ae_on", setSpotAeMode, inqSpotAeMode, hold,
     inTurn, remote, onOff},
    {visca_spot_ae_pos, "visca_spot_ae_pos", "visca_spot_ae_pos", setSpotAePosition,
     inqSpotAePosition, hold, inTurn, remote, spotGrid, spotGrid},
    {visca_reset_wb_rgain, "visca_reset_wb_rgain", "visca_reset_wb_rgain", doRGainReset, noInquiry,
     skip, inTurn, local},
    {visca_reset_wb_bgain, "visca_reset_wb_bgain", "visca_reset_wb_bgain", doBGainReset, noInquiry,
     skip, inTurn, local},
    {visca_wb_rgain, "visca_wb_rgain", "visca_wb_rgain", setRGainPosition, inqRGainPosition, hold,
     inTurn, remote, byteValue},
    {visca_wb_bgain, "visca_wb_bgain", "visca_wb_bgain", setBGainPosition, inqBGainPosition, hold,
     inTurn, remote, byteValue},
    // Read only: a set is cached without being sent.
    {visca_temperature, "visca_temperature", "visca_temperature", noCommand, inqTemperature, skip,
     inTurn, local},
    {visca_gamma_mode, "visca_gamma_mode", "visca_gamma_mode", setGammaMode, inqGammaMode, hold,
     queued, remote, span(0, 2)},
    {visca_gamma_pattern, "visca_gamma_pattern", "visca_gamma_pattern", setGammaPattern,
     inqGammaPattern, hold, queued, remote, span(1, 512)},
    {visca_gamma_offset, "visca_gamma_offset", "visca_gamma_offset", setGammaOffset, inqGammaOffset,
     hold, queued, remote, span(-64, 64)},
    {visca_bright_value, "visca_bright_value", "visca_bright_value", setBrightPosition,
     inqBrightPosition, hold, queued, remote, span(0, 32)},
    {visca_user_reg_0, "visca_user_reg_0", "visca_user_reg_0", MessageCommand(setUserRegister, 0),
     MessageInquiry(inqUserRegister, 0), skip, inTurn, local, wordValue},
    {visca_user_reg_1, "visca_user_reg_1", "visca_user_reg_1", MessageCommand(setUserRegister, 1),
     MessageInquiry(inqUserRegister, 1), skip, inTurn, local, wordValue},
    {visca_user_reg_2, "visca_user_reg_2", "visca_user_reg_2", MessageCommand(setUserRegister, 2),
     MessageInquiry(inqUserRegister, 2), skip, inTurn, local, wordValue},
    {visca_exp_comp_on, "visca_exp_comp_on", "visca_exp_comp_on", setExpCompMode, inqExpCompMode,
     hold, inTurn, remote, onOff},
    {visca_exp_comp_value, "visca_exp_comp_value", "visca_exp_comp_value", setExpCompPosition,
     inqExpCompPosition, hold, queued, remote, span(0, 14)},
};

// Holds when every row sits at the index equal to its id, which lets messageRow index the array
// instead of searching; a row inserted out of place fails the build.
constexpr bool rowsInIdentifierOrder() {
    for (int id = 0; id < int(std::size(messages)); ++id) {
        if (messages[id].id != id)
            return false;
    }
    return true;
}

// A message sent with values must say which it takes, and its command and inquiry must agree
// on how many values there are.
constexpr bool rowsConsistent() {
    // Runs over each row at compile time; any false return trips the static assertion below.
    for (const MessageRow& row : messages) {
        // Only rows that have both are compared: the temperature row, which has only an inquiry,
        // and command-only rows such as visca_reset pass this test.
        if (row.command.exists() && row.inquiry.exists() &&
            row.command.values() != row.inquiry.values())
            return false;
        const int values = row.values();
        // With a command, val1 lists values exactly when the row takes at least one: visca_reset,
        // which takes none, must leave it empty, while visca_power must fill it.
        if (row.command.exists() && (row.val1.count() > 0) != (values >= 1))
            return false;
        // val2 is filled only for a command taking two values, such as visca_nr_2d3d or
        // visca_spot_ae_pos; a row without a command, like visca_temperature, must leave it empty
        // whatever its value count.
        if ((row.val2.count() > 0) != (values == 2 && row.command.exists()))
            return false;
        // What the remote interface sets it must be able to read back.
        if (row.remote == RemoteSet::allowed && (!row.inquiry.exists() || values == 0))
            return false;
    }
    // Every row passed all the checks.
    return true;
}

// Together with the order check, this makes row n the row of identifier n for every n below
// viscaMessageCount; an identifier added without its row fails the build.
static_assert(std::size(messages) == viscaMessageCount, "one row per camera message");
static_assert(rowsInIdentifierOrder(), "rows in identifier order");
static_assert(rowsConsistent(), "command, inquiry and value ranges agree");

}  // namespace

// Calls the first function the wrapper holds, checked in the order bare, one value, two values; a
// bare command ignores v1 and v2. A two-value function with a bound register (m_hasReg) receives
// m_reg before v1 and drops v2. With no function at all, it answers kViscaFailed without touching
// the link.
uint32_t MessageCommand::send(ViscaLink* l, const ViscaCamera* c, uint32_t v1, uint32_t v2) const {
    if (m_bare)
        return m_bare(l, c);
    if (m_one)
        return m_one(l, c, v1);
    if (m_two)
        return m_hasReg ? m_two(l, c, m_reg, v1) : m_two(l, c, v1, v2);
    return kViscaFailed;
}

// Tries the one-value, two-value and register functions in turn; only the two-value form writes
// v2, and the register form passes m_reg ahead of v1. With none set, it answers kViscaFailed and
// leaves v1 and v2 as they were.
uint32_t MessageInquiry::run(ViscaLink* l, const ViscaCamera* c, int32_t* v1, int32_t* v2) const {
    if (m_one)
        return m_one(l, c, v1);
    if (m_two)
        return m_two(l, c, v1, v2);
    if (m_register)
        return m_register(l, c, m_reg, v1);
    return kViscaFailed;
}

// Null for an identifier below 0 or at or above viscaMessageCount; otherwise the row at that
// index, which the static assertions above make the row of that identifier.
const MessageRow* messageRow(int id) {
    return id >= 0 && id < viscaMessageCount ? &messages[id] : nullptr;
}
