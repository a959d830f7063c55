#pragma once

#include <QList>

#include "devices/deviceset.h"
#include "presets/presetstore.h"

class DeviceInterface;
class QGroupBox;
class QLabel;
class QPushButton;
class QWidget;

// The window's fixed face: where each of its own widgets sits and how it looks. The window keeps
// the widgets and makes their connections.

constexpr int windowWidth = 762;
constexpr int windowHeight = 572;

// The widgets windowFaceBuild creates, in the order they stack (later ones lie above).
struct WindowFace {
    QGroupBox*& paneBox;
    QPushButton*& powerButton;
    QLabel*& heroLabel;
    QLabel*& warningLabel;
    QLabel*& connectLabel;
    QList<QPushButton*>& paneButtons;
    QLabel*& presetTypeLabel;
    QPushButton* (&presetButtons)[presetCount];
    QPushButton* (&cameraButtons)[DeviceSet::slotCount];
};
void windowFaceBuild(QWidget* window, const WindowFace& face);

// The eight status labels along the pane box's foot, left to right: format, colour space, ePTZ,
// joystick, F-stop and gain, shutter, focus, zoom.
void statusLabelsCreate(QWidget* window, QLabel** const (&labels)[8]);

// A camera slot's button: the camera's name, and a tooltip saying what the slot holds; a camera
// that does not answer shows in the warning colour.
void slotButtonShow(QPushButton* button, int slot, DeviceInterface* device);
