#include <QPushButton>

#include "app/mainwindow.h"
#include "devices/deviceinterface.h"
#include "devices/deviceset.h"

bool MainWindow::cameraActionConfirmed(CameraQuestion question) {
    DeviceInterface* asked = deviceSet->currentDevice();
    const bool goAhead = cameraQuestionAsk(this, question,
                                           QStringLiteral("\"%1\" (slot %2)")
                                               .arg(asked->deviceName(true))
                                               .arg(deviceSet->selectedSlot() + 1));
    // A rescan while the box was open may have put another camera, or none, in its place.
    const DeviceInterface* now = deviceSet->currentDevice();
    return goAhead && now == asked && now->isOpen();
}

bool MainWindow::standbyConfirmed() {
    const bool confirmed = cameraActionConfirmed(CameraQuestion::Standby);
    if (!confirmed) {
        const QSignalBlocker blocker(powerButton);
        powerButton->setChecked(true);
    }
    return confirmed;
}
