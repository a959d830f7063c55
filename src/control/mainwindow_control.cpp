// The main window's side of the USB controller: the control thread's set-up and tear-down and
// what the window does with each button operation and axis.
#include <QApplication>
#include <QPushButton>

#include "app/mainwindow.h"
#include "control/controlbase.h"
#include "control/controlmap.h"
#include "control/controlthread.h"
#include "control/stickspeed.h"
#include "panes/panecamera.h"
#include "panes/paneeptz.h"
#include "panes/vellop.h"

void MainWindow::controlStart() {
    controlThread = std::make_unique<ControlThread>();
    control = controlThread->control();
    connect(control, &ControlBase::sig_joystickXY, this, &MainWindow::slot_joystickXY,
            Qt::QueuedConnection);
    connect(control, &ControlBase::sig_joystickZ, this, &MainWindow::slot_joystickZ,
            Qt::QueuedConnection);
    connect(control, &ControlBase::sig_joystickS, this, &MainWindow::slot_joystickS,
            Qt::QueuedConnection);
    connect(control, &ControlBase::sig_buttonClick, this, &MainWindow::slot_controlButtonClick,
            Qt::QueuedConnection);
    connect(control, &ControlBase::sig_buttonPush, this, &MainWindow::slot_controlButtonPush,
            Qt::QueuedConnection);
    connect(this, &MainWindow::sig_usbRescan, control, &ControlBase::slot_usbRescan,
            Qt::QueuedConnection);
    controlThread->start();
}

// Selected pane 1 zooms the ePTZ window; any other pane zooms the camera.
PaneBase* MainWindow::zoomTargetPane() const {
    return selectedPane == 1 ? static_cast<PaneBase*>(paneEptz) : paneCamera;
}

// The hold flags change what later clicks and the Z axis do. holdCameraRecall turns camera buttons
// into preset recalls, holdPresetSet turns preset recalls into preset sets, and holdAperture and
// holdFocus move the Z axis off zoom.
void MainWindow::slot_controlButtonPush(int vellOp, bool down) {
    switch (vellOp) {
        case vellop::holdAperture:
            holdAperture = down;
            break;
        case vellop::holdFocus:
            holdFocus = down;
            break;
        case vellop::holdCameraRecall:
            holdCameraRecall = down;
            break;
        case vellop::holdPresetSet:
            holdPresetSet = down;
            break;
        case vellop::focusAutoPush:
            // A push that began is always let go.
            if (!down || cameraReady()) {
                paneCamera->slot_focusAutoPush(down);
            }
            break;
        default:
            break;
    }
}

void MainWindow::slot_controlButtonClick(int vellOp) {
    // An open dialog or menu (naming a preset, reading a camera back) waits for the user: a click
    // would act behind it, on a camera or preset it does not show. Pushes are still followed.
    if (QApplication::activeModalWidget() || QApplication::activePopupWidget()) {
        return;
    }
    const bool cameraSlot = vellOp >= vellop::cameraFirst && vellOp <= vellop::cameraLast;
    // While the camera is not ready, only minimiseRestore and camera choice without
    // holdCameraRecall get through, so another camera can still be picked. For example,
    // cameraFirst + 2 with holdCameraRecall down is dropped, because it would recall a preset.
    if (!cameraReady() && vellOp != vellop::minimiseRestore && (!cameraSlot || holdCameraRecall)) {
        return;
    }
    if (vellOp >= vellop::presetFirst && vellOp <= vellop::presetLast) {
        // For example, presetFirst + 5 recalls, or with holdPresetSet sets, preset 5.
        const int n = vellOp - vellop::presetFirst;
        if (holdPresetSet) {
            presetSet(n);
        } else {
            presetRecall(n);
            presetGroup->presetButtonShowRecalled(n);
        }
        return;
    }
    if (vellOp >= vellop::cameraFirst && vellOp <= vellop::cameraLast) {
        const int n = vellOp - vellop::cameraFirst;
        // With the hold, camera slot n recalls preset n instead. For example, cameraFirst + 2
        // recalls preset 2.
        if (holdCameraRecall) {
            presetRecall(n);
            presetGroup->presetButtonShowRecalled(n);
            return;
        }
        cameraChoose(n);
        return;
    }
    switch (vellOp) {
        case vellop::apertureAutoToggle:
        case vellop::exposureDown:
        case vellop::exposureUp:
            paneCamera->paneCommand(vellOp);
            break;
        case vellop::minimiseRestore:
            if (isMinimized()) {
                showMaximized();
            } else {
                showMinimized();
            }
            break;
        case vellop::zoomTeleStep:
        case vellop::zoomWideStep:
        case vellop::zoomStop:
            cmdZoom(vellOp);
            break;
        default:
            break;
    }
}

void MainWindow::slot_joystickXY(double x, double y, bool on, bool) {
    // axisReadingNewest is called first so the pending count drops for every reading. Testing on
    // first would skip that count for inactive readings. An inactive stick sends the ePTZ window
    // no delta at all.
    if (!control->axisReadingNewest(ControlBase::ReadingXY) || !on) {
        return;
    }
    paneEptz->slot_deltaXY(stickSpeed(x, true), stickSpeed(y, false));
}

void MainWindow::joystickZoomRelease() {
    if (zAxisZoomPane) {
        zAxisZoomPane->slot_zoomVector(0.0, false);
    }
}

void MainWindow::slot_joystickZ(double z, bool on, bool) {
    if (!control->axisReadingNewest(ControlBase::ReadingZ)) {
        return;
    }
    // Null when a hold sends Z to aperture or focus. In that case a zoom drive left running is
    // released below.
    PaneBase* zoomPane = holdAperture || holdFocus ? nullptr : zoomTargetPane();
    // A drive the axis started on a target it no longer reaches would run the lens to its end.
    if (zAxisZoomPane != zoomPane) {
        // For example, while the camera zooms, pressing holdFocus makes zoomPane null. The
        // camera's zoom is then stopped before Z drives focus.
        joystickZoomRelease();
    }
    zAxisZoomPane = zoomPane;
    if (holdAperture) {
        paneCamera->slot_apertVector(z, on);
    } else if (holdFocus) {
        paneCamera->slot_focusVector(z, on);
    } else {
        zoomPane->slot_zoomVector(z, on);
    }
}

// The slider always drives the camera's focus, whatever holds are down.
void MainWindow::slot_joystickS(double s, bool on, bool) {
    if (!control->axisReadingNewest(ControlBase::ReadingS)) {
        return;
    }
    paneCamera->slot_focusVector(s, on);
}
