/*
 * Keeps the main window's panes, power button, status line and warning label in step with the
 * selected camera, and runs the rescans that rebuild the camera set. A timer tick refreshes panes
 * and the status line. slot_valuesChanged redraws only the ids a camera reported, while uiSync
 * redraws everything and can first have the worker read every value again. The rescanActive flag,
 * set by rescan, makes the timer, value and answering handlers hold off while the set is rebuilt.
 * Restart and power-on defer their follow-up work with single-shot timers.
 */
#include <QCoreApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTimer>

#include "app/applog.h"
#include "app/mainwindow.h"
#include "app/scanprogressdialog.h"
#include "control/controlbase.h"
#include "devices/cameramessages.h"
#include "devices/deviceinterface.h"
#include "devices/deviceset.h"
#include "operations/cameraoperations.h"
#include "panes/statustexts.h"
#include "visca/viscaresult.h"

namespace {

// Sets the text only when it differs, so the periodic redraws leave unchanged labels untouched.
void labelTextSet(QLabel* label, const QString& text) {
    if (label->text() != text) {
        label->setText(text);
    }
}

}  // namespace

// The whole tick is skipped while a rescan rebuilds the device set, so no pane reads a camera that
// is being replaced.
void MainWindow::slot_updateTimer() {
    if (rescanActive) {
        return;
    }
    for (PaneBase* pane : qAsConst(panes)) {
        pane->paneUpdate();
    }
    // A warning stays at least three seconds after its last warningShow or slot_postWarning; the
    // first tick past that hides it, so the real time also depends on the timer's period.
    if (warningLabel->isVisible() && warningClock.elapsed() > 3000) {
        warningLabel->hide();
    }
    statusLineUpdate();
}

void MainWindow::statusLineUpdate() {
    DeviceInterface* device = deviceSet->currentDevice();
    const CameraCondition condition = cameraCondition();
    controlsEnable(condition);
    // A selected slot whose camera left says so for as long as it stays empty.
    const int selected = deviceSet->selectedSlot();
    // Only in the connected look and outside an install or rescan, when an empty slot can be a
    // passing state. This runs on every tick and warningShow restarts the clock, so the warning
    // stays up as long as the slot stays empty.
    if (connectedLook && condition == CameraCondition::Missing && !deviceSet->installPending() &&
        !rescanActive && !deviceSet->slotDevice(selected)) {
        warningShow(QStringLiteral("No camera in slot %1 now: it stays selected until its camera "
                                   "is back or you choose another")
                        .arg(selected + 1));
    }
    // A null control reads as Joystick Off.
    labelTextSet(joystickLabel, control && control->attached ? QStringLiteral("Joystick On")
                                                             : QStringLiteral("Joystick Off"));
    // Only values a camera gave now; a quiet or missing camera gives none.
    const StatusTexts texts = condition == CameraCondition::Ready
                                  ? statusTextsOf([device](int id) -> std::optional<int> {
                                        int value = 0;
                                        // valueCached fills value only on kViscaOk; any other
                                        // result gives no value, so that text shows nothing rather
                                        // than a stale or zero number.
                                        if (device->valueCached(id, value) != kViscaOk) {
                                            return std::nullopt;
                                        }
                                        return value;
                                    })
                                  : statusTextsNone(condition == CameraCondition::Standby);
    // Pointers into texts, which lives until the loop below has run.
    const std::pair<QLabel*, const QString*> shown[] = {
        {formatLabel, &texts.format},   {colorSpaceLabel, &texts.colorSpace},
        {eptzLabel, &texts.eptz},       {fstopGainLabel, &texts.fstopGain},
        {shutterLabel, &texts.shutter}, {focusLabel, &texts.focus},
        {zoomLabel, &texts.zoom}};
    for (const auto& [label, text] : shown) {
        labelTextSet(label, *text);
    }
}

// An empty status leaves any shown warning and its clock as they are.
void MainWindow::warningShow(const QString& status) {
    if (status.isEmpty()) {
        return;
    }
    warningLabel->setText(status);
    warningLabel->show();
    warningClock.restart();
}

// Any other warning type only restarts the clock, keeping a shown warning up for another three
// seconds without changing its text.
void MainWindow::slot_postWarning(WarningType wtype) {
    if (wtype == WarningFocusAutoZoom) {
        // The operator started the drive; the way out is to stop it.
        warningLabel->setText(
            QStringLiteral("Stop the zoom first: the focus cannot be changed while it drives"));
        warningLabel->show();
    }
    warningClock.restart();
}

void MainWindow::uiSync(bool useCache) {
    DeviceInterface* device = deviceSet->currentDevice();
    // The worker reads every value again; meanwhile the last ones stay shown, and each shows
    // anew as its answer arrives. A quiet camera's last values are all the panes can have.
    if (!useCache) {
        // viscaAllIds with the visca_baud_rate bit cleared: every id but that one is read.
        CameraOperations::of(device)->read(viscaAllIds & ~viscaIdBit(visca_baud_rate));
    }
    powerShow();
    for (PaneBase* pane : qAsConst(panes)) {
        pane->paneRefresh(true);
    }
    statusLineUpdate();
}

// With no cached power value, power stays viscaOff and the button shows off; the blocker keeps
// setChecked from emitting the button's signals, so showing the state does not look like an
// operator click.
void MainWindow::powerShow() {
    int power = viscaOff;
    deviceSet->currentDevice()->valueCached(visca_power, power);
    const QSignalBlocker blocker(powerButton);
    powerButton->setChecked(power == viscaOn);
}

void MainWindow::slot_valuesChanged(DeviceInterface* device, quint64 ids) {
    // The slot buttons reflect every camera, so these ids update them before the check for the
    // current camera below.
    if (ids & (viscaIdBit(visca_user_reg_0) | viscaIdBit(visca_user_reg_1) |
               viscaIdBit(visca_user_reg_2) | viscaIdBit(visca_power))) {
        updateSlotButtons();
    }
    // Changes from other cameras, or during a rescan, go no further.
    if (device != deviceSet->currentDevice() || rescanActive) {
        return;
    }
    if (ids & viscaIdBit(visca_power)) {
        powerShow();
    }
    for (PaneBase* pane : qAsConst(panes)) {
        pane->paneShow(ids);
    }
    statusLineUpdate();
}

void MainWindow::slot_answeringChanged() {
    updateSlotButtons();
    DeviceInterface* device = deviceSet->currentDevice();
    // Back with its values re-read by its worker: show them.
    if (device->isOpen() && device->isAnswering() && !rescanActive) {
        uiSync(true);
    } else {
        statusLineUpdate();
    }
}

void MainWindow::slot_power(bool on) {
    // Turning on goes straight to the current camera; turning off asks first through
    // standbyConfirmed, which gives null when the operator declines or the camera changed
    // meanwhile, and then nothing is sent.
    DeviceInterface* device = on ? deviceSet->currentDevice() : standbyConfirmed();
    if (!device) {
        return;
    }
    CameraOperations::of(device)->valueSet(visca_power, viscaOnOff(on));
    if (on) {
        // Two seconds after power on, slot_uiSyncTimer runs.
        QTimer::singleShot(2000, this, &MainWindow::slot_uiSyncTimer);
    }
}

void MainWindow::slot_resync(ResyncType refreshType) {
    DeviceInterface* device = deviceSet->currentDevice();
    switch (refreshType) {
        case ResyncRestart:
            // The reset goes out, the camera is kept in reloadCamera and slot_pnpReloadOne reloads
            // it five seconds later; the return skips the panes' paneResync.
            CameraOperations::of(device)->valueSet(visca_reset, 0);
            reloadCamera = device;
            showStatusDialog(StatusRestarting);
            QTimer::singleShot(5000, this, &MainWindow::slot_pnpReloadOne);
            return;
        case ResyncCameraId: {
            const int slot = deviceSet->selectedSlot();
            // The number just asked for, also before the camera has it.
            int id = -1;
            int unused = -1;
            CameraOperations* camera = CameraOperations::of(device);
            camera->valueWanted(visca_cam_id, id, unused);
            // An id outside 0 to 7 is replaced by the selected slot's index, so camera id and slot
            // agree.
            if (id < 0 || id > 7) {
                camera->valueSet(visca_cam_id, slot);
                return;
            }
            if (id == slot) {
                return;
            }
            // With slot 2 selected and id 5 asked for, deviceSwap(5, 2) runs and the selection is
            // announced again; id 2 returns at once and skips the panes.
            deviceSet->deviceSwap(id, slot);
            updateSlotButtons();
            emit sig_cameraSelected();
            break;
        }
        case ResyncName:
            updateSlotButtons();
            break;
        default:
            break;
    }
    for (PaneBase* pane : qAsConst(panes)) {
        pane->paneResync(refreshType);
    }
}

void MainWindow::slot_deviceChanged() {
    // Nothing runs while an install is pending; the next change after it does the work.
    if (deviceSet->installPending()) {
        return;
    }
    const int selected = deviceSet->selectedSlot();
    // The operator's choice stays when its camera drops out, so that no key, stick or remote
    // command passes to a camera nobody chose; the first filled slot stands in only until a camera
    // was shown selected.
    if (!selectionShown && deviceSet->deviceCount() > 0) {
        deviceSet->deviceSelect(selected);
    }
    // Once the selected slot has held a device, selectionShown stays true and the automatic
    // selection above no longer runs.
    selectionShown = selectionShown || deviceSet->slotDevice(deviceSet->selectedSlot());
    emit sig_cameraSelected();
    const int count = deviceSet->deviceCount();
    if (count > 0) {
        uiSync(true);
        updateSlotButtons();
    }
    // The first camera button's visibility stands for the current look, so the look switches only
    // when it differs from whether any device exists.
    if (cameraButtons[0]->isVisible() != (count > 0)) {
        showConnectedUi(count > 0);
    }
    if (statusDialog) {
        // The scan is over; showStatusDialog makes a new dialog next time.
        delete statusDialog;
        statusDialog = nullptr;
    }
    // The flip goes to the camera that was reset, even if another one was selected meanwhile.
    if (factoryDefaultPending) {
        CameraOperations::of(factoryDefaultPending)->valueSet(visca_flipv, viscaOn);
        factoryDefaultPending = nullptr;
        emit sig_resync(ResyncFactoryDefault);
    }
}

bool MainWindow::camerasSettling() const {
    // True while a rescan runs, an install is pending, or a restarted camera waits for
    // slot_pnpReloadOne.
    return rescanActive || deviceSet->installPending() || !reloadCamera.isNull();
}

void MainWindow::slot_pnpRescan() {
    rescan();
}

void MainWindow::slot_pnpReload() {
    rescan();
}

void MainWindow::rescan() {
    if (deviceSet->installPending()) {
        restartPnpTimer();
        return;
    }
    // A call during a running rescan only sets rescanAgain; the running loop sees it and scans
    // once more. Two hot-plug events during one pass give one more pass, not two.
    rescanAgain = true;
    if (rescanActive) {
        qCDebug(lcApp).noquote() << "-- rescan-BUMP" << rescanClock.elapsed();
        rescanClock.restart();
        return;
    }
    qCDebug(lcApp) << "sig_usbRescan";
    emit sig_usbRescan();
    rescanActive = true;
    statusLineUpdate();
    while (rescanAgain) {
        rescanAgain = false;
        showStatusDialog(StatusScanning);
        if (DeviceInterface::deepScan) {
            // With deepScan every device is closed first, so all are made anew from the scan.
            deviceSet->deviceSetClose();
        }
        PortList ports;
        deviceSet->portScan(ports);
        // Lets queued events, the dialog's painting and new rescan calls run mid-scan; that is how
        // a nested call reaches the bump branch above.
        QCoreApplication::processEvents();
        deviceSet->deviceSetCreate(ports);
        QCoreApplication::processEvents();
    }
    rescanActive = false;
}

void MainWindow::slot_pnpReloadOne() {
    if (deviceSet->installPending()) {
        // Retries every 100 ms until the install is done.
        QTimer::singleShot(100, this, &MainWindow::slot_pnpReloadOne);
        return;
    }
    // The camera that was asked, not whichever is selected by now.
    deviceSet->deviceReload(reloadCamera);
    reloadCamera = nullptr;
}

void MainWindow::slot_openFail() {
    // exec runs its own event loop, so another failure can arrive while the box is open; it is
    // dropped.
    if (openFailBox) {
        return;
    }
    openFailBox = new QMessageBox(this);
    openFailBox->setWindowTitle(QStringLiteral("Serial Connection Failed"));
    openFailBox->setTextFormat(Qt::RichText);
    openFailBox->setText(
        QStringLiteral("<b><big>Serial connection to VellCam failed.</big></b><br><br>You can try "
                       "to re-connect by "
                       "clicking \"Rescan\"."));
    QPushButton* rescanButton =
        openFailBox->addButton(QStringLiteral("Rescan"), QMessageBox::ActionRole);
    QPushButton* cancelButton =
        openFailBox->addButton(QStringLiteral("Cancel"), QMessageBox::NoRole);
    openFailBox->setDefaultButton(cancelButton);
    openFailBox->setIcon(QMessageBox::Warning);
    openFailBox->exec();
    if (openFailBox->clickedButton() == rescanButton) {
        // Queued, so the rescan starts after the box below is deleted.
        QTimer::singleShot(100, this, &MainWindow::slot_pnpRescan);
    }
    delete openFailBox;
    openFailBox = nullptr;
}

void MainWindow::showStatusDialog(int type) {
    // One dialog is reused; processEvents lets it paint before the caller goes on with work that
    // may block the event loop.
    if (!statusDialog) {
        statusDialog = new ScanProgressDialog(this);
        statusDialog->setModal(true);
    }
    statusDialog->statusSet(type);
    statusDialog->show();
    QCoreApplication::processEvents();
}
