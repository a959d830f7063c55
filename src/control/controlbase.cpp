/*
 * Owns the process's one joystick controller and works on the thread it lives on. Each poll first
 * carries out any rescan that was asked for, then, if a device is attached, reads it and passes
 * the results on. buttonProcess turns changed buttons into operation signals through the map,
 * behind a repeat filter whose state is shared at file scope. axisProcess turns raw axes into
 * normalised values and emits one reading per mapped function. Each reading adds one to its
 * pending count before it is emitted, and the window uses that count to act only on the newest
 * reading.
 */
#include "control/controlbase.h"

#include <QtGlobal>

#include "control/controllog.h"
#include "control/sdljoystick.h"

namespace {

// Cleared by the destructor only when it still points at the object being destroyed.
ControlBase* theControlBase = nullptr;

// The last button edge let through by the repeat filter; 1234 is no button.
int lastButton = 1234;
// Direction of the last edge that got through; paired with lastButton, it identifies the edge the
// filter compares against.
bool lastDown = false;
// Compared with the time since the previous edge of any button, because pressTimer restarts on
// every edge that reaches buttonPress.
constexpr uint32_t repeatFilterMs = 100;
// Buttons 27 and 28 repeat the exposure steps of 25 and 26 and are never filtered.
bool neverFiltered(int button) {
    return button == 27 || button == 28;
}

}  // namespace

// Not guarded by a lock: the first caller creates it, and ControlThread's constructor is that
// caller.
ControlBase* controlBaseInstance() {
    if (!theControlBase) {
        theControlBase = new ControlBase;
    }
    return theControlBase;
}

// Starts SDL2 and looks for a device at once, so attached is already right before the first poll.
ControlBase::ControlBase() : QObject(nullptr), pressTimer(KEZTimer::milliseconds), map(this) {
    joystick = sdlJoystickInstance();
    joystickSetup();
}

// Releasing the SDL2 instance shuts SDL2 down; the next sdlJoystickInstance() starts it again.
ControlBase::~ControlBase() {
    sdlJoystickRelease();
    joystick = nullptr;
    if (theControlBase == this) {
        theControlBase = nullptr;
    }
}

void ControlBase::joystickSetup() {
    qCDebug(lcControl) << "joystickSetup";
    // Resets what the status line shows. buttonStates keeps its old contents, but polls ignore
    // them while attached is false.
    const auto detach = [this] {
        buttonCount = 0;
        attached = false;
        joystickName.clear();
    };
    // Only device 0 is ever used, even when several are listed.
    if (joystick->joystickCount() < 1) {
        detach();
        return;
    }
    joystick->joystickOpen(0);
    const int buttons = joystick->buttonCount();
    // A joystick that SDL2 lists but cannot open reports negative counts.
    if (buttons < 0 || joystick->axisCount() < 0) {
        qCWarning(lcControl) << "joystick 0 could not be opened";
        detach();
        return;
    }
    attached = true;
    buttonCount = buttons;
    joystickName = joystick->joystickName();
    // A name containing "VM" selects the kind-1 tables; any other name selects the generic ones.
    map.mapSetup(joystickName.contains(QLatin1String("VM")) ? 1 : 0);
    // Every button starts as up, so a button held down during setup is reported as a press at the
    // first poll that has data.
    buttonStates = QList<bool>();
    buttonStates.reserve(buttonCount);
    for (int i = 0; i < buttonCount; ++i) {
        buttonStates.append(false);
    }
    pressTimer.start();
}

void ControlBase::slot_usbRescan() {
    rescanRequested = true;
}

void ControlBase::slot_controlPoll() {
    // SDL2 is shut down and started again, so devices plugged in since then are listed. The old
    // joystick pointer is invalid after the release and is replaced before any use.
    if (rescanRequested) {
        sdlJoystickRelease();
        joystick = sdlJoystickInstance();
        joystickSetup();
        rescanRequested = false;
    }
    if (attached) {
        joystick->joystickPoll();
        buttonProcess();
        axisProcess();
    }
}

void ControlBase::buttonProcess() {
    // Empty after a poll that found no SDL2 event; the saved states then stay as they are and no
    // edges are reported.
    const QList<bool>& seen = joystick->buttons;
    if (seen.isEmpty()) {
        return;
    }
    // Bounded both by the count found at setup and by what this poll read.
    const int count = qMin(buttonCount, seen.size());
    for (int i = 0; i < count; ++i) {
        const bool down = seen[i];
        if (down == buttonStates[i]) {
            continue;
        }
        qCDebug(lcControl) << "buttonProcess" << i << down;
        buttonPress(i, down);
        // Updated even when buttonPress filters the edge out, so a filtered edge is not reported
        // again at the next poll.
        buttonStates[i] = down;
    }
}

void ControlBase::buttonPress(int i, bool down) {
    // 0 for an unmapped button; the buttonMapped check below keeps that value from ever being
    // emitted.
    const int op = map.buttonOperation(i);
    const uint32_t t = pressTimer.elapsed();
    pressTimer.start();
    // An edge with the same button and direction as the last edge that got through, arriving less
    // than 100 ms after the previous edge, is dropped. For example, button 3 down passes at 0 ms,
    // and another button 3 down seen 40 ms later is dropped. A dropped edge leaves lastButton and
    // lastDown unchanged.
    if (i == lastButton && down == lastDown && t < repeatFilterMs && !neverFiltered(i)) {
        qCDebug(lcControl, "button press time=%d, button=%d, down=%d", int(t), i, int(down));
        qCDebug(lcControl, "filtered button press time=%d, button=%d, down=%d", int(t), i,
                int(down));
        return;
    }
    lastButton = i;
    lastDown = down;
    // An unmapped button still becomes the filter's last edge.
    if (!map.buttonMapped(i)) {
        return;
    }
    // Hold operations report both press and release. Every other operation reports only the press,
    // and its release emits nothing.
    if (map.isPushOperation(op)) {
        emit sig_buttonPush(op, down);
    } else if (down) {
        emit sig_buttonClick(op);
    }
}

void ControlBase::axisProcess() {
    const int dz = map.axisDeadZone();
    const QList<int>& raw = joystick->axes;
    const bool hasData = !raw.isEmpty();
    // With no data, the third bound is axisSlots, so the saved values are emitted again with
    // changed false.
    const int n = qMin(qMin(joystick->axisCount(), axisSlots), hasData ? raw.size() : axisSlots);
    bool changed[axisSlots] = {};
    for (int i = 0; i < n; ++i) {
        double value = axisValue[i];
        bool active = axisActive[i];
        if (hasData) {
            const int r = raw[i];
            const double full = r < 0 ? 32768.0 : 32767.0;
            active = r > dz || r < -dz;
            // The dead zone is cut out and the rest scaled to -1..1. For example, with dz 4096:
            // 20000 gives 15904/28671 ≈ 0.555, -32768 gives -1.0, and anything from -4096 to 4096
            // gives 0 with the axis inactive.
            value = r > dz ? (r - dz) / (full - dz) : r < -dz ? (r + dz) / (full - dz) : 0.0;
            if (active && map.axisInverted(i)) {
                value = -value;
            }
        }
        // Set only when the axis crosses the dead-zone edge: both its value and its active flag
        // change. Movement within the live range leaves it false.
        changed[i] = value != axisValue[i] && active != axisActive[i];
        axisValue[i] = value;
        axisActive[i] = active;
    }
    // An x axis is paired with the first y axis in the map, and the y axis itself emits nothing.
    // XY counts as on if either axis is active.
    for (int j = 0; j < n; ++j) {
        switch (map.axisFunction(j)) {
            case axisfn::x:
                for (int k = 0; k < n; ++k) {
                    if (map.axisFunction(k) == axisfn::y) {
                        // Counted before the emit so the queued reading is already included when
                        // the window checks it. For example, with two XY readings queued,
                        // fetch_sub returns 2 and then 1, and only the second reading acts.
                        ++axisPending[ReadingXY];
                        emit sig_joystickXY(axisValue[j], axisValue[k],
                                            axisActive[j] || axisActive[k], changed[j]);
                        break;
                    }
                }
                break;
            case axisfn::z:
                ++axisPending[ReadingZ];
                emit sig_joystickZ(axisValue[j], axisActive[j], changed[j]);
                break;
            case axisfn::s:
                ++axisPending[ReadingS];
                emit sig_joystickS(axisValue[j], axisActive[j], changed[j]);
                break;
            default:
                break;
        }
    }
}
