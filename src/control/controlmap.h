#pragma once

#include <QMap>
#include <QObject>

#include "panes/vellop.h"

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
