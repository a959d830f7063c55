#pragma once

#include <QPoint>
#include <QString>

#include <array>

#include "devices/exposuremode.h"

// Camera values and the positions of the controls that show them. Pure functions over constant
// tables, safe from any thread.

// Zoom ranges, the values of the camera's digital zoom message.
enum ZoomMode {
    zoomModeDigital = 2,
    zoomModeOptical = 3,
    zoomModeSuper = 4,
};

// Aperture slider position (0 to 13) to the camera's iris value.
inline constexpr std::array<int, 14> irisTable = {0, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17};

struct ShutterEntry {
    int value;
    const char* text;
};

// Shutter value i is entry i.
inline constexpr std::array<ShutterEntry, 22> shutterTable = {{
    {0, "1/1"},     {1, "1/2"},     {2, "1/4"},     {3, "1/8"},      {4, "1/15"},    {5, "1/30"},
    {6, "1/60"},    {7, "1/90"},    {8, "1/100"},   {9, "1/125"},    {10, "1/180"},  {11, "1/250"},
    {12, "1/350"},  {13, "1/500"},  {14, "1/725"},  {15, "1/1000"},  {16, "1/1500"}, {17, "1/2000"},
    {18, "1/3000"}, {19, "1/4000"}, {20, "1/6000"}, {21, "1/10000"},
}};

// The whole number nearest to v; halves go away from zero.
int nearest(double v);

// Largest focus slider position; the slider runs opposite to the camera's focus value.
inline constexpr int focusPositionMax = 57344;

// Camera value to control position.
// The zoom slider's kind for a zoom range.
int zoomKindOf(int zoomMode);
int irisIndexOf(int v);
int brightIndexOf(int v);
int focusPositionOf(int v);
int gainIndexOf(int v);
QString shutterTextOf(int v);

// Control position to camera value; positions outside a control's range are clamped first.
int irisValueOf(int position);
// Position 0 closes down fully; the camera's bright steps 1 to 4 are not used.
int brightValueOf(int position);
int gainValueOf(int position);
int focusValueOf(int position);

inline constexpr int brightPositionMax = 28;
inline constexpr int gainPositionMax = 11;

// Spot regions of 960 by 675 frame pixels move within a 3840 by 2160 frame; the camera places a
// spot on a 16 by 16 grid whose column 15 is the frame's left edge and row 15 its top.
inline constexpr int spotLeftMax = 2880;
inline constexpr int spotTopMax = 1485;
inline constexpr int spotGridMax = 15;

// Region corner (left, top) to the camera's grid (column, row); flipped is the camera's vertical
// flip, which turns the picture on both axes.
QPoint spotPositionToCamera(int left, int top, bool flipped);
// Grid (column, row), clamped to the grid, to the region's corner.
QPoint spotPositionFromCamera(int column, int row, bool flipped);

// The ePTZ window: its centre's offset from the frame's centre in pixels (x -960..960 to the right,
// y -540..540 upwards) against the camera's pan and tilt words. One step is 6 pixels across and
// 4.5 pixels up; the camera's negative words lie to the right and above unless it is flipped.
struct EptWords {
    int pan;
    int tilt;
};

// Either form of a word is taken, the 16-bit one the camera is sent or the signed one its reply
// decodes to, and a word outside the camera's range shows at the frame's edge.
QPoint eptPixelsOf(int pan, int tilt, bool flipped);
EptWords eptWordsOf(int x, int y, bool flipped);
