/*
 * Builds the list of every key that value() and setValue() accept, in a fixed order: the named
 * camera and simulation keys first, then one "stored" flag key per memory.
 */
#include "vellcam-sim/simstate.h"

namespace vellsim {

// Any number is formatted as given, with no range check: 5 gives "memory_5_stored", 127 gives
// "memory_127_stored".
std::string memoryStoredKey(int memory) {
    return "memory_" + std::to_string(memory) + "_stored";
}

const std::vector<std::string>& stateKeys() {
    // The lambda runs only on the first call and every later call returns the same vector; C++
    // performs this static initialization once even when threads call concurrently.
    static const std::vector<std::string> keys = [] {
        std::vector<std::string> k = {
            key::eptOnOff,
            key::eptPan,
            key::eptTilt,
            key::dzoom,
            key::zoom,
            key::iris,
            key::aeMode,
            key::focus,
            key::focusAuto,
            key::videoFormat,
            key::colorSpace,
            key::baudRate,
            key::delayMode,
            key::shutter,
            key::power,
            key::stabilizer,
            key::nr,
            key::nr2d,
            key::nr3d,
            key::backlight,
            key::icr,
            key::osd,
            key::flipV,
            key::flipH,
            key::colorBar,
            key::wb,
            key::gain,
            key::mute,
            key::camId,
            key::spotFocusOn,
            key::spotFocusX,
            key::spotFocusY,
            key::spotAeOn,
            key::spotAeX,
            key::spotAeY,
            key::rGain,
            key::bGain,
            key::temperature,
            key::gammaMode,
            key::gammaPattern,
            key::gammaOffset,
            key::bright,
            key::userReg0,
            key::userReg1,
            key::userReg2,
            key::expCompOn,
            key::expComp,
            key::zoomDrive,
            key::zoomDriveSpeed,
            key::focusTarget,
            key::restarting,
            key::restartCount,
            key::lensInitCount,
            key::wbOnePushCount,
            key::infoVendor,
            key::infoModel,
            key::infoRomVersion,
            key::infoSockets,
        };
        // The flags for memories 0 to 15 follow the camera keys in order, then the start-up memory
        // 127, which is not adjacent to them, comes last.
        for (int m = 0; m < 16; ++m)
            k.push_back(memoryStoredKey(m));
        k.push_back(memoryStoredKey(startupMemory));
        return k;
    }();
    return keys;
}

}  // namespace vellsim
