#pragma once

#include <QWidget>

class DeviceSet;

// What a pane or the main window asks the window to bring back in line with the camera.
enum ResyncType {
    ResyncAll = 0,
    ResyncEptz = 1,
    ResyncCameraId = 2,
    ResyncRestart = 3,
    ResyncName = 4,
    ResyncApply = 5,
    ResyncFactoryDefault = 6,
    ResyncFocus = 7,
};

enum WarningType {
    WarningFocusAutoZoom = 0,
};

// Common base of the control panes: the life cycle the main window drives, and the two requests a
// pane can make of the window.
class PaneBase : public QWidget {
    Q_OBJECT
public:
    PaneBase(DeviceSet* deviceSet, QWidget* parent);

    virtual void paneSetup();
    virtual void paneRefresh(bool useCache);
    virtual void paneResync(ResyncType type);
    virtual void paneUpdate();
    virtual void prefsRead();
    virtual void prefsWrite();
    virtual void paneCommand(int op);

signals:
    void sig_resync(ResyncType refreshType);
    void sig_postWarning(WarningType refreshType);

protected:
    DeviceSet* deviceSet;
};
