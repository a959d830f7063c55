/*
 * Builds the main window's fixed widgets at absolute pixel positions, styles them with Qt style
 * sheets, and hands each one back by writing through the caller's pointers, which WindowFace holds
 * as reference members. windowFaceBuild creates the widgets in stacking order, so a widget made
 * later paints over one made earlier. statusLabelsCreate is a separate call that adds the eight
 * status labels along the pane box's foot. slotButtonShow runs later, whenever a slot's device or
 * its state changes. It refreshes one camera button's text, tooltip, enabled state and its "quiet"
 * property, which the camera style sheet matches.
 */
#include "app/windowface.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QStyle>

#include "devices/deviceinterface.h"
#include "style/kezstyle.h"

namespace {

// The picture label and the connection label share this text, so hovering over either gives the
// same advice.
const QString helpTip = QStringLiteral(
    "Make sure VellRx is powered and its USB cable\nis connected to host computer. Check that\nthe "
    "HDbaseT cable is connected to the VellCam.");

// One picture per button state. presetSheet is made from this text by replacing every "power", and
// cameraSheet is made from presetSheet the same way. The preset and camera image resources must
// therefore follow the same file naming.
const QString powerSheet = QStringLiteral(
    "QPushButton{color:rgb(0,0,0);background-image: url(:/media/power_off.png);background-repeat: "
    "no-repeat;border:0;margin:0;padding:0;padding-bottom:2;}QPushButton:!checked{background-image:"
    " "
    "url(:/media/power_off.png);}QPushButton:checked{background-image: "
    "url(:/media/power_on.png);}QPushButton:pressed{background-image: "
    "url(:/media/power_press.png);}QPushButton:disabled{background-image: "
    "url(:/media/power_disabled.png);}");

// The lit preset's number stays dark on its yellow, whichever colour marks a stored preset.
const QString litPresetText = QStringLiteral("QPushButton:checked{color:rgb(24,24,24);}");

// With scaled contents the pixmap stretches to the given rectangle, whatever the image's own size.
QLabel* pictureLabel(QWidget* parent, const QRect& geometry, const QString& picture) {
    auto* label = new QLabel(parent);
    label->setGeometry(geometry);
    label->setPixmap(QPixmap(picture));
    label->setScaledContents(true);
    return label;
}

// Each button is flat and checkable, so its state shows only through the style sheet's images.
// Auto-default is off, so the button never becomes a default button when it takes focus.
QPushButton* flatCheckableButton(QWidget* parent, const QString& name) {
    auto* button = new QPushButton(parent);
    button->setObjectName(name);
    button->setFlat(true);
    button->setCheckable(true);
    button->setAutoDefault(false);
    return button;
}

}  // namespace

// Creation order is stacking order. For example, the connection label made after the picture lies
// on top of it, and the buttons lie over the pane box.
void windowFaceBuild(QWidget* window, const WindowFace& face) {
    face.paneBox = new QGroupBox(window);
    face.paneBox->setObjectName(QStringLiteral("paneBox"));
    // Covers x 50 to 711 and y 50 to 511. statusLabelsCreate uses the same left and right edges
    // and places its labels at y 513, just below.
    face.paneBox->setGeometry(50, 50, 662, 462);

    face.powerButton = flatCheckableButton(window, QStringLiteral("powerButton"));
    face.powerButton->setGeometry(725, 10, 26, 28);
    face.powerButton->setStyleSheet(powerSheet);
    face.powerButton->setToolTip(
        QStringLiteral("Camera power: switch the camera on, or put it in standby"));

    face.heroLabel =
        pictureLabel(window, {68, 80, 625, 412}, QStringLiteral(":/media/vellcam_hero.png"));
    face.heroLabel->setObjectName(QStringLiteral("heroLabel"));
    face.heroLabel->setToolTip(helpTip);

    // Sits in the strip above the pane box, from y 2 to 21, and starts hidden.
    face.warningLabel = new QLabel(QStringLiteral("Test informational warning here..."), window);
    face.warningLabel->setObjectName(QStringLiteral("warningLabel"));
    face.warningLabel->setGeometry(7, 2, 650, 20);
    face.warningLabel->setStyleSheet(QStringLiteral("color: rgb(67,149,194);"));
    face.warningLabel->hide();

    face.connectLabel = new QLabel(QStringLiteral("Waiting for VellCam connection..."), window);
    face.connectLabel->setObjectName(QStringLiteral("connectLabel"));
    // Lies inside the picture's rectangle (y 80 to 491), and because it is created later it is
    // drawn over the picture's lower part.
    face.connectLabel->setGeometry(68, 452, 625, 20);
    face.connectLabel->setAlignment(Qt::AlignCenter);
    face.connectLabel->setToolTip(helpTip);

    // The logo is not kept in the face; its parent window owns it.
    pictureLabel(window, {332, 531, 97, 22}, QStringLiteral(":/media/kez_logo.png"));

    auto* paneGroup = new QButtonGroup(window);
    paneGroup->setExclusive(true);
    // All three pane buttons take the size of the inactive camera image.
    const QSize paneButtonSize = QPixmap(QStringLiteral(":/media/b_nonactive_camera.png")).size();
    const QString cameraPaneSheet = QStringLiteral(
        "QPushButton{background-image: "
        "url(:/media/b_active_camera.png);border:0;margin:0;padding:0;}QPushButton:!checked{"
        "background-image: url(:/media/b_nonactive_camera.png);}QPushButton:checked{background-"
        "image: url(:/media/b_active_camera.png);}");
    // Replacing "active_camera" also rewrites "nonactive_camera", so the checked and unchecked
    // images both switch to the ePTZ set.
    const QString eptzPaneSheet =
        QString(cameraPaneSheet)
            .replace(QStringLiteral("active_camera"), QStringLiteral("active_eptz"));
    // Made from the ePTZ sheet rather than the camera sheet, which needs the same "active_eptz"
    // substring in both image names.
    const QString settingsPaneSheet =
        QString(eptzPaneSheet)
            .replace(QStringLiteral("active_eptz"), QStringLiteral("active_settings"));
    const QString paneSheets[3] = {cameraPaneSheet, eptzPaneSheet, settingsPaneSheet};
    for (int i = 0; i < 3; ++i) {
        QPushButton* button = flatCheckableButton(window, QStringLiteral("paneButton%1").arg(i));
        // With an image width w, button i starts at 60 + i·(w + 10), which leaves a 10-pixel gap
        // between buttons. Each button's bottom edge sits at y 65, overlapping the top of the pane
        // box. For w = 100 the left edges are 60, 170 and 280.
        button->setGeometry(60 + i * (10 + paneButtonSize.width()), 65 - paneButtonSize.height(),
                            paneButtonSize.width(), paneButtonSize.height());
        button->setStyleSheet(paneSheets[i]);
        paneGroup->addButton(button);
        // The order is index 0 camera, 1 ePTZ, 2 settings, the same order as paneSheets.
        face.paneButtons.append(button);
    }

    // The power sheet's black text colour and per-state images carry over, now pointing at the
    // preset images.
    const QString presetSheet =
        QString(powerSheet).replace(QStringLiteral("power"), QStringLiteral("preset"));
    auto* presetGroup = new QButtonGroup(window);
    presetGroup->setExclusive(true);
    face.presetTypeLabel =
        pictureLabel(window, {95, 422, 25, 25}, QStringLiteral(":/media/preset_eptz.png"));
    face.presetTypeLabel->setObjectName(QStringLiteral("presetTypeLabel"));
    face.presetTypeLabel->setToolTip(
        QStringLiteral("Presets Control Group\nRight click for options."));
    // With CustomContextMenu a right click emits customContextMenuRequested instead of showing a
    // default menu, so the window must connect it to get the "options" the tooltip promises.
    face.presetTypeLabel->setContextMenuPolicy(Qt::CustomContextMenu);
    for (int k = 1; k <= presetCount; ++k) {
        QPushButton* button = flatCheckableButton(window, QStringLiteral("presetButton%1").arg(k));
        button->setText(QString::number(k));
        // k starts at 1, so the first button sits one step to the right of the type label at x 95.
        // The last, with k = presetCount, lands at 95 + (762 − 215) = 642.
        button->setGeometry(95 + qRound(k * (windowWidth - 215) / double(presetCount)), 427, 25,
                            21);
        // litPresetText is appended last so that its checked text colour wins over the colour set
        // earlier in the sheet.
        button->setStyleSheet(presetSheet + litPresetText);
        button->setContextMenuPolicy(Qt::CustomContextMenu);
        presetGroup->addButton(button);
        // Buttons are numbered from 1 on screen and stored from index 0.
        face.presetButtons[k - 1] = button;
    }

    // A camera that does not answer keeps its slot, in the warning colour.
    const QString cameraSheet =
        QString(presetSheet).replace(QStringLiteral("preset"), QStringLiteral("camera")) +
        KezStyle::tokensReplaced(
            QStringLiteral("QPushButton[quiet=\"true\"]{color: kezslate_warningTextColor;}"));
    auto* cameraGroup = new QButtonGroup(window);
    cameraGroup->setExclusive(true);
    for (int k = 1; k <= DeviceSet::slotCount; ++k) {
        QPushButton* button = flatCheckableButton(window, QStringLiteral("cameraButton%1").arg(k));
        // Slot 1 sits at x 93 and the last slot at 93 + (762 − 241) = 614, with the others spread
        // evenly between them. Because the step divides by slotCount − 1, at least two slots are
        // needed.
        const int left =
            93 + qRound((k - 1) * (windowWidth - 241) / double(DeviceSet::slotCount - 1));
        button->setGeometry(left, 460, 55, 36);
        button->setStyleSheet(cameraSheet);
        button->setToolTip(QStringLiteral("Select Camera %1").arg(k));
        button->setContextMenuPolicy(Qt::CustomContextMenu);
        cameraGroup->addButton(button);
        face.cameraButtons[k - 1] = button;
    }
}

// The caller passes the addresses of its eight label pointers, in the same left-to-right order as
// specs. Each pointer is then filled in.
void statusLabelsCreate(QWidget* window, QLabel** const (&labels)[8]) {
    struct Spec {
        const char* name;
        int x;
        int width;
        const char* text;
        const char* tip;
    };
    // These match the pane box's left edge and its last pixel column, so the left group is
    // measured from one end and the right group from the other.
    const int left = 50;
    const int right = 711;
    // The texts are samples that show the widest expected value. For example, zoomLabel starts at
    // 711 − 45 = 666 and ends at 701.
    const Spec specs[] = {
        {"formatLabel", left + 9, 78, "1080p59.94", "Output video format"},
        {"colorSpaceLabel", left + 92, 36, "YUV", "Output video colorspace"},
        {"eptzLabel", left + 133, 56, "EPTZ On", "EPTZ enable state"},
        {"joystickLabel", left + 194, 65, "", "Joystick controller attached"},
        {"fstopGainLabel", right - 231, 63, "F5.6/12db", "F-Stop/Gain values"},
        {"shutterLabel", right - 163, 54, "1/10000", "Shutter speed"},
        {"focusLabel", right - 104, 54, "1500mm", "Focus value"},
        {"zoomLabel", right - 45, 36, "400x", "Zoom multiplier"},
    };
    // The loop bound of 8 must match both specs and the labels array.
    for (int i = 0; i < 8; ++i) {
        const Spec& spec = specs[i];
        auto* label = new QLabel(QString::fromLatin1(spec.text), window);
        label->setObjectName(QString::fromLatin1(spec.name));
        label->setGeometry(spec.x, 513, spec.width, 20);
        label->setStyleSheet(QStringLiteral("color: rgb(121,121,121);"));
        label->setAlignment(Qt::AlignCenter);
        label->setToolTip(QString::fromLatin1(spec.tip));
        *labels[i] = label;
    }
}

void slotButtonShow(QPushButton* button, int slot, DeviceInterface* device) {
    const int k = slot + 1;
    // Only an open device that has stopped answering is quiet. A device that is not open gets the
    // connection-error tooltip but keeps the normal colour.
    const bool quiet = device && device->isOpen() && !device->isAnswering();
    if (device) {
        const QString name = device->deviceNameCached();
        button->setText(name);
        // There are three cases: open but silent gives "not answering", open gives "Select
        // Camera", and otherwise the slot shows a connection error with rescan advice. A slot with
        // a device stays enabled even in the error case, so it can still be selected.
        button->setToolTip(
            quiet ? QStringLiteral("%1 is not answering").arg(name)
            : device->isOpen()
                ? QStringLiteral("Slot %1: Select Camera \"%2\"").arg(k).arg(name)
                : QStringLiteral("Slot %1: Camera Connection Error\nCheck camera data and power "
                                 "cables.\nWhen ready, select \"Rescan\"")
                      .arg(k));
        button->setEnabled(true);
    } else {
        button->setText(QString());
        button->setToolTip(QStringLiteral("Slot %1: No camera connected").arg(k));
        button->setEnabled(false);
    }
    // A style sheet rule that matches a dynamic property is only re-applied when the widget is
    // polished again, so a change of quiet needs an unpolish and polish. The comparison skips that
    // work when the value is unchanged.
    if (button->property("quiet").toBool() != quiet) {
        button->setProperty("quiet", quiet);
        button->style()->unpolish(button);
        button->style()->polish(button);
    }
}
