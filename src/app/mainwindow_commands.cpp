/*
 * Handles the window's keyboard and context-menu commands. eventFilter sees keys for the whole
 * application before any widget does. It treats Space as a hold-to-autofocus push and turns the
 * arrow keys into zoom steps and exposure changes. keyPressEvent recalls presets by digit, handles
 * the zoom keys and swallows Return, Enter and Escape. cmdZoom turns step commands into a zoom
 * state and speed for the pane that owns zoom. The context menu disables camera entries with a
 * reason when the camera is not ready, and checks readiness again after the menu closes.
 */
#include <algorithm>

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QKeyEvent>
#include <QPushButton>
#include <QTimer>
#include <QUrl>

#include "app/applog.h"
#include "app/mainwindow.h"
#include "devices/cameramessages.h"
#include "devices/deviceinterface.h"
#include "devices/deviceset.h"
#include "devices/zoomdrive.h"
#include "operations/cameraoperations.h"
#include "panes/panecamera.h"
#include "panes/paneeptz.h"
#include "panes/vellop.h"
#include "style/kezmenu.h"

namespace {

// The camera's default memory, kept apart from the sixteen preset memories.
constexpr int defaultMemory = 127;

// Preset 0 to 15 by key code: the digits 1 to 9 and 0, then the shifted digits 1 to 6 of a US
// layout, whatever key produced them.
int presetOfKey(int key) {
    // A key's position in this table is its preset: Key_0 is 9, Key_At is 11, and any key not
    // listed gives -1.
    static const int keys[] = {
        Qt::Key_1,          Qt::Key_2,      Qt::Key_3,       Qt::Key_4,
        Qt::Key_5,          Qt::Key_6,      Qt::Key_7,       Qt::Key_8,
        Qt::Key_9,          Qt::Key_0,      Qt::Key_Exclam,  Qt::Key_At,
        Qt::Key_NumberSign, Qt::Key_Dollar, Qt::Key_Percent, Qt::Key_AsciiCircum};
    const auto* found = std::find(std::begin(keys), std::end(keys), key);
    return found == std::end(keys) ? -1 : int(found - std::begin(keys));
}

const QUrl makerPage(QStringLiteral("https://kez.com/"));

// The values are the data that the chosen menu action carries; 6 and 7 are not used here. Numbers
// not listed come from the remote control's or the bridge's entries.
enum MenuEntry {
    MenuRescan = 0,
    MenuDeepRescan = 1,
    MenuRefresh = 2,
    MenuLensInit = 3,
    MenuSetDefault = 4,
    MenuRecallDefault = 5,
    MenuFactoryDefault = 8,
    MenuAbout = 9,
    MenuQuit = 10,
};

}  // namespace

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    // A dialog or another program taking the keyboard takes the Space release with it.
    if (watched == this && event->type() == QEvent::WindowDeactivate) {
        spaceRelease();
        return QDialog::eventFilter(watched, event);
    }
    const bool press = event->type() == QEvent::KeyPress;
    // Only key events are handled, and none before widgetsBuild has created paneCamera, since the
    // filter is installed earlier.
    if ((!press && event->type() != QEvent::KeyRelease) || !paneCamera) {
        return QDialog::eventFilter(watched, event);
    }
    const auto* key = static_cast<QKeyEvent*>(event);
    const bool repeat = key->isAutoRepeat();
    const int code = key->key();
    // Dialogs and menus of their own (naming a preset, choosing a file) need these keys; a Space
    // held since before one opened still ends its push when let go there.
    if (QApplication::activeModalWidget() || QApplication::activePopupWidget()) {
        if (code == Qt::Key_Space && !press && !repeat) {
            spaceRelease();
        }
        return QDialog::eventFilter(watched, event);
    }
    if (code == Qt::Key_Space) {
        // A push that began stays until its release, whatever became of the camera meanwhile.
        if (!repeat && press != spaceHeld && (!press || cameraReady())) {
            spaceHeld = press;
            paneCamera->slot_focusAutoPush(press);
        }
        // Space is consumed even when ignored, so it never clicks a focused button.
        return true;
    }
    const bool arrow =
        code == Qt::Key_Left || code == Qt::Key_Right || code == Qt::Key_Up || code == Qt::Key_Down;
    if (!arrow || !press) {
        return QDialog::eventFilter(watched, event);
    }
    // Repeats and arrows without a ready camera are still consumed, so they never move focus
    // between widgets.
    if (repeat || !cameraReady()) {
        return true;
    }
    // Left and Right step the zoom as J and L do; Up and Down change exposure through the Camera
    // pane, whichever pane is shown.
    if (code == Qt::Key_Left) {
        cmdZoom(vellop::zoomWideStep);
    } else if (code == Qt::Key_Right) {
        cmdZoom(vellop::zoomTeleStep);
    } else {
        paneCamera->paneCommand(code == Qt::Key_Up ? vellop::exposureUp : vellop::exposureDown);
    }
    return true;
}

void MainWindow::spaceRelease() {
    if (spaceHeld) {
        spaceHeld = false;
        paneCamera->slot_focusAutoPush(false);
    }
}

void MainWindow::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    const bool cameraKey = presetOfKey(key) >= 0 || key == Qt::Key_Plus || key == Qt::Key_Equal ||
                           key == Qt::Key_Minus || key == Qt::Key_hyphen || key == Qt::Key_J ||
                           key == Qt::Key_K || key == Qt::Key_L;
    // Camera keys do nothing without a ready camera; other keys such as Return still reach the
    // switch below.
    if (cameraKey && !cameraReady()) {
        return;
    }
    const int preset = presetOfKey(key);
    // Shift is not a chord, so shifted digits recall presets 10 to 15. A digit with Ctrl, Alt or
    // Meta falls to the switch, whose default passes it to QDialog.
    const bool chord =
        event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    if (preset >= 0 && !chord) {
        // A held digit recalls once, not on every repeat.
        if (!event->isAutoRepeat()) {
            presetRecall(preset);
            presetGroup->presetButtonShowRecalled(preset);
        }
        return;
    }
    switch (event->key()) {
        case Qt::Key_Plus:
        case Qt::Key_Equal:
            // Plus and Minus go to whichever pane is shown, so each pane decides how its zoom
            // toggles.
            panes[selectedPane]->zoomToggleTele();
            return;
        case Qt::Key_Minus:
        case Qt::Key_hyphen:
            panes[selectedPane]->zoomToggleWide();
            return;
        case Qt::Key_J:
            cmdZoom(vellop::zoomWideStep);
            return;
        case Qt::Key_K:
            cmdZoom(vellop::zoomStop);
            return;
        case Qt::Key_L:
            cmdZoom(vellop::zoomTeleStep);
            return;
        // A dialog would take these as "press the default button" or "close the program".
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Escape:
            return;
        default:
            QDialog::keyPressEvent(event);
    }
}

void MainWindow::cmdZoom(int op) {
    DeviceInterface* device = deviceSet->currentDevice();
    // Starts from the camera's current drive; with no zoom running, speed stays 0.
    int state = device->zoomDriveState();
    int speed = 0;
    // The last speed asked for in the running direction.
    if (state == zoomdrive::wide || state == zoomdrive::tele) {
        speed = device->zoomSpeed;
        int unused = 0;
        CameraOperations::of(device)->valueWanted(
            state == zoomdrive::tele ? visca_zoom_tele_speed : visca_zoom_wide_speed, speed,
            unused);
    }
    // Steps towards the running direction speed up; steps against it slow down, then stop.
    auto step = [&](int towards) {
        if (state == towards) {
            speed = qMin(speed + 1, zoomdrive::speedMax);
        } else if (state == zoomdrive::none) {
            state = towards;
            speed = 0;
        } else if (speed == 0) {
            state = zoomdrive::none;
        } else {
            speed = qBound(0, speed - 1, zoomdrive::speedMax);
        }
    };
    switch (op) {
        case vellop::zoomTeleStep:
            step(zoomdrive::tele);
            break;
        case vellop::zoomWideStep:
            step(zoomdrive::wide);
            break;
        case vellop::zoomStop:
            state = zoomdrive::none;
            speed = 0;
            break;
        default:
            // Any other op only logs and leaves the zoom as it was.
            qCDebug(lcApp) << "cmdZoom - unsupported op" << op;
            return;
    }
    // The zoom target pane gets the new speed and state.
    zoomTargetPane()->slot_zoomState(speed, state);
}

QString MainWindow::cameraNotReadyText() const {
    // The name as its slot button shows it: asking the camera is what cannot be done.
    const QString name = cameraButtons[deviceSet->selectedSlot()]->text();
    switch (cameraCondition()) {
        case CameraCondition::Ready:
            return QString();
        case CameraCondition::Quiet:
            return QStringLiteral("%1 is not answering").arg(name);
        case CameraCondition::Standby:
            return QStringLiteral("%1 is in standby").arg(name);
        case CameraCondition::Missing:
            break;
    }
    // Missing reaches this text by falling out of the switch.
    return QStringLiteral("No camera is connected");
}

void MainWindow::slot_contextMainWindow(const QPoint& pt) {
    KezMenu menu(this);
    menu.addItem(QStringLiteral("Rescan for VellCams"), MenuRescan);
    menu.addItem(QStringLiteral("Use Deep Rescan"), MenuDeepRescan);
    menu.addSeparatorItem();
    menu.addItem(QStringLiteral("Refresh UI Controls"), MenuRefresh);
    menu.addItem(QStringLiteral("Lens Initialize"), MenuLensInit);
    menu.addSeparatorItem();
    menu.addItem(QStringLiteral("Set Default"), MenuSetDefault);
    menu.addItem(QStringLiteral("Recall Default"), MenuRecallDefault);
    menu.addSeparatorItem();
    menu.addItem(QStringLiteral("KEZ Factory Default"), MenuFactoryDefault);
    menu.addSeparatorItem();
    menu.addItem(QStringLiteral("About..."), MenuAbout);
    remoteControl->menuAdd(&menu);
    bridge->menuAdd(&menu);
    menu.addSeparatorItem();
    menu.addItem(QStringLiteral("Quit"), MenuQuit)->setShortcut(quitKey);
    // The Deep Rescan check shows the static deepScan flag, which all DeviceInterface objects
    // share.
    menu.setCheckedByData(MenuDeepRescan, DeviceInterface::deepScan);
    // A camera entry that could not reach the camera says why instead of doing nothing.
    const QString notReady = cameraNotReadyText();
    menu.setToolTipsVisible(true);
    for (QAction* action : menu.actions()) {
        const int data = action->data().toInt();
        // Only the camera entries, with data from MenuRefresh to MenuFactoryDefault, are disabled;
        // Rescan, Deep Rescan, About and Quit stay usable.
        if (!notReady.isEmpty() && data >= MenuRefresh && data <= MenuFactoryDefault &&
            !action->isSeparator()) {
            action->setEnabled(false);
            action->setToolTip(notReady);
        }
    }

    const QAction* chosen = menu.exec(mapToGlobal(pt) - QPoint(10, 10));
    if (!chosen) {
        return;
    }
    const int entry = chosen->data().toInt();
    DeviceInterface* device = deviceSet->currentDevice();
    // The camera may have gone while the menu was open.
    if (entry >= MenuRefresh && entry <= MenuFactoryDefault && !cameraNotReadyText().isEmpty()) {
        return;
    }
    switch (entry) {
        case MenuRescan:
            // Goes through the debounce timer, so the rescan starts 500 ms later and merges with
            // any pending USB events.
            restartPnpTimer();
            break;
        case MenuDeepRescan:
            DeviceInterface::deepScan = !DeviceInterface::deepScan;
            break;
        case MenuRefresh:
            uiSync(false);
            break;
        case MenuLensInit:
            // After the lens initialize, slot_uiSyncTimer runs uiSync(false) 3 seconds later to
            // read the controls back.
            CameraOperations::of(device)->valueSet(visca_lens_init, 0);
            QTimer::singleShot(3000, this, &MainWindow::slot_uiSyncTimer);
            break;
        case MenuSetDefault:
            if (DeviceInterface* confirmed = cameraActionConfirmed(CameraQuestion::SetDefault)) {
                // Sent to the camera the question was about, not to whatever is current when the
                // dialog returns.
                CameraOperations::of(confirmed)->valueSet(visca_mem_set, defaultMemory);
            }
            break;
        case MenuRecallDefault:
            // Asks nothing: it recalls memory 127 on the current camera.
            cameraPresetRecall(defaultMemory);
            break;
        case MenuFactoryDefault:
            if (DeviceInterface* confirmed =
                    cameraActionConfirmed(CameraQuestion::FactoryDefault)) {
                // Remembered so the upright flip follows once this camera's reload is seen. The
                // reset goes to the confirmed camera, then cameraPresetRecall recalls memory 127
                // and reads the camera back.
                factoryDefaultPending = confirmed;
                CameraOperations::of(confirmed)->valueSet(visca_mem_reset, defaultMemory);
                cameraPresetRecall(defaultMemory);
            }
            break;
        case MenuAbout:
            showStatusDialog(StatusAbout);
            break;
        case MenuQuit:
            slot_quit();
            break;
        case BridgeServer::menuBridge:
            warningShow(bridge->toggle());
            break;
        default:
            // Every other number is passed to the remote control, whose entries menuAdd placed in
            // the menu above.
            warningShow(remoteControl->menuChosen(entry));
            break;
    }
}

void MainWindow::slot_contextCamera(const QPoint& pt) {
    qCDebug(lcApp) << "slot_contextCamera" << pt;
}

void MainWindow::slot_about() {
    // Opens the maker's page in the desktop's default handler; the About menu entry shows the
    // status dialog instead.
    QDesktopServices::openUrl(makerPage);
    qCDebug(lcApp) << "slot_about";
}
