#include "devices/cameramessages.h"

#include "devices/deviceinterface.h"
#include "devices/devicelog.h"
#include "visca/visca.h"

#include <cstdint>
#include <mutex>

namespace {

struct MessageInfo {
    const char* identifier;
    const char* name;  // null: the message has no name text
    bool inquiry;
    bool preset;
};

// Indexed by message identifier.
const MessageInfo messages[viscaMessageCount] = {
    {"visca_ept_onoff", "visca_ept_onoff", true, false},
    {"visca_ept_position", "visca_ept_position", true, true},
    {"visca_dzoom", "visca_dzoom", true, true},
    {"visca_zoom_value", "visca_zoom_value", true, true},
    {"visca_iris_value", "visca_iris_value", true, true},
    {"visca_auto_exp_mode", "visca_auto_exp_mode", true, true},
    {"visca_focus_value", "visca_focus_value", true, true},
    {"visca_focus_auto", "visca_focus_auto", true, true},
    {"visca_video_format", "visca_video_format", true, false},
    {"visca_color_space", "visca_color_space", true, false},
    {"visca_baud_rate", "visca_baud_rate", true, false},
    {"visca_delay_mode", "visca_delay_mode", true, false},
    {"visca_reset", "visca_reset", false, false},
    {"visca_set_address", "visca_set_address", false, false},
    {"visca_shutter_value", "visca_shutter_value", true, true},
    {"visca_zoom_stop", nullptr, false, false},
    {"visca_zoom_wide_speed", "visca_zoom_wide_speed", false, false},
    {"visca_zoom_tele_speed", "visca_zoom_tele_speed", false, false},
    {"visca_power", "visca_power", true, true},
    {"visca_cam_stabilizer", "visca_cam_stabilizer", true, true},
    {"visca_nr", "visca_nr", true, true},
    {"visca_nr_2d3d", "visca_nr_2d3d", true, true},
    {"visca_backlight", "visca_backlight", true, true},
    {"visca_icr", "visca_icr", true, true},
    {"visca_osd", "visca_osd", true, true},
    {"visca_flipv", "visca_flipv", true, true},
    {"visca_fliph", "visca_fliph", true, true},
    {"visca_colorbar", "visca_colorbar", true, true},
    {"visca_wb", "visca_wb", true, true},
    {"visca_wb_trigger", "visca_wb_trigger", false, false},
    {"visca_gain", "visca_gain", true, true},
    // The memory reset has carried the memory set's name text all along; stored presets use it.
    {"visca_mem_reset", "visca_mem_set", false, false},
    {"visca_mem_set", "visca_mem_set", false, false},
    {"visca_mem_recall", "visca_mem_recall", false, false},
    {"visca_lens_init", nullptr, false, false},
    {"visca_mute", "visca_mute", true, true},
    {"visca_cam_id", nullptr, true, false},
    {"visca_spot_focus_on", "visca_spot_focus_on", true, true},
    {"visca_spot_focus_pos", "visca_spot_focus_pos", true, true},
    {"visca_spot_ae_on", "visca_spot_ae_on", true, true},
    {"visca_spot_ae_pos", "visca_spot_ae_pos", true, true},
    {"visca_reset_wb_rgain", "visca_reset_wb_rgain", false, false},
    {"visca_reset_wb_bgain", "visca_reset_wb_bgain", false, false},
    {"visca_wb_rgain", "visca_wb_rgain", true, true},
    {"visca_wb_bgain", "visca_wb_bgain", true, true},
    {"visca_temperature", "visca_temperature", true, false},
    {"visca_gamma_mode", "visca_gamma_mode", true, true},
    {"visca_gamma_pattern", "visca_gamma_pattern", true, true},
    {"visca_gamma_offset", "visca_gamma_offset", true, true},
    {"visca_bright_value", "visca_bright_value", true, true},
    {"visca_user_reg_0", "visca_user_reg_0", true, false},
    {"visca_user_reg_1", "visca_user_reg_1", true, false},
    {"visca_user_reg_2", "visca_user_reg_2", true, false},
    {"visca_exp_comp_on", "visca_exp_comp_on", true, true},
    {"visca_exp_comp_value", "visca_exp_comp_value", true, true},
};

bool isCameraMessage(int id) {
    return id >= 0 && id < viscaMessageCount;
}

uint32_t sendCommand(ViscaLink* l, const ViscaCamera* c, int id, uint32_t v1, uint32_t v2) {
    switch (id) {
        case visca_ept_onoff:
            return setEptzMode(l, c, v1);
        case visca_ept_position:
            return setEptzPosition(l, c, v1, v2);
        case visca_dzoom:
            return setDZoomMode(l, c, v1);
        case visca_zoom_value:
            return setZoomPosition(l, c, v1);
        case visca_iris_value:
            return setIrisPosition(l, c, v1);
        case visca_auto_exp_mode:
            return setAeMode(l, c, v1);
        case visca_focus_value:
            return setFocusPosition(l, c, v1);
        case visca_focus_auto:
            return setFocusMode(l, c, v1);
        case visca_video_format:
            return setRegister(l, c, 0x72, v1);
        case visca_color_space:
            return setRegister(l, c, 0x60, v1);
        case visca_baud_rate:
            return setRegister(l, c, 0x00, v1);
        case visca_delay_mode:
            return setRegister(l, c, 0x75, v1);
        case visca_reset:
            return doCameraReset(l, c);
        case visca_set_address: {
            int32_t cameras = 0;
            return addressSet(l, &cameras);
        }
        case visca_shutter_value:
            return setShutterPosition(l, c, v1);
        case visca_zoom_stop:
            return doZoomStop(l, c);
        case visca_zoom_wide_speed:
            return doZoomWide(l, c, v1);
        case visca_zoom_tele_speed:
            return doZoomTele(l, c, v1);
        case visca_power:
            return setPower(l, c, v1);
        case visca_cam_stabilizer:
            return setStabilizer(l, c, v1);
        case visca_nr:
            return setNrLevel(l, c, v1);
        case visca_nr_2d3d:
            return setNr2d3d(l, c, v1, v2);
        case visca_backlight:
            return setBacklight(l, c, v1);
        case visca_icr:
            return setIcr(l, c, v1);
        case visca_osd:
            return setDisplay(l, c, v1);
        case visca_flipv:
            return setPictureFlip(l, c, v1);
        case visca_fliph:
            return setMirror(l, c, v1);
        case visca_colorbar:
            return setColorBar(l, c, v1);
        case visca_wb:
            return setWbMode(l, c, v1);
        case visca_wb_trigger:
            return doWbOnePush(l, c);
        case visca_gain:
            return setGainPosition(l, c, v1);
        case visca_mem_reset:
            return doMemoryReset(l, c, v1);
        case visca_mem_set:
            return doMemorySet(l, c, v1);
        case visca_mem_recall:
            return doMemoryRecall(l, c, v1);
        case visca_lens_init:
            return doLensInit(l, c);
        case visca_mute:
            return setMute(l, c, v1);
        case visca_cam_id:
            return setCameraId(l, c, v1);
        case visca_spot_focus_on:
            return setSpotFocusMode(l, c, v1);
        case visca_spot_focus_pos:
            return setSpotFocusPosition(l, c, v1, v2);
        case visca_spot_ae_on:
            return setSpotAeMode(l, c, v1);
        case visca_spot_ae_pos:
            return setSpotAePosition(l, c, v1, v2);
        case visca_reset_wb_rgain:
            return doRGainReset(l, c);
        case visca_reset_wb_bgain:
            return doBGainReset(l, c);
        case visca_wb_rgain:
            return setRGainPosition(l, c, v1);
        case visca_wb_bgain:
            return setBGainPosition(l, c, v1);
        case visca_gamma_mode:
            return setGammaMode(l, c, v1);
        case visca_gamma_pattern:
            return setGammaPattern(l, c, v1);
        case visca_gamma_offset:
            return setGammaOffset(l, c, v1);
        case visca_bright_value:
            return setBrightPosition(l, c, v1);
        case visca_user_reg_0:
            return setUserRegister(l, c, 0, v1);
        case visca_user_reg_1:
            return setUserRegister(l, c, 1, v1);
        case visca_user_reg_2:
            return setUserRegister(l, c, 2, v1);
        case visca_exp_comp_on:
            return setExpCompMode(l, c, v1);
        case visca_exp_comp_value:
            return setExpCompPosition(l, c, v1);
        default:
            return 255;
    }
}

}  // namespace

uint32_t runInquiry(ViscaLink* l, const ViscaCamera* c, int id, int32_t* v1, int32_t* v2) {
    switch (id) {
        case visca_ept_onoff:
            return inqEptzMode(l, c, v1);
        case visca_ept_position:
            return inqEptzPosition(l, c, v1, v2);
        case visca_dzoom:
            return inqDZoomMode(l, c, v1);
        case visca_zoom_value:
            return inqZoomPosition(l, c, v1);
        case visca_iris_value:
            return inqIrisPosition(l, c, v1);
        case visca_auto_exp_mode:
            return inqAeMode(l, c, v1);
        case visca_focus_value:
            return inqFocusPosition(l, c, v1);
        case visca_focus_auto:
            return inqFocusMode(l, c, v1);
        case visca_video_format:
            return inqRegister(l, c, 0x72, v1);
        case visca_color_space:
            return inqRegister(l, c, 0x60, v1);
        case visca_baud_rate:
            return inqRegister(l, c, 0x00, v1);
        case visca_delay_mode:
            return inqRegister(l, c, 0x75, v1);
        case visca_shutter_value:
            return inqShutterPosition(l, c, v1);
        case visca_power:
            return inqPower(l, c, v1);
        case visca_cam_stabilizer:
            return inqStabilizer(l, c, v1);
        case visca_nr:
            return inqNrLevel(l, c, v1);
        case visca_nr_2d3d:
            return inqNr2d3d(l, c, v1, v2);
        case visca_backlight:
            return inqBacklight(l, c, v1);
        case visca_icr:
            return inqIcr(l, c, v1);
        case visca_osd:
            return inqDisplay(l, c, v1);
        case visca_flipv:
            return inqPictureFlip(l, c, v1);
        case visca_fliph:
            return inqMirror(l, c, v1);
        case visca_colorbar:
            return inqColorBar(l, c, v1);
        case visca_wb:
            return inqWbMode(l, c, v1);
        case visca_gain:
            return inqGainPosition(l, c, v1);
        case visca_mute:
            return inqMute(l, c, v1);
        case visca_cam_id:
            return inqCameraId(l, c, v1);
        case visca_spot_focus_on:
            return inqSpotFocusMode(l, c, v1);
        case visca_spot_focus_pos:
            return inqSpotFocusPosition(l, c, v1, v2);
        case visca_spot_ae_on:
            return inqSpotAeMode(l, c, v1);
        case visca_spot_ae_pos:
            return inqSpotAePosition(l, c, v1, v2);
        case visca_wb_rgain:
            return inqRGainPosition(l, c, v1);
        case visca_wb_bgain:
            return inqBGainPosition(l, c, v1);
        case visca_temperature:
            return inqTemperature(l, c, v1);
        case visca_gamma_mode:
            return inqGammaMode(l, c, v1);
        case visca_gamma_pattern:
            return inqGammaPattern(l, c, v1);
        case visca_gamma_offset:
            return inqGammaOffset(l, c, v1);
        case visca_bright_value:
            return inqBrightPosition(l, c, v1);
        case visca_user_reg_0:
            return inqUserRegister(l, c, 0, v1);
        case visca_user_reg_1:
            return inqUserRegister(l, c, 1, v1);
        case visca_user_reg_2:
            return inqUserRegister(l, c, 2, v1);
        case visca_exp_comp_on:
            return inqExpCompMode(l, c, v1);
        case visca_exp_comp_value:
            return inqExpCompPosition(l, c, v1);
        default:
            return 255;
    }
}

int viscaSet(DeviceInterface* device, int id, int val1, int val2) {
    if (!device->isOpen() && id != visca_msg_open)
        return 0;
    if (!device->exchangeAllowed(id)) {
        device->zoomDriveNote(id, val1, false);
        return 255;
    }
    uint32_t result = 0;
    bool wentQuiet = false;
    {
        std::lock_guard<std::recursive_mutex> lock(device->m_deviceLock);
        // The exchange that held the lock meanwhile may have found the camera quiet.
        if (!device->exchangeAllowed(id)) {
            device->zoomDriveNote(id, val1, false);
            return 255;
        }
        bool refused = false;
        if (id == visca_msg_open) {
            result = device->serialOpen() ? 0 : 255;
        } else if (id == visca_msg_close) {
            device->serialClose();
        } else if (isCameraMessage(id) && id != visca_temperature) {
            result =
                sendCommand(&device->m_link, &device->m_camera, id, uint32_t(val1), uint32_t(val2));
            refused = device->m_link.failure == ViscaFailureErrorReply;
            device->zoomDriveNote(id, val1, result == 0 && !refused);
            wentQuiet = device->exchangeEnded(result);
        } else {
            logStandardOutput(
                QStringLiteral("** viscaSet - msg not handled error - msg=%1 val1=%2 val2=%3")
                    .arg(id)
                    .arg(val1)
                    .arg(val2));
        }
        // A refused set still counts as done, but the camera kept a value that only a read can
        // tell.
        if (refused)
            device->m_cache.invalidate(id);
        else if (result == 0 && isCameraMessage(id))
            device->m_cache.store(id, viscaSetState(id, val1), val2);
    }
    if (wentQuiet)
        device->answeringLost();
    return int(result);
}

int viscaGet(DeviceInterface* device, int id, int& val1, int& val2, bool fromCache) {
    if (!device->isOpen())
        return 255;
    // A quiet camera is not waited for: its last values are all there is.
    if (!device->exchangeAllowed(id))
        return fromCache && device->m_cache.read(id, val1, val2) ? 0 : 255;
    uint32_t result = 0;
    bool wentQuiet = false;
    {
        std::lock_guard<std::recursive_mutex> lock(device->m_deviceLock);
        if (fromCache && device->m_cache.read(id, val1, val2))
            return 0;
        if (!isCameraMessage(id))
            return 0;
        if (!device->exchangeAllowed(id))
            return 255;
        if (messages[id].inquiry) {
            int32_t first = val1;
            int32_t second = val2;
            result = runInquiry(&device->m_link, &device->m_camera, id, &first, &second);
            if (result == 0) {
                val1 = viscaSetState(id, first);
                val2 = second;
            }
            wentQuiet = device->exchangeEnded(result);
        }
        if (result == 0)
            device->m_cache.store(id, val1, val2);
    }
    if (wentQuiet)
        device->answeringLost();
    return int(result);
}

int viscaSetState(int id, int val1) {
    constexpr int focusToggle = 0x10;
    constexpr int focusManual = 3;
    if (id == visca_ept_position)
        return int(int16_t(uint16_t(val1)));
    return id == visca_focus_auto && val1 == focusToggle ? focusManual : val1;
}

QString viscaPresetName(int id) {
    if (isCameraMessage(id) && messages[id].name)
        return QString::fromLatin1(messages[id].name);
    logStandardOutput(QStringLiteral("viscaPresetName msg not handled=%1").arg(id));
    return QString();
}

bool viscaPresetIncluded(int id) {
    if (id == visca_msg_open || id == visca_msg_close)
        return false;
    return isCameraMessage(id) ? messages[id].preset : true;
}

bool viscaHasInquiry(int id) {
    return isCameraMessage(id) && messages[id].inquiry;
}

int viscaValueCount(int id) {
    switch (id) {
        case visca_ept_position:
        case visca_nr_2d3d:
        case visca_spot_focus_pos:
        case visca_spot_ae_pos:
            return 2;
        case visca_reset:
        case visca_set_address:
        case visca_zoom_stop:
        case visca_wb_trigger:
        case visca_lens_init:
        case visca_reset_wb_rgain:
        case visca_reset_wb_bgain:
            return 0;
        default:
            return isCameraMessage(id) ? 1 : 0;
    }
}

int viscaMessageId(const QString& identifierName) {
    for (int id = 0; id < viscaMessageCount; ++id) {
        if (identifierName == QLatin1String(messages[id].identifier))
            return id;
    }
    return visca_msg_none;
}

QString viscaIdentifierName(int id) {
    return isCameraMessage(id) ? QString::fromLatin1(messages[id].identifier) : QString();
}
