#pragma once

// The zoom drive a camera runs, as the window started it (DeviceInterface::zoomState) and as the
// jog strip shows it.
namespace zoomdrive {
constexpr int none = 0;
constexpr int wide = 1;
constexpr int tele = 2;
// Drive speeds run from 0 to speedMax.
constexpr int speedMax = 7;
}  // namespace zoomdrive
