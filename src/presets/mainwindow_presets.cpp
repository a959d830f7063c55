// The window's preset operations, which its preset group carries out.
#include <QTimer>

#include "app/mainwindow.h"
#include "panes/panecamera.h"
#include "panes/paneeptz.h"
#include "presets/presetcamera.h"
#include "presets/presetgroup.h"

// Builds the preset group over the window's preset buttons, bank label and presetType, then wires
// the group's signals: some are forwarded unchanged as the window's own signals, and the rest are
// handled here.
void MainWindow::presetGroupBuild() {
    presetGroup = new PresetGroup(this, deviceSet, presetButtons, presetTypeLabel, presetType);
    connect(presetGroup, &PresetGroup::sig_presetRecalled, this, &MainWindow::sig_presetRecalled);
    connect(presetGroup, &PresetGroup::sig_presetStored, this, &MainWindow::sig_presetStored);
    connect(presetGroup, &PresetGroup::sig_presetShown, this, &MainWindow::sig_presetShown);
    connect(presetGroup, &PresetGroup::sig_cameraRecallStarting, this,
            [this](DeviceInterface* device) {
                showStatusDialog(StatusReading);
                reloadCamera = device;
                // The device is kept in reloadCamera before the single-shot timer fires, so
                // slot_pnpReloadOne finds it set when it runs 100 ms later, after the reading
                // status dialog is up.
                QTimer::singleShot(100, this, &MainWindow::slot_pnpReloadOne);
            });
    connect(presetGroup, &PresetGroup::sig_globalRecalled, this, [this](bool modeSet, int mode) {
        uiSync(true);
        // The whole UI is synced after any Global recall, but the Camera pane is switched to a new
        // exposure mode only when the recall set one.
        if (modeSet) {
            paneCamera->aeModeApply(mode);
        }
    });
    connect(presetGroup, &PresetGroup::sig_eptzRecalled, paneEptz, &PaneEptz::eptzPositionShow);
    connect(presetGroup, &PresetGroup::sig_presetNotStored, this, &MainWindow::warningShow);
}
