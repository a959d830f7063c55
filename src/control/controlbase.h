#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include <atomic>

#include "control/controlmap.h"
#include "style/clock.h"

class SdlJoystick;

// Reads the USB joystick on the control thread, 50 ms apart, and turns what it reads into
// operation codes and normalised axis values for the main window.
class ControlBase : public QObject {
    Q_OBJECT
public:
    ControlBase();
    ~ControlBase() override;

    // Read by the window's status line on the GUI thread.
    std::atomic<bool> attached{false};
    int buttonCount = 0;
    QList<bool> buttonStates;
    QString joystickName;

    // Axis readings wait in the window's queue while it is busy; only the newest of each kind
    // may act, or a stick centred meanwhile would go on moving the camera.
    enum AxisReading { ReadingXY, ReadingZ, ReadingS, ReadingKinds };
    // Called once for each delivered reading: true for the newest one sent.
    bool axisReadingNewest(AxisReading kind) { return axisPending[kind].fetch_sub(1) == 1; }

signals:
    void sig_joystickXY(double x, double y, bool on, bool changed);
    void sig_joystickZ(double z, bool on, bool changed);
    void sig_joystickS(double s, bool on, bool changed);
    void sig_buttonClick(int vellOp);
    void sig_buttonPush(int vellOp, bool down);

public slots:
    void slot_controlPoll();
    void slot_usbRescan();

private:
    void joystickSetup();
    void buttonProcess();
    void buttonPress(int i, bool down);
    void axisProcess();

    SdlJoystick* joystick = nullptr;
    KEZTimer pressTimer;
    ControlMap map;
    // The axes the map can assign; a device's further axes are ignored.
    static constexpr int axisSlots = 4;
    double axisValue[axisSlots] = {};
    bool axisActive[axisSlots] = {};
    bool rescanRequested = false;
    std::atomic<int> axisPending[ReadingKinds] = {};
};

// The one controller of the process, created on first use.
ControlBase* controlBaseInstance();
