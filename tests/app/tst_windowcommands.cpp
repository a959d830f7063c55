/*
 * Tests of how the main window turns keys, context-menu entries, confirmation boxes and controller
 * clicks into packets for one or two simulated cameras. Each test starts the rig with its
 * simulated camera or cameras, acts on the window, and compares the packets the rig recorded, in
 * short hex form, with the expected list. Modal dialogs and menus block inside exec or inside the
 * signal emit, so they are answered from single-shot timers or from messageBoxAnswer callbacks
 * that run inside that blocked call. Menu entries are picked by their action data through menuRun,
 * which arms the choice before it opens the menu.
 */
#include <QApplication>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>
#include <QTimer>

#include "app/scanprogressdialog.h"
#include "devices/deviceinterface.h"
#include "devices/deviceset.h"
#include "devices/settingsstore.h"
#include "panes/panecamera.h"
#include "panes/paneeptz.h"
#include "vellcam-sim/simstate.h"
#include "windowrig.h"
#include "wirehex.h"

class TestWindowCommands : public WindowTest {
    Q_OBJECT

private slots:
    // Runs before every test: the base setup first, then the deep-scan flag is cleared.
    void init() override;

    void arrowKeysStepTheZoom();
    void autoRepeatStepsOnce();
    void zoomKeysActOnTheVisiblePane_data();
    void zoomKeysActOnTheVisiblePane();
    void focusedSpinBoxNeverSeesSpaceOrArrows();
    void modalDialogKeepsItsKeys();
    void menuEntriesOnTheWire_data();
    void menuEntriesOnTheWire();
    void confirmationsGuardTheCamera_data();
    void confirmationsGuardTheCamera();
    void confirmationOfAReplacedCameraDoesNothing_data();
    void confirmationOfAReplacedCameraDoesNothing();
    void cameraEntriesDoNothingWithoutCamera();
    void deepRescanCheckToggles();
    void escapeKeepsTheWindowAndEveryCloseStoresGeometry();
    void quitEndsTheProgramAsACloseDoes_data();
    void quitEndsTheProgramAsACloseDoes();
    void spaceReleaseLostEndsAutomaticFocus_data();
    void spaceReleaseLostEndsAutomaticFocus();
    void returnOnFocusedZoomButtonPressesNothing();
    void factoryDefaultStaysWithItsCamera();
    void statusDialogSetsItsTextForEachUse();
    void controllerClicksWaitForAnOpenMenu();

private:
    // The choice is armed before the emit because the emit returns only after the menu has closed,
    // as controllerClicksWaitForAnOpenMenu shows by finding the popup open during it.
    // deepRescanCheckToggles passes -1 to read the entry's check mark without changing the flag.
    void menuRun(int data, bool* checkedSeen = nullptr) {
        popupChoose(data, checkedSeen);
        emit rig->window->customContextMenuRequested(QPoint(200, 200));
    }
    // Camera and ePTZ panes each hold a button with this object name, so the search must be
    // limited to the given pane.
    QPushButton* teleButton(QWidget* pane) const {
        return pane->findChild<QPushButton*>(QStringLiteral("teleButton"));
    }
};

void TestWindowCommands::init() {
    WindowTest::init();
    // The flag is a static of DeviceInterface and deepRescanCheckToggles turns it on, so without
    // this reset it would carry over into the tests that follow.
    DeviceInterface::deepScan = false;
}

// Each Right raises the drive one step and each Left lowers it: 20, 21, 22, then 21, 20 and
// finally the stop 00, which leaves zoomState at 0.
void TestWindowCommands::arrowKeysStepTheZoom() {
    QVERIFY(rig->cameraStart());
    for (Qt::Key key :
         {Qt::Key_Right, Qt::Key_Right, Qt::Key_Right, Qt::Key_Left, Qt::Key_Left, Qt::Key_Left}) {
        QTest::keyClick(rig->window.get(), key);
    }
    // One packet per step: the jog strip shows the drive without sending it again.
    QCOMPARE(zoomDrives(rig->commands()), QStringList({"20", "21", "22", "21", "20", "00"}));
    QCOMPARE(rig->deviceSet()->currentDevice()->zoomState, 0);
}

// The five events carry the auto-repeat flag (last argument true). Only the first real press may
// drive, so the record holds a single "20", and the repeats and the release add nothing.
void TestWindowCommands::autoRepeatStepsOnce() {
    QVERIFY(rig->cameraStart());
    QTest::keyPress(rig->window.get(), Qt::Key_Right);
    for (int i = 0; i < 5; ++i) {
        QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier, QString(), true);
        QApplication::sendEvent(rig->window.get(), &repeat);
    }
    QTest::keyRelease(rig->window.get(), Qt::Key_Right);
    QCOMPARE(zoomDrives(rig->commands()), QStringList({"20"}));
}

// visiblePane follows the row names: 0 is Camera, 1 is ePTZ, 2 is Settings. L and + drive tele and
// latch the tele button on the visible pane. On Settings, L still reaches the camera pane while +
// sends nothing. J and - send a "30" drive without latching, and K sends the stop "00".
void TestWindowCommands::zoomKeysActOnTheVisiblePane_data() {
    QTest::addColumn<int>("visiblePane");
    QTest::addColumn<int>("key");
    QTest::addColumn<QStringList>("drives");
    QTest::addColumn<bool>("cameraTele");
    QTest::addColumn<bool>("eptzTele");
    QTest::newRow("L on ePTZ") << 1 << int(Qt::Key_L) << QStringList{"20"} << false << true;
    QTest::newRow("L on Settings") << 2 << int(Qt::Key_L) << QStringList{"20"} << true << false;
    QTest::newRow("+ on ePTZ") << 1 << int(Qt::Key_Plus) << QStringList{"20"} << false << true;
    QTest::newRow("= on Camera") << 0 << int(Qt::Key_Equal) << QStringList{"20"} << true << false;
    QTest::newRow("+ on Settings") << 2 << int(Qt::Key_Plus) << QStringList{} << false << false;
    QTest::newRow("J on Camera") << 0 << int(Qt::Key_J) << QStringList{"30"} << false << false;
    QTest::newRow("- on Camera") << 0 << int(Qt::Key_Minus) << QStringList{"30"} << false << false;
    QTest::newRow("K while stopped") << 0 << int(Qt::Key_K) << QStringList{"00"} << false << false;
}

void TestWindowCommands::zoomKeysActOnTheVisiblePane() {
    QFETCH(int, visiblePane);
    QFETCH(int, key);
    QFETCH(QStringList, drives);
    QFETCH(bool, cameraTele);
    QFETCH(bool, eptzTele);
    QVERIFY(rig->cameraStart());
    rig->window->selectPane(visiblePane);
    // Cleared after the pane switch, so only the key's own packets are compared.
    rig->wireClear();
    QTest::keyClick(rig->window.get(), Qt::Key(key));
    QCOMPARE(zoomDrives(rig->commands()), drives);
    QCOMPARE(teleButton(rig->window->findChild<PaneCamera*>())->isChecked(), cameraTele);
    QCOMPARE(teleButton(rig->window->findChild<PaneEptz*>())->isChecked(), eptzTele);
}

void TestWindowCommands::focusedSpinBoxNeverSeesSpaceOrArrows() {
    QVERIFY(rig->cameraStart({{vellsim::key::aeMode, 3},
                              {vellsim::key::iris, 17},
                              {vellsim::key::gain, 1},
                              {vellsim::key::focusAuto, 3}}));
    // A focused spin box would normally take Up and Space. Its value and text staying at 50 show
    // that the window took both keys first.
    auto* spinBox = new QSpinBox(rig->window.get());
    spinBox->setRange(0, 99);
    spinBox->setValue(50);
    spinBox->show();
    spinBox->setFocus();
    QTest::keyClick(spinBox, Qt::Key_Up);
    QTest::keyClick(spinBox, Qt::Key_Space);
    QCOMPARE(spinBox->value(), 50);
    QCOMPARE(spinBox->text(), QStringLiteral("50"));
    // Both went to the Camera pane: the gain went up, and automatic focus came and went.
    QTRY_COMPARE(rig->camera(0).value(vellsim::key::gain), 2);
    // Only packets beginning "04 38 " are kept, so the two focus packets are checked in order and
    // apart from the gain change.
    QCOMPARE(commandsOf(rig->commands(), QStringLiteral("04 38 ")), QStringList({"02", "10"}));
}

void TestWindowCommands::modalDialogKeepsItsKeys() {
    QVERIFY(rig->cameraStart());
    QString typed;
    // The timer fires inside the event loop of dialog.exec below. Typing "a b", Left puts the
    // cursor before b, and Space inserts a second space, giving "a  b". Right only moves the
    // cursor.
    QTimer::singleShot(50, [&typed] {
        auto* dialog = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        auto* edit = dialog->findChild<QLineEdit*>();
        QTest::keyClicks(edit, QStringLiteral("a b"));
        QTest::keyClick(edit, Qt::Key_Left);
        QTest::keyClick(edit, Qt::Key_Space);
        QTest::keyClick(edit, Qt::Key_Right);
        typed = edit->text();
        dialog->accept();
    });
    QInputDialog dialog(rig->window.get());
    dialog.setModal(true);
    dialog.exec();
    QCOMPARE(typed, QStringLiteral("a  b"));
    // No packet went out, so none of the keys typed into the dialog reached the window.
    QCOMPARE(rig->commands(), QStringList());

    // Once the dialog is gone the window has its keys again.
    QTest::keyClick(rig->window.get(), Qt::Key_Right);
    QCOMPARE(zoomDrives(rig->commands()), QStringList({"20"}));
}

// entry is the menu action's data. reloads marks an entry after which the camera is opened and
// read again.
void TestWindowCommands::menuEntriesOnTheWire_data() {
    QTest::addColumn<int>("entry");
    QTest::addColumn<QStringList>("sent");
    QTest::addColumn<bool>("reloads");
    QTest::newRow("Lens Initialize") << 3 << QStringList{"04 19 01"} << false;
    // The reload opens the camera again, which starts with an interface clear ("00 01").
    QTest::newRow("Recall Default") << 5 << QStringList{"04 3F 02 7F", "00 01"} << true;
}

void TestWindowCommands::menuEntriesOnTheWire() {
    QFETCH(int, entry);
    QFETCH(QStringList, sent);
    QFETCH(bool, reloads);
    QVERIFY(rig->cameraStart({{vellsim::key::flipV, 2}}));
    menuRun(entry);
    if (reloads) {
        QCOMPARE(rig->window->findChild<ScanProgressDialog*>()
                     ->findChild<QLabel*>(QStringLiteral("textLabel"))
                     ->text(),
                 QStringLiteral("Reading settings from VellCam..."));
        QVERIFY(rig->waitConnected());
        // The recall packet ends in 7F, which is 127, the value stored as the saved preset once
        // the reload has connected.
        QCOMPARE(SettingsStore().value(QStringLiteral("prefs/saved_preset")).toInt(), 127);
    }
    QTRY_COMPARE(rig->commands(), sent);
}

// Each action gets three refusals (the Cancel button, Escape and Return), each expecting nothing
// sent, plus one row that clicks the confirming button. With three actions that makes twelve rows.
void TestWindowCommands::confirmationsGuardTheCamera_data() {
    QTest::addColumn<int>("entry");  // a menu entry's data, or -1 for the power button
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("sent");
    const struct {
        const char* name;
        int entry;
        const char* confirm;
        const char* title;
        QStringList sent;
    } actions[] = {
        {"Set Default", 4, "Set Default", "Set Default", {"04 3F 01 7F"}},
        // After the reload the factory default puts the picture upright again.
        {"KEZ Factory Default",
         8,
         "Reset Camera",
         "KEZ Factory Default",
         {"04 3F 00 7F", "04 3F 02 7F", "00 01", "04 66 02"}},
        {"standby", -1, "Standby", "Camera Standby", {"04 00 03"}},
    };
    for (const auto& action : actions) {
        for (const char* answer : {"Cancel", "Escape", "Return"}) {
            QTest::addRow("%s, %s", action.name, answer)
                << action.entry << answer << action.title << QStringList();
        }
        QTest::addRow("%s, confirmed", action.name)
            << action.entry << action.confirm << action.title << action.sent;
    }
}

void TestWindowCommands::confirmationsGuardTheCamera() {
    QFETCH(int, entry);
    QFETCH(QString, answer);
    QFETCH(QString, title);
    QFETCH(QStringList, sent);
    // The zoom of 9000 lets a refused row check that the lens was left where it was.
    QVERIFY(rig->cameraStart({{vellsim::key::flipV, 2}, {vellsim::key::zoom, 9000}}));
    auto* power = rig->child<QPushButton>("powerButton");
    QVERIFY(power->isChecked());
    QVERIFY(!power->toolTip().isEmpty());
    QStringList seen;
    // Records the box's title, text and default button. Escape and Return must refuse, and seen[2]
    // checks that Cancel is the default that Return presses.
    const auto driver = messageBoxAnswer([&](QMessageBox* box) {
        seen << box->windowTitle() << box->text() << box->defaultButton()->text();
        if (answer == QLatin1String("Escape") || answer == QLatin1String("Return")) {
            // To the button that has the focus, as a real key goes.
            QWidget* focused = box->focusWidget() ? box->focusWidget() : box;
            QTest::keyClick(focused,
                            answer == QLatin1String("Escape") ? Qt::Key_Escape : Qt::Key_Return);
            return;
        }
        for (QAbstractButton* button : box->buttons()) {
            if (button->text() == answer) {
                button->click();
            }
        }
    });
    // -1 stands for the power button. Any other value is a menu entry's data.
    if (entry < 0) {
        power->click();
    } else {
        menuRun(entry);
    }
    QTRY_COMPARE(seen.size(), 3);
    QCOMPARE(seen[0], title);
    QVERIFY2(seen[1].contains(QLatin1String("\"CamA\" (slot 1)")), qPrintable(seen[1]));
    QCOMPARE(seen[2], QStringLiteral("Cancel"));
    // The refusal rows end here: no dialog is left open, and the lens initialisation run next must
    // be the first packet on the wire.
    if (sent.isEmpty()) {
        QVERIFY(!QApplication::activeModalWidget());
        // A lens initialisation queued behind reaches the wire first: nothing went out before.
        menuRun(3);
        QTRY_COMPARE(rig->commands(), QStringList({"04 19 01"}));
        QCOMPARE(rig->camera(0).value(vellsim::key::zoom), 9000);
        QVERIFY(power->isChecked());
        return;
    }
    QVERIFY(rig->waitConnected());
    QTRY_COMPARE(rig->commands(), sent);
    // The power button stays checked after a menu entry but is unchecked once standby has gone
    // out.
    QCOMPARE(power->isChecked(), entry >= 0);
}

void TestWindowCommands::confirmationOfAReplacedCameraDoesNothing_data() {
    QTest::addColumn<int>("entry");  // a menu entry's data, or -1 for the power button
    QTest::addColumn<QString>("confirm");
    QTest::newRow("Set Default") << 4 << "Set Default";
    QTest::newRow("KEZ Factory Default") << 8 << "Reset Camera";
    QTest::newRow("standby") << -1 << "Standby";
}

void TestWindowCommands::confirmationOfAReplacedCameraDoesNothing() {
    QFETCH(int, entry);
    QFETCH(QString, confirm);
    QVERIFY(rig->cameraStart());
    // Another camera with the same camera ID, on a port of its own.
    vellsim::Options options = simCamera(0, "CamB");
    options.linkPath = rig->path(QStringLiteral("replacement")).toStdString();
    vellsim::SimCamera replacement(options);
    QVERIFY(replacement.start());
    // A QPointer becomes null once the device object is deleted, so the wait below can tell the
    // old device is gone even if its address is reused.
    const QPointer<DeviceInterface> asked = rig->deviceSet()->currentDevice();
    bool replaced = false;
    const auto driver = messageBoxAnswer([&](QMessageBox* box) {
        // While the question is open the camera's port goes and a rescan puts the other camera
        // in its slot; its device may well take the address of the one deleted.
        SettingsStore().setValue(QStringLiteral("prefs/extraPorts"),
                                 QStringList{QString::fromStdString(options.linkPath)});
        rig->window->rescan();
        // Waits up to 10 s for the old device to be deleted and the new one to be open. Both
        // records are cleared afterwards, so the confirm click is the only thing that could add
        // packets.
        replaced = waitUntil(
            [&] {
                return !asked && rig->connected() && rig->deviceSet()->currentDevice()->isOpen();
            },
            10000);
        replacement.clearReceived();
        rig->wireClear();
        for (QAbstractButton* button : box->buttons()) {
            if (button->text() == confirm) {
                button->click();
            }
        }
    });
    if (entry < 0) {
        rig->child<QPushButton>("powerButton")->click();
    } else {
        menuRun(entry);
    }
    QTRY_VERIFY(replaced && !QApplication::activeModalWidget());
    QCOMPARE(rig->slotButton(1)->text(), QStringLiteral("CamB"));
    // A lens initialisation queued behind reaches the wire first: nothing went out before.
    menuRun(3);
    // receivedHex gives whole packets, so the expected value carries the "81 01 " lead and the
    // "FF" end that rig->commands() leaves off.
    auto commandsTo = [&replacement] {
        QStringList commands;
        for (const QString& packet : receivedHex(replacement)) {
            if (packet.startsWith(QLatin1String("81 01 "))) {
                commands << packet;
            }
        }
        return commands;
    };
    QTRY_COMPARE(commandsTo(), QStringList({"81 01 04 19 01 FF"}));
    QCOMPARE(rig->commands(), QStringList());
    // The replacement's power value stays 2 and the power button stays checked, so standby
    // confirmed for the old camera never reached the new one.
    QCOMPARE(replacement.value(vellsim::key::power), 2);
    QVERIFY(rig->child<QPushButton>("powerButton")->isChecked());
}

void TestWindowCommands::cameraEntriesDoNothingWithoutCamera() {
    const QString port = rig->path(QStringLiteral("late"));
    // The extra port has no camera behind it yet, so the first scan finds nothing.
    QVERIFY(rig->start({}, {port}));
    // Past the first scan, which finds nothing.
    QVERIFY(waitUntil(
        [this] { return rig->portScans > 0 && !rig->window->findChild<ScanProgressDialog*>(); },
        5000));
    // The camera entries are greyed and say why, instead of doing nothing without a word.
    QStringList disabled;
    // The timer runs while the emit below holds the menu open. It collects each disabled entry as
    // its data and tooltip, then closes the menu.
    QTimer::singleShot(50, [&disabled] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QVERIFY(menu);
        for (QAction* action : menu->actions()) {
            if (!action->isSeparator() && !action->isEnabled()) {
                disabled
                    << QStringLiteral("%1 %2").arg(action->data().toInt()).arg(action->toolTip());
            }
        }
        menu->close();
    });
    emit rig->window->customContextMenuRequested(QPoint(200, 200));
    const QString why = QStringLiteral("No camera is connected");
    // Entries 2, 3, 4, 5 and 8 are disabled, and the row of 3 shows that Lens Initialize is among
    // them.
    QCOMPARE(disabled, QStringList({"2 " + why, "3 " + why, "4 " + why, "5 " + why, "8 " + why}));
    QVERIFY(!rig->window->findChild<ScanProgressDialog*>());
    // Nothing was read or stored: no status dialog is open and no saved preset has been written.
    QVERIFY(!SettingsStore().contains(QStringLiteral("prefs/saved_preset")));

    // A camera that comes later gets no flip it never asked for.
    vellsim::Options options = simCamera(0, "Late");
    options.linkPath = port.toStdString();
    vellsim::SimCamera late(options);
    QVERIFY(late.start());
    // The slot of the port that was missing is opened again once the port is there.
    QVERIFY(waitUntil([this] { return rig->deviceSet()->currentDevice()->isOpen(); }, 15000));
    QVERIFY(rig->waitConnected(15000));
    const QStringList sent = receivedHex(late);
    // "04 66" is the flip packet that the factory default sends. It must not reach a camera that
    // simply connected late.
    QVERIFY2(!sent.join(',').contains(QStringLiteral("81 01 04 66")), qPrintable(sent.join(',')));
    rig->stop();
}

void TestWindowCommands::deepRescanCheckToggles() {
    QVERIFY(rig->cameraStart());
    bool shown = true;
    menuRun(1, &shown);
    QVERIFY(!shown);
    QVERIFY(DeviceInterface::deepScan);
    menuRun(-1, &shown);
    QVERIFY(shown);
    QVERIFY(DeviceInterface::deepScan);
}

// Escape and Return go to the window itself, and the window must neither close nor store its
// geometry.
void TestWindowCommands::escapeKeepsTheWindowAndEveryCloseStoresGeometry() {
    QVERIFY(rig->cameraStart());
    MainWindow* window = rig->window.get();
    QTest::keyClick(window, Qt::Key_Escape);
    QTest::keyClick(window, Qt::Key_Return);
    QVERIFY(window->isVisible());
    QVERIFY(!SettingsStore().contains(QStringLiteral("mainWindow/geometry")));

    // reject hides the window and stores the same bytes that saveGeometry gives.
    window->reject();
    QVERIFY(!window->isVisible());
    QCOMPARE(SettingsStore().value(QStringLiteral("mainWindow/geometry")).toByteArray(),
             window->saveGeometry());

    // The key is removed first, so the contains check after close proves that close wrote it
    // again.
    SettingsStore().remove(QStringLiteral("mainWindow/geometry"));
    window->show();
    QVERIFY(window->close());
    QVERIFY(SettingsStore().contains(QStringLiteral("mainWindow/geometry")));
}

void TestWindowCommands::quitEndsTheProgramAsACloseDoes_data() {
    QTest::addColumn<bool>("byMenu");
    QTest::newRow("window menu") << true;
    QTest::newRow("Ctrl+Q") << false;
}

void TestWindowCommands::quitEndsTheProgramAsACloseDoes() {
    QFETCH(bool, byMenu);
    QVERIFY(rig->cameraStart());
    MainWindow* window = rig->window.get();
    // Counts finished so the test can tell that the quit ended the dialog exactly once.
    QSignalSpy finished(window, &QDialog::finished);
    if (byMenu) {
        // Entry 10 is the window menu's quit entry.
        menuRun(10);
    } else {
        // The shortcut is delivered only while the window is active, so the window is made active
        // before Ctrl+Q is sent.
        QApplication::setActiveWindow(window);
        QTest::keyClick(window, Qt::Key_Q, Qt::ControlModifier);
    }
    QTRY_VERIFY(!window->isVisible());
    QCOMPARE(finished.count(), 1);
    QCOMPARE(SettingsStore().value(QStringLiteral("mainWindow/geometry")).toByteArray(),
             window->saveGeometry());
    // Quitting sends no packet to the camera.
    QCOMPARE(rig->commands(), QStringList());

    // Once the window is gone its port is free for another program.
    rig->window.reset();
    // A fresh interface on the same link path, with no parent, must be able to open the port once
    // the window has been reset.
    DeviceInterface next(nullptr, PortDescription::fromPath(rig->linkPath(0)));
    QVERIFY(next.serialOpen());
}

void TestWindowCommands::spaceReleaseLostEndsAutomaticFocus_data() {
    QTest::addColumn<bool>("dialog");
    QTest::newRow("let go in a dialog that opened") << true;
    QTest::newRow("another window took the focus") << false;
}

// The Space press starts automatic focus ("02"). The release then lands in a dialog, or is never
// delivered because another window took the focus. In both cases the window must end the focus
// itself ("10") and uncheck the button.
void TestWindowCommands::spaceReleaseLostEndsAutomaticFocus() {
    QFETCH(bool, dialog);
    QVERIFY(rig->cameraStart({{vellsim::key::focusAuto, 3}}));
    MainWindow* window = rig->window.get();
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
    QTest::keyPress(window, Qt::Key_Space);
    QCOMPARE(commandsOf(rig->commands(), QStringLiteral("04 38 ")), QStringList({"02"}));
    if (dialog) {
        QTimer::singleShot(50, [] {
            auto* box = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
            QVERIFY(box);
            // The release goes to the dialog, not to the window that saw the press.
            QTest::keyRelease(box, Qt::Key_Space);
            box->reject();
        });
        QInputDialog box(window);
        box.exec();
    } else {
        QWidget other;
        other.show();
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other));
    }
    QCOMPARE(commandsOf(rig->commands(), QStringLiteral("04 38 ")), QStringList({"02", "10"}));
    auto* focusAuto = window->findChild<QPushButton*>(QStringLiteral("focusAutoButton"));
    QVERIFY(!focusAuto->isChecked());
    // Back in the window, a late release changes nothing more.
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
    QTest::keyRelease(window, Qt::Key_Space);
    // The late release in the window adds nothing after the "10" already sent.
    QCOMPARE(commandsOf(rig->commands(), QStringLiteral("04 38 ")), QStringList({"02", "10"}));
}

void TestWindowCommands::returnOnFocusedZoomButtonPressesNothing() {
    QVERIFY(rig->cameraStart());
    QPushButton* tele = teleButton(rig->window->findChild<PaneCamera*>());
    // Two clicks latch and then unlatch tele, leaving the button focused but not checked.
    QTest::mouseClick(tele, Qt::LeftButton);
    QTest::mouseClick(tele, Qt::LeftButton);
    tele->setFocus();
    rig->wireClear();
    // Return and Enter on a focused push button press it only when it is auto-default or default.
    // The loop below checks that no button of the window is either.
    QTest::keyClick(tele, Qt::Key_Return);
    QTest::keyClick(tele, Qt::Key_Enter);
    QCOMPARE(zoomDrives(rig->commands()), QStringList());
    QVERIFY(!tele->isChecked());
    for (QPushButton* button : rig->window->findChildren<QPushButton*>()) {
        QVERIFY2(!button->autoDefault() && !button->isDefault(), qPrintable(button->objectName()));
    }
}

void TestWindowCommands::factoryDefaultStaysWithItsCamera() {
    QVERIFY(rig->twoCamerasStart());
    // Camera 1 starts with a different flip value, so any reset wrongly sent to it would show.
    rig->camera(1).setValue(vellsim::key::flipV, 3);
    const auto confirm = messageBoxClick(QStringLiteral("Reset Camera"));
    menuRun(8);
    // Within the recall's first 100 ms the other camera becomes the current one.
    rig->slotButton(2)->setChecked(true);
    QCOMPARE(rig->deviceSet()->selectedSlot(), 1);
    QVERIFY(rig->waitConnected());
    // Camera 0 still gets the full sequence: factory default, recall, interface clear after the
    // reopen, and the flip back to upright.
    QTRY_COMPARE(rig->commands(0),
                 QStringList({"04 3F 00 7F", "04 3F 02 7F", "00 01", "04 66 02"}));
    // The other camera was neither read again nor turned upright.
    QCOMPARE(rig->commands(1), QStringList());
    QCOMPARE(rig->camera(1).value(vellsim::key::flipV), 3);
}

void TestWindowCommands::statusDialogSetsItsTextForEachUse() {
    QVERIFY(rig->cameraStart());
    // Entry 9 opens the status dialog with a text beginning with the program name.
    menuRun(9);
    auto* dialog = rig->window->findChild<ScanProgressDialog*>();
    QVERIFY(dialog);
    auto* text = dialog->findChild<QLabel*>(QStringLiteral("textLabel"));
    QVERIFY(text->text().startsWith(QStringLiteral("VellControl")));
    // The next rescan shows the same dialog, with its own text.
    rig->window->showStatusDialog(0);
    QCOMPARE(rig->window->findChild<ScanProgressDialog*>(), dialog);
    QCOMPARE(text->text(), QStringLiteral("Scanning for VellCam Devices..."));
}

void TestWindowCommands::controllerClicksWaitForAnOpenMenu() {
    QVERIFY(rig->twoCamerasStart());
    int selectedWhileOpen = -1;
    // Runs while the context menu is open inside the emit below.
    QTimer::singleShot(50, [&] {
        QVERIFY(QApplication::activePopupWidget());
        // A camera-slot button and a zoom step of the controller come while the menu is open.
        rig->window->slot_controlButtonClick(201);
        rig->window->slot_controlButtonClick(303);
        selectedWhileOpen = rig->deviceSet()->selectedSlot();
        QApplication::activePopupWidget()->close();
    });
    emit rig->window->customContextMenuRequested(QPoint(200, 200));
    // While the menu was open neither click acted: slot 0 stayed selected and camera 0 got no zoom
    // drive.
    QCOMPARE(selectedWhileOpen, 0);
    QCOMPARE(zoomDrives(rig->commands(0)), QStringList());
    // With the menu gone the controller acts again.
    rig->window->slot_controlButtonClick(201);
    QCOMPARE(rig->deviceSet()->selectedSlot(), 1);
}

// QTEST_MAIN supplies main, creating the application before it runs the slots in the order they
// are declared.
QTEST_MAIN(TestWindowCommands)
#include "tst_windowcommands.moc"
