#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QTimer>

#include "app/applog.h"
#include "app/mainwindow.h"
#include "devices/cameramessages.h"
#include "devices/deviceinterface.h"
#include "devices/deviceset.h"
#include "panes/panecamera.h"
#include "panes/paneeptz.h"
#include "panes/valueconversions.h"
#include "presets/presetstore.h"
#include "style/kezmenu.h"

namespace {

const QString typeSelectedKey = QStringLiteral("prefs/presetType_selected");
const QString indexSelectedKey = QStringLiteral("prefs/presetIndex_selected");
const QString exportDirKey = QStringLiteral("prefs/last_export_dir");
// The files are JSON; the extension stays so that files already saved still match.
const QString fileFilter = QStringLiteral("Preset files (*.vell)");
const QString proposedName = QStringLiteral("presets.vell");
const QString importTitle = QStringLiteral("Import Presets");
const QString exportTitle = QStringLiteral("Export Presets");
const QString untitled = QStringLiteral("untitled");
const QString darkText = QStringLiteral("color:rgb(0,0,0)");
const QString lightText = QStringLiteral("color:rgb(210,210,210)");

enum PresetMenuEntry { MenuSet = 0, MenuRecall = 1, MenuClear = 2, MenuRename = 3 };
enum TypeMenuEntry { MenuImport = 3, MenuExport = 4, MenuClearAll = 5 };

const char* const typeIcons[] = {":/media/preset_eptz.png", ":/media/preset_global.png",
                                 ":/media/preset_cam.png"};

QString globalKey(int index, const QString& field) {
    return presetKey(Global, index, field);
}

}  // namespace

void MainWindow::presetSelectionRestore() {
    QSettings settings;
    // A value written by hand or by another version may lie outside the three banks.
    presetType = qBound(int(Eptz), settings.value(typeSelectedKey, 0).toInt(), int(Camera));
    presetRefreshAll();
    presetButtonCheckQuiet(qBound(0, settings.value(indexSelectedKey, 0).toInt(), 15));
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
    QPushButton* button = presetButtons[index];
    if (type == Camera) {
        button->setToolTip(
            QStringLiteral("(No name)\nPreset saved in camera memory.\nRight click to "
                           "Set preset and see other options."));
        presetLabelColor(button, true);
    } else if (presetAvailable(type, index)) {
        QString name =
            QSettings().value(presetKey(type, index, QStringLiteral("preset_name"))).toString();
        if (name.isEmpty()) {
            name = untitled;
        }
        button->setToolTip(QStringLiteral("\"%1\"").arg(name));
        presetLabelColor(button, true);
    } else {
        button->setToolTip(
            QStringLiteral("(empty)\nNo value has been saved in this preset.\nRight "
                           "click to Set preset and see other options."));
        presetLabelColor(button, false);
    }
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
    switch (presetType) {
        case Eptz:
            eptzPresetRecall(index);
            break;
        case Global:
            globalPresetRecall(index);
            break;
        default:
            cameraPresetRecall(index);
            break;
    }
    QSettings().setValue(indexSelectedKey, index);
}

void MainWindow::presetSet(int index) {
    switch (presetType) {
        case Eptz:
            eptzPresetStore(index);
            break;
        case Global:
            globalPresetSet(index);
            break;
        default:
            viscaSet(deviceSet->currentDevice(), visca_mem_set, index, -1);
            break;
    }
    presetButtonCheckQuiet(index);
    QSettings().setValue(indexSelectedKey, index);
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
        QMessageBox::information(this, QApplication::applicationName(),
                                 QStringLiteral("You cannot rename an empty preset.\n\nUse the "
                                                "\"Set\" menu item to setup the Preset state "
                                                "before renaming it."));
        return false;
    }
    const QString nameKey = presetKey(presetType, index, QStringLiteral("preset_name"));
    QString name = QSettings().value(nameKey).toString();
    if (name.isEmpty() || isNew) {
        name = untitled;
    }
    const QString typeName = presetTypeName(presetType);
    bool accepted = false;
    name = QInputDialog::getText(
        this, QStringLiteral("Name Preset %1-%2").arg(typeName).arg(index + 1) + QString(35, ' '),
        QStringLiteral("Set preset name for %1-%2").arg(typeName).arg(index + 1) + QString(27, ' '),
        QLineEdit::Normal, name, &accepted);
    if (!accepted) {
        return false;
    }
    name = name.isEmpty() ? untitled : name.left(presetNameLengthMax);
    QSettings settings;
    settings.setValue(nameKey, name);
    presetAvailableSet(presetType, index, true);
    presetTooltipUpdate(presetType, index);
    settings.sync();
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

void MainWindow::cameraPresetRecall(int index) {
    DeviceInterface* device = deviceSet->currentDevice();
    // Without a camera no reload would ever come to close the status dialog.
    if (!device->isOpen()) {
        return;
    }
    showStatusDialog(1);
    device->queueSet(visca_mem_recall, index, -1);
    reloadCamera = device;
    QTimer::singleShot(100, this, &MainWindow::slot_pnpReloadOne);
    QSettings().setValue(QStringLiteral("prefs/saved_preset"), index);
}

void MainWindow::globalPresetSet(int index) {
    // The naming dialog may outlast the camera's selection; the store is of the camera asked.
    const QPointer<DeviceInterface> device = deviceSet->currentDevice();
    // With no camera there is nothing to snapshot; a stored preset would replay nothing useful.
    if (!device->isOpen()) {
        qCDebug(lcApp) << "Preset not stored: no camera open";
        return;
    }
    const bool wasAvailable = presetAvailable(Global, index);
    if (!wasAvailable && !presetRename(index, true)) {
        return;
    }
    if (!presetCameraKept(device)) {
        presetAvailabilityRestore(Global, index, wasAvailable);
        return;
    }
    // An overwritten preset keeps its older snapshot rather than one of nothing.
    if (!globalPresetStore(index)) {
        qCDebug(lcApp) << "Preset not stored: no value of the camera could be read";
        presetAvailabilityRestore(Global, index, wasAvailable);
    }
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
    DeviceInterface* device = deviceSet->currentDevice();
    QList<QPair<QString, int>> values;
    for (int id : {visca_video_format, visca_color_space, visca_delay_mode}) {
        int value = 0;
        if (device->valueGet(id, value, true) == 0) {
            values.append({globalKey(index, viscaPresetName(id) + QStringLiteral("_val1")), value});
        }
    }
    for (int id : globalPresetMessages()) {
        int val1 = 0;
        int val2 = 0;
        if (viscaGet(device, id, val1, val2, true) == 0) {
            const QString name = viscaPresetName(id);
            values.append({globalKey(index, name + QStringLiteral("_val1")), val1});
            values.append({globalKey(index, name + QStringLiteral("_val2")), val2});
        }
    }
    if (values.isEmpty()) {
        return false;
    }
    QSettings settings;
    presetAvailableSet(Global, index, true);
    for (const auto& value : qAsConst(values)) {
        settings.setValue(value.first, value.second);
    }
    settings.setValue(globalKey(index, QStringLiteral("zoom_speed_val1")), device->zoomSpeed);
    settings.sync();
    return true;
}

void MainWindow::globalPresetRecall(int index) {
    if (!presetAvailable(Global, index)) {
        qCDebug(lcApp) << "Preset not set: ignore";
        return;
    }
    DeviceInterface* device = deviceSet->currentDevice();
    const QString modeKey = globalKey(index, QStringLiteral("visca_auto_exp_mode_val1"));
    const QVariant storedMode = QSettings().value(modeKey);
    const int stored = storedMode.toInt();
    int current = -1;
    device->valueGet(visca_auto_exp_mode, current, true);
    bool modeChanged = false;
    // As in the replay, a mode the snapshot never read is left as the camera has it.
    if (!storedMode.isValid()) {
        qCDebug(lcApp) << "Preset holds no exposure mode:" << modeKey;
    } else if (stored == aeModeBright) {
        // Bright is reached through shutter priority; the replay then sets bright itself.
        if (current != -1 && current != aeModeFullAuto && current != aeModeShutterPriority &&
            current != aeModeBright) {
            viscaSet(device, visca_auto_exp_mode, aeModeShutterPriority, -1);
        }
        modeChanged = true;
    } else if (current != stored && current != -1) {
        viscaSet(device, visca_auto_exp_mode, stored, -1);
        modeChanged = true;
    }
    globalPresetReplay(index);
    if (modeChanged) {
        paneCamera->aeModeApply(stored);
    }
}

void MainWindow::globalPresetReplay(int index) {
    DeviceInterface* device = deviceSet->currentDevice();
    QSettings settings;
    // Like every other value, a zoom speed the preset lacks is left as it is.
    const QString speedKey = globalKey(index, QStringLiteral("zoom_speed_val1"));
    if (settings.contains(speedKey)) {
        device->zoomSpeed = qBound(0, settings.value(speedKey).toInt(), 7);
    }
    for (int id : globalPresetMessages()) {
        const bool twoValues = viscaValueCount(id) == 2;
        const QString key1 = globalKey(index, viscaPresetName(id) + QStringLiteral("_val1"));
        const QString key2 = globalKey(index, viscaPresetName(id) + QStringLiteral("_val2"));
        // A value the snapshot never read is left as the camera has it, rather than zeroed.
        if (!settings.contains(key1) || (twoValues && !settings.contains(key2))) {
            continue;
        }
        // Snapshots stored before the cache held the focus state may hold the toggle code.
        const int stored1 = viscaSetState(id, settings.value(key1, 0).toInt());
        const int stored2 = settings.value(key2, 0).toInt();
        int current1 = 0;
        int current2 = 0;
        viscaGet(device, id, current1, current2, true);
        // One-value messages keep whatever second value the last read or set left in the cache.
        if (stored1 != current1 || (twoValues && stored2 != current2)) {
            // Error replies go on; a camera that does not answer would hold every later value.
            if (viscaSet(device, id, stored1, stored2) != 0 && !device->isAnswering()) {
                qCWarning(lcApp).noquote() << "Global recall stopped at" << viscaPresetName(id)
                                           << ": the camera is not answering";
                break;
            }
        }
    }
    uiSync(true);
}

void MainWindow::eptzPresetStore(int index) {
    const QPointer<DeviceInterface> device = deviceSet->currentDevice();
    int pan = 0;
    int tilt = 0;
    // A position that cannot be read would store the frame's centre as if it were one.
    if (viscaGet(device, visca_ept_position, pan, tilt, true) != 0) {
        qCDebug(lcApp) << "Preset not stored: the ePTZ position cannot be read";
        return;
    }
    const bool wasAvailable = presetAvailable(Eptz, index);
    if (!wasAvailable && !presetRename(index, true)) {
        return;
    }
    if (!presetCameraKept(device)) {
        presetAvailabilityRestore(Eptz, index, wasAvailable);
        return;
    }
    QSettings settings;
    presetAvailableSet(Eptz, index, true);
    const QString panKey = presetKey(Eptz, index, QStringLiteral("visca_ept_position_pan"));
    const QString tiltKey = presetKey(Eptz, index, QStringLiteral("visca_ept_position_tilt"));
    settings.setValue(panKey, pan);
    settings.setValue(tiltKey, tilt);
    qCDebug(lcApp) << panKey << pan;
    qCDebug(lcApp) << tiltKey << tilt;
}

void MainWindow::eptzPresetRecall(int index) {
    if (!presetAvailable(Eptz, index)) {
        return;
    }
    DeviceInterface* device = deviceSet->currentDevice();
    if (!device->isAnswering()) {
        qCWarning(lcApp) << "ePTZ recall not sent: the camera is not answering";
        return;
    }
    int currentPan = 0;
    int currentTilt = 0;
    viscaGet(device, visca_ept_position, currentPan, currentTilt, true);
    QSettings settings;
    // Presets stored before the cache kept one form may hold the pan word unsigned.
    const int pan = viscaSetState(
        visca_ept_position,
        settings.value(presetKey(Eptz, index, QStringLiteral("visca_ept_position_pan")), currentPan)
            .toInt());
    const int tilt =
        settings
            .value(presetKey(Eptz, index, QStringLiteral("visca_ept_position_tilt")), currentTilt)
            .toInt();
    if (pan != currentPan || tilt != currentTilt) {
        device->queueSet(visca_ept_position, pan, tilt);
        // Read back, the position could overtake the queued set and show the old place, from
        // which the next stick move would then go on.
        paneEptz->eptzPositionShow(pan, tilt);
    }
}

QString MainWindow::presetExportDir() const {
    const QString dir = QSettings().value(exportDirKey).toString();
    if (dir.isEmpty()) {
        return QStandardPaths::standardLocations(QStandardPaths::DocumentsLocation).value(0);
    }
    return QDir(dir).absolutePath();
}

QString MainWindow::presetProposedPath() const {
    const QString last = QSettings().value(QStringLiteral("prefs/last_export_file")).toString();
    const QString name = last.isEmpty() ? proposedName : QFileInfo(last).fileName();
    return QDir(presetExportDir()).filePath(name);
}

void MainWindow::presetFileRemember(const QString& path) {
    const QFileInfo info(path);
    QSettings settings;
    settings.setValue(QStringLiteral("prefs/last_export_file"), info.absoluteFilePath());
    settings.setValue(exportDirKey, info.absolutePath());
}

void MainWindow::slot_presetFileRead() {
    const QString last = presetProposedPath();
    const QString path = QFileDialog::getOpenFileName(
        this, QStringLiteral("Open Preset File"),
        QFileInfo::exists(last) ? last : presetExportDir(), fileFilter);
    if (path.isEmpty()) {
        return;
    }
    presetFileRemember(path);
    presetImport(path);
}

void MainWindow::slot_presetFileWrite() {
    const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Save Preset File"),
                                                      presetProposedPath(), fileFilter);
    if (path.isEmpty()) {
        return;
    }
    presetFileRemember(path);
    presetExport(path);
}

void MainWindow::presetImport(const QString& path) {
    QString problem;
    if (!presetFileImport(path, &problem)) {
        qCWarning(lcApp).noquote() << problem;
        QMessageBox::warning(this, importTitle,
                             QStringLiteral("The presets were not imported from %1; the stored "
                                            "presets are unchanged.\n\n%2")
                                 .arg(QDir::toNativeSeparators(path), problem));
        return;
    }
    presetRefreshAll();
    QSettings().sync();
    QMessageBox::information(this, importTitle,
                             QStringLiteral("Imported %1 from %2.")
                                 .arg(presetStoredText(), QDir::toNativeSeparators(path)));
}

void MainWindow::presetExport(const QString& path) {
    QString problem;
    if (!presetFileExport(path, &problem)) {
        qCWarning(lcApp).noquote() << problem;
        // Only a file that is there can be said to be kept.
        const QString kept = QFileInfo::exists(path)
                                 ? QStringLiteral("; a file already there is unchanged")
                                 : QString();
        QMessageBox::warning(this, exportTitle,
                             QStringLiteral("The presets were not saved to %1%2.\n\n%3")
                                 .arg(QDir::toNativeSeparators(path), kept, problem));
        return;
    }
    QMessageBox::information(this, exportTitle,
                             QStringLiteral("Exported %1 to %2.")
                                 .arg(presetStoredText(), QDir::toNativeSeparators(path)));
}

void MainWindow::presetClearAll() {
    QMessageBox box(this);
    box.setWindowTitle(QStringLiteral("Clear Preference File"));
    box.setText(
        QStringLiteral("Are you sure you wish to delete all ePTZ and Global preferences "
                       "saved in your local Preference file?\n"));
    box.setInformativeText(QStringLiteral("This erases all 16 ePTZ and Global preferences.\n"));
    box.setIcon(QMessageBox::Warning);
    QPushButton* ok = box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    QPushButton* cancel = box.addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole);
    box.setDefaultButton(cancel);
    box.exec();
    if (box.clickedButton() != ok) {
        return;
    }
    for (int i = 0; i < presetCount; ++i) {
        presetAvailableSet(Eptz, i, false);
        presetAvailableSet(Global, i, false);
    }
    QSettings().sync();
    presetRefreshAll();
}
