#pragma once

// The kinds of SegmentSlider: each gives the slider its range and look, and valueText its text.
namespace sliderkind {
constexpr int zoomOptical = 0;
constexpr int zoomSuper = 1;
constexpr int zoomDigital = 2;
constexpr int aperture = 3;
constexpr int apertureBright = 4;
constexpr int gain = 5;
constexpr int focus = 6;
// The small sliders of the Settings pane, which may set a range of their own afterwards.
constexpr int small = 7;
}  // namespace sliderkind
