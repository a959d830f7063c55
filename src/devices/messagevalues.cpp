#include "devices/messagevalues.h"

#include <QStringList>

#include <utility>
#include <vector>

#include "devices/cameramessages.h"

namespace {

using Spans = std::vector<std::pair<int, int>>;

struct MessageValues {
    int id;
    Spans val1;
    Spans val2;
};

const Spans onOff = {{2, 3}};
// An ePTZ word either as the camera is sent it (16 bits) or as its reply decodes (signed).
const Spans eptWord = {{-16383, 16383}, {49153, 65535}};
const Spans memory = {{0, 127}};
const Spans spotGrid = {{0, 15}};
const Spans byteValue = {{0, 255}};
const Spans wordValue = {{0, 65535}};

const std::vector<MessageValues>& messageValues() {
    static const std::vector<MessageValues> table = {
        {visca_ept_onoff, onOff, {}},
        {visca_ept_position, eptWord, eptWord},
        {visca_dzoom, {{2, 4}}, {}},
        {visca_zoom_value, {{0, 31424}}, {}},
        {visca_iris_value, {{0, 17}}, {}},
        {visca_auto_exp_mode, {{0, 0}, {3, 3}, {10, 11}, {13, 13}}, {}},
        {visca_focus_value, {{0, 57344}}, {}},
        // 16 is the camera's automatic/manual toggle.
        {visca_focus_auto, {{2, 3}, {16, 16}}, {}},
        {visca_video_format, {{1, 1}, {4, 4}, {6, 6}, {8, 9}, {12, 12}, {19, 20}, {27, 30}}, {}},
        {visca_color_space, {{0, 1}}, {}},
        {visca_baud_rate, byteValue, {}},
        {visca_delay_mode, {{0, 1}}, {}},
        {visca_shutter_value, {{0, 21}}, {}},
        {visca_zoom_wide_speed, {{0, 7}}, {}},
        {visca_zoom_tele_speed, {{0, 7}}, {}},
        {visca_power, onOff, {}},
        {visca_cam_stabilizer, onOff, {}},
        // 127 hands the level over to the 2D/3D pair.
        {visca_nr, {{0, 5}, {127, 127}}, {}},
        {visca_nr_2d3d, {{0, 5}}, {{0, 5}}},
        {visca_backlight, onOff, {}},
        {visca_icr, onOff, {}},
        {visca_osd, onOff, {}},
        {visca_flipv, onOff, {}},
        {visca_fliph, onOff, {}},
        {visca_colorbar, {{0, 3}}, {}},
        {visca_wb, {{0, 7}}, {}},
        {visca_gain, {{1, 12}}, {}},
        {visca_mem_reset, memory, {}},
        {visca_mem_set, memory, {}},
        {visca_mem_recall, memory, {}},
        {visca_mute, onOff, {}},
        {visca_cam_id, {{0, 7}}, {}},
        {visca_spot_focus_on, onOff, {}},
        {visca_spot_focus_pos, spotGrid, spotGrid},
        {visca_spot_ae_on, onOff, {}},
        {visca_spot_ae_pos, spotGrid, spotGrid},
        {visca_wb_rgain, byteValue, {}},
        {visca_wb_bgain, byteValue, {}},
        {visca_gamma_mode, {{0, 2}}, {}},
        {visca_gamma_pattern, {{1, 512}}, {}},
        {visca_gamma_offset, {{-64, 64}}, {}},
        {visca_bright_value, {{0, 32}}, {}},
        {visca_user_reg_0, wordValue, {}},
        {visca_user_reg_1, wordValue, {}},
        {visca_user_reg_2, wordValue, {}},
        {visca_exp_comp_on, onOff, {}},
        {visca_exp_comp_value, {{0, 14}}, {}},
    };
    return table;
}

// Null for a value the message does not carry.
const Spans* spansOf(int id, int which) {
    if (which < 1 || which > viscaValueCount(id)) {
        return nullptr;
    }
    for (const MessageValues& entry : messageValues()) {
        if (entry.id == id) {
            return which == 1 ? &entry.val1 : &entry.val2;
        }
    }
    return nullptr;
}

}  // namespace

bool viscaValueAccepted(int id, int which, int value) {
    const Spans* spans = spansOf(id, which);
    if (!spans) {
        return true;
    }
    for (const auto& [low, high] : *spans) {
        if (value >= low && value <= high) {
            return true;
        }
    }
    return false;
}

QString viscaValueRangeText(int id, int which) {
    const Spans* spans = spansOf(id, which);
    if (!spans) {
        return QString();
    }
    QStringList parts;
    for (const auto& [low, high] : *spans) {
        if (low == high) {
            parts << QString::number(low);
        } else if (high == low + 1) {
            parts << QString::number(low) << QString::number(high);
        } else {
            parts << QStringLiteral("%1 to %2").arg(low).arg(high);
        }
    }
    const QString last = parts.takeLast();
    return parts.isEmpty() ? last
                           : parts.join(QStringLiteral(", ")) + QStringLiteral(" or ") + last;
}
