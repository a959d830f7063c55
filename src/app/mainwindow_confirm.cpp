#include <QPushButton>

#include "app/mainwindow.h"
#include "devices/deviceinterface.h"
#include "devices/deviceset.h"

DeviceInterface* MainWindow::cameraActionConfirmed(CameraQuestion question) {
    // A rescan while the box is open may delete the camera and make another one at the same
    // address: only a guarded pointer tells them apart.
    const QPointer<DeviceInterface> asked = deviceSet->currentDevice();
    const bool goAhead = cameraQuestionAsk(this, question,
                                           QStringLiteral("\"%1\" (slot %2)")
                                               .arg(asked->deviceNameCached())
                                               .arg(deviceSet->selectedSlot() + 1));
    if (!goAhead || !asked || asked != deviceSet->currentDevice() || !asked->isOpen()) {
        return nullptr;
    }
    return asked;
}

DeviceInterface* MainWindow::standbyConfirmed() {
    // The camera is still on while the question is open, and the button says so.
    {
        const QSignalBlocker blocker(powerButton);
        powerButton->setChecked(true);
    }
    DeviceInterface* confirmed = cameraActionConfirmed(CameraQuestion::Standby);
    if (confirmed) {
        const QSignalBlocker blocker(powerButton);
        powerButton->setChecked(false);
    }
    return confirmed;
}
