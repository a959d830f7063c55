#pragma once

// The keys of the simulated camera's state, as SimCamera::value and SimCamera::setValue take them,
// and as lines "key=value" of a state file (--state). Keys of camera values are the message name
// texts; the second value of a two-value message adds "_val2". Values are plain integers; on/off
// values are 2 = on, 3 = off. The default follows each range.

#include <string>
#include <vector>

namespace vellsim::key {

// ePTZ on/off, 2/3; default 3.
inline constexpr char eptOnOff[] = "visca_ept_onoff";
// ePTZ pan, signed 16-bit (-32768..32767, sent as two's complement); default 0.
inline constexpr char eptPan[] = "visca_ept_position";
// ePTZ tilt, the 16-bit word as sent (0..65535); default 0.
inline constexpr char eptTilt[] = "visca_ept_position_val2";
// Zoom mode: 3 optical (zoom ends at 16384), 4 super (22976), 2 optical plus digital (31424);
// any other value behaves as 3. Default 3.
inline constexpr char dzoom[] = "visca_dzoom";
// Zoom position 0..end of the zoom mode; moves while a drive runs. Default 0.
inline constexpr char zoom[] = "visca_zoom_value";
// Iris position 0..17; default 11.
inline constexpr char iris[] = "visca_iris_value";
// Exposure mode: 0 full auto, 3 manual, 10 shutter priority, 11 aperture priority, 13 bright.
// Default 0.
inline constexpr char aeMode[] = "visca_auto_exp_mode";
// Focus position 0..57344; settles on focusTarget while automatic focus is on. Default 8192.
inline constexpr char focus[] = "visca_focus_value";
// Focus mode: 2 automatic, anything else manual; the command 0x10 toggles between 2 and 3.
// Default 2.
inline constexpr char focusAuto[] = "visca_focus_auto";
// Register 0x72, output video format code (29 "UHDp29.97", 19 "1080p59.94", ...); default 29.
inline constexpr char videoFormat[] = "visca_video_format";
// Register 0x60, colour space: 0 YUV, 1 RGB; default 0.
inline constexpr char colorSpace[] = "visca_color_space";
// Register 0x00, serial speed code 0..255; default 0.
inline constexpr char baudRate[] = "visca_baud_rate";
// Register 0x75, delay mode: 0 normal, 1 low delay; default 0.
inline constexpr char delayMode[] = "visca_delay_mode";
// Shutter position 0..21; default 6.
inline constexpr char shutter[] = "visca_shutter_value";
// Power 2/3; default 2. Switching off stops a running zoom drive.
inline constexpr char power[] = "visca_power";
// Image stabilizer 2/3; default 3.
inline constexpr char stabilizer[] = "visca_cam_stabilizer";
// Noise-reduction level 0..5, or 127 for the 2D/3D type; default 2.
inline constexpr char nr[] = "visca_nr";
// Noise-reduction 2D and 3D amounts, 0..5 each; default 2 and 2.
inline constexpr char nr2d[] = "visca_nr_2d3d";
inline constexpr char nr3d[] = "visca_nr_2d3d_val2";
// Backlight, IR cut filter removal, on-screen display, vertical flip, mirror: 2/3, default 3.
inline constexpr char backlight[] = "visca_backlight";
inline constexpr char icr[] = "visca_icr";
inline constexpr char osd[] = "visca_osd";
inline constexpr char flipV[] = "visca_flipv";
inline constexpr char flipH[] = "visca_fliph";
// Colour bar: 0 off, 1 "8 Bar 100%", 2 "7 Bar 100%", 3 "Gray Scale"; default 0.
inline constexpr char colorBar[] = "visca_colorbar";
// White balance mode 0..7 (3 one-push, 5 manual); default 0.
inline constexpr char wb[] = "visca_wb";
// Gain position 1..12; default 1.
inline constexpr char gain[] = "visca_gain";
// Video mute 2/3; default 3.
inline constexpr char mute[] = "visca_mute";
// Camera ID, the stored slot number 0..7 (16-bit on the wire); default 0 or --cam-id.
inline constexpr char camId[] = "visca_cam_id";
// Spot focus on/off 2/3, default 3; its grid position column and row 0..15, default 7 and 7.
inline constexpr char spotFocusOn[] = "visca_spot_focus_on";
inline constexpr char spotFocusX[] = "visca_spot_focus_pos";
inline constexpr char spotFocusY[] = "visca_spot_focus_pos_val2";
// Spot exposure on/off 2/3, default 3; its grid position column and row 0..15, default 7 and 7.
inline constexpr char spotAeOn[] = "visca_spot_ae_on";
inline constexpr char spotAeX[] = "visca_spot_ae_pos";
inline constexpr char spotAeY[] = "visca_spot_ae_pos_val2";
// Red and blue gain 0..255; default 128 each, also the value their reset commands restore.
inline constexpr char rGain[] = "visca_wb_rgain";
inline constexpr char bGain[] = "visca_wb_bgain";
// Camera temperature in degrees Celsius 0..255; default 42. Changed only through setValue.
inline constexpr char temperature[] = "visca_temperature";
// Gamma mode: 0 standard, 1 straight, 2 pattern; default 0.
inline constexpr char gammaMode[] = "visca_gamma_mode";
// Gamma pattern 1..512; default 256.
inline constexpr char gammaPattern[] = "visca_gamma_pattern";
// Gamma offset -64..64 (sign and magnitude on the wire, magnitude 0..255); default 0.
inline constexpr char gammaOffset[] = "visca_gamma_offset";
// Bright level 0..32; default 16.
inline constexpr char bright[] = "visca_bright_value";
// Name registers, 16-bit each: reg 0 = characters 1 (low byte) and 2 (high byte), reg 1 =
// characters 3 and 4, reg 2 = length (high byte) and character 5 (low byte). Default: the name
// "VELL" or --name.
inline constexpr char userReg0[] = "visca_user_reg_0";
inline constexpr char userReg1[] = "visca_user_reg_1";
inline constexpr char userReg2[] = "visca_user_reg_2";
// Exposure compensation on/off 2/3, default 3; its level 0..14, default 7.
inline constexpr char expCompOn[] = "visca_exp_comp_on";
inline constexpr char expComp[] = "visca_exp_comp_value";

// Keys of the simulation that have no camera message of their own:

// The running zoom drive: 0 none, 1 wide, 2 tele. Setting it starts or stops a drive.
inline constexpr char zoomDrive[] = "zoom_drive";
// Speed 0..7 of the zoom drive; the full optical range takes 12 s / (speed + 1). Default 0.
inline constexpr char zoomDriveSpeed[] = "zoom_drive_speed";
// The focus position that automatic focus settles on (0..57344), reached within about 0.3 s.
// A realistic camera (Options::realistic) settles on it plus half the optical zoom position, at
// the focus lens's speed. Default 8192.
inline constexpr char focusTarget[] = "focus_target";
// 1 while the camera restarts (silent), else 0. Setting 1 starts a restart.
inline constexpr char restarting[] = "restarting";
// Counters of the actions the camera has carried out; they may be set, e.g. back to 0.
inline constexpr char restartCount[] = "restart_count";
inline constexpr char lensInitCount[] = "lens_init_count";
inline constexpr char wbOnePushCount[] = "wb_one_push_count";
// Camera information reply: vendor and model codes, ROM version (16-bit each), sockets 1..15.
// Defaults 0x0020, 0x0617, 0x0110, 2.
inline constexpr char infoVendor[] = "info_vendor";
inline constexpr char infoModel[] = "info_model";
inline constexpr char infoRomVersion[] = "info_rom_version";
inline constexpr char infoSockets[] = "info_sockets";

}  // namespace vellsim::key

namespace vellsim {

// Memories 0..15 and 127 (the start-up memory, holding factory values until set; a reset of 127
// puts the factory values back, a restart recalls it). A memory holds every value that a preset
// keeps: all camera values except the registers, power, camera ID, temperature, name registers
// and the ePTZ on/off state.
inline constexpr int startupMemory = 127;
// "memory_N_stored" (N = 0..15, 127): 1 when memory N holds values, else 0. Read-only.
std::string memoryStoredKey(int memory);

// Every key that value() and setValue() accept, in a fixed order.
const std::vector<std::string>& stateKeys();

}  // namespace vellsim
