#pragma once

// Operation codes of the controller's buttons, which the window and the Camera pane also take for
// their own commands: presets 100 + n, camera slots 200 + n, window and pane commands 300 to 307,
// operations held down 400 to 406.
namespace vellop {
constexpr int presetFirst = 100;
constexpr int presetLast = 115;
constexpr int cameraFirst = 200;
constexpr int cameraLast = 207;
constexpr int apertureAutoToggle = 300;
constexpr int minimiseRestore = 301;
constexpr int zoomTeleStep = 303;
constexpr int zoomWideStep = 304;
constexpr int zoomStop = 305;
constexpr int exposureDown = 306;
constexpr int exposureUp = 307;
constexpr int holdFirst = 400;
constexpr int holdAperture = 401;
constexpr int holdFocus = 403;
constexpr int holdCameraRecall = 404;
constexpr int holdPresetSet = 405;
constexpr int focusAutoPush = 406;
constexpr int holdLast = 406;
}  // namespace vellop
