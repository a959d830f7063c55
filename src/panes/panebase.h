#pragma once

#include <QMetaType>
#include <QWidget>

#include <cstdint>
#include <optional>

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

    // The zoom group's variants; a pane that never creates the group has none.
    static constexpr int zoomGroupNone = 0;
    static constexpr int zoomGroupRegular = 1;
    static constexpr int zoomGroupCompact = 2;
    void zoomGroupCreate(int x, int y, QWidget* parent, int variant);
    void zoomModeApply(int dzoom);
    // The position read, which may lie beyond the slider's range.
    int zoomPositionRefresh(bool useCache);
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

protected:
    DeviceInterface* device() const;
    // The camera's value, or the fallback when it cannot be read.
    int cameraValue(int id, int fallback, bool useCache) const;
    // The camera's value, or nothing when it gives none.
    std::optional<int> cameraValueRead(int id, bool useCache) const;

    DeviceSet* deviceSet;

private:
    // Direction zoomdrive::wide or zoomdrive::tele.
    void zoomStart(int direction);
    void zoomDrive(int speed, int direction);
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
