#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>

#include <cmath>

#include "devices/cameramessages.h"
#include "devices/deviceinterface.h"
#include "devices/deviceset.h"
#include "panes/panesettings.h"
#include "panes/panewidgets.h"
#include "style/kezcombobox.h"
#include "visca/viscaresult.h"

namespace {

constexpr int nameLengthMax = 5;
// A line edit's frame and text margins take this much of its width.
constexpr int portFieldMargins = 10;
const QString unnamed = QStringLiteral("Cam ?");

QLineEdit* field(QWidget* parent, const QString& name, int y, const QString& text) {
    auto* edit = new QLineEdit(text, parent);
    edit->setObjectName(name);
    edit->setGeometry(205, y, 148, 24);
    return edit;
}

}  // namespace

void PaneSettings::infoBuild(QWidget* container) {
    const int rows[] = {26, 64, 102, 140};
    const char* labels[] = {"Port Name:", "Camera Name:", "UI Slot Assignment:", "Temperature:"};
    for (int i = 0; i < 4; ++i) {
        QLabel* label =
            paneLabel(container, QString::fromLatin1(labels[i]), {78, rows[i], 120, 24}, QString());
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    portField = field(container, QStringLiteral("portField"), rows[0], QStringLiteral("COM1"));
    // A port path ("/dev/serial/by-id/...", a demo camera's link) is longer than the other fields'
    // texts: the field reaches the pane's right edge.
    portField->resize(container->width() - 10 - portField->x(), portField->height());
    portField->setEnabled(false);
    nameEditor = field(container, QStringLiteral("nameEditor"), rows[1], unnamed);
    // The camera holds one to five printable characters without spaces; an empty field is let
    // through so that leaving it gets the "Cam ?" answer instead of silently keeping it empty.
    nameEditor->setMaxLength(nameLengthMax);
    nameEditor->setPlaceholderText(QStringLiteral("---"));
    nameEditor->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[\\x21-\\x7E]{0,5}")), nameEditor));
    slotList = new KezComboBox(container);
    slotList->setObjectName(QStringLiteral("slotList"));
    slotList->setGeometry(205, rows[2], 148, 24);
    for (int slot = 0; slot < DeviceSet::slotCount; ++slot) {
        slotList->addItem(QStringLiteral("Slot %1").arg(slot + 1), slot);
    }
    slotList->setToolTip(QStringLiteral("Assign a botton-slot to the camera"));
    temperatureField =
        field(container, QStringLiteral("temperatureField"), rows[3], QStringLiteral("41 Deg C"));
    temperatureField->setEnabled(false);

    connect(nameEditor, &QLineEdit::editingFinished, this, &PaneSettings::slot_nameChanged);
    connect(slotList, qOverload<int>(&KezComboBox::activated), this,
            &PaneSettings::slot_idValueChanged);
}

void PaneSettings::infoRefresh(bool useCache) {
    DeviceInterface* camera = device();
    // A path too long for the field keeps its start and its end (the camera's link name); the
    // tooltip holds it whole.
    const int room = portField->width() - portFieldMargins;
    portField->setText(
        portField->fontMetrics().elidedText(camera->portName(), Qt::ElideMiddle, room));
    portField->setCursorPosition(0);
    portField->setToolTip(camera->portName());
    // An unreadable slot number selects no slot rather than the first.
    int id = cameraValue(visca_cam_id, -1, useCache);
    if (id < 0 || id >= DeviceSet::slotCount) {
        id = -1;
    }
    listShow(slotList, id);
    {
        const QSignalBlocker blocker(nameEditor);
        // A quiet camera keeps the name last read, as its slot button does; one that never gave
        // a name has none to show ("Cam ?" would be a name it never had).
        QString name = camera->deviceName(false);
        if (!camera->isAnswering()) {
            name = camera->deviceName(true);
        }
        int lengthRegister = 0;
        const bool named = camera->valueCached(visca_user_reg_2, lengthRegister) == kViscaOk;
        nameEditor->setText(named ? name : QString());
    }
    const std::optional<int> celsius = cameraValueRead(visca_temperature, useCache);
    temperatureField->setText(
        celsius
            ? QStringLiteral("%1 C / %2 F").arg(*celsius).arg(std::lround(*celsius * 9.0 / 5 + 32))
            : QStringLiteral("---"));
}

void PaneSettings::slot_nameChanged() {
    QString name = nameEditor->text();
    // Leaving the field unchanged names nothing anew, also when it shows no name for want of one.
    if (name == device()->deviceName(true) || (name.isEmpty() && !nameEditor->isModified())) {
        return;
    }
    if (name.isEmpty() || name.size() > nameLengthMax) {
        QApplication::beep();
        name = unnamed;
        const QSignalBlocker blocker(nameEditor);
        nameEditor->setText(name);
    }
    device()->deviceNameSet(name);
    emit sig_resync(ResyncName);
}

void PaneSettings::slot_idValueChanged(int val) {
    const int selected = deviceSet->selectedSlot();
    // The camera's own slot: it is there already.
    if (val == selected) {
        return;
    }
    DeviceInterface* camera = deviceSet->slotDevice(selected);
    if (!camera) {
        return;
    }
    if (DeviceInterface* other = deviceSet->slotDevice(val)) {
        other->queueSet(visca_cam_id, selected, -1);
    }
    viscaSet(camera, visca_cam_id, val, -1);
    emit sig_resync(ResyncCameraId);
}
