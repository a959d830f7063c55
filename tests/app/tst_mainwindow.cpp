#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "app/mainwindow.h"
#include "app/scanprogressdialog.h"
#include "app/usbnotifier.h"
#include "devices/cameramessages.h"
#include "devices/deviceinterface.h"
#include "devices/deviceset.h"
#include "vellcam-sim/simcamera.h"
#include "vellcam-sim/simstate.h"

namespace {

// The camera workers log from their own threads while the test reads and clears the lines.
std::mutex logMutex;
QStringList logLines;
QtMessageHandler earlierHandler = nullptr;

void collectLog(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    {
        std::lock_guard<std::mutex> lock(logMutex);
        logLines << message;
    }
    earlierHandler(type, context, message);
}

void logClear() {
    std::lock_guard<std::mutex> lock(logMutex);
    logLines.clear();
}

int logCount(const QString& prefix) {
    std::lock_guard<std::mutex> lock(logMutex);
    int n = 0;
    for (const QString& line : qAsConst(logLines)) {
        n += line.startsWith(prefix) ? 1 : 0;
    }
    return n;
}

bool waitUntil(const std::function<bool()>& condition, int ms) {
    QDeadlineTimer deadline(ms);
    while (!condition()) {
        if (deadline.hasExpired()) {
            return false;
        }
        QTest::qWait(10);
    }
    return true;
}

vellsim::Options camera(int camId, const char* name) {
    vellsim::Options options;
    options.camId = camId;
    options.name = name;
    return options;
}

// Opens seen by a camera: every open starts with the broadcast address set.
int opensSeen(const vellsim::SimCamera& camera) {
    int n = 0;
    for (const auto& packet : camera.received()) {
        n += packet == std::vector<uint8_t>{0x88, 0x30, 0x01, 0xFF} ? 1 : 0;
    }
    return n;
}

}  // namespace

class TestMainWindow : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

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
    void powerSwitchResyncsOnlyWhenOn_data();
    void powerSwitchResyncsOnlyWhenOn();
    void restartReloadsCamera();
    void usbBurstGivesOneRescan();
    void unpluggedCameraComesBack_data();
    void unpluggedCameraComesBack();
    void panePreferenceRestored_data();
    void panePreferenceRestored();

private:
    // Cameras on pseudo-terminals reached through links in a temporary folder; extra paths name
    // ports where no camera answers.
    void windowStart(const std::vector<vellsim::Options>& cameras,
                     const QStringList& missingPorts = {});
    bool connected() const;
    QPushButton* slotButton(int k) const;
    QLabel* label(const char* name) const;
    DeviceSet* deviceSet() const { return window->findChild<DeviceSet*>(); }

    std::unique_ptr<QTemporaryDir> linkDir;
    std::vector<std::unique_ptr<vellsim::SimCamera>> cameras;
    std::unique_ptr<MainWindow> window;
    int portScans = 0;
};

void TestMainWindow::initTestCase() {
    QCoreApplication::setOrganizationName(QStringLiteral("kez"));
    QCoreApplication::setApplicationName(QStringLiteral("KEZ Vell Control"));
    earlierHandler = qInstallMessageHandler(collectLog);
}

void TestMainWindow::init() {
    QSettings().clear();
    logClear();
    linkDir = std::make_unique<QTemporaryDir>();
}

void TestMainWindow::cleanup() {
    window.reset();
    cameras.clear();
    linkDir.reset();
}

void TestMainWindow::windowStart(const std::vector<vellsim::Options>& options,
                                 const QStringList& missingPorts) {
    QStringList ports;
    for (size_t i = 0; i < options.size(); ++i) {
        vellsim::Options o = options[i];
        o.linkPath = linkDir->filePath(QStringLiteral("cam%1").arg(i)).toStdString();
        auto camera = std::make_unique<vellsim::SimCamera>(o);
        std::string error;
        QVERIFY2(camera->start(&error), error.c_str());
        ports << QString::fromStdString(camera->portPath());
        cameras.push_back(std::move(camera));
    }
    QSettings().setValue(QStringLiteral("prefs/extraPorts"), ports + missingPorts);
    window = std::make_unique<MainWindow>();
    // Only the cameras of the test, never the machine's own serial ports.
    deviceSet()->setSystemPorts([this] {
        ++portScans;
        return PortList();
    });
}

bool TestMainWindow::connected() const {
    return slotButton(1)->isVisible() && !window->findChild<ScanProgressDialog*>() &&
           !deviceSet()->installPending();
}

QPushButton* TestMainWindow::slotButton(int k) const {
    return window->findChild<QPushButton*>(QStringLiteral("cameraButton%1").arg(k));
}

QLabel* TestMainWindow::label(const char* name) const {
    return window->findChild<QLabel*>(QString::fromLatin1(name));
}

void TestMainWindow::startsWaitingThenConnects() {
    QElapsedTimer sinceStart;
    sinceStart.start();
    windowStart({camera(0, "CamA")});

    QVERIFY(label("heroLabel")->isVisible());
    QVERIFY(label("connectLabel")->isVisible());
    QVERIFY(!slotButton(1)->isVisible());
    QVERIFY(!window->findChild<QPushButton*>(QStringLiteral("powerButton"))->isEnabled());
    QVERIFY(window->findChild<QPushButton*>(QStringLiteral("paneButton0"))->isChecked());
    QCOMPARE(window->size(), QSize(762, 572));

    QVERIFY(waitUntil([&] { return window->findChild<ScanProgressDialog*>() != nullptr; }, 3000));
    QVERIFY2(sinceStart.elapsed() >= 450,
             qPrintable(QStringLiteral("first scan after %1 ms").arg(sinceStart.elapsed())));

    QVERIFY(waitUntil([&] { return connected(); }, 10000));
    QVERIFY(!label("heroLabel")->isVisible());
    QVERIFY(!label("connectLabel")->isVisible());
    QVERIFY(label("joystickLabel")->isVisible());
    QVERIFY(window->findChild<QPushButton*>(QStringLiteral("powerButton"))->isEnabled());
    QCOMPARE(slotButton(1)->text(), QStringLiteral("CamA"));
    QVERIFY(slotButton(1)->isChecked());
}

void TestMainWindow::slotButtonsFollowTheSet() {
    const QString missing = linkDir->filePath(QStringLiteral("gone"));
    windowStart({camera(1, "CamA"), camera(4, "CamB")}, {missing});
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
    for (int k = 1; k <= 8; ++k) {
        const Expect e = expected.value(
            k, {QString(), false, QStringLiteral("Slot %1: No camera connected").arg(k)});
        QPushButton* button = slotButton(k);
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
    const QString missing = linkDir->filePath(QStringLiteral("gone"));
    windowStart({camera(0, "CamA")}, {missing});
    QVERIFY(waitUntil([&] { return connected(); }, 10000));
    QVERIFY(slotButton(2)->isEnabled());

    int boxesSeen = 0;
    QString boxTitle;
    QTimer driver;
    connect(&driver, &QTimer::timeout, this, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) {
            return;
        }
        driver.stop();
        boxTitle = box->windowTitle();
        // A second failure while the box is open must not open another one.
        window->slot_openFail();
        boxesSeen = window->findChildren<QMessageBox*>().size();
        for (QAbstractButton* button : box->buttons()) {
            if (button->text() == QStringLiteral("Rescan")) {
                button->click();
            }
        }
    });
    driver.start(20);
    logClear();
    slotButton(2)->click();
    QVERIFY(waitUntil([&] { return !boxTitle.isEmpty(); }, 3000));
    QCOMPARE(boxTitle, QStringLiteral("Serial Connection Failed"));
    QCOMPARE(boxesSeen, 1);
    QVERIFY(waitUntil([&] { return window->findChildren<QMessageBox*>().isEmpty(); }, 1000));
    QVERIFY2(waitUntil([&] { return logCount(QStringLiteral("sig_usbRescan")) == 1; }, 3000),
             "\"Rescan\" in the box starts a rescan");
    QVERIFY(waitUntil([&] { return connected(); }, 10000));
}

void TestMainWindow::statusLine_data() {
    QTest::addColumn<QVariantMap>("values");  // camera state; empty: nothing cached
    QTest::addColumn<QStringList>("texts");   // format, colour space, ePTZ, f-stop/gain, shutter

    auto row = [](const char* name, QVariantMap values, QStringList texts) {
        QTest::newRow(name) << values << texts;
    };
    row("uhd 29.97 eptz off", {{vellsim::key::videoFormat, 29}, {vellsim::key::eptOnOff, 3}},
        {"UHDp29.97", "YUV", "EPTZ Off"});
    row("uhd 29.97 eptz on", {{vellsim::key::videoFormat, 29}, {vellsim::key::eptOnOff, 2}},
        {"1080p59.94", "YUV", "EPTZ On"});
    row("uhd 25 eptz off", {{vellsim::key::videoFormat, 30}, {vellsim::key::eptOnOff, 3}},
        {"UHDp25", "YUV", "EPTZ Off"});
    row("uhd 25 eptz on", {{vellsim::key::videoFormat, 30}, {vellsim::key::eptOnOff, 2}},
        {"1080p50", "YUV", "EPTZ On"});
    row("720p50 rgb", {{vellsim::key::videoFormat, 12}, {vellsim::key::colorSpace, 1}},
        {"720p50", "RGB", "EPTZ Off"});
    row("1080i25", {{vellsim::key::videoFormat, 4}}, {"1080i25", "YUV", "EPTZ Off"});
    row("unknown format", {{vellsim::key::videoFormat, 2}}, {"-----", "YUV", "EPTZ Off"});
    row("bright mode",
        {{vellsim::key::aeMode, 13},
         {vellsim::key::bright, 20},
         {vellsim::key::gain, 5},
         {vellsim::key::shutter, 21}},
        {"UHDp29.97", "YUV", "EPTZ Off", "1.8/9/12dB", "1/10000"});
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
    row("nothing cached", {}, {"-----", "---", "EPTZ Off", "Close/0dB", "1/1", "1.0x", "1500mm"});
}

void TestMainWindow::statusLine() {
    QFETCH(QVariantMap, values);
    QFETCH(QStringList, texts);
    windowStart({camera(0, "CamA")});
    QVERIFY(waitUntil([&] { return connected(); }, 10000));

    DeviceInterface* device = deviceSet()->currentDevice();
    if (values.isEmpty()) {
        device->cacheInvalidate();
    } else {
        for (auto it = values.cbegin(); it != values.cend(); ++it) {
            cameras[0]->setValue(it.key().toStdString(), it.value().toInt());
        }
        device->cacheRefresh();
    }
    const char* names[] = {"formatLabel",  "colorSpaceLabel", "eptzLabel", "fstopGainLabel",
                           "shutterLabel", "zoomLabel",       "focusLabel"};
    for (int i = 0; i < texts.size(); ++i) {
        if (texts[i].isEmpty()) {
            continue;
        }
        QTRY_COMPARE_WITH_TIMEOUT(label(names[i])->text(), texts[i], 5000);
    }
}

void TestMainWindow::warningExpiresAfterLastPost() {
    windowStart({});
    QLabel* warning = label("warningLabel");
    QVERIFY(!warning->isVisible());

    QElapsedTimer sinceLastPost;
    window->slot_postWarning(WarningFocusAutoZoom);
    QVERIFY(warning->isVisible());
    QCOMPARE(warning->text(),
             QStringLiteral("Focus cannot be changed by user while Auto-zoom is active"));
    QTimer::singleShot(1500, window.get(), [&] {
        window->slot_postWarning(WarningFocusAutoZoom);
        sinceLastPost.start();
    });
    QVERIFY(waitUntil([&] { return sinceLastPost.isValid() && !warning->isVisible(); }, 8000));
    const qint64 shown = sinceLastPost.elapsed();
    QVERIFY2(shown >= 2900 && shown < 4500,
             qPrintable(QStringLiteral("hidden %1 ms after the second post").arg(shown)));
}

void TestMainWindow::rescan_data() {
    QTest::addColumn<bool>("nested");
    QTest::addColumn<int>("passes");
    QTest::newRow("single") << false << 1;
    QTest::newRow("entered again while scanning") << true << 2;
}

void TestMainWindow::rescan() {
    QFETCH(bool, nested);
    QFETCH(int, passes);
    windowStart({camera(0, "CamA")});
    QVERIFY(waitUntil([&] { return connected(); }, 10000));
    logClear();
    portScans = 0;

    if (nested) {
        // Runs inside the outer rescan, from the events it lets through.
        QTimer::singleShot(0, window.get(), &MainWindow::slot_pnpRescan);
    }
    window->rescan();
    QVERIFY(waitUntil([&] { return connected(); }, 10000));

    QCOMPARE(logCount(QStringLiteral("sig_usbRescan")), 1);
    QCOMPARE(logCount(QStringLiteral("-- rescan-BUMP ")), nested ? 1 : 0);
    QCOMPARE(portScans, passes);
    QCOMPARE(slotButton(1)->text(), QStringLiteral("CamA"));
}

void TestMainWindow::cameraIdResync_data() {
    QTest::addColumn<int>("newId");
    QTest::addColumn<int>("slot");      // where the camera ends up, 0-based
    QTest::addColumn<int>("cameraId");  // what the camera holds afterwards
    QTest::newRow("moved to slot 4") << 3 << 3 << 3;
    QTest::newRow("its own slot") << 0 << 0 << 0;
    QTest::newRow("out of range gets its slot back") << 9 << 0 << 0;
}

void TestMainWindow::cameraIdResync() {
    QFETCH(int, newId);
    QFETCH(int, slot);
    QFETCH(int, cameraId);
    windowStart({camera(0, "CamA")});
    QVERIFY(waitUntil([&] { return connected(); }, 10000));
    DeviceInterface* device = deviceSet()->currentDevice();

    QCOMPARE(viscaSet(device, visca_cam_id, newId, -1), 0);
    emit window->sig_resync(ResyncCameraId);

    QCOMPARE(deviceSet()->selectedSlot(), slot);
    QCOMPARE(deviceSet()->currentDevice(), device);
    QCOMPARE(slotButton(slot + 1)->text(), QStringLiteral("CamA"));
    QVERIFY(slotButton(slot + 1)->isChecked());
    if (slot != 0) {
        QCOMPARE(slotButton(1)->text(), QString());
        QVERIFY(!slotButton(1)->isEnabled());
    }
    QTRY_COMPARE(cameras[0]->value(vellsim::key::camId), cameraId);
}

void TestMainWindow::nameResyncRenamesSlot() {
    windowStart({camera(0, "CamA"), camera(1, "CamB")});
    QVERIFY(waitUntil([&] { return connected(); }, 10000));
    slotButton(2)->click();
    deviceSet()->currentDevice()->deviceNameSet(QStringLiteral("Stage"));
    QCOMPARE(slotButton(2)->text(), QStringLiteral("CamB"));

    emit window->sig_resync(ResyncName);
    QCOMPARE(slotButton(2)->text(), QStringLiteral("Stage"));
    QCOMPARE(slotButton(2)->toolTip(), QStringLiteral("Slot 2: Select Camera \"Stage\""));
    QCOMPARE(slotButton(1)->text(), QStringLiteral("CamA"));
    QVERIFY(slotButton(2)->isChecked());
}

void TestMainWindow::powerSwitchResyncsOnlyWhenOn_data() {
    QTest::addColumn<bool>("on");
    QTest::newRow("on") << true;
    QTest::newRow("off") << false;
}

void TestMainWindow::powerSwitchResyncsOnlyWhenOn() {
    QFETCH(bool, on);
    vellsim::Options options = camera(0, "CamA");
    windowStart({options});
    cameras[0]->setValue(vellsim::key::power, on ? 3 : 2);
    QVERIFY(waitUntil([&] { return connected(); }, 10000));
    auto* power = window->findChild<QPushButton*>(QStringLiteral("powerButton"));
    QCOMPARE(power->isChecked(), !on);
    cameras[0]->clearReceived();
    const std::vector<uint8_t> powerInquiry{0x81, 0x09, 0x04, 0x00, 0xFF};
    auto inquiries = [&] {
        const auto packets = cameras[0]->received();
        return std::count(packets.begin(), packets.end(), powerInquiry);
    };

    QElapsedTimer sinceClick;
    sinceClick.start();
    power->click();
    QCOMPARE(power->isChecked(), on);
    QCOMPARE(cameras[0]->value(vellsim::key::power), on ? 2 : 3);
    // Switching on reads the camera back once, two seconds later; switching off never does.
    const bool readBack = waitUntil([&] { return inquiries() > 0; }, 3000);
    QCOMPARE(readBack, on);
    if (on) {
        QVERIFY2(sinceClick.elapsed() >= 1850,
                 qPrintable(QStringLiteral("read back after %1 ms").arg(sinceClick.elapsed())));
        QCOMPARE(inquiries(), 1);
    }
}

void TestMainWindow::restartReloadsCamera() {
    vellsim::Options options = camera(0, "CamA");
    options.restartSilenceMs = 500;
    windowStart({options});
    QVERIFY(waitUntil([&] { return connected(); }, 10000));
    cameras[0]->clearReceived();

    QElapsedTimer sinceRestart;
    sinceRestart.start();
    emit window->sig_resync(ResyncRestart);
    auto* dialog = window->findChild<ScanProgressDialog*>();
    QVERIFY(dialog);
    QCOMPARE(dialog->findChild<QLabel*>(QStringLiteral("textLabel"))->text(),
             QStringLiteral("Restarting VellCam..."));
    QCOMPARE(cameras[0]->value(vellsim::key::restartCount), 1);

    QVERIFY(waitUntil([&] { return opensSeen(*cameras[0]) == 1; }, 8000));
    // Coarse timers may fire up to 5% early.
    QVERIFY2(sinceRestart.elapsed() >= 4700,
             qPrintable(QStringLiteral("reloaded after %1 ms").arg(sinceRestart.elapsed())));
    QVERIFY(waitUntil([&] { return connected(); }, 10000));
    QVERIFY(deviceSet()->currentDevice()->isOpen());
}

void TestMainWindow::usbBurstGivesOneRescan() {
    windowStart({camera(0, "CamA")});
    QVERIFY(waitUntil([&] { return connected(); }, 10000));
    logClear();
    auto* notifier = window->findChild<UsbNotifier*>();
    QVERIFY(notifier);

    QElapsedTimer sinceLastEvent;
    emit notifier->sig_usbDeviceChanged();
    QTimer::singleShot(100, notifier, &UsbNotifier::sig_usbDeviceChanged);
    QTimer::singleShot(250, notifier, [&] {
        emit notifier->sig_usbDeviceChanged();
        sinceLastEvent.start();
    });
    QVERIFY(waitUntil([&] { return logCount(QStringLiteral("sig_usbRescan")) > 0; }, 3000));
    QVERIFY2(
        sinceLastEvent.elapsed() >= 450,
        qPrintable(
            QStringLiteral("rescan %1 ms after the last event").arg(sinceLastEvent.elapsed())));
    QVERIFY(waitUntil([&] { return connected(); }, 10000));
    for (QTimer* timer : window->findChildren<QTimer*>()) {
        QVERIFY2(!(timer->isSingleShot() && timer->isActive()), "a second rescan is waiting");
    }
    QCOMPARE(logCount(QStringLiteral("sig_usbRescan")), 1);
}

void TestMainWindow::unpluggedCameraComesBack_data() {
    QTest::addColumn<bool>("usbEvent");
    // A USB adapter announces itself; a port named in the settings is noticed coming and going.
    QTest::newRow("USB event") << true;
    QTest::newRow("extra port on its own") << false;
}

void TestMainWindow::unpluggedCameraComesBack() {
    QFETCH(bool, usbEvent);
    windowStart({camera(2, "CamA")});
    QVERIFY(waitUntil([&] { return connected(); }, 10000));
    QCOMPARE(slotButton(3)->text(), QStringLiteral("CamA"));
    auto* notifier = window->findChild<UsbNotifier*>();

    cameras[0]->unplug();
    if (usbEvent) {
        emit notifier->sig_usbDeviceChanged();
    }
    QVERIFY(waitUntil(
        [&] {
            DeviceInterface* device = deviceSet()->slotDevice(2);
            return connected() && (!device || !device->isOpen());
        },
        10000));

    std::string error;
    QVERIFY2(cameras[0]->plugIn(&error), error.c_str());
    if (usbEvent) {
        emit notifier->sig_usbDeviceChanged();
    }
    QVERIFY(waitUntil(
        [&] {
            DeviceInterface* device = deviceSet()->slotDevice(2);
            return connected() && device && device->isOpen();
        },
        10000));
    QCOMPARE(slotButton(3)->text(), QStringLiteral("CamA"));
    QCOMPARE(slotButton(3)->toolTip(), QStringLiteral("Slot 3: Select Camera \"CamA\""));
}

void TestMainWindow::panePreferenceRestored_data() {
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<int>("shown");
    QTest::newRow("absent") << QVariant() << 0;
    QTest::newRow("ePTZ") << QVariant(1) << 1;
    QTest::newRow("settings") << QVariant(2) << 2;
    QTest::newRow("too large") << QVariant(7) << 0;
    QTest::newRow("negative") << QVariant(-1) << 0;
    QTest::newRow("not a number") << QVariant(QStringLiteral("x")) << 0;
}

void TestMainWindow::panePreferenceRestored() {
    QFETCH(QVariant, stored);
    QFETCH(int, shown);
    if (stored.isValid()) {
        QSettings().setValue(QStringLiteral("prefs/selected_pane"), stored);
    }
    windowStart({});
    const QList<PaneBase*> panes = window->findChildren<PaneBase*>();
    QCOMPARE(panes.size(), 3);
    for (int j = 0; j < 3; ++j) {
        QCOMPARE(!panes[j]->isHidden(), j == shown);
        QCOMPARE(
            window->findChild<QPushButton*>(QStringLiteral("paneButton%1").arg(j))->isChecked(),
            j == shown);
    }
    QCOMPARE(window->selectedPane, shown);

    // The choice and the geometry survive a restart of the window.
    window->slot_selectPaneSettings();
    window->move(40, 30);
    const QRect geometry = window->geometry();
    window->close();
    window.reset();
    window = std::make_unique<MainWindow>();
    deviceSet()->setSystemPorts([] { return PortList(); });
    QCOMPARE(window->selectedPane, 2);
    QCOMPARE(window->geometry(), geometry);
}

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
