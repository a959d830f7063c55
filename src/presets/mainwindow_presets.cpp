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
#include "presets/presetcamera.h"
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
        QMessageBox::information(this, QApplication::applicationName(),
                                 QStringLiteral("You cannot rename an empty preset.\n\nUse the "
                                                "\"Set\" menu item to setup the Preset state "
                                                "before renaming it."));
        return false;
    }
    QString name =
        QSettings().value(presetKey(presetType, index, QStringLiteral("preset_name"))).toString();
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
    presetNameStore(presetType, index, name);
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
    showStatusDialog(1);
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
