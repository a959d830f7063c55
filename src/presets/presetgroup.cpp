/*
 * Runs the row of preset buttons and the bank label for three banks (ePTZ, Global and camera
 * memories) over the current device of a DeviceSet. Clicks and context menus lead to recall, set,
 * clear and rename. Camera work is handed to the device's CameraOperations, and its completion
 * callbacks refresh the button and emit the signals the window acts on. The bank and button last
 * chosen are saved in the settings store, so presetSelectionRestore can relight them at start.
 * Buttons are lit with their signals blocked, so showing a preset as chosen emits nothing from the
 * button.
 */
#include "presets/presetgroup.h"

#include <QAction>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>

#include <memory>

#include "devices/cameramessages.h"
#include "devices/deviceinterface.h"
#include "devices/deviceset.h"
#include "devices/settingsstore.h"
#include "operations/cameraoperations.h"
#include "presets/presetcamera.h"
#include "presets/presetdialogs.h"
#include "presets/presetlog.h"
#include "presets/presetstore.h"
#include "style/kezmenu.h"

namespace {

// These two keys are read back only by presetSelectionRestore; the bank is saved in
// slot_contextPreset, the index by recall and set.
const QString typeSelectedKey = QStringLiteral("prefs/presetType_selected");
const QString indexSelectedKey = QStringLiteral("prefs/presetIndex_selected");
// presetLabelColor swaps these by literal text replacement, so a button's style sheet must contain
// one of these strings exactly, spaces included.
const QString darkText = QStringLiteral("color:rgb(0,0,0)");
const QString lightText = QStringLiteral("color:rgb(210,210,210)");

enum PresetMenuEntry { MenuSet = 0, MenuRecall = 1, MenuClear = 2, MenuRename = 3 };
// The label menu carries both these codes and the bank codes as item data, so these start at 3 to
// stay clear of the three banks.
enum TypeMenuEntry { MenuImport = 3, MenuExport = 4, MenuClearAll = 5 };

// Indexed by the bank value in presetRefreshAll, so the order must follow the bank codes Eptz,
// Global, Camera.
const char* const typeIcons[] = {":/media/preset_eptz.png", ":/media/preset_global.png",
                                 ":/media/preset_cam.png"};

}  // namespace

PresetGroup::PresetGroup(QWidget* window, DeviceSet* deviceSet,
                         QPushButton* const (&buttons)[presetCount], QLabel* typeLabel,
                         int& presetType)
    : QObject(window),
      window(window),
      deviceSet(deviceSet),
      presetButtons(buttons),
      presetTypeLabel(typeLabel),
      presetType(presetType) {}

void PresetGroup::presetSelectionRestore() {
    SettingsStore settings;
    // A value written by hand or by another version may lie outside the three banks.
    presetType = qBound(int(Eptz), settings.value(typeSelectedKey, 0).toInt(), int(Camera));
    presetRefreshAll();
    // Only a preset that was chosen and still holds something is lit: a fresh start lights none.
    if (settings.contains(indexSelectedKey)) {
        // A stored index outside the row is clamped to 0 to presetCount - 1 before it is lit.
        presetButtonShowRecalled(
            qBound(0, settings.value(indexSelectedKey).toInt(), presetCount - 1));
    }
}

void PresetGroup::presetButtonCheckQuiet(int index) {
    // The blocker stops the button's signals while it is checked, so lighting it does not reach
    // whatever handles a press of it.
    const QSignalBlocker blocker(presetButtons[index]);
    presetButtons[index]->setChecked(true);
}

void PresetGroup::presetButtonShowRecalled(int index) {
    // Camera memories are always lit, since the group keeps no record of which of them hold
    // anything.
    if (presetType == Camera || presetAvailable(presetType, index)) {
        presetButtonCheckQuiet(index);
    }
}

// Returns -1 for an object that is not one of the buttons; both callers then do nothing.
int PresetGroup::presetButtonIndex(const QObject* object) const {
    for (int i = 0; i < presetCount; ++i) {
        if (presetButtons[i] == object) {
            return i;
        }
    }
    return -1;
}

void PresetGroup::presetLabelColor(QWidget* button, bool stored) {
    // Stored presets get light text and empty ones dark text; the rest of the sheet is kept as it
    // is.
    QString sheet = button->styleSheet();
    if (stored) {
        sheet.replace(darkText, lightText);
    } else {
        sheet.replace(lightText, darkText);
    }
    button->setStyleSheet(sheet);
}

void PresetGroup::presetTooltipUpdate(int type, int index) {
    presetButtons[index]->setToolTip(presetTooltipText(type, index));
    // Camera memories count as stored here as well, matching presetButtonShowRecalled.
    presetLabelColor(presetButtons[index], type == Camera || presetAvailable(type, index));
    emit sig_presetShown(type, index);
}

void PresetGroup::presetRefreshAll() {
    for (int i = 0; i < presetCount; ++i) {
        presetTooltipUpdate(presetType, i);
    }
    // typeIcons is indexed by presetType, which presetSelectionRestore and the label menu keep to
    // the three bank values.
    presetTypeLabel->setPixmap(QPixmap(QString::fromLatin1(typeIcons[presetType])));
}

void PresetGroup::slot_presetSelect(const QObject* button) {
    const int index = presetButtonIndex(button);
    if (index >= 0) {
        presetRecall(index);
    }
}

void PresetGroup::presetRecall(int index) {
    presetRecallInBank(presetType, index);
    // The index is saved even when the recall did nothing, for example on an empty ePTZ or Global
    // preset.
    SettingsStore().setValue(indexSelectedKey, index);
}

bool PresetGroup::presetRecallInBank(int type, int index, Outcome done) {
    // told emits sig_presetRecalled only on success but passes every outcome to done; an empty
    // bank preset returns false before told exists to be called, so done is not called then.
    auto told = [this, type, index, done](bool recalled) {
        if (recalled) {
            emit sig_presetRecalled(type, index);
        }
        if (done) {
            done(recalled);
        }
    };
    if (type == Camera) {
        const bool recalled = cameraPresetRecall(index);
        told(recalled);
        return recalled;
    }
    return bankPresetRecall(type, index, told);
}

void PresetGroup::presetSet(int index) {
    switch (presetType) {
        case Eptz:
            eptzPresetStore(index);
            break;
        case Global:
            globalPresetSet(index);
            break;
        default:
            // A camera memory set goes straight to the store with no name and no completion
            // callback.
            presetStored(deviceSet->currentDevice(), Camera, index, QString(), {});
            break;
    }
    // The button is lit and the index saved at once, before the store job reports, and even when
    // bankPresetSet gave up.
    presetButtonCheckQuiet(index);
    SettingsStore().setValue(indexSelectedKey, index);
}

bool PresetGroup::presetStoreInBank(int type, int index, const QString& name, Outcome done) {
    DeviceInterface* device = deviceSet->currentDevice();
    // False only when no camera is open; true means the store was handed on, and its outcome
    // arrives later through done.
    if (!device->isOpen()) {
        return false;
    }
    presetStored(device, type, index, name, [this, type, index, done](bool stored) {
        // The button is lit only when the bank stored into is the one the buttons are showing.
        if (stored && type == presetType) {
            presetButtonCheckQuiet(index);
        }
        if (done) {
            done(stored);
        }
    });
    return true;
}

void PresetGroup::presetClear(int index) {
    if (presetType == Camera) {
        // A camera memory is gone for good: asked first, and cleared only in the camera asked
        // about, if it is still the one selected.
        const QPointer<DeviceInterface> asked = deviceSet->currentDevice();
        if (presetCameraClearAsk(window, index,
                                 QStringLiteral("\"%1\" (slot %2)")
                                     .arg(asked->deviceNameCached())
                                     .arg(deviceSet->selectedSlot() + 1)) &&
            asked && asked == deviceSet->currentDevice()) {
            CameraOperations::of(asked)->valueSet(visca_mem_reset, index);
        }
        return;
    }
    // Clearing an ePTZ or Global preset only marks it unavailable, then redraws every button.
    presetAvailableSet(presetType, index, false);
    presetRefreshAll();
}

bool PresetGroup::presetRename(int index, bool isNew) {
    // isNew lets an empty preset be named as part of being set; otherwise an empty preset cannot
    // be renamed.
    if (!presetAvailable(presetType, index) && !isNew) {
        presetRenameRefused(window);
        return false;
    }
    const QString name = presetNameAsk(window, presetType, index, isNew);
    // A null name means the user cancelled the dialog.
    if (name.isNull()) {
        return false;
    }
    presetNameStore(presetType, index, name);
    presetTooltipUpdate(presetType, index);
    return true;
}

void PresetGroup::slot_contextPreset(const QObject* button, const QPoint& pt) {
    const int index = presetButtonIndex(button);
    if (index < 0) {
        qCDebug(lcPresets) << "bad preset button";
        return;
    }
    KezMenu menu(window);
    menu.addItem(QStringLiteral("Set"), MenuSet);
    menu.addItem(QStringLiteral("Recall"), MenuRecall);
    menu.addItem(QStringLiteral("Clear"), MenuClear);
    // A camera memory has no name to change.
    menu.addItem(QStringLiteral("Rename..."), MenuRename)->setEnabled(presetType != Camera);
    // The menu opens 10 pixels up and to the left of the point clicked.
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
    // The bank is saved after any choice from this menu, even a rename the user then cancels.
    SettingsStore().setValue(typeSelectedKey, presetType);
}

void PresetGroup::slot_contextPresetLabel(const QPoint& pt) {
    KezMenu menu(window);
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
            // Switching the bank here only changes presetType and redraws; it reaches the settings
            // store only through a later preset-button menu choice.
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

bool PresetGroup::cameraPresetRecall(int index) {
    DeviceInterface* device = deviceSet->currentDevice();
    // Without a camera no reload would ever come to close the status dialog.
    if (!device->isOpen()) {
        return false;
    }
    // The signal goes out before the recall job is queued, so the window has set up its status
    // dialog and delayed reload first; prefs/saved_preset then keeps the memory index.
    emit sig_cameraRecallStarting(device);
    CameraOperations::of(device)->presetRecall(Camera, index);
    SettingsStore().setValue(QStringLiteral("prefs/saved_preset"), index);
    return true;
}

bool PresetGroup::globalPresetSet(int index) {
    return bankPresetSet(Global, index);
}

bool PresetGroup::bankPresetSet(int type, int index) {
    const QPointer<DeviceInterface> device = deviceSet->currentDevice();
    // With no camera there is nothing to store; a stored preset would replay nothing useful.
    if (!device->isOpen()) {
        qCDebug(lcPresets) << "Preset not stored: no camera open";
        return false;
    }
    QString name;
    // A name is asked only for an empty preset; a stored one is passed an empty name, so it keeps
    // the name it has.
    if (!presetAvailable(type, index)) {
        name = presetNameAsk(window, type, index, true);
        if (name.isNull()) {
            return false;
        }
        // The modal name dialog lets the camera change or close meanwhile; the null check and the
        // comparison with the current device stop a store into another camera.
        if (!device || device != deviceSet->currentDevice() || !device->isOpen()) {
            qCDebug(lcPresets)
                << "Preset not stored: the camera changed while the preset was named";
            return false;
        }
    }
    presetStored(device, type, index, name, {});
    return true;
}

void PresetGroup::presetStored(DeviceInterface* device, int type, int index, const QString& name,
                               Outcome done) {
    // An empty whyNot means success: the button's tooltip is refreshed only if its bank is being
    // shown, but sig_presetStored is emitted in either case.
    CameraOperations::of(device)->presetStore(type, index, name,
                                              [this, type, index, done](const QString& whyNot) {
                                                  if (!whyNot.isEmpty()) {
                                                      emit sig_presetNotStored(whyNot);
                                                  } else {
                                                      if (type == presetType) {
                                                          presetTooltipUpdate(type, index);
                                                      }
                                                      emit sig_presetStored(type, index);
                                                  }
                                                  if (done) {
                                                      done(whyNot.isEmpty());
                                                  }
                                              });
}

bool PresetGroup::globalPresetStore(int index) {
    DeviceInterface* device = deviceSet->currentDevice();
    if (!device->isOpen()) {
        return false;
    }
    // The zoom speed is read on the calling thread and captured by value, so the job on the
    // camera's worker does not read it from the device.
    const int zoomSpeed = device->zoomSpeed;
    CameraOperations::of(device)->job([index, zoomSpeed](DeviceInterface* camera) {
        return int(presetGlobalSnapshot(camera, index, zoomSpeed));
    });
    return true;
}

bool PresetGroup::eptzPresetStore(int index) {
    return bankPresetSet(Eptz, index);
}

bool PresetGroup::bankPresetRecall(int type, int index, Outcome done) {
    if (!presetAvailable(type, index)) {
        if (type == Global) {
            qCDebug(lcPresets) << "Preset not set: ignore";
        }
        return false;
    }
    // An ePTZ recall is done before presetRecall returns; a Global one has only started then.
    const auto recalled = std::make_shared<bool>(true);
    CameraOperations::of(deviceSet->currentDevice())
        ->presetRecall(type, index, [this, type, done, recalled](const PresetRecallResult& result) {
            *recalled = result.recalled;
            if (type == Global && result.recalled) {
                emit sig_globalRecalled(result.exposureModeSet, result.exposureMode);
            }
            // The pan and tilt shown come from the result rather than a fresh read.
            if (result.eptzMoved) {
                // Read back, the position could overtake the queued set and show the old place,
                // from which the next stick move would then go on.
                emit sig_eptzRecalled(result.pan, result.tilt);
            }
            if (done) {
                done(result.recalled);
            }
        });
    return *recalled;
}

// Exports start in the same folder as the file dialogs.
QString PresetGroup::presetExportDir() const {
    return presetFileFolder();
}

void PresetGroup::slot_presetFileRead() {
    const QString path = presetFileAsk(window, true);
    if (!path.isEmpty()) {
        presetImport(path);
    }
}

void PresetGroup::slot_presetFileWrite() {
    const QString path = presetFileAsk(window, false);
    if (!path.isEmpty()) {
        presetExport(path);
    }
}

void PresetGroup::presetImport(const QString& path) {
    // The buttons are redrawn only after a successful import; a failed one changes nothing to
    // redraw.
    if (presetFileImportTold(window, path)) {
        presetRefreshAll();
    }
}

void PresetGroup::presetExport(const QString& path) {
    // The result is not used, since the box has already told the user.
    presetFileExportTold(window, path);
}

void PresetGroup::presetClearAll() {
    // presetClearAllAsk does the clearing itself; this only redraws the buttons once it has done
    // so.
    if (presetClearAllAsk(window)) {
        presetRefreshAll();
    }
}
