#pragma once

#include <QMetaType>
#include <QWidget>

#include <cstdint>

#include "devices/cameramessages.h"
#include "panes/cameraview.h"

class DeviceInterface;
class DeviceSet;
class JogController;
class QLabel;
class QPushButton;
class SegmentSlider;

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
    // The camera's vertical flip changed: positions shown in pixels turn with it.
    ResyncFlip = 8,
};

enum WarningType {
    WarningFocusAutoZoom = 0,
};

Q_DECLARE_METATYPE(ResyncType)
Q_DECLARE_METATYPE(WarningType)

// Common base of the control panes: the life cycle the main window drives, the two requests a
// pane can make of the window, and the zoom group the Camera and ePTZ panes show.
class PaneBase : public QWidget, protected CameraView {
    Q_OBJECT
public:
    PaneBase(DeviceSet* deviceSet, QWidget* parent);

    virtual void paneSetup();
    // Shows every value from the camera's cache; without the cache, the values the pane shows
    // are read afresh by the camera's worker as well, and the pane follows as they arrive.
    virtual void paneRefresh(bool useCache);
    // Brings the controls that show the changed values (ViscaIds) in line with the camera's
    // cache; nothing is asked of the camera. A slider the user holds, and a control whose newer
    // value still waits to be sent, keep what they show.
    virtual void paneShow(ViscaIds changed);
    // The values the pane shows.
    virtual ViscaIds paneIds() const;
    virtual void paneResync(ResyncType type);
    virtual void paneUpdate();
    virtual void prefsRead();
    virtual void prefsWrite();
    virtual void paneCommand(int op);

    // The zoom group's variants; a pane that never creates the group has none.
    static constexpr int zoomGroupNone = 0;
    static constexpr int zoomGroupRegular = 1;
    static constexpr int zoomGroupCompact = 2;
    void zoomGroupCreate(int x, int y, QWidget* parent, int variant);
    void zoomModeApply(int dzoom);
    void zoomAutoStop();
    void zoomToggleTele();
    void zoomToggleWide();

public slots:
    void slot_zoomValue(int val);
    void slot_dZoomMode(int bVal);
    void slot_zoomSpeed(int val);
    void slot_zoomStartTele();
    void slot_zoomStartWide();
    void slot_zoomVector(double val, bool on);
    void slot_zoomState(int val, int zoomState);
    void slot_zoomContextMenu(QPoint pt);

signals:
    void sig_resync(ResyncType refreshType);
    void sig_postWarning(WarningType refreshType);

private:
    // Direction zoomdrive::wide or zoomdrive::tele.
    void zoomStart(int direction);
    void zoomDrive(int speed, int direction);
    // The cached zoom position in the slider, then the end check.
    void zoomPositionShow();
    // While a drive runs, a cached position at or beyond the end it drives to stops it.
    void zoomEndCheck();
    // Asks the worker for the lens's position; a drive whose position cannot be read ends.
    void zoomFollowRead();
    QPushButton* zoomButton(int direction) const;
    // The buttons and the jog strip as the camera's drive state is.
    void zoomStateShow();
    // The jog strip showing a drive state without sending it again.
    void jogShow(int state);
    void zoomToggle(int direction);

    int zoomVariant = zoomGroupNone;
    SegmentSlider* zoomSlider = nullptr;
    QPushButton* wideButton = nullptr;
    QPushButton* teleButton = nullptr;
    QLabel* digitalLabel = nullptr;
    QLabel* digitalRampIcon = nullptr;
    QLabel* teleLabel = nullptr;
    JogController* jogController = nullptr;
    uint64_t zoomFollowUntil = 0;
};
