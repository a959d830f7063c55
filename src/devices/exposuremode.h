#pragma once

// Exposure modes, the values of the camera's exposure mode message.
enum ExposureMode {
    aeModeFullAuto = 0,
    aeModeManual = 3,
    aeModeShutterPriority = 10,
    aeModeAperturePriority = 11,
    aeModeBright = 13,
};
