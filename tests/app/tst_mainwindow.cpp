/*
 * Drives the main window against simulated cameras through the rig inherited from WindowTest, and
 * checks what the operator sees and what reaches each camera. Most tests start the window with
 * cameras via windowStart or the rig, wait for connected(), then act through slot clicks, emitted
 * signals, the USB notifier or a message-box answerer, and assert on labels, slot buttons, the
 * device set, simulated camera registers and counted log lines. The log capture lives for the
 * whole run and is cleared before each test, so log counts belong to one test only. Data-driven
 * tests pair each _data function with QFETCH columns of the same names.
 */
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>
#include <vector>

#include "app/scanprogressdialog.h"
#include "app/usbnotifier.h"
#include "devices/cameramessages.h"
#include "devices/deviceinterface.h"
#include "devices/deviceset.h"
#include "devices/settingsstore.h"
#include "logcapture.h"
#include "vellcam-sim/simcamera.h"
#include "vellcam-sim/simstate.h"
#include "windowrig.h"

namespace {

// Opens seen by a camera: every open starts with the broadcast address set.
int opensSeen(const vellsim::SimCamera& camera) {
    // Whole packets are compared, so a longer packet that merely begins with these bytes is not
    // counted; after clearReceived the count is the number of opens since then.
    int n = 0;
    for (const auto& packet : camera.received()) {
        n += packet == std::vector<uint8_t>{0x88, 0x30, 0x01, 0xFF} ? 1 : 0;
    }
    return n;
}

}  // namespace

// Slot buttons are numbered from 1 while DeviceSet slots are numbered from 0: clicking
// slotButton(5) selects slot 4.
class TestMainWindow : public WindowTest {
    Q_OBJECT

private slots:
    void initTestCase() override;
    void init() override;

    void startsWaitingThenConnects();
    void slotButtonsFollowTheSet();
    void failureBoxDoesNotStack();
    void statusLine_data();
    void statusLine();
    void warningExpiresAfterLastPost();
    void rescan_data();
    void rescan();
    void cameraIdResync_data();
    void cameraIdResync();
    void nameResyncRenamesSlot();
    void valueOfAnotherSourceShows_data();
    void valueOfAnotherSourceShows();
    void powerSwitchResyncsOnlyWhenOn_data();
    void powerSwitchResyncsOnlyWhenOn();
    void restartReloadsCamera();
    void usbBurstGivesOneRescan();
    void unpluggedCameraComesBack_data();
    void unpluggedCameraComesBack();
    void selectionWaitsForItsCamera();
    void panePreferenceRestored_data();
    void panePreferenceRestored();

private:
    // Made once in initTestCase and cleared in init; tests clear it again right before the step
    // whose log lines they count.
    std::unique_ptr<LogCapture> log;

    // The check fails only this helper; the calling test keeps running until its own next check,
    // usually the wait on connected(), stops it.
    void windowStart(const std::vector<vellsim::Options>& cameras,
                     const QStringList& missingPorts = {}) {
        QVERIFY(rig->start(cameras, missingPorts));
    }
    bool connected() const { return rig->connected(); }
    QPushButton* slotButton(int k) const { return rig->slotButton(k); }
    QLabel* label(const char* name) const { return rig->label(name); }
    DeviceSet* deviceSet() const { return rig->deviceSet(); }
};

// The base set-up runs first, then the log capture is made once for every test.
void TestMainWindow::initTestCase() {
    WindowTest::initTestCase();
    log = std::make_unique<LogCapture>();
}

// Cleared after the base init, so lines logged while the rig is set up for this test are not
// counted.
void TestMainWindow::init() {
    WindowTest::init();
    log->clear();
}

void TestMainWindow::startsWaitingThenConnects() {
    // The first scan is not started at once here, so the waiting screen can be checked before any
    // camera connects.
    rig->firstScanAtOnce = false;
    QElapsedTimer sinceStart;
    sinceStart.start();
    windowStart({simCamera(0, "CamA")});

    QVERIFY(label("heroLabel")->isVisible());
    QVERIFY(label("connectLabel")->isVisible());
    QVERIFY(!slotButton(1)->isVisible());
    QVERIFY(!rig->window->findChild<QPushButton*>(QStringLiteral("powerButton"))->isEnabled());
    QVERIFY(rig->window->findChild<QPushButton*>(QStringLiteral("paneButton0"))->isChecked());
    // The window opens at this fixed size before any camera is found.
    QCOMPARE(rig->window->size(), QSize(762, 572));

    // The scan dialog appearing marks the start of the first scan; only a lower bound on its delay
    // is checked.
    QVERIFY(
        waitUntil([&] { return rig->window->findChild<ScanProgressDialog*>() != nullptr; }, 3000));
    QVERIFY2(sinceStart.elapsed() >= 450,
             qPrintable(QStringLiteral("first scan after %1 ms").arg(sinceStart.elapsed())));

    // Once connected, the waiting labels hide, the power button enables and slot 1 shows the
    // camera's name.
    QVERIFY(waitUntil([&] { return connected(); }, 10000));
    QVERIFY(!label("heroLabel")->isVisible());
    QVERIFY(!label("connectLabel")->isVisible());
    QVERIFY(label("joystickLabel")->isVisible());
    QVERIFY(rig->window->findChild<QPushButton*>(QStringLiteral("powerButton"))->isEnabled());
    QCOMPARE(slotButton(1)->text(), QStringLiteral("CamA"));
    QVERIFY(slotButton(1)->isChecked());
}

void TestMainWindow::slotButtonsFollowTheSet() {
    const QString missing = rig->path(QStringLiteral("gone"));
    // Cameras with ids 1 and 4 land in slots 2 and 5; the missing port takes slot 1 as a failed
    // entry shown as "Cam ?".
    windowStart({simCamera(1, "CamA"), simCamera(4, "CamB")}, {missing});
    QVERIFY(waitUntil([&] { return connected(); }, 10000));

    struct Expect {
        QString text;
        bool enabled;
        QString tip;
    };
    const QString failedTip = QStringLiteral(
        "Slot 1: Camera Connection Error\nCheck camera data and power cables.\nWhen ready, select "
        "\"Rescan\"");
    QMap<int, Expect> expected = {
        {1, {QStringLiteral("Cam ?"), true, failedTip}},
        {2, {QStringLiteral("CamA"), true, QStringLiteral("Slot 2: Select Camera \"CamA\"")}},
        {5, {QStringLiteral("CamB"), true, QStringLiteral("Slot 5: Select Camera \"CamB\"")}},
    };
    // Slots without an entry in the map must be empty, disabled and carry the "No camera
    // connected" tip for their number.
    for (int k = 1; k <= 8; ++k) {
        const Expect e = expected.value(
            k, {QString(), false, QStringLiteral("Slot %1: No camera connected").arg(k)});
        QPushButton* button = slotButton(k);
        // One check per slot, with the actual text, state and tip in the message, so a failure
        // names the slot that differs.
        QVERIFY2(button->text() == e.text && button->isEnabled() == e.enabled &&
                     button->toolTip() == e.tip,
                 qPrintable(QStringLiteral("slot %1: text \"%2\" enabled %3 tip \"%4\"")
                                .arg(k)
                                .arg(button->text())
                                .arg(button->isEnabled())
                                .arg(button->toolTip())));
    }

    // Selecting an open camera brings the window to it without any box.
    slotButton(5)->click();
    QCOMPARE(deviceSet()->selectedSlot(), 4);
    QVERIFY(slotButton(5)->isChecked());
    QVERIFY(!slotButton(1)->isChecked());
}

void TestMainWindow::failureBoxDoesNotStack() {
    const QString missing = rig->path(QStringLiteral("gone"));
    // With the camera in slot 1, the missing port's failed entry takes slot 2, which stays enabled
    // so it can be clicked.
    windowStart({simCamera(0, "CamA")}, {missing});
    QVERIFY(waitUntil([&] { return connected(); }, 10000));
    QVERIFY(slotButton(2)->isEnabled());

    int boxesSeen = 0;
    QString boxTitle;
    // Runs while the failure box is open: it records the title, reports another open failure,
    // counts the boxes then open and answers with Rescan.
    const auto driver = messageBoxAnswer([&](QMessageBox* box) {
        boxTitle = box->windowTitle();
        // A second failure while the box is open must not open another one.
        rig->window->slot_openFail();
        boxesSeen = rig->window->findChildren<QMessageBox*>().size();
        for (QAbstractButton* button : box->buttons()) {
            if (button->text() == QStringLiteral("Rescan")) {
                button->click();
            }
        }
    });
    // Cleared right before the click, so the single sig_usbRescan counted afterwards comes from
    // the box's Rescan button.
    log->clear();
    slotButton(2)->click();
    QVERIFY(waitUntil([&] { return !boxTitle.isEmpty(); }, 3000));
    QCOMPARE(boxTitle, QStringLiteral("Serial Connection Failed"));
    QCOMPARE(boxesSeen, 1);
    // The box must close on its own after Rescan is clicked, within one second.
    QVERIFY(waitUntil([&] { return rig->window->findChildren<QMessageBox*>().isEmpty(); }, 1000));
    QVERIFY2(waitUntil([&] { return log->countStartingWith(QStringLiteral("sig_usbRescan")) == 1; },
                       3000),
             "\"Rescan\" in the box starts a rescan");
    QVERIFY(waitUntil([&] { return connected(); }, 10000));
}

void TestMainWindow::statusLine_data() {
    QTest::addColumn<QVariantMap>("values");  // camera state; empty: nothing cached
    // Texts are in the order of the label names in statusLine; an empty text skips that label, so
    // the zoom rows check only the sixth, zoomLabel.
    QTest::addColumn<QStringList>("texts");   // format, colour space, ePTZ, f-stop/gain, shutter

    // Wraps newRow so each row is written as name, camera values and expected texts.
    auto row = [](const char* name, QVariantMap values, QStringList texts) {
        QTest::newRow(name) << values << texts;
    };
    row("uhd 29.97 eptz off", {{vellsim::key::videoFormat, 29}, {vellsim::key::eptOnOff, 3}},
        {"UHDp29.97", "YUV", "EPTZ Off"});
    // With ePTZ on (2) the UHD format shows as 1080p at twice the rate, 29.97 giving 59.94; with
    // it off (3) the UHD format shows as it is.
    row("uhd 29.97 eptz on", {{vellsim::key::videoFormat, 29}, {vellsim::key::eptOnOff, 2}},
        {"1080p59.94", "YUV", "EPTZ On"});
    row("uhd 25 eptz off", {{vellsim::key::videoFormat, 30}, {vellsim::key::eptOnOff, 3}},
        {"UHDp25", "YUV", "EPTZ Off"});
    // The same for 25: 1080p50 with ePTZ on.
    row("uhd 25 eptz on", {{vellsim::key::videoFormat, 30}, {vellsim::key::eptOnOff, 2}},
        {"1080p50", "YUV", "EPTZ On"});
    row("720p50 rgb", {{vellsim::key::videoFormat, 12}, {vellsim::key::colorSpace, 1}},
        {"720p50", "RGB", "EPTZ Off"});
    row("1080i25", {{vellsim::key::videoFormat, 4}}, {"1080i25", "YUV", "EPTZ Off"});
    row("unknown format", {{vellsim::key::videoFormat, 2}}, {"-----", "YUV", "EPTZ Off"});
    // The bright value's F-number and the gain it adds; the gain register is not followed then.
    row("bright mode",
        {{vellsim::key::aeMode, 13},
         {vellsim::key::bright, 20},
         {vellsim::key::gain, 5},
         {vellsim::key::shutter, 21}},
        {"UHDp29.97", "YUV", "EPTZ Off", "f1.8/9dB", "1/10000"});
    row("iris mode",
        {{vellsim::key::aeMode, 3},
         {vellsim::key::iris, 10},
         {vellsim::key::gain, 1},
         {vellsim::key::shutter, 6}},
        {"UHDp29.97", "YUV", "EPTZ Off", "f5.6/0dB", "1/60"});
    row("optical zoom", {{vellsim::key::dzoom, 3}, {vellsim::key::zoom, 8192}},
        {"", "", "", "", "", "3.2x"});
    row("super zoom", {{vellsim::key::dzoom, 4}, {vellsim::key::zoom, 22976}},
        {"", "", "", "", "", "20.0x"});
    row("digital zoom", {{vellsim::key::dzoom, 2}, {vellsim::key::zoom, 31424}},
        {"", "", "", "", "", "144x"});
    // No value the camera did not give: the lens at 1.0x, the iris closed or focus at 1500 mm
    // would be guesses.
    row("nothing cached", {}, {"---", "---", "---", "---", "---", "---", "---"});
}

// An empty map invalidates the cache so every label must show its placeholder; otherwise the
// values are written into the simulated camera and the cache refreshed to read them.
void TestMainWindow::statusLine() {
    QFETCH(QVariantMap, values);
    QFETCH(QStringList, texts);
    windowStart({simCamera(0, "CamA")});
    QVERIFY(waitUntil([&] { return connected(); }, 10000));

    DeviceInterface* device = deviceSet()->currentDevice();
    if (values.isEmpty()) {
        device->cacheInvalidate();
    } else {
        for (auto it = values.cbegin(); it != values.cend(); ++it) {
            rig->camera(0).setValue(it.key().toStdString(), it.value().toInt());
        }
        device->cacheRefresh();
    }
    // Order must match the texts column of statusLine_data.
    const char* names[] = {"formatLabel",  "colorSpaceLabel", "eptzLabel", "fstopGainLabel",
                           "shutterLabel", "zoomLabel",       "focusLabel"};
    for (int i = 0; i < texts.size(); ++i) {
        if (texts[i].isEmpty()) {
            continue;
        }
        // Each label may take up to five seconds to show its text.
        QTRY_COMPARE_WITH_TIMEOUT(label(names[i])->text(), texts[i], 5000);
    }
}

void TestMainWindow::warningExpiresAfterLastPost() {
    // No camera is needed: warnings are posted straight to the window's slot.
    windowStart({});
    QLabel* warning = label("warningLabel");
    QVERIFY(!warning->isVisible());

    // Not started until the second post, so the wait below cannot pass on the first post's warning
    // hiding.
    QElapsedTimer sinceLastPost;
    rig->window->slot_postWarning(WarningFocusAutoZoom);
    QVERIFY(warning->isVisible());
    QCOMPARE(warning->text(),
             QStringLiteral("Stop the zoom first: the focus cannot be changed while it drives"));
    QTimer::singleShot(1500, rig->window.get(), [&] {
        rig->window->slot_postWarning(WarningFocusAutoZoom);
        sinceLastPost.start();
    });
    QVERIFY(waitUntil([&] { return sinceLastPost.isValid() && !warning->isVisible(); }, 8000));
    const qint64 shown = sinceLastPost.elapsed();
    // Hidden 2.9 to 4.5 s after the second post, though the first came 1.5 s earlier: each post
    // restarts the warning's expiry.
    QVERIFY2(shown >= 2900 && shown < 4500,
             qPrintable(QStringLiteral("hidden %1 ms after the second post").arg(shown)));
}

void TestMainWindow::rescan_data() {
    QTest::addColumn<bool>("nested");
    QTest::addColumn<int>("passes");
    QTest::newRow("single") << false << 1;
    // The nested rescan adds a second port scan and one BUMP log line, yet sig_usbRescan is still
    // logged only once.
    QTest::newRow("entered again while scanning") << true << 2;
}

void TestMainWindow::rescan() {
    QFETCH(bool, nested);
    QFETCH(int, passes);
    windowStart({simCamera(0, "CamA")});
    QVERIFY(waitUntil([&] { return connected(); }, 10000));
    log->clear();
    // Reset so the count covers only the rescan started below.
    rig->portScans = 0;

    if (nested) {
        // Runs inside the outer rescan, from the events it lets through.
        QTimer::singleShot(0, rig->window.get(), &MainWindow::slot_pnpRescan);
    }
    rig->window->rescan();
    QVERIFY(waitUntil([&] { return connected(); }, 10000));

    QCOMPARE(log->countStartingWith(QStringLiteral("sig_usbRescan")), 1);
    QCOMPARE(log->countStartingWith(QStringLiteral("-- rescan-BUMP ")), nested ? 1 : 0);
    QCOMPARE(rig->portScans, passes);
    QCOMPARE(slotButton(1)->text(), QStringLiteral("CamA"));
}

void TestMainWindow::cameraIdResync_data() {
    QTest::addColumn<int>("newId");
    QTest::addColumn<int>("slot");      // where the camera ends up, 0-based
    QTest::addColumn<int>("cameraId");  // what the camera holds afterwards
    QTest::newRow("moved to slot 4") << 3 << 3 << 3;
    QTest::newRow("its own slot") << 0 << 0 << 0;
    // An id of 9 is out of range: the camera stays in slot 0 and its id register is written back
    // to 0.
    QTest::newRow("out of range gets its slot back") << 9 << 0 << 0;
}

void TestMainWindow::cameraIdResync() {
    QFETCH(int, newId);
    QFETCH(int, slot);
    QFETCH(int, cameraId);
    windowStart({simCamera(0, "CamA")});
    QVERIFY(waitUntil([&] { return connected(); }, 10000));
    DeviceInterface* device = deviceSet()->currentDevice();

    // Writes the camera id through the device's worker; 0 is the success result.
    QCOMPARE(workerSet(device, visca_cam_id, newId, -1), 0);
    emit rig->window->sig_resync(ResyncCameraId);

    QCOMPARE(deviceSet()->selectedSlot(), slot);
    // The same DeviceInterface object is moved, not a new one opened.
    QCOMPARE(deviceSet()->currentDevice(), device);
    QCOMPARE(slotButton(slot + 1)->text(), QStringLiteral("CamA"));
    QVERIFY(slotButton(slot + 1)->isChecked());
    // Only when the camera moved does its old slot 1 become empty and disabled.
    if (slot != 0) {
        QCOMPARE(slotButton(1)->text(), QString());
        QVERIFY(!slotButton(1)->isEnabled());
    }
    // Waits for the id written back to the camera, e.g. 9 becoming 0.
    QTRY_COMPARE(rig->camera(0).value(vellsim::key::camId), cameraId);
}

void TestMainWindow::nameResyncRenamesSlot() {
    windowStart({simCamera(0, "CamA"), simCamera(1, "CamB")});
    QVERIFY(waitUntil([&] { return connected(); }, 10000));
    slotButton(2)->click();
    // The name is set on the device's worker, as another source would, without a resync.
    workerRun(deviceSet()->currentDevice(), [](DeviceInterface* camera) {
        camera->deviceNameSet(QStringLiteral("Stage"));
        return 0;
    });
    // A name written by another source shows as soon as the camera has it.
    QTRY_COMPARE(slotButton(2)->text(), QStringLiteral("Stage"));

    // The resync must keep the name already shown, its tooltip, the other slot's name and the
    // selection.
    emit rig->window->sig_resync(ResyncName);
    QCOMPARE(slotButton(2)->text(), QStringLiteral("Stage"));
    QCOMPARE(slotButton(2)->toolTip(), QStringLiteral("Slot 2: Select Camera \"Stage\""));
    QCOMPARE(slotButton(1)->text(), QStringLiteral("CamA"));
    QVERIFY(slotButton(2)->isChecked());
}

// A value the camera took from another source (a remote client, a script through the worker)
// shows without a refresh, on the pane shown and on one shown later, from the cache alone.
void TestMainWindow::valueOfAnotherSourceShows_data() {
    QTest::addColumn<int>("id");
    QTest::addColumn<int>("val1");
    QTest::addColumn<int>("pane");
    QTest::addColumn<QString>("widget");
    QTest::addColumn<QByteArray>("property");
    QTest::addColumn<QVariant>("shown");
    QTest::newRow("gain on the Camera pane")
        << int(visca_gain) << 7 << 0 << "gainSlider" << QByteArray("value") << QVariant(6);
    QTest::newRow("zoom on the ePTZ pane") << int(visca_zoom_value) << 0x1000 << 1 << "zoomSlider"
                                           << QByteArray("value") << QVariant(0x1000);
    QTest::newRow("backlight on the Settings pane")
        << int(visca_backlight) << 2 << 2 << "backLightSwitch" << QByteArray("checked")
        << QVariant(true);
    QTest::newRow("standby in the status line")
        << int(visca_power) << 3 << 0 << "formatLabel" << QByteArray("text") << QVariant("Standby");
    // Zoom 16384 shows as 12.0x in the status line, here while the Settings pane is shown.
    QTest::newRow("zoom in the status line") << int(visca_zoom_value) << 16384 << 2 << "zoomLabel"
                                             << QByteArray("text") << QVariant("12.0x");
}

void TestMainWindow::valueOfAnotherSourceShows() {
    QFETCH(int, id);
    QFETCH(int, val1);
    QFETCH(int, pane);
    QFETCH(QString, widget);
    QFETCH(QByteArray, property);
    QFETCH(QVariant, shown);
    // Starts one camera and waits until the rig has it connected.
    QVERIFY(rig->cameraStart());
    rig->window->selectPane(pane);
    auto* shownBy = rig->window->findChild<QWidget*>(widget);
    QVERIFY(shownBy);
    // Nothing is read for it, but the idle camera's temperature.
    auto reads = [this] {
        // The lookahead drops only inquiries that are exactly "04 68"; every other inquiry counts.
        return rig->inquiries().filter(QRegularExpression(QStringLiteral("^(?!04 68$)")));
    };
    // Snapshot before the write: an unchanged list afterwards shows the widget was fed from the
    // cache, not from a new read.
    const QStringList before = reads();
    QCOMPARE(workerSet(deviceSet()->currentDevice(), id, val1, -1), 0);
    QTRY_COMPARE(shownBy->property(property.constData()), shown);
    QCOMPARE(reads(), before);
}

void TestMainWindow::powerSwitchResyncsOnlyWhenOn_data() {
    QTest::addColumn<bool>("on");
    QTest::newRow("on") << true;
    QTest::newRow("off") << false;
}

void TestMainWindow::powerSwitchResyncsOnlyWhenOn() {
    QFETCH(bool, on);
    vellsim::Options options = simCamera(0, "CamA");
    windowStart({options});
    // Row "on" starts the camera with the register at 3, the button unchecked; the click then
    // switches it on and the register ends at 2.
    rig->camera(0).setValue(vellsim::key::power, on ? 3 : 2);
    QVERIFY(waitUntil([&] { return connected(); }, 10000));
    auto* power = rig->window->findChild<QPushButton*>(QStringLiteral("powerButton"));
    QCOMPARE(power->isChecked(), !on);
    rig->camera(0).clearReceived();
    // Counted as exact packets in what the camera received after clearReceived.
    const std::vector<uint8_t> powerInquiry{0x81, 0x09, 0x04, 0x00, 0xFF};
    auto inquiries = [&] {
        const auto packets = rig->camera(0).received();
        return std::count(packets.begin(), packets.end(), powerInquiry);
    };

    // Standby asks first; switching on never does.
    QString asked;
    bool shownOnWhileAsked = false;
    // Answers the standby question with Standby, recording whether the button still showed on
    // while the box was open.
    const auto driver = messageBoxAnswer([&](QMessageBox* box) {
        asked = box->windowTitle();
        // The camera is still on while the question is open.
        shownOnWhileAsked = power->isChecked();
        for (QAbstractButton* button : box->buttons()) {
            if (button->text() == QStringLiteral("Standby")) {
                button->click();
            }
        }
    });
    QElapsedTimer sinceClick;
    sinceClick.start();
    power->click();
    // Switching on opens no box, so the title stays empty.
    QCOMPARE(asked, on ? QString() : QStringLiteral("Camera Standby"));
    QCOMPARE(shownOnWhileAsked, !on);
    QCOMPARE(power->isChecked(), on);
    // Lets the queued commands reach the camera before its register is read.
    rig->settle();
    QCOMPARE(rig->camera(0).value(vellsim::key::power), on ? 2 : 3);
    // Switching on reads the camera back once, two seconds later; switching off never does.
    const bool readBack = waitUntil([&] { return inquiries() > 0; }, 3000);
    QCOMPARE(readBack, on);
    if (on) {
        // The read back must come at least 1850 ms after the click, and only once.
        QVERIFY2(sinceClick.elapsed() >= 1850,
                 qPrintable(QStringLiteral("read back after %1 ms").arg(sinceClick.elapsed())));
        QCOMPARE(inquiries(), 1);
    }
}

void TestMainWindow::restartReloadsCamera() {
    vellsim::Options options = simCamera(0, "CamA");
    // The simulated camera stays silent for 500 ms after a restart.
    options.restartSilenceMs = 500;
    windowStart({options});
    QVERIFY(waitUntil([&] { return connected(); }, 10000));
    rig->camera(0).clearReceived();

    QElapsedTimer sinceRestart;
    sinceRestart.start();
    emit rig->window->sig_resync(ResyncRestart);
    auto* dialog = rig->window->findChild<ScanProgressDialog*>();
    QVERIFY(dialog);
    QCOMPARE(dialog->findChild<QLabel*>(QStringLiteral("textLabel"))->text(),
             QStringLiteral("Restarting VellCam..."));
    // The camera must count exactly one restart.
    QTRY_COMPARE(rig->camera(0).value(vellsim::key::restartCount), 1);

    // One open, counted from the broadcast packets since clearReceived, marks the reload.
    QVERIFY(waitUntil([&] { return opensSeen(rig->camera(0)) == 1; }, 8000));
    // Coarse timers may fire up to 5% early.
    QVERIFY2(sinceRestart.elapsed() >= 4700,
             qPrintable(QStringLiteral("reloaded after %1 ms").arg(sinceRestart.elapsed())));
    QVERIFY(waitUntil([&] { return connected(); }, 10000));
    QVERIFY(deviceSet()->currentDevice()->isOpen());
}

void TestMainWindow::usbBurstGivesOneRescan() {
    windowStart({simCamera(0, "CamA")});
    QVERIFY(waitUntil([&] { return connected(); }, 10000));
    log->clear();
    auto* notifier = rig->window->findChild<UsbNotifier*>();
    QVERIFY(notifier);

    QElapsedTimer sinceLastEvent;
    emit notifier->sig_usbDeviceChanged();
    QTimer::singleShot(100, notifier, &UsbNotifier::sig_usbDeviceChanged);
    // Three events at 0, 100 and 250 ms; the timer marking the last one starts in this callback.
    QTimer::singleShot(250, notifier, [&] {
        emit notifier->sig_usbDeviceChanged();
        sinceLastEvent.start();
    });
    QVERIFY(waitUntil([&] { return log->countStartingWith(QStringLiteral("sig_usbRescan")) > 0; },
                      3000));
    // The rescan comes at least 450 ms after the last event, so each event delays it again.
    QVERIFY2(
        sinceLastEvent.elapsed() >= 450,
        qPrintable(
            QStringLiteral("rescan %1 ms after the last event").arg(sinceLastEvent.elapsed())));
    QVERIFY(waitUntil([&] { return connected(); }, 10000));
    // No single-shot timer may still be running, so no second rescan follows the burst.
    for (QTimer* timer : rig->window->findChildren<QTimer*>()) {
        QVERIFY2(!(timer->isSingleShot() && timer->isActive()), "a second rescan is waiting");
    }
    QCOMPARE(log->countStartingWith(QStringLiteral("sig_usbRescan")), 1);
}

void TestMainWindow::unpluggedCameraComesBack_data() {
    QTest::addColumn<bool>("usbEvent");
    // A USB adapter announces itself; a port named in the settings is noticed coming and going.
    QTest::newRow("USB event") << true;
    QTest::newRow("extra port on its own") << false;
}

void TestMainWindow::unpluggedCameraComesBack() {
    QFETCH(bool, usbEvent);
    // Camera id 2 lands in slot 2 counted from 0, shown on slot button 3.
    windowStart({simCamera(2, "CamA")});
    QVERIFY(waitUntil([&] { return connected(); }, 10000));
    QCOMPARE(slotButton(3)->text(), QStringLiteral("CamA"));
    auto* notifier = rig->window->findChild<UsbNotifier*>();

    rig->camera(0).unplug();
    // Without the USB event the window must notice the port change on its own.
    if (usbEvent) {
        emit notifier->sig_usbDeviceChanged();
    }
    // Gone with its port, or still held with its line known dead.
    QVERIFY(waitUntil(
        [&] {
            // Either the slot is emptied with its port, or the device stays but is closed or not
            // answering.
            DeviceInterface* device = deviceSet()->slotDevice(2);
            return connected() && (!device || !device->isOpen() || !device->isAnswering());
        },
        10000));

    std::string error;
    QVERIFY2(rig->camera(0).plugIn(&error), error.c_str());
    if (usbEvent) {
        emit notifier->sig_usbDeviceChanged();
    }
    QVERIFY(waitUntil(
        [&] {
            // Back means the same slot holds an open device that answers again.
            DeviceInterface* device = deviceSet()->slotDevice(2);
            return connected() && device && device->isOpen() && device->isAnswering();
        },
        10000));
    QCOMPARE(slotButton(3)->text(), QStringLiteral("CamA"));
    // The tooltip may follow the reconnection later, so it is waited for.
    QTRY_COMPARE(slotButton(3)->toolTip(), QStringLiteral("Slot 3: Select Camera \"CamA\""));
}

// The operator drives CamB; its adapter is pulled. Keys must not pass to CamA, and CamB is
// driven again once it is back.
void TestMainWindow::selectionWaitsForItsCamera() {
    QVERIFY(rig->twoCamerasStart());
    slotButton(2)->click();
    QCOMPARE(deviceSet()->currentDevice(), deviceSet()->slotDevice(1));
    auto* notifier = rig->window->findChild<UsbNotifier*>();
    const QStringList ports =
        SettingsStore().value(QStringLiteral("prefs/extraPorts")).toStringList();
    // Keeping only the first extra port removes CamB's port on the next rescan, which the wait
    // below confirms by slot 1 becoming empty.
    SettingsStore().setValue(QStringLiteral("prefs/extraPorts"), QStringList{ports[0]});
    emit notifier->sig_usbDeviceChanged();
    QVERIFY(waitUntil([&] { return connected() && !deviceSet()->slotDevice(1); }, 10000));

    // The selection stays on the empty slot rather than moving to CamA.
    QCOMPARE(deviceSet()->selectedSlot(), 1);
    QVERIFY(slotButton(2)->isChecked());
    QTRY_VERIFY(label("warningLabel")->isVisible());
    QVERIFY(label("warningLabel")->text().startsWith(QStringLiteral("No camera in slot 2 now")));
    // CamA's wire is cleared so any key command passed to it would show.
    rig->wireClear(0);
    QTest::keyClick(rig->window.get(), Qt::Key_Right);
    QCOMPARE(rig->commands(0), QStringList());

    // The full port list back, so CamB is found again on the next rescan.
    SettingsStore().setValue(QStringLiteral("prefs/extraPorts"), ports);
    emit notifier->sig_usbDeviceChanged();
    QVERIFY(waitUntil(
        [&] {
            DeviceInterface* device = deviceSet()->slotDevice(1);
            return connected() && device && device->isOpen();
        },
        10000));
    QCOMPARE(deviceSet()->currentDevice(), deviceSet()->slotDevice(1));
    QVERIFY(slotButton(2)->isChecked());
    rig->wireClear(1);
    QTest::keyClick(rig->window.get(), Qt::Key_Right);
    // The Right key drives CamB's zoom with "20", while CamA still receives nothing.
    QCOMPARE(zoomDrives(rig->commands(1)), QStringList{"20"});
    QCOMPARE(rig->commands(0), QStringList());
}

void TestMainWindow::panePreferenceRestored_data() {
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<int>("shown");
    QTest::newRow("absent") << QVariant() << 0;
    QTest::newRow("ePTZ") << QVariant(1) << 1;
    QTest::newRow("settings") << QVariant(2) << 2;
    // Stored values out of range or not a number fall back to pane 0.
    QTest::newRow("too large") << QVariant(7) << 0;
    QTest::newRow("negative") << QVariant(-1) << 0;
    QTest::newRow("not a number") << QVariant(QStringLiteral("x")) << 0;
}

void TestMainWindow::panePreferenceRestored() {
    QFETCH(QVariant, stored);
    QFETCH(int, shown);
    // An invalid QVariant leaves the setting absent rather than stored.
    if (stored.isValid()) {
        SettingsStore().setValue(QStringLiteral("prefs/selected_pane"), stored);
    }
    windowStart({});
    const QList<PaneBase*> panes = rig->window->findChildren<PaneBase*>();
    QCOMPARE(panes.size(), 3);
    // Only the stored pane is visible and only its button checked, with panes taken in the order
    // findChildren returns.
    for (int j = 0; j < 3; ++j) {
        QCOMPARE(!panes[j]->isHidden(), j == shown);
        QCOMPARE(rig->window->findChild<QPushButton*>(QStringLiteral("paneButton%1").arg(j))
                     ->isChecked(),
                 j == shown);
    }
    QCOMPARE(rig->window->selectedPane, shown);

    // The choice and the geometry survive a restart of the rig->window.
    rig->window->slot_selectPaneSettings();
    rig->window->move(40, 30);
    const QRect geometry = rig->window->geometry();
    rig->window->close();
    // The old window is destroyed before the new one is made, so the new one reads the stored pane
    // 2 and geometry.
    rig->window.reset();
    rig->window = std::make_unique<MainWindow>();
    deviceSet()->setSystemPorts([] { return PortList(); });
    QCOMPARE(rig->window->selectedPane, 2);
    QCOMPARE(rig->window->geometry(), geometry);
}

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
