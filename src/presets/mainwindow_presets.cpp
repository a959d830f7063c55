#include <QAction>
#include <QLabel>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QSettings>
#include <QTimer>

#include "app/applog.h"
#include "app/mainwindow.h"
#include "devices/cameramessages.h"
#include "devices/deviceinterface.h"
#include "devices/deviceset.h"
#include "panes/panecamera.h"
#include "panes/paneeptz.h"
#include "presets/presetcamera.h"
#include "presets/presetdialogs.h"
#include "presets/presetstore.h"
#include "style/kezmenu.h"

namespace {

const QString typeSelectedKey = QStringLiteral("prefs/presetType_selected");
const QString indexSelectedKey = QStringLiteral("prefs/presetIndex_selected");
const QString darkText = QStringLiteral("color:rgb(0,0,0)");
const QString lightText = QStringLiteral("color:rgb(210,210,210)");

enum PresetMenuEntry { MenuSet = 0, MenuRecall = 1, MenuClear = 2, MenuRename = 3 };
enum TypeMenuEntry { MenuImport = 3, MenuExport = 4, MenuClearAll = 5 };

const char* const typeIcons[] = {":/media/preset_eptz.png", ":/media/preset_global.png",
                                 ":/media/preset_cam.png"};

}  // namespace

void MainWindow::presetSelectionRestore() {
    QSettings settings;
    // A value written by hand or by another version may lie outside the three banks.
    presetType = qBound(int(Eptz), settings.value(typeSelectedKey, 0).toInt(), int(Camera));
    presetRefreshAll();
    presetButtonCheckQuiet(qBound(0, settings.value(indexSelectedKey, 0).toInt(), presetCount - 1));
}

void MainWindow::presetButtonCheckQuiet(int index) {
    const QSignalBlocker blocker(presetButtons[index]);
    presetButtons[index]->setChecked(true);
}

void MainWindow::presetButtonShowRecalled(int index) {
    if (presetType == Camera || presetAvailable(presetType, index)) {
        presetButtonCheckQuiet(index);
    }
}

int MainWindow::presetButtonIndex(const QObject* object) const {
    for (int i = 0; i < presetCount; ++i) {
        if (presetButtons[i] == object) {
            return i;
        }
    }
    return -1;
}

void MainWindow::presetLabelColor(QWidget* button, bool stored) {
    QString sheet = button->styleSheet();
    if (stored) {
        sheet.replace(darkText, lightText);
    } else {
        sheet.replace(lightText, darkText);
    }
    button->setStyleSheet(sheet);
}

void MainWindow::presetTooltipUpdate(int type, int index) {
    presetButtons[index]->setToolTip(presetTooltipText(type, index));
    presetLabelColor(presetButtons[index], type == Camera || presetAvailable(type, index));
}

void MainWindow::presetRefreshAll() {
    for (int i = 0; i < presetCount; ++i) {
        presetTooltipUpdate(presetType, i);
    }
    presetTypeLabel->setPixmap(QPixmap(QString::fromLatin1(typeIcons[presetType])));
}

void MainWindow::slot_presetSelect() {
    const int index = presetButtonIndex(sender());
    if (index >= 0) {
        presetRecall(index);
    }
}

void MainWindow::presetRecall(int index) {
    presetRecallInBank(presetType, index);
    QSettings().setValue(indexSelectedKey, index);
}

bool MainWindow::presetRecallInBank(int type, int index) {
    bool recalled = false;
    switch (type) {
        case Eptz:
            recalled = eptzPresetRecall(index);
            break;
        case Global:
            recalled = globalPresetRecall(index);
            break;
        default:
            recalled = cameraPresetRecall(index);
            break;
    }
    if (recalled) {
        emit sig_presetRecalled(type, index);
    }
    return recalled;
}

void MainWindow::presetSet(int index) {
    bool stored = false;
    switch (presetType) {
        case Eptz:
            stored = eptzPresetStore(index);
            break;
        case Global:
            stored = globalPresetSet(index);
            break;
        default:
            stored = presetStoreOn(deviceSet->currentDevice(), Camera, index, QString());
            break;
    }
    presetButtonCheckQuiet(index);
    QSettings().setValue(indexSelectedKey, index);
    if (stored) {
        emit sig_presetStored(presetType, index);
    }
}

bool MainWindow::presetStoreInBank(int type, int index, const QString& name) {
    if (!presetStoreOn(deviceSet->currentDevice(), type, index, name)) {
        return false;
    }
    if (type == presetType) {
        presetTooltipUpdate(type, index);
        presetButtonCheckQuiet(index);
    }
    emit sig_presetStored(type, index);
    return true;
}

void MainWindow::presetClear(int index) {
    if (presetType == Camera) {
        viscaSet(deviceSet->currentDevice(), visca_mem_reset, index, -1);
        return;
    }
    presetAvailableSet(presetType, index, false);
    presetRefreshAll();
}

bool MainWindow::presetRename(int index, bool isNew) {
    if (!presetAvailable(presetType, index) && !isNew) {
        presetRenameRefused(this);
        return false;
    }
    if (!presetNameAsk(this, presetType, index, isNew)) {
        return false;
    }
    presetTooltipUpdate(presetType, index);
    return true;
}

void MainWindow::slot_contextPreset(const QPoint& pt) {
    const int index = presetButtonIndex(sender());
    if (index < 0) {
        qCDebug(lcApp) << "bad preset button";
        return;
    }
    KezMenu menu(this);
    menu.addItem(QStringLiteral("Set"), MenuSet);
    menu.addItem(QStringLiteral("Recall"), MenuRecall);
    menu.addItem(QStringLiteral("Clear"), MenuClear);
    menu.addItem(QStringLiteral("Rename..."), MenuRename);
    const QAction* chosen = menu.exec(presetButtons[index]->mapToGlobal(pt) - QPoint(10, 10));
    if (!chosen) {
        return;
    }
    switch (chosen->data().toInt()) {
        case MenuSet:
            presetSet(index);
            break;
        case MenuRecall:
            presetRecall(index);
            break;
        case MenuClear:
            presetClear(index);
            break;
        case MenuRename:
            presetRename(index, false);
            break;
        default:
            break;
    }
    QSettings().setValue(typeSelectedKey, presetType);
}

void MainWindow::slot_contextPresetLabel(const QPoint& pt) {
    KezMenu menu(this);
    menu.addItem(QStringLiteral("ePTZ"), Eptz);
    menu.addItem(QStringLiteral("Global"), Global);
    menu.addItem(QStringLiteral("Camera"), Camera);
    menu.addSeparatorItem();
    menu.addItem(QStringLiteral("Import..."), MenuImport);
    menu.addItem(QStringLiteral("Export..."), MenuExport);
    menu.addItem(QStringLiteral("Clear All..."), MenuClearAll);
    menu.setCheckedByData(presetType, true);
    const QAction* chosen = menu.exec(presetTypeLabel->mapToGlobal(pt) - QPoint(10, 10));
    if (!chosen) {
        return;
    }
    const int code = chosen->data().toInt();
    switch (code) {
        case Eptz:
        case Global:
        case Camera:
            presetType = code;
            presetRefreshAll();
            break;
        case MenuImport:
            slot_presetFileRead();
            break;
        case MenuExport:
            slot_presetFileWrite();
            break;
        case MenuClearAll:
            presetClearAll();
            break;
        default:
            break;
    }
}

bool MainWindow::cameraPresetRecall(int index) {
    DeviceInterface* device = deviceSet->currentDevice();
    // Without a camera no reload would ever come to close the status dialog.
    if (!device->isOpen()) {
        return false;
    }
    showStatusDialog(StatusReading);
    presetRecallOn(device, Camera, index, PresetSend::Queued);
    reloadCamera = device;
    QTimer::singleShot(100, this, &MainWindow::slot_pnpReloadOne);
    QSettings().setValue(QStringLiteral("prefs/saved_preset"), index);
    return true;
}

bool MainWindow::globalPresetSet(int index) {
    // The naming dialog may outlast the camera's selection; the store is of the camera asked.
    const QPointer<DeviceInterface> device = deviceSet->currentDevice();
    // With no camera there is nothing to snapshot; a stored preset would replay nothing useful.
    if (!device->isOpen()) {
        qCDebug(lcApp) << "Preset not stored: no camera open";
        return false;
    }
    const bool wasAvailable = presetAvailable(Global, index);
    if (!wasAvailable && !presetRename(index, true)) {
        return false;
    }
    if (!presetCameraKept(device)) {
        presetAvailabilityRestore(Global, index, wasAvailable);
        return false;
    }
    // An overwritten preset keeps its older snapshot rather than one of nothing.
    if (!globalPresetStore(index)) {
        qCDebug(lcApp) << "Preset not stored: no value of the camera could be read";
        presetAvailabilityRestore(Global, index, wasAvailable);
        return false;
    }
    return true;
}

bool MainWindow::presetCameraKept(const QPointer<DeviceInterface>& device) const {
    if (device && device == deviceSet->currentDevice() && device->isOpen()) {
        return true;
    }
    qCDebug(lcApp) << "Preset not stored: the camera changed while the preset was named";
    return false;
}

void MainWindow::presetAvailabilityRestore(int type, int index, bool available) {
    presetAvailableSet(type, index, available);
    presetTooltipUpdate(type, index);
}

bool MainWindow::globalPresetStore(int index) {
    return presetGlobalSnapshot(deviceSet->currentDevice(), index);
}

bool MainWindow::globalPresetRecall(int index) {
    const PresetRecallResult result =
        presetRecallOn(deviceSet->currentDevice(), Global, index, PresetSend::Now);
    if (!result.recalled) {
        return false;
    }
    uiSync(true);
    if (result.exposureModeSet) {
        paneCamera->aeModeApply(result.exposureMode);
    }
    return true;
}

void MainWindow::globalPresetReplay(int index) {
    presetGlobalReplay(deviceSet->currentDevice(), index);
    uiSync(true);
}

bool MainWindow::eptzPresetStore(int index) {
    const QPointer<DeviceInterface> device = deviceSet->currentDevice();
    int pan = 0;
    int tilt = 0;
    if (!presetEptzPositionRead(device, pan, tilt)) {
        return false;
    }
    const bool wasAvailable = presetAvailable(Eptz, index);
    if (!wasAvailable && !presetRename(index, true)) {
        return false;
    }
    if (!presetCameraKept(device)) {
        presetAvailabilityRestore(Eptz, index, wasAvailable);
        return false;
    }
    presetEptzPositionStore(index, pan, tilt);
    return true;
}

bool MainWindow::eptzPresetRecall(int index) {
    const PresetRecallResult result =
        presetRecallOn(deviceSet->currentDevice(), Eptz, index, PresetSend::Queued);
    if (result.eptzMoved) {
        // Read back, the position could overtake the queued set and show the old place, from
        // which the next stick move would then go on.
        paneEptz->eptzPositionShow(result.pan, result.tilt);
    }
    return result.recalled;
}

QString MainWindow::presetExportDir() const {
    return presetFileFolder();
}

void MainWindow::slot_presetFileRead() {
    const QString path = presetFileAsk(this, true);
    if (!path.isEmpty()) {
        presetImport(path);
    }
}

void MainWindow::slot_presetFileWrite() {
    const QString path = presetFileAsk(this, false);
    if (!path.isEmpty()) {
        presetExport(path);
    }
}

void MainWindow::presetImport(const QString& path) {
    if (presetFileImportTold(this, path)) {
        presetRefreshAll();
    }
}

void MainWindow::presetExport(const QString& path) {
    presetFileExportTold(this, path);
}

void MainWindow::presetClearAll() {
    if (presetClearAllAsk(this)) {
        presetRefreshAll();
    }
}
