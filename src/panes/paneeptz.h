#pragma once

#include <QList>
#include <QPoint>

#include "panes/panebase.h"
#include "panes/valueconversions.h"

class KezDoubleSpinBox;
class NavButton;
class QPushButton;
class ScreenProxy;

// The electronic pan-tilt-zoom window: on/off, its place in the UHD frame (dragged in the region
// editor, nudged with nine buttons, typed into two spin boxes or moved by the controller's stick)
// and the compact zoom group. Positions are pixels of the window's centre from the frame's centre,
// x to the right and y upwards.
class PaneEptz : public PaneBase {
    Q_OBJECT
public:
    PaneEptz(DeviceSet* deviceSet, QWidget* parent);

    void paneSetup() override;
    void paneRefresh(bool useCache) override;
    void paneShow(ViscaIds changed) override;
    ViscaIds paneIds() const override;
    void paneResync(ResyncType type) override;

    // Shows a position as a recall sends it, before the camera has it.
    void eptzPositionShow(int pan, int tilt);
    // Both follow the current camera's vertical flip, tested at each call.
    QPoint eptPositionToPixels(int pan, int tilt);
    EptWords eptPositionFromPixels(int x, int y);

public slots:
    void slot_onOff(bool on);
    void slot_eptPosition(QRect r);
    void slot_nav();
    void slot_spinX(double x);
    void slot_spinY(double y);
    void slot_deltaXY(double dx, double dy);

private:
    // The on/off switch and the controls it enables.
    void eptzStateShow(bool on);
    // The camera's cached position, unless a newer one waits to be sent.
    void eptzPositionCached();
    void positionSend(int x, int y);
    void roiShow(int x, int y);
    void spinBoxesShow(int x, int y);

    QWidget* roiContainer = nullptr;
    ScreenProxy* screenProxy = nullptr;
    QPushButton* onOffButton = nullptr;
    // The nine nudge buttons: up, right, left, down, centre, then up-left, up-right, down-left
    // and down-right.
    QList<NavButton*> navButtons;
    KezDoubleSpinBox* xSpinBox = nullptr;
    KezDoubleSpinBox* ySpinBox = nullptr;
    // The words of the position last sent, whose pixels the pane shows already: read back, the
    // words would give pixels a step off.
    EptWords sentWords{0, 0};
    bool sent = false;
};
