/*
 * Maps a controller's buttons to operation codes and its axes to functions and inversion, using
 * one of two fixed table sets. mapSetup copies the chosen set into QMaps, and every lookup answers
 * from those maps. Before mapSetup the maps are empty: no button is mapped, and every axis is none
 * and not inverted.
 */
#include "control/controlmap.h"

#include <utility>

namespace {

using Pair = std::pair<int, int>;

// Buttons 1 and 2 and any button above 15 are unmapped. Button 15 gives camera slot 0, and buttons
// 12 to 14 give slots 1 to 3.
const Pair genericButtons[] = {
    {0, vellop::holdCameraRecall}, {3, vellop::minimiseRestore},  {4, vellop::apertureAutoToggle},
    {5, vellop::holdFocus},        {6, vellop::focusAutoPush},    {7, vellop::holdAperture},
    {8, vellop::zoomWideStep},     {9, vellop::zoomTeleStep},     {10, vellop::exposureDown},
    {11, vellop::exposureUp},      {12, vellop::cameraFirst + 1}, {13, vellop::cameraFirst + 2},
    {14, vellop::cameraFirst + 3}, {15, vellop::cameraFirst},
};

// Buttons 27 and 28 give the same exposure steps as 25 and 26.
const Pair vmButtons[] = {
    {0, vellop::presetFirst + 1}, {1, vellop::presetFirst + 2},  {2, vellop::presetFirst + 3},
    {3, vellop::presetFirst + 5}, {4, vellop::presetFirst + 6},  {5, vellop::presetFirst + 7},
    {6, vellop::presetFirst + 9}, {7, vellop::presetFirst + 10}, {8, vellop::presetFirst + 11},
    {9, vellop::cameraFirst + 2}, {10, vellop::cameraFirst + 1}, {11, vellop::cameraFirst + 3},
    {12, vellop::presetFirst},    {13, vellop::presetFirst + 4}, {14, vellop::presetFirst + 8},
    {15, vellop::cameraFirst},    {16, vellop::holdAperture},    {17, vellop::apertureAutoToggle},
    {18, vellop::holdFocus},      {19, vellop::minimiseRestore}, {20, vellop::holdPresetSet},
    {21, vellop::focusAutoPush},  {22, vellop::zoomWideStep},    {23, vellop::zoomStop},
    {24, vellop::zoomTeleStep},   {25, vellop::exposureDown},    {26, vellop::exposureUp},
    {27, vellop::exposureDown},   {28, vellop::exposureUp},
};

struct AxisRow {
    int function;
    bool inverted;
};

// The second axis is inverted in both sets. The generic set has no slider, so its fourth axis is
// none.
const AxisRow genericAxes[4] = {
    {axisfn::x, false}, {axisfn::y, true}, {axisfn::z, false}, {axisfn::none, false}};
const AxisRow vmAxes[4] = {
    {axisfn::x, false}, {axisfn::y, true}, {axisfn::z, false}, {axisfn::s, false}};

// In SDL2's raw units of about ±32768 this is one eighth of full travel.
constexpr int deadZone = 4096;

}  // namespace

bool ControlMap::buttonMapped(int button) const {
    return buttonMap.contains(button);
}

int ControlMap::buttonOperation(int button) const {
    return buttonMap.value(button, 0);
}

bool ControlMap::isPushOperation(int op) const {
    // Both ends of the hold range count as push operations.
    return op >= vellop::holdFirst && op <= vellop::holdLast;
}

int ControlMap::mapType() const {
    return kind;
}

// Any kind other than 1 gets the generic tables. The maps are cleared first, so a second call
// replaces the earlier mapping rather than adding to it.
void ControlMap::mapSetup(int kind) {
    this->kind = kind;
    buttonMap.clear();
    const auto fill = [this](const auto& table) {
        for (const Pair& entry : table) {
            buttonMap.insert(entry.first, entry.second);
        }
    };
    if (kind == 1) {
        fill(vmButtons);
    } else {
        fill(genericButtons);
    }
    axisFunctionMap.clear();
    axisInvertMap.clear();
    const AxisRow* axes = kind == 1 ? vmAxes : genericAxes;
    for (int axis = 0; axis < 4; ++axis) {
        axisFunctionMap.insert(axis, axes[axis].function);
        axisInvertMap.insert(axis, axes[axis].inverted);
    }
}

int ControlMap::axisFunction(int axis) const {
    // Axes 4 and above are never inserted, so they read as none.
    return axisFunctionMap.value(axis, axisfn::none);
}

int ControlMap::axisDeadZone() const {
    return deadZone;
}

bool ControlMap::axisInverted(int axis) const {
    return axisInvertMap.value(axis, false);
}
