#pragma once

#include <QMap>
#include <QObject>

// Controller operation codes carried by the button signals: presets 100 + n, camera slots 200 + n,
// window and pane commands 300 to 307, operations held down 400 to 406.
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
constexpr int holdAperture = 401;
constexpr int holdFocus = 403;
constexpr int holdCameraRecall = 404;
constexpr int holdPresetSet = 405;
constexpr int focusAutoPush = 406;
}  // namespace vellop

// Axis functions: the stick's two directions, the Z axis and the S slider.
namespace axisfn {
constexpr int none = 0;
constexpr int x = 1000;
constexpr int y = 1001;
constexpr int z = 1002;
constexpr int s = 1003;
}  // namespace axisfn

// What each button and axis of a controller means, for a generic joystick (kind 0) or a "VM"
// controller (kind 1).
class ControlMap : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    virtual bool buttonMapped(int button) const;
    virtual int buttonOperation(int button) const;
    virtual bool isPushOperation(int op) const;
    virtual int mapType() const;
    virtual void mapSetup(int kind);
    virtual int axisFunction(int axis) const;
    virtual int axisDeadZone() const;
    virtual bool axisInverted(int axis) const;

private:
    QMap<int, int> buttonMap;
    QMap<int, int> axisFunctionMap;
    QMap<int, bool> axisInvertMap;
    int kind = 0;
};
