/*
 * Tests DeviceInterface on its own against simulated cameras. It covers opening with retries,
 * closing, the worker's queue of sets and gets and the order it puts packets on the wire, the
 * camera name held in three user registers, vertical flip, stored preferences, and teardown while
 * the worker is busy or the port has gone. Tests queue work with queueSet and queueGet and end it
 * with a visca_msg_pop get carrying a cookie. PopProbe catches the resulting sig_popNotify on the
 * worker's thread, so the cookie's arrival marks that everything queued before it has been
 * handled.
 */
#include "devices/cameramessages.h"
#include "devices/deviceinterface.h"
#include "devices/settingsstore.h"
#include "logcapture.h"
#include "simfixture.h"
#include "vellcam-sim/simstate.h"
#include "wirehex.h"

#include <QElapsedTimer>
#include <QString>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <atomic>

using vellsim::SimCamera;

namespace {
// Whole packets as receivedHex renders them, compared with the sim's record.
const QString addressSetHex = QStringLiteral("88 30 01 FF");
const QString interfaceClearHex = QStringLiteral("81 01 00 01 FF");
const QString cameraInfoHex = QStringLiteral("81 09 00 02 FF");
const QString zoomInquiryHex = QStringLiteral("81 09 04 47 FF");

// Spreads the low 16 bits one nibble per byte, high first, each byte a 0 plus one hex digit, then
// uppercases. For example, 300 = 0x012C gives "81 01 04 47 00 01 02 0C FF".
QString zoomSetHex(int value) {
    return QStringLiteral("81 01 04 47 0%1 0%2 0%3 0%4 FF")
        .arg((value >> 12) & 15, 0, 16)
        .arg((value >> 8) & 15, 0, 16)
        .arg((value >> 4) & 15, 0, 16)
        .arg(value & 15, 0, 16)
        .toUpper();
}

// Records, on the worker's own thread, how many packets the camera had received when the pop
// notification was emitted.
struct PopProbe {
    // Stays -100 until a pop is handled, which tests use to show that none was.
    std::atomic<int> cookie{-100};
    std::atomic<int> packetsAtPop{-1};

    void attach(DeviceInterface* device, const SimCamera* sim) {
        // DirectConnection runs the lambda in the emitting worker thread, so the packet count is
        // taken at the moment of emission, not when the test thread later takes events; hence both
        // fields are atomics.
        QObject::connect(
            device, &DeviceInterface::sig_popNotify, device,
            [this, sim](int value) {
                // Without a sim the count is 0.
                packetsAtPop = sim ? int(sim->received().size()) : 0;
                cookie = value;
            },
            Qt::DirectConnection);
    }
};
// A simulated camera with an open device on it and a clean record of the wire.
struct OpenCamera {
    std::unique_ptr<SimCamera> sim;
    PopProbe probe;
    std::unique_ptr<DeviceInterface> device;

    // Fails if the sim will not start or serialOpen fails. The open's packets are cleared before
    // the probe is attached, so tests see only their own traffic.
    bool start() {
        sim = startSim();
        if (!sim)
            return false;
        device = std::make_unique<DeviceInterface>(nullptr, simPort(*sim));
        if (!device->serialOpen())
            return false;
        sim->clearReceived();
        probe.attach(device.get(), sim.get());
        return true;
    }
};
}  // namespace

class TestDeviceInterface : public QObject {
    Q_OBJECT

private slots:
    void openWithRetry_data();
    void openWithRetry();
    void closeClearsCache();
    void deviceIdsAreConsecutive();
    void workerOrder_data();
    void workerOrder();
    void queuedSetsCoalesce();
    void setQueuedDuringGetsGoesAfter();
    void refreshDuringGetsKeepsItsValues();
    void valueCachedDoesNotWaitForCamera();
    void nameWrites_data();
    void nameWrites();
    void badNamesStoreCamQ_data();
    void badNamesStoreCamQ();
    void nameRegistersRead_data();
    void nameRegistersRead();
    void verticalFlip();
    void preferences_data();
    void preferences();
    void destroyWhileAsleep();
    void destroyDuringExchange_data();
    void destroyDuringExchange();
    void goneCameraTriedQuietly();
};

// badAddressReplies queues that many unrecognised replies ahead of the sim's own. By the rows, one
// is absorbed within an attempt, two fail the first attempt, and four fail both, since a single
// retry is made.
void TestDeviceInterface::openWithRetry_data() {
    QTest::addColumn<bool>("portExists");
    QTest::addColumn<int>("badAddressReplies");
    QTest::addColumn<bool>("opened");
    QTest::addColumn<QStringList>("logLines");
    QTest::newRow("first attempt") << true << 0 << true << QStringList();
    QTest::newRow("address set fails once, same attempt") << true << 1 << true << QStringList();
    QTest::newRow("first attempt fails, retry opens")
        << true << 2 << true
        << QStringList({"visca-cli: unable to set address", "serialOpen fail - retry number 1"});
    QTest::newRow("both attempts fail")
        << true << 4 << false
        << QStringList({"visca-cli: unable to set address", "serialOpen fail - retry number 1",
                        "visca-cli: unable to set address"});
    QTest::newRow("missing port") << false << 0 << false
                                  << QStringList({"visca-cli: unable to open serial device",
                                                  "serialOpen fail - retry number 1",
                                                  "visca-cli: unable to open serial device"});
}

void TestDeviceInterface::openWithRetry() {
    QFETCH(bool, portExists);
    QFETCH(int, badAddressReplies);
    QFETCH(bool, opened);
    QFETCH(QStringList, logLines);
    LogCapture log;
    auto sim = startSim();
    QVERIFY(sim);
    const QString path = portExists ? QString::fromStdString(sim->portPath())
                                    : QStringLiteral("/dev/vell-no-such-port");
    sim->scriptReplies(
        std::vector<std::vector<uint8_t>>(size_t(badAddressReplies), {0x90, 0x20, 0xFF}));
    DeviceInterface device(nullptr, PortDescription::fromPath(path));

    QElapsedTimer timer;
    timer.start();
    QCOMPARE(device.serialOpen(), opened);
    QCOMPARE(device.isOpen(), opened);
    // Every row with log lines went through the retry, which waits at least 500 ms.
    if (!logLines.isEmpty())
        QVERIFY2(timer.elapsed() >= 500, "the retry waits half a second");
    const QStringList found = log.matching({"visca-cli:", "serialOpen fail"});
    QCOMPARE(found.size(), logLines.size());
    for (int i = 0; i < found.size(); ++i)
        QVERIFY2(found[i].startsWith(logLines[i]), qPrintable(found.join(" | ")));
    if (opened) {
        // After an open, cameraInfo holds address 1 and the vendor and model the sim reports.
        const ViscaCamera camera = device.cameraInfo();
        QCOMPARE(camera.address, 1);
        QCOMPARE(camera.vendor, uint32_t(sim->value(vellsim::key::infoVendor)));
        QCOMPARE(camera.model, uint32_t(sim->value(vellsim::key::infoModel)));
    }
}

void TestDeviceInterface::closeClearsCache() {
    auto sim = startSim();
    QVERIFY(sim);
    DeviceInterface device(nullptr, simPort(*sim));
    QVERIFY(device.serialOpen());
    QCOMPARE(viscaSet(&device, visca_zoom_value, 100, -1), 0);
    int value = 0;
    QCOMPARE(device.valueCached(visca_zoom_value, value), 0);
    device.serialClose();
    QVERIFY(!device.isOpen());
    // 255 after the close: the cache was emptied with the port.
    QCOMPARE(device.valueCached(visca_zoom_value, value), 255);
    // The port is free again: another device can take it.
    DeviceInterface other(nullptr, simPort(*sim));
    QVERIFY(other.serialOpen());
}

void TestDeviceInterface::deviceIdsAreConsecutive() {
    DeviceInterface first(nullptr, PortDescription{});
    DeviceInterface second(nullptr, PortDescription{});
    // Ids are handed out one after another at construction, even with an empty port.
    QCOMPARE(second.deviceId(), first.deviceId() + 1);
}

void TestDeviceInterface::workerOrder_data() {
    QTest::addColumn<bool>("cameraPresent");
    QTest::addColumn<int>("hangupAfter");
    QTest::newRow("camera answers") << true << -1;
    QTest::newRow("open fails") << false << -1;
    // The line drops after the open and five inquiries (message 4 the last answered): the rest
    // fail at once instead of waiting out a time-out each.
    QTest::newRow("unplugged during the read") << true << 8;
}

void TestDeviceInterface::workerOrder() {
    QFETCH(bool, cameraPresent);
    QFETCH(int, hangupAfter);
    vellsim::Options options;
    options.hangupAfter = hangupAfter;
    auto sim = startSim(options);
    QVERIFY(sim);
    const PortDescription port =
        cameraPresent ? simPort(*sim) : PortDescription::fromPath("/dev/vell-no-such-port");
    DeviceInterface device(nullptr, port);
    PopProbe probe;
    probe.attach(&device, sim.get());

    // The open first, then a get for every message id, then the pop whose cookie is the device's
    // id.
    device.queueSet(visca_msg_open, -1, -1);
    for (int id = 0; id < viscaMessageCount; ++id)
        device.queueGet(id, -1);
    device.queueGet(visca_msg_pop, device.deviceId());
    QTRY_COMPARE(probe.cookie.load(), device.deviceId());

    QStringList expected;
    if (cameraPresent) {
        // A successful open puts address set, interface clear and camera info on the wire. Then
        // comes one inquiry per id that has one, in id order; ids without an inquiry send nothing.
        expected = QStringList({addressSetHex, interfaceClearHex, cameraInfoHex});
        for (int id = 0; id < viscaMessageCount; ++id) {
            if (!inquiryHex(id).isEmpty())
                expected.append(inquiryHex(id));
        }
    }
    if (hangupAfter > 0)
        expected = expected.mid(0, hangupAfter);
    QCOMPARE(receivedHex(*sim), expected);
    // The pop is emitted only after every expected packet has reached the sim.
    QCOMPARE(probe.packetsAtPop.load(), expected.size());
    int value = 0;
    // Iris was answered before the hang-up, so it is cached; the focus value comes later and is
    // cached only without a hang-up.
    QCOMPARE(device.valueCached(visca_iris_value, value), cameraPresent ? 0 : 255);
    QCOMPARE(device.valueCached(visca_focus_value, value),
             cameraPresent && hangupAfter < 0 ? 0 : 255);
}

void TestDeviceInterface::queuedSetsCoalesce() {
    OpenCamera camera;
    QVERIFY(camera.start());
    SimCamera* sim = camera.sim.get();
    DeviceInterface& device = *camera.device;
    PopProbe& probe = camera.probe;
    // 300 ms replies hold the worker in the first exchange while the rest is queued.
    sim->setReplyDelayMs(300);

    // The worker is held in this exchange while the sets are queued.
    device.queueSet(visca_focus_auto, 3, -1);
    QTRY_COMPARE(sim->received().size(), size_t(1));
    device.queueSet(visca_zoom_value, 100, -1);
    device.queueSet(visca_iris_value, 5, -1);
    device.queueSet(visca_zoom_value, 200, -1);
    device.queueSet(visca_zoom_value, 300, -1);
    device.queueGet(visca_msg_pop, 7);
    QTRY_COMPARE_WITH_TIMEOUT(probe.cookie.load(), 7, 10000);
    // The three zoom sets collapse into one carrying the latest value, 300, which keeps the first
    // zoom set's place ahead of the iris set queued between them.
    QCOMPARE(receivedHex(*sim),
             QStringList({"81 01 04 38 03 FF", zoomSetHex(300), "81 01 04 4B 00 00 00 05 FF"}));
    int value = 0;
    QCOMPARE(device.valueCached(visca_zoom_value, value), 0);
    QCOMPARE(value, 300);
}

void TestDeviceInterface::setQueuedDuringGetsGoesAfter() {
    OpenCamera camera;
    QVERIFY(camera.start());
    SimCamera* sim = camera.sim.get();
    DeviceInterface& device = *camera.device;
    PopProbe& probe = camera.probe;
    sim->setReplyDelayMs(50);

    for (int id = visca_zoom_value; id <= visca_focus_auto; ++id)
        device.queueGet(id, -1);
    device.queueGet(visca_msg_pop, 9);
    QTRY_VERIFY(!sim->received().empty());
    // Queued once the first inquiry is out: it waits behind every queued get rather than going
    // ahead.
    device.queueSet(visca_zoom_value, 0x1000, -1);
    QTRY_COMPARE(probe.cookie.load(), 9);
    // The set comes even after the pop, hence this second wait for six packets: inquiries for ids
    // 3 to 7, then the set.
    QTRY_COMPARE(sim->received().size(), size_t(6));
    QCOMPARE(receivedHex(*sim), QStringList({inquiryHex(3), inquiryHex(4), inquiryHex(5),
                                             inquiryHex(6), inquiryHex(7), zoomSetHex(0x1000)}));
}

// A read-back asked for while the worker runs reads of its own empties the cache before its reads,
// never after them.
void TestDeviceInterface::refreshDuringGetsKeepsItsValues() {
    OpenCamera camera;
    QVERIFY(camera.start());
    SimCamera* sim = camera.sim.get();
    DeviceInterface& device = *camera.device;
    // The slow reply keeps the worker inside the zoom inquiry while cacheRefresh is asked for.
    sim->setReplyDelayMs(300);
    device.queueGet(visca_zoom_value, -1);
    QTRY_VERIFY(!sim->received().empty());
    sim->setReplyDelayMs(0);
    device.cacheRefresh();
    device.queueGet(visca_msg_pop, 9);
    QTRY_COMPARE(camera.probe.cookie.load(), 9);
    QTRY_VERIFY(device.queueIdle());
    // The name read back from the sim's registers is cached once the refresh has run.
    QCOMPARE(device.deviceNameCached(), QString::fromStdString(sim->name()));
    // Zoom, iris and power are all cached, so the refresh's reads were not wiped after it.
    for (int id : {visca_zoom_value, visca_iris_value, visca_power}) {
        int value = 0;
        QVERIFY2(device.valueCached(id, value) == 0, qPrintable(viscaIdentifierName(id)));
    }
}

void TestDeviceInterface::valueCachedDoesNotWaitForCamera() {
    OpenCamera camera;
    QVERIFY(camera.start());
    SimCamera* sim = camera.sim.get();
    DeviceInterface& device = *camera.device;
    PopProbe& probe = camera.probe;
    QCOMPARE(viscaSet(&device, visca_zoom_value, 1234, -1), 0);
    sim->clearReceived();
    // The silent camera leaves the zoom inquiry hanging.
    sim->setSilent(true);

    device.queueGet(visca_zoom_value, -1);
    device.queueGet(visca_msg_pop, 11);
    QTRY_COMPARE(receivedHex(*sim), QStringList({zoomInquiryHex}));
    int value = 0;
    // valueCached answers at once from the cache with 1234 from the earlier set, while the worker
    // still waits.
    QCOMPARE(device.valueCached(visca_zoom_value, value), 0);
    QCOMPARE(value, 1234);
    // Iris was never read, so 255.
    QCOMPARE(device.valueCached(visca_iris_value, value), 255);
    QVERIFY2(probe.cookie.load() == -100,
             "the worker's exchange with the silent camera was still running");
    // The exchange gives up within 10 s before the pop; the failed inquiry leaves 1234 in place.
    QTRY_COMPARE_WITH_TIMEOUT(probe.cookie.load(), 11, 10000);
    QCOMPARE(device.valueCached(visca_zoom_value, value), 0);
    QCOMPARE(value, 1234);
}

void TestDeviceInterface::nameWrites_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("refused");
    QTest::addColumn<QStringList>("writes");
    // By the rows, register 2 is written first, then 1, then 0, with no write where the register
    // already matches. AB leaves register 1 at its 0, so only two writes go out, and a refused
    // first write stops the rest.
    QTest::newRow("AB over empty registers")
        << "AB" << false
        << QStringList({"81 01 04 23 02 00 02 00 00 FF", "81 01 04 23 00 04 02 04 01 FF"});
    QTest::newRow("CAM12") << "CAM12" << false
                           << QStringList({"81 01 04 23 02 00 05 03 02 FF",
                                           "81 01 04 23 01 03 01 04 0D FF",
                                           "81 01 04 23 00 04 01 04 03 FF"});
    QTest::newRow("first register refused")
        << "AB" << true << QStringList({"81 01 04 23 02 00 02 00 00 FF"});
}

void TestDeviceInterface::nameWrites() {
    QFETCH(QString, name);
    QFETCH(bool, refused);
    QFETCH(QStringList, writes);
    auto sim = startSim();
    QVERIFY(sim);
    // All three registers zeroed, so the camera starts unnamed.
    for (const char* key : {vellsim::key::userReg0, vellsim::key::userReg1, vellsim::key::userReg2})
        sim->setValue(key, 0);
    DeviceInterface device(nullptr, simPort(*sim));
    QVERIFY(device.serialOpen());
    // Cam ? is what an unnamed camera reads as.
    QCOMPARE(device.deviceName(false), QStringLiteral("Cam ?"));
    sim->clearReceived();
    if (refused)
        sim->scriptReplies({{0x90, 0x60, 0x41, 0xFF}});
    device.deviceNameSet(name);
    QCOMPARE(receivedHex(*sim), writes);
    if (refused) {
        int errorCode = 0;
        QCOMPARE(device.lastFailure(errorCode), int(ViscaFailureErrorReply));
        // After the refusal the name stays as it was.
        QCOMPARE(device.deviceName(false), QStringLiteral("Cam ?"));
        return;
    }
    // Both forms of deviceName give the new name, and the sim's registers decode to it too.
    QCOMPARE(device.deviceName(true), name);
    QCOMPARE(device.deviceName(false), name);
    QCOMPARE(QString::fromStdString(sim->name()), name);
}

void TestDeviceInterface::badNamesStoreCamQ_data() {
    QTest::addColumn<QString>("name");
    QTest::newRow("empty") << "";
    QTest::newRow("six characters") << "CAMERA";
}

void TestDeviceInterface::badNamesStoreCamQ() {
    QFETCH(QString, name);
    LogCapture log;
    auto sim = startSim();
    QVERIFY(sim);
    DeviceInterface device(nullptr, simPort(*sim));
    QVERIFY(device.serialOpen());
    device.deviceNameSet(name);
    // An empty or six-character name is rejected with one log line, and the camera gets the
    // placeholder name instead, register 2 set to 0x053F.
    QCOMPARE(log.matching({"deviceNameSet"}), QStringList({"deviceNameSet - Bad Name"}));
    // "Cam ?" holds a space, so it reads back as the unnamed camera too.
    QCOMPARE(QString::fromStdString(sim->name()), QStringLiteral("Cam ?"));
    QCOMPARE(sim->value(vellsim::key::userReg2), 0x053F);
    QCOMPARE(device.deviceName(false), QStringLiteral("Cam ?"));
}

void TestDeviceInterface::nameRegistersRead_data() {
    QTest::addColumn<int>("reg0");
    QTest::addColumn<int>("reg1");
    QTest::addColumn<int>("reg2");
    QTest::addColumn<QString>("name");
    // Register 2's high byte is the length, accepted from 1 to 5 by these rows. A length outside
    // that, or a space, a control byte or a byte above 0x7E within it, reads as Cam ?. Bytes past
    // the length are never checked, as the last row shows.
    QTest::newRow("one character") << 0x0058 << 0 << 0x0100 << "X";
    QTest::newRow("five characters") << 0x4443 << 0x3231 << 0x0533 << "CD123";
    QTest::newRow("length 0") << 0x4241 << 0 << 0x0000 << "Cam ?";
    QTest::newRow("length 6") << 0x4241 << 0x4443 << 0x0645 << "Cam ?";
    QTest::newRow("space") << 0x2041 << 0 << 0x0200 << "Cam ?";
    QTest::newRow("control character") << 0x0A41 << 0 << 0x0200 << "Cam ?";
    QTest::newRow("above 0x7E") << 0x7F41 << 0 << 0x0200 << "Cam ?";
    QTest::newRow("characters past the length ignored") << 0x0741 << 0 << 0x0100 << "A";
}

void TestDeviceInterface::nameRegistersRead() {
    QFETCH(int, reg0);
    QFETCH(int, reg1);
    QFETCH(int, reg2);
    QFETCH(QString, name);
    auto sim = startSim();
    QVERIFY(sim);
    sim->setValue(vellsim::key::userReg0, reg0);
    sim->setValue(vellsim::key::userReg1, reg1);
    sim->setValue(vellsim::key::userReg2, reg2);
    DeviceInterface device(nullptr, simPort(*sim));
    // Before the open nothing is read, so the placeholder.
    QCOMPARE(device.deviceName(false), QStringLiteral("Cam ?"));
    QVERIFY(device.serialOpen());
    // The open reads the registers and decodes the name.
    QCOMPARE(device.deviceName(false), name);
}

void TestDeviceInterface::verticalFlip() {
    auto sim = startSim();
    QVERIFY(sim);
    DeviceInterface device(nullptr, simPort(*sim));
    QVERIFY2(device.flipVState(), "a closed camera reads the default, not flipped");
    QVERIFY(device.serialOpen());
    // The sim value 2 reads as not flipped and 3 as flipped, and flipVSet writes those same two
    // values.
    sim->setValue(vellsim::key::flipV, 2);
    QVERIFY(!device.flipVState());
    device.flipVSet(true);
    QCOMPARE(sim->value(vellsim::key::flipV), 3);
    QVERIFY(device.flipVState());
    device.flipVSet(false);
    QCOMPARE(sim->value(vellsim::key::flipV), 2);
    QVERIFY(!device.flipVState());
}

void TestDeviceInterface::preferences_data() {
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<bool>("deep");
    // deepScan takes integer 1, bool true and the text true as on; 0, the text false and a missing
    // key read as off.
    QTest::newRow("integer 1") << QVariant(1) << true;
    QTest::newRow("integer 0") << QVariant(0) << false;
    QTest::newRow("bool true") << QVariant(true) << true;
    QTest::newRow("text true") << QVariant("true") << true;
    QTest::newRow("text false") << QVariant("false") << false;
    QTest::newRow("missing") << QVariant() << false;
}

void TestDeviceInterface::preferences() {
    QFETCH(QVariant, stored);
    QFETCH(bool, deep);
    {
        SettingsStore settings;
        settings.clear();
        settings.setValue("prefs/camZoomSpeed", 5);
        if (stored.isValid())
            settings.setValue("prefs/deepScan", stored);
    }
    DeviceInterface device(nullptr, PortDescription{});
    device.devicePrefsLoad();
    QCOMPARE(device.zoomSpeed, 5);
    // deepScan is static, shared by every DeviceInterface, hence the reset to false at the end.
    QCOMPARE(DeviceInterface::deepScan, deep);

    device.zoomSpeed = 3;
    // Flipped before the save and set back after it, so the next load can pass only by reading the
    // saved value.
    DeviceInterface::deepScan = !deep;
    device.devicePrefsSave();
    DeviceInterface::deepScan = deep;
    device.devicePrefsLoad();
    QCOMPARE(device.zoomSpeed, 3);
    QCOMPARE(DeviceInterface::deepScan, !deep);
    DeviceInterface::deepScan = false;
}

void TestDeviceInterface::destroyWhileAsleep() {
    OpenCamera camera;
    QVERIFY(camera.start());
    // The worker thread is a child of the device; once it runs idle, resetting the device must end
    // it and free the port.
    auto* worker = camera.device->findChild<QThread*>();
    QVERIFY(worker);
    QTRY_VERIFY(worker->isRunning());
    camera.device.reset();
    // The port was released with the device.
    DeviceInterface other(nullptr, simPort(*camera.sim));
    QVERIFY(other.serialOpen());
}

void TestDeviceInterface::destroyDuringExchange_data() {
    QTest::addColumn<bool>("opening");
    // Two link starts of two address sets each, 2 s apart: over 8 s before the worker gave up.
    QTest::newRow("silent camera being opened") << true;
    // The inquiry's answer is seconds away; the queued rest would follow it.
    QTest::newRow("slow camera being read") << false;
}

// Quitting, or a rescan dropping the device, neither sits out the camera's time-outs nor sends
// what was still queued.
void TestDeviceInterface::destroyDuringExchange() {
    QFETCH(bool, opening);
    auto sim = startSim();
    QVERIFY(sim);
    auto device = std::make_unique<DeviceInterface>(nullptr, simPort(*sim));
    PopProbe probe;
    probe.attach(device.get(), sim.get());
    QString firstSent = addressSetHex;
    if (opening) {
        sim->setSilent(true);
        device->queueSet(visca_msg_open, -1, -1);
    } else {
        QVERIFY(device->serialOpen());
        sim->clearReceived();
        // The reply is 3 s away, so the worker sits in the zoom inquiry when the device goes.
        sim->setReplyDelayMs(3000);
        device->queueGet(visca_zoom_value, -1);
        device->queueGet(visca_iris_value, -1);
        firstSent = zoomInquiryHex;
    }
    device->queueGet(visca_msg_pop, 3);
    // Waits until the first packet is out, so the worker is inside its exchange.
    QTRY_COMPARE_WITH_TIMEOUT(receivedHex(*sim), QStringList({firstSent}), 5000);
    QElapsedTimer timer;
    timer.start();
    device.reset();
    // Destruction takes under a second, though the exchange had seconds left.
    QVERIFY2(timer.elapsed() < 1000, qPrintable(QString::number(timer.elapsed())));
    // Nothing queued after it was sent, and the pop was never emitted.
    QCOMPARE(receivedHex(*sim), QStringList({firstSent}));
    QCOMPARE(probe.cookie.load(), -100);
}

// A camera whose port went away (an adapter pulled, a simulated camera ended) is tried again once a
// second without a warning each time, and is back as soon as its port is.
void TestDeviceInterface::goneCameraTriedQuietly() {
    // Plugged in again, the camera is on another terminal behind the same path.
    QTemporaryDir dir;
    vellsim::Options options;
    // A path in a temporary directory that stays the same across unplugging and plugging in.
    options.linkPath = dir.filePath(QStringLiteral("cam")).toStdString();
    auto sim = startSim(options);
    QVERIFY(sim);
    DeviceInterface device(nullptr, simPort(*sim));
    PopProbe opened;
    opened.attach(&device, sim.get());
    QList<bool> answering;
    // Records every change of answering in order, to compare with the exact sequence below.
    connect(&device, &DeviceInterface::sig_answeringChanged, this,
            [&answering](bool now) { answering.append(now); });
    device.queueSet(visca_msg_open, -1, -1);
    device.queueGet(visca_msg_pop, device.deviceId());
    QTRY_COMPARE(opened.cookie.load(), device.deviceId());
    // Started after the open, so only lines from the time the camera is gone count.
    LogCapture log;
    sim->unplug();
    // The idle check finds it gone.
    QTRY_COMPARE_WITH_TIMEOUT(answering, QList<bool>({false}), 5000);
    // Long enough for two of its probes.
    QTest::qWait(2500);
    // No cannot open warning during the repeated tries.
    QCOMPARE(log.matching({QStringLiteral("cannot open")}), QStringList());
    std::string error;
    QVERIFY2(sim->plugIn(&error), error.c_str());
    // Exactly one false, then one true once the port is back.
    QTRY_COMPARE_WITH_TIMEOUT(answering, QList<bool>({false, true}), 5000);
}

QTEST_GUILESS_MAIN(TestDeviceInterface)
#include "tst_deviceinterface.moc"
