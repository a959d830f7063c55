#include <QMessageBox>
#include <QPushButton>

#include "app/mainwindow.h"
#include "devices/deviceinterface.h"
#include "devices/deviceset.h"

bool MainWindow::cameraActionConfirmed(const QString& title, const QString& question,
                                       const QString& consequence, const QString& goAhead) {
    const DeviceInterface* asked = deviceSet->currentDevice();
    QMessageBox box(this);
    box.setIcon(QMessageBox::Warning);
    box.setWindowTitle(title);
    box.setText(question.arg(QStringLiteral("\"%1\" (slot %2)")
                                 .arg(deviceSet->currentDevice()->deviceName(true))
                                 .arg(deviceSet->selectedSlot() + 1)));
    box.setInformativeText(consequence);
    QPushButton* confirm = box.addButton(goAhead, QMessageBox::AcceptRole);
    QPushButton* cancel = box.addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole);
    // A stray Return or Escape must never change a live camera.
    box.setDefaultButton(cancel);
    box.setEscapeButton(cancel);
    box.exec();
    // A rescan while the box was open may have put another camera, or none, in its place.
    const DeviceInterface* now = deviceSet->currentDevice();
    return box.clickedButton() == confirm && now == asked && now->isOpen();
}

bool MainWindow::setDefaultConfirmed() {
    return cameraActionConfirmed(
        QStringLiteral("Set Default"),
        QStringLiteral("Store the current settings of camera %1 as its default?"),
        QStringLiteral("This replaces the default stored in the camera (memory 127), which "
                       "\"Recall Default\" brings back."),
        QStringLiteral("Set Default"));
}

bool MainWindow::factoryDefaultConfirmed() {
    return cameraActionConfirmed(
        QStringLiteral("KEZ Factory Default"),
        QStringLiteral("Reset camera %1 to the KEZ factory default?"),
        QStringLiteral("Zoom, exposure, focus, white balance and the other picture settings go "
                       "back to their factory values at once, the picture is set upright, and "
                       "the default stored in the camera is lost."),
        QStringLiteral("Reset Camera"));
}

bool MainWindow::standbyConfirmed() {
    const bool confirmed = cameraActionConfirmed(
        QStringLiteral("Camera Standby"), QStringLiteral("Put camera %1 in standby?"),
        QStringLiteral("The camera stops its picture until the power button switches it on "
                       "again."),
        QStringLiteral("Standby"));
    if (!confirmed) {
        const QSignalBlocker blocker(powerButton);
        powerButton->setChecked(true);
    }
    return confirmed;
}

void MainWindow::slot_quit() {
    close();
}
