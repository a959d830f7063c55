#include "panes/settingsinfo.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>

#include <cmath>

#include "devices/deviceinterface.h"
#include "devices/deviceset.h"
#include "operations/cameraoperations.h"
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

SettingsInfo::SettingsInfo(DeviceSet* deviceSet, QWidget* parent)
    : QWidget(parent), CameraView(deviceSet) {
    setGeometry(settingsPageRect);
    const int rows[] = {26, 64, 102, 140};
    const char* labels[] = {"Port Name:", "Camera Name:", "UI Slot Assignment:", "Temperature:"};
    for (int i = 0; i < 4; ++i) {
        QLabel* label =
            paneLabel(this, QString::fromLatin1(labels[i]), {78, rows[i], 120, 24}, QString());
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    portField = field(this, QStringLiteral("portField"), rows[0], QStringLiteral("COM1"));
    // A port path ("/dev/serial/by-id/...", a demo camera's link) is longer than the other fields'
    // texts: the field reaches the pane's right edge.
    portField->resize(width() - 10 - portField->x(), portField->height());
    portField->setEnabled(false);
    nameEditor = field(this, QStringLiteral("nameEditor"), rows[1], unnamed);
    // The camera holds one to five printable characters without spaces; an empty field is let
    // through so that leaving it gets the "Cam ?" answer instead of silently keeping it empty.
    nameEditor->setMaxLength(nameLengthMax);
    nameEditor->setPlaceholderText(QStringLiteral("---"));
    nameEditor->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[\\x21-\\x7E]{0,5}")), nameEditor));
    slotList = new KezComboBox(this);
    slotList->setObjectName(QStringLiteral("slotList"));
    slotList->setGeometry(205, rows[2], 148, 24);
    for (int slot = 0; slot < DeviceSet::slotCount; ++slot) {
        slotList->addItem(QStringLiteral("Slot %1").arg(slot + 1), slot);
    }
    slotList->setToolTip(QStringLiteral("Assign a botton-slot to the camera"));
    temperatureField =
        field(this, QStringLiteral("temperatureField"), rows[3], QStringLiteral("41 Deg C"));
    temperatureField->setEnabled(false);

    connect(nameEditor, &QLineEdit::editingFinished, this, &SettingsInfo::slot_nameChanged);
    connect(slotList, qOverload<int>(&KezComboBox::activated), this,
            &SettingsInfo::slot_idValueChanged);
}

ViscaIds SettingsInfo::pageIds() {
    return viscaIdBit(visca_cam_id) | viscaIdBit(visca_temperature) | viscaIdBit(visca_user_reg_0) |
           viscaIdBit(visca_user_reg_1) | viscaIdBit(visca_user_reg_2);
}

void SettingsInfo::slotShow(int id) {
    // An unreadable slot number selects no slot rather than the first.
    listShow(slotList, id >= 0 && id < DeviceSet::slotCount ? id : -1);
}

void SettingsInfo::pageShow(ViscaIds changed) {
    DeviceInterface* camera = device();
    // A path too long for the field keeps its start and its end (the camera's link name); the
    // tooltip holds it whole.
    const int room = portField->width() - portFieldMargins;
    portField->setText(
        portField->fontMetrics().elidedText(camera->portName(), Qt::ElideMiddle, room));
    portField->setCursorPosition(0);
    portField->setToolTip(camera->portName());
    if ((changed & viscaIdBit(visca_cam_id)) && cameraShown(visca_cam_id)) {
        slotShow(cameraValue(visca_cam_id, -1));
    }
    const ViscaIds nameIds =
        viscaIdBit(visca_user_reg_0) | viscaIdBit(visca_user_reg_1) | viscaIdBit(visca_user_reg_2);
    if ((changed & nameIds) && !nameEditor->isModified()) {
        const QSignalBlocker blocker(nameEditor);
        // A camera that never gave a name has none to show ("Cam ?" would be a name it never
        // had); a quiet one keeps the name last read, as its slot button does.
        int lengthRegister = 0;
        const bool named = camera->valueCached(visca_user_reg_2, lengthRegister) == kViscaOk;
        nameEditor->setText(named ? camera->deviceNameCached() : QString());
    }
    if (changed & viscaIdBit(visca_temperature)) {
        const std::optional<int> celsius = cameraValueRead(visca_temperature);
        temperatureField->setText(
            celsius
                ? QStringLiteral("%1 C / %2 F").arg(*celsius).arg(std::lround(*celsius * 9.0 / 5 + 32))
                : QStringLiteral("---"));
    }
}

void SettingsInfo::infoRefresh(bool useCache) {
    pageShow(pageIds());
    if (useCache) {
        return;
    }
    const QPointer<DeviceInterface> asked = device();
    operations()->read(pageIds(), [this, asked](ViscaIds failed) {
        if ((failed & viscaIdBit(visca_cam_id)) && asked == device()) {
            slotShow(-1);
        }
    });
}

void SettingsInfo::slot_nameChanged() {
    QString name = nameEditor->text();
    const bool edited = nameEditor->isModified();
    nameEditor->setModified(false);
    // Leaving the field unchanged names nothing anew, also when it shows no name for want of one.
    if (name == device()->deviceNameCached() || (name.isEmpty() && !edited)) {
        return;
    }
    if (name.isEmpty() || name.size() > nameLengthMax) {
        QApplication::beep();
        name = unnamed;
        const QSignalBlocker blocker(nameEditor);
        nameEditor->setText(name);
    }
    operations()->nameSet(name);
    emit sig_resync(ResyncName);
}

void SettingsInfo::slot_idValueChanged(int val) {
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
        CameraOperations::of(other)->valueSet(visca_cam_id, selected);
    }
    CameraOperations::of(camera)->valueSet(visca_cam_id, val);
    emit sig_resync(ResyncCameraId);
}
