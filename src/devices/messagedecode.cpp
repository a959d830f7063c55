/*
 * Turns a raw VISCA command packet back into a message identifier and its values. A constant table
 * pairs each decodable message with the fixed bytes that open it and a Form naming how its value
 * bytes follow. viscaCommandDecode strips the header and terminator, then walks the table and
 * takes the first row whose total length and fixed bytes match and whose value bytes pass that
 * Form's check in valuesRead. Rows sharing fixed bytes are told apart by length or by those value
 * checks, so a row whose values fail does not end the search.
 */
#include "devices/messagedecode.h"

#include "devices/cameramessages.h"

#include <algorithm>

namespace {

// How the values follow a command's fixed bytes, as the packet builders write them.
enum class Form {
    none,
    byte,        // pp
    pair,        // 0p 0q
    triple,      // 0p 0q 0r
    quad,        // 0p 0q 0r 0s
    signedPair,  // 0s 0p 0q
    twoBytes,    // pp qq
    twoPairs,    // 0p 0q 0r 0s
    // Two values of four nibbles each, so each is a 16-bit number.
    twoQuads,    // eight nibbles
    // Speed rows keep their value in the low three bits under a fixed high nibble, 2 for tele and
    // 3 for wide.
    teleSpeed,   // 2p
    wideSpeed,   // 3p
};

// Only the first fixedLength bytes of fixed are compared; six bytes fit the longest prefixes,
// those of the ePTZ position and the gamma offset.
struct Pattern {
    int id;
    uint8_t fixed[6];
    size_t fixedLength;
    Form form;
};

// Zoom stop, wide and tele share the fixed bytes 01 04 07 at the same packet length; stop claims
// the value byte 00 outright, and a speed byte with high nibble 2 fails the wide row's check and
// falls through to tele.
constexpr Pattern patterns[] = {
    {visca_ept_onoff, {0x01, 0x7E, 0x06, 0x00}, 4, Form::byte},
    {visca_ept_position, {0x01, 0x7E, 0x06, 0x20, 0x00, 0x00}, 6, Form::twoQuads},
    {visca_dzoom, {0x01, 0x04, 0x06}, 3, Form::byte},
    {visca_zoom_value, {0x01, 0x04, 0x47}, 3, Form::quad},
    {visca_iris_value, {0x01, 0x04, 0x4B}, 3, Form::quad},
    {visca_auto_exp_mode, {0x01, 0x04, 0x39}, 3, Form::byte},
    {visca_focus_value, {0x01, 0x04, 0x48}, 3, Form::quad},
    {visca_focus_auto, {0x01, 0x04, 0x38}, 3, Form::byte},
    {visca_video_format, {0x01, 0x04, 0x24, 0x72}, 4, Form::pair},
    {visca_color_space, {0x01, 0x04, 0x24, 0x60}, 4, Form::pair},
    {visca_baud_rate, {0x01, 0x04, 0x24, 0x00}, 4, Form::pair},
    {visca_delay_mode, {0x01, 0x04, 0x24, 0x75}, 4, Form::pair},
    {visca_reset, {0x01, 0x04, 0x19, 0x03}, 4, Form::none},
    {visca_shutter_value, {0x01, 0x04, 0x4A}, 3, Form::quad},
    {visca_zoom_stop, {0x01, 0x04, 0x07, 0x00}, 4, Form::none},
    {visca_zoom_wide_speed, {0x01, 0x04, 0x07}, 3, Form::wideSpeed},
    {visca_zoom_tele_speed, {0x01, 0x04, 0x07}, 3, Form::teleSpeed},
    {visca_power, {0x01, 0x04, 0x00}, 3, Form::byte},
    {visca_cam_stabilizer, {0x01, 0x04, 0x34}, 3, Form::byte},
    {visca_nr, {0x01, 0x04, 0x53}, 3, Form::byte},
    {visca_nr_2d3d, {0x01, 0x05, 0x53}, 3, Form::twoBytes},
    {visca_backlight, {0x01, 0x04, 0x33}, 3, Form::byte},
    {visca_icr, {0x01, 0x04, 0x01}, 3, Form::byte},
    {visca_osd, {0x01, 0x04, 0x15}, 3, Form::byte},
    {visca_flipv, {0x01, 0x04, 0x66}, 3, Form::byte},
    {visca_fliph, {0x01, 0x04, 0x61}, 3, Form::byte},
    {visca_colorbar, {0x01, 0x7E, 0x04, 0x7D}, 4, Form::byte},
    {visca_wb, {0x01, 0x04, 0x35}, 3, Form::byte},
    {visca_wb_trigger, {0x01, 0x04, 0x10, 0x05}, 4, Form::none},
    {visca_gain, {0x01, 0x04, 0x4C}, 3, Form::quad},
    {visca_mem_reset, {0x01, 0x04, 0x3F, 0x00}, 4, Form::byte},
    {visca_mem_set, {0x01, 0x04, 0x3F, 0x01}, 4, Form::byte},
    {visca_mem_recall, {0x01, 0x04, 0x3F, 0x02}, 4, Form::byte},
    {visca_lens_init, {0x01, 0x04, 0x19, 0x01}, 4, Form::none},
    {visca_mute, {0x01, 0x04, 0x75}, 3, Form::byte},
    {visca_cam_id, {0x01, 0x04, 0x22}, 3, Form::quad},
    {visca_spot_focus_on, {0x01, 0x05, 0x08}, 3, Form::byte},
    {visca_spot_focus_pos, {0x01, 0x05, 0x68}, 3, Form::twoPairs},
    {visca_spot_ae_on, {0x01, 0x04, 0x59}, 3, Form::byte},
    {visca_spot_ae_pos, {0x01, 0x04, 0x29}, 3, Form::twoPairs},
    {visca_reset_wb_rgain, {0x01, 0x04, 0x03, 0x00}, 4, Form::none},
    {visca_reset_wb_bgain, {0x01, 0x04, 0x04, 0x00}, 4, Form::none},
    {visca_wb_rgain, {0x01, 0x04, 0x43}, 3, Form::quad},
    {visca_wb_bgain, {0x01, 0x04, 0x44}, 3, Form::quad},
    {visca_gamma_mode, {0x01, 0x04, 0x5B}, 3, Form::byte},
    {visca_gamma_pattern, {0x01, 0x05, 0x5B}, 3, Form::triple},
    {visca_gamma_offset, {0x01, 0x04, 0x1E, 0x00, 0x00, 0x00}, 6, Form::signedPair},
    {visca_bright_value, {0x01, 0x04, 0x4D}, 3, Form::quad},
    {visca_user_reg_0, {0x01, 0x04, 0x23, 0x00}, 4, Form::quad},
    {visca_user_reg_1, {0x01, 0x04, 0x23, 0x01}, 4, Form::quad},
    {visca_user_reg_2, {0x01, 0x04, 0x23, 0x02}, 4, Form::quad},
    {visca_exp_comp_on, {0x01, 0x04, 0x3E}, 3, Form::byte},
    {visca_exp_comp_value, {0x01, 0x04, 0x4E}, 3, Form::quad},
};

// Number of wire bytes after the fixed part; nibble forms spend one byte per nibble, so a quad
// takes four.
size_t valueBytes(Form form) {
    switch (form) {
        case Form::none:
            return 0;
        case Form::byte:
        case Form::teleSpeed:
        case Form::wideSpeed:
            return 1;
        case Form::pair:
        case Form::twoBytes:
            return 2;
        case Form::triple:
        case Form::signedPair:
            return 3;
        case Form::quad:
        case Form::twoPairs:
            return 4;
        case Form::twoQuads:
            return 8;
    }
    // Reached only for a value outside the enumerators.
    return 0;
}

// The low nibbles of count bytes as one number; false when a byte has a high nibble.
bool nibbles(const uint8_t* bytes, size_t count, int* value) {
    int result = 0;
    for (size_t k = 0; k < count; ++k) {
        if (bytes[k] > 0x0F)
            return false;
        // Each byte adds four bits: 01 02 03 04 gives 0x1234, which is 4660; on a rejected byte
        // *value is left as it was.
        result = result << 4 | bytes[k];
    }
    *value = result;
    return true;
}

// Reads exactly valueBytes(form) bytes from v and returns whether they are well formed; set may be
// partly written even when it returns false.
bool valuesRead(Form form, const uint8_t* v, DecodedSet* set) {
    switch (form) {
        case Form::none:
            // A command without values still reports val1 as 0, leaving val2 at -1.
            set->val1 = 0;
            return true;
        case Form::byte:
            set->val1 = v[0];
            // A single byte is taken whole but must keep its top bit clear.
            return v[0] < 0x80;
        case Form::twoBytes:
            set->val1 = v[0];
            set->val2 = v[1];
            return v[0] < 0x80 && v[1] < 0x80;
        case Form::teleSpeed:
        case Form::wideSpeed:
            set->val1 = v[0] & 0x07;
            // 0x25 gives tele speed 5, 0x35 gives wide speed 5, and 0x45 fits neither row.
            return (v[0] & 0xF8) == (form == Form::teleSpeed ? 0x20 : 0x30);
        case Form::pair:
            return nibbles(v, 2, &set->val1);
        case Form::triple:
            return nibbles(v, 3, &set->val1);
        case Form::quad:
            return nibbles(v, 4, &set->val1);
        case Form::signedPair:
            // The first byte is a sign flag, 0 or 1, ahead of two nibbles: 01 04 00 reads as
            // -0x40, which is -64.
            if (v[0] > 1 || !nibbles(v + 1, 2, &set->val1))
                return false;
            set->val1 = v[0] ? -set->val1 : set->val1;
            return true;
        case Form::twoPairs:
            return nibbles(v, 2, &set->val1) && nibbles(v + 2, 2, &set->val2);
        case Form::twoQuads:
            return nibbles(v, 4, &set->val1) && nibbles(v + 4, 4, &set->val2);
    }
    return false;
}

}  // namespace

bool viscaCommandDecode(const uint8_t* packet, size_t length, DecodedSet* set) {
    // The first byte must be 0x80 to 0x87 and the last 0xFF, with at least two bytes between them.
    if (length < 4 || (packet[0] & 0xF8) != 0x80 || packet[length - 1] != 0xFF)
        return false;
    // message covers only the bytes between the header and the terminator.
    const uint8_t* message = packet + 1;
    const size_t messageLength = length - 2;
    for (const Pattern& pattern : patterns) {
        // The length test comes first, so std::equal never reads past the packet when a row's
        // prefix is longer than the message.
        if (messageLength != pattern.fixedLength + valueBytes(pattern.form) ||
            !std::equal(pattern.fixed, pattern.fixed + pattern.fixedLength, message))
            continue;
        // Values land in a fresh DecodedSet and reach the caller only on success, so set is
        // untouched when decoding fails and nothing carries over from one row to the next.
        DecodedSet decoded;
        decoded.id = pattern.id;
        if (valuesRead(pattern.form, message + pattern.fixedLength, &decoded)) {
            *set = decoded;
            return true;
        }
    }
    // No row both matched and read cleanly.
    return false;
}
