/*
 * Exercises the camera pane's zoom controls against a simulated camera through the shared window
 * rig. Each slot starts a camera and acts on one control: the tele and wide buttons, the jog
 * strip, the zoom slider, the pane's axis slot, or a camera action from the window. It then checks
 * the zoom drive commands seen on the wire, the device's zoomState, the buttons' checked states
 * and the simulator's own values. zoomDrives reduces the command log to drive codes. The first
 * digit is 2 for tele and 3 for wide, the second is the speed, and "00" is a stop. Calling
 * rig->wireClear() before an action limits the checks to that action's commands.
 */
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include "devices/cameramessages.h"
#include "devices/deviceinterface.h"
#include "devices/deviceset.h"
#include "devices/settingsstore.h"
#include "panes/panecamera.h"
#include "panes/paneeptz.h"
#include "vellcam-sim/simstate.h"
#include "widgets/jogcontroller.h"
#include "widgets/segmentslider.h"
#include "windowrig.h"

// Every slot starts from the rig that WindowTest provides and reaches widgets by object name, so a
// renamed widget makes its lookup return null.
class TestZoomGroup : public WindowTest {
    Q_OBJECT

private slots:
    void teleClickDrivesOnceAndStopsOnce();
    void teleWhileWideRunsStopsWideFirst();
    void driveStopsAtOrBeyondTheEnd_data();
    void driveStopsAtOrBeyondTheEnd();
    void storedZoomSpeedReachesCamera_data();
    void storedZoomSpeedReachesCamera();
    void modeSwitchClampsWithoutSendingPosition();
    void controllerAxisSteps();
    void sliderMoveStopsDriveAndSendsPosition();
    void hiddenPaneDoesNotPoll();
    void driveEndsWhenTheCameraEndsIt_data();
    void driveEndsWhenTheCameraEndsIt();
    void rightClickOnJogStripDrivesNothing();

private:
    // Looked up through findChild on each call, so no widget pointer is kept from one step to the
    // next.
    PaneCamera* pane() const { return rig->window->findChild<PaneCamera*>(); }
    QPushButton* button(const char* name) const {
        return pane()->findChild<QPushButton*>(QString::fromLatin1(name));
    }
    SegmentSlider* zoomSlider() const {
        return pane()->findChild<SegmentSlider*>(QStringLiteral("zoomSlider"));
    }
    DeviceInterface* device() const { return rig->deviceSet()->currentDevice(); }
    // Reads the device's cache, not the simulator. The value starts at 0, which is what comes back
    // if valueCached does not write it.
    int cachedZoom() const {
        int zoom = 0;
        device()->valueCached(visca_zoom_value, zoom);
        return zoom;
    }
};

void TestZoomGroup::teleClickDrivesOnceAndStopsOnce() {
    // Stored before cameraStart so that the pane reads speed 3 when the camera comes up.
    SettingsStore().setValue(QStringLiteral("prefs/camZoomSpeed"), 3);
    QVERIFY(rig->cameraStart());

    // At the camera's zoom speed, once: the jog strip shows the drive without sending it again.
    QTest::mouseClick(button("teleButton"), Qt::LeftButton);
    // Drive code "23" is tele at the stored speed 3, sent once. jogState 2 matches zoomState 2,
    // which shows that the jog strip mirrors the drive without sending its own.
    QCOMPARE(zoomDrives(rig->commands()), QStringList({"23"}));
    QCOMPARE(device()->zoomState, 2);
    QVERIFY(button("teleButton")->isChecked());
    QCOMPARE(pane()->findChild<JogController*>()->jogState(), 2);

    // Clears the log so that the second click's commands are the only ones compared.
    rig->wireClear();
    QTest::mouseClick(button("teleButton"), Qt::LeftButton);
    QCOMPARE(zoomDrives(rig->commands()), QStringList({"00"}));
    QCOMPARE(device()->zoomState, 0);
    QVERIFY(!button("teleButton")->isChecked());
    // The simulator's zoomDrive back at 0 shows that the stop reached the camera and was not only
    // recorded in the window.
    QCOMPARE(rig->camera(0).value(vellsim::key::zoomDrive), 0);
}

void TestZoomGroup::teleWhileWideRunsStopsWideFirst() {
    QVERIFY(rig->cameraStart());
    QTest::mouseClick(button("wideButton"), Qt::LeftButton);
    QCOMPARE(zoomDrives(rig->commands()), QStringList({"30"}));

    rig->wireClear();
    QTest::mouseClick(button("teleButton"), Qt::LeftButton);
    // Tele while wide runs must stop first: the camera sees "00" and then "20", and the two
    // buttons behave as an exclusive pair.
    QCOMPARE(zoomDrives(rig->commands()), QStringList({"00", "20"}));
    QVERIFY(!button("wideButton")->isChecked());
    QVERIFY(button("teleButton")->isChecked());
    QCOMPARE(rig->camera(0).value(vellsim::key::zoomDrive), 2);
}

void TestZoomGroup::driveStopsAtOrBeyondTheEnd_data() {
    QTest::addColumn<QString>("buttonName");
    QTest::addColumn<int>("reported");
    // 16384 is the slider maximum without digital zoom (see modeSwitch test), 20000 lies beyond
    // it, and 0 is the wide end.
    QTest::newRow("tele at the end") << "teleButton" << 16384;
    QTest::newRow("tele beyond the end") << "teleButton" << 20000;
    QTest::newRow("wide at the end") << "wideButton" << 0;
}

void TestZoomGroup::driveStopsAtOrBeyondTheEnd() {
    QFETCH(QString, buttonName);
    QFETCH(int, reported);
    QVERIFY(rig->cameraStart());
    // Starts mid-range at 8000, so the click's drive does not begin at either end.
    rig->camera(0).setValue(vellsim::key::zoom, 8000);
    QTest::mouseClick(button(buttonName.toLatin1().constData()), Qt::LeftButton);
    QVERIFY(device()->zoomState != 0);
    // Lets the click's drive reach the simulator before the simulator's state is changed under it.
    rig->settle();

    // The camera's own drive stops quietly; only the position it reports can end the pane's drive.
    rig->camera(0).setValue(vellsim::key::zoomDrive, 0);
    rig->camera(0).setValue(vellsim::key::zoom, reported);
    rig->wireClear();
    // QTRY because the pane learns the position only through its polling. Exactly one stop must
    // follow.
    QTRY_COMPARE(device()->zoomState, 0);
    QCOMPARE(zoomDrives(rig->commands()), QStringList({"00"}));
    QVERIFY(!button(buttonName.toLatin1().constData())->isChecked());
}

void TestZoomGroup::storedZoomSpeedReachesCamera_data() {
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QString>("sent");
    // Speeds are clamped: 12 is sent as 7 ("27"), while -4 and the non-number "fast" are both sent
    // as 0 ("20").
    QTest::newRow("in range") << QVariant(5) << "25";
    QTest::newRow("above the range") << QVariant(12) << "27";
    QTest::newRow("below the range") << QVariant(-4) << "20";
    QTest::newRow("not a number") << QVariant("fast") << "20";
}

void TestZoomGroup::storedZoomSpeedReachesCamera() {
    QFETCH(QVariant, stored);
    QFETCH(QString, sent);
    SettingsStore().setValue(QStringLiteral("prefs/camZoomSpeed"), stored);
    QVERIFY(rig->cameraStart());
    QTest::mouseClick(button("teleButton"), Qt::LeftButton);
    // value(0) yields an empty string if no drive was sent, so a missing drive fails the
    // comparison instead of indexing past the end.
    QCOMPARE(zoomDrives(rig->commands()).value(0), sent);

    // The selected camera's speed is what the window stores when it goes.
    rig->window.reset();
    QCOMPARE(SettingsStore().value(QStringLiteral("prefs/camZoomSpeed")).toInt(),
             sent.right(1).toInt());
}

void TestZoomGroup::modeSwitchClampsWithoutSendingPosition() {
    rig->start({simCamera(0, "CamA")});
    // Digital zoom and a zoom of 25000 are set before connecting, so the window sees them on its
    // first reads.
    rig->camera(0).setValue(vellsim::key::dzoom, 2);
    rig->camera(0).setValue(vellsim::key::zoom, 25000);
    QVERIFY(rig->waitConnected());
    // The maximum of 31424 includes the digital range; 25000 lies past the optical end of 16384.
    QCOMPARE(zoomSlider()->maximum(), 31424);
    QCOMPARE(zoomSlider()->value(), 25000);
    QVERIFY(pane()->findChild<QLabel*>(QStringLiteral("digitalLabel"))->isVisible());

    rig->wireClear();
    // Preselects the first item of the next popup, which the tele button's context menu then opens
    // and takes.
    popupChoose(0);
    emit button("teleButton")->customContextMenuRequested(QPoint(5, 5));
    // Only the mode command goes out. The slider clamps 25000 to 16384 locally without sending a
    // position.
    QCOMPARE(rig->commands(), QStringList({"04 06 03"}));
    QCOMPARE(zoomSlider()->maximum(), 16384);
    QCOMPARE(zoomSlider()->value(), 16384);
    QVERIFY(!pane()->findChild<QLabel*>(QStringLiteral("digitalLabel"))->isVisible());
    QVERIFY(pane()->findChild<QLabel*>(QStringLiteral("teleLabel"))->isVisible());

    // The stabilizer item switches the camera's stabilizer over.
    popupChoose(256);
    emit zoomSlider()->customContextMenuRequested(QPoint(5, 5));
    QTRY_COMPARE(rig->camera(0).value(vellsim::key::stabilizer), 2);
}

void TestZoomGroup::controllerAxisSteps() {
    QVERIFY(rig->cameraStart());
    // One axis event: its value, whether the axis is held, and the drive codes it must send.
    struct Step {
        double val;
        bool on;
        QStringList drives;
    };
    // A steady axis sends once; a change within one speed sends nothing; letting go stops.
    const Step steps[] = {
        {0.2, true, {"21"}},    {0.24, true, {}},        {0.24, true, {}},    {1.0, true, {"27"}},
        {-0.125, true, {"30"}}, {-0.125, false, {"00"}}, {0.0, true, {"20"}}, {0.0, false, {"00"}},
    };
    for (const Step& step : steps) {
        rig->wireClear();
        // Calls the pane's slot directly, so no controller hardware is involved.
        pane()->slot_zoomVector(step.val, step.on);
        // On failure, prints the value, the held flag and what was actually sent.
        QVERIFY2(zoomDrives(rig->commands()) == step.drives,
                 qPrintable(QStringLiteral("axis %1 %2: %3")
                                .arg(step.val)
                                .arg(step.on)
                                .arg(zoomDrives(rig->commands()).join(' '))));
    }
}

void TestZoomGroup::sliderMoveStopsDriveAndSendsPosition() {
    QVERIFY(rig->cameraStart());
    QTest::mouseClick(button("teleButton"), Qt::LeftButton);
    rig->wireClear();
    // Moving the slider ends the drive at once (zoomState 0 with no wait), while the position
    // command arrives later, hence the QTRY.
    zoomSlider()->setValue(4096);
    QCOMPARE(device()->zoomState, 0);
    QVERIFY(!button("teleButton")->isChecked());
    QTRY_VERIFY(rig->commands().contains(QStringLiteral("04 47 01 00 00 00")));
    // The move yields a single stop and no second drive.
    QCOMPARE(zoomDrives(rig->commands()), QStringList({"00"}));
}

void TestZoomGroup::hiddenPaneDoesNotPoll() {
    QVERIFY(rig->cameraStart());
    QTest::mouseClick(button("teleButton"), Qt::LeftButton);
    // Hides the zoom pane while the tele drive still runs.
    rig->window->selectPane(2);
    rig->wireClear();
    auto* updateTimer = rig->window->findChild<QTimer*>(QStringLiteral("updateTimer"));
    QVERIFY(updateTimer);
    QSignalSpy ticks(updateTimer, &QTimer::timeout);
    // Waits at least five update ticks, then requires that none of them sent a "04 47" inquiry.
    QTRY_VERIFY(ticks.count() >= 5);
    QVERIFY2(!rig->inquiries().contains(QStringLiteral("04 47")),
             qPrintable(rig->inquiries().join(", ")));

    // The visible pane follows the running drive on every tick.
    rig->window->selectPane(0);
    rig->wireClear();
    // Resets the spy so that only the ticks after the pane returns are counted; each of at least
    // three must bring an inquiry.
    ticks.clear();
    QTRY_VERIFY(ticks.count() >= 3);
    QVERIFY(rig->inquiries().count(QStringLiteral("04 47")) >= 3);
}

void TestZoomGroup::rightClickOnJogStripDrivesNothing() {
    QVERIFY(rig->cameraStart());
    auto* jog = pane()->findChild<JogController*>();
    // Four pixels inside the strip's right edge.
    const QPoint farRight(jog->width() - 4, 10);
    QTest::mousePress(jog, Qt::RightButton, {}, farRight);
    // The window's context menu takes the release; Escape closes it.
    popupChoose(-1);
    QContextMenuEvent menu(QContextMenuEvent::Mouse, farRight, jog->mapToGlobal(farRight));
    QApplication::sendEvent(jog, &menu);
    // A move 40 pixels left with no button held, after the right press, must not be read as a jog.
    QMouseEvent move(QEvent::MouseMove, QPointF(farRight - QPoint(40, 0)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(jog, &move);
    // Nothing is sent and all three states (device, jog strip, simulator) stay idle.
    QCOMPARE(zoomDrives(rig->commands()), QStringList());
    QCOMPARE(device()->zoomState, 0);
    QCOMPARE(jog->jogState(), 0);
    QCOMPARE(rig->camera(0).value(vellsim::key::zoomDrive), 0);
}

// A drive that the camera ended without the zoom group (told to recall, initialise its lens or go
// to a position, or refusing the drive) ends in the window too: buttons, jog strip, the position
// polls and the refusal of focus changes.
void TestZoomGroup::driveEndsWhenTheCameraEndsIt_data() {
    QTest::addColumn<QString>("told");
    QTest::newRow("memory recall") << "memory recall";
    QTest::newRow("lens initialisation") << "lens initialisation";
    QTest::newRow("Global recall setting the zoom") << "Global recall";
    QTest::newRow("refused drive") << "refused";
}

void TestZoomGroup::driveEndsWhenTheCameraEndsIt() {
    QFETCH(QString, told);
    QVERIFY(rig->cameraStart());
    vellsim::SimCamera& camera = rig->camera(0);
    // Puts the zoom at 1000 through the worker and stores it in global preset 0 before the drive,
    // so the later recall moves the lens.
    if (told == QLatin1String("Global recall")) {
        QCOMPARE(workerSet(device(), visca_zoom_value, 1000, -1), 0);
        rig->window->globalPresetStore(0);
    }
    if (told == QLatin1String("refused")) {
        // Set before the click, so the camera refuses the tele drive itself.
        camera.setFault(vellsim::Fault::Error);
    }
    QTest::mouseClick(button("teleButton"), Qt::LeftButton);
    QVERIFY(button("teleButton")->isChecked());
    if (told == QLatin1String("memory recall")) {
        rig->window->cameraPresetRecall(2);
    } else if (told == QLatin1String("lens initialisation")) {
        device()->queueSet(visca_lens_init, 0, -1);
    } else if (told == QLatin1String("Global recall")) {
        // Once the window has seen the lens leave the stored position.
        QTRY_VERIFY(rig->camera(0).value(vellsim::key::zoom) > 1000);
        QTRY_VERIFY(cachedZoom() > 1000);
        rig->window->globalPresetRecall(0);
    }
    // Waits until the camera answers again after the recall or lens initialisation.
    QVERIFY(rig->waitConnected());
    // The refusal is cleared only once the drive met it: the worker may not have sent it yet.
    QTRY_VERIFY(!button("teleButton")->isChecked());
    camera.setFault(vellsim::Fault::None);
    QCOMPARE(pane()->findChild<JogController*>()->jogState(), 0);
    QCOMPARE(device()->zoomState, 0);
    rig->wireClear();
    // While a zoom drive runs, focus changes are refused. A single "04 48 " command after this
    // move therefore shows that the drive has ended.
    pane()->findChild<SegmentSlider*>(QStringLiteral("focusSlider"))->setValue(100);
    QTRY_COMPARE(commandsOf(rig->commands(), QStringLiteral("04 48 ")).size(), 1);
}

QTEST_MAIN(TestZoomGroup)
#include "tst_zoomgroup.moc"
