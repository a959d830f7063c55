#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

#include "devices/deviceinterface.h"
#include "presets/presetstore.h"

class DeviceSet;
class QLabel;
class QPoint;
class QPushButton;
class QWidget;

// The window's preset group: the sixteen preset buttons of the bank shown, the type label, their
// menus and dialogs, and the recalls and stores they start on the selected camera. The window owns
// the widgets and the bank number; what a recall changes in the window's panes comes back as
// signals.
class PresetGroup : public QObject {
    Q_OBJECT
public:
    PresetGroup(QWidget* window, DeviceSet* deviceSet, QPushButton* const (&buttons)[presetCount],
                QLabel* typeLabel, int& presetType);

    void presetSelectionRestore();
    void presetButtonCheckQuiet(int index);
    // After a recall by key or controller: the button lights only when its preset held something
    // to recall (a Camera preset always may).
    void presetButtonShowRecalled(int index);
    void presetLabelColor(QWidget* button, bool stored);
    void presetTooltipUpdate(int type, int index);
    void presetRefreshAll();

    // What became of a recall or store that went to the camera: true once done.
    using Outcome = std::function<void(bool done)>;

    // Index 0 to 15 of the bank shown.
    void presetRecall(int index);
    void presetSet(int index);
    // A recall or store in any bank, without changing the bank shown or asking anything. False
    // when it could not start (nothing to recall, no camera); otherwise the camera's worker runs
    // it and done tells how it went. An ePTZ position and a camera memory are queued at once, and
    // done comes before the return.
    bool presetRecallInBank(int type, int index, Outcome done = {});
    bool presetStoreInBank(int type, int index, const QString& name, Outcome done = {});
    bool presetRename(int index, bool isNew);
    bool cameraPresetRecall(int index);
    bool globalPresetSet(int index);
    // Snapshots the selected camera into Global preset index on its worker.
    bool globalPresetStore(int index);
    bool globalPresetRecall(int index) { return bankPresetRecall(Global, index, {}); }
    bool eptzPresetStore(int index);
    bool eptzPresetRecall(int index) { return bankPresetRecall(Eptz, index, {}); }

    QString presetExportDir() const;
    void presetImport(const QString& path);
    void presetExport(const QString& path);
    void presetClearAll();

    void slot_presetSelect(const QObject* button);
    void slot_contextPreset(const QObject* button, const QPoint& pt);
    void slot_contextPresetLabel(const QPoint& pt);
    void slot_presetFileRead();
    void slot_presetFileWrite();

signals:
    void sig_presetRecalled(int type, int index);
    void sig_presetStored(int type, int index);
    // A preset's button shows it anew from the store: its name or stored state may have changed.
    void sig_presetShown(int type, int index);
    // A camera memory is about to be recalled on the device; the window reads it back after.
    void sig_cameraRecallStarting(DeviceInterface* device);
    // A Global recall went to the camera; the exposure mode it set, if any, is for the pane.
    void sig_globalRecalled(bool exposureModeSet, int exposureMode);
    // An ePTZ recall sent this position.
    void sig_eptzRecalled(int pan, int tilt);
    // A store went ahead and the camera gave nothing to store; the text says so to the operator.
    void sig_presetNotStored(const QString& why);

private:
    // The index of a preset button, or -1 for any other object.
    int presetButtonIndex(const QObject* object) const;
    void presetClear(int index);
    // A Global or ePTZ recall; what it changed goes to the window's panes as signals.
    bool bankPresetRecall(int type, int index, Outcome done);
    // Set in the ePTZ or Global bank: a new preset is named first. The dialog writes nothing and
    // may outlast the camera's selection: the store is of the camera asked or none, and one that
    // does not happen leaves the preset as it is, also when another client stored it meanwhile.
    bool bankPresetSet(int type, int index);
    // Stores the camera into the preset on its worker, then shows its button; when the camera
    // gave nothing to store, the window is told why.
    void presetStored(DeviceInterface* device, int type, int index, const QString& name,
                      Outcome done);

    QWidget* window;
    DeviceSet* deviceSet;
    QPushButton* const (&presetButtons)[presetCount];
    QLabel* presetTypeLabel;
    int& presetType;
};
