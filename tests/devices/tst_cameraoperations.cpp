// A camera's operations over a real worker and a simulated camera: what they put on the wire, in
// which order, and what the value cache tells the thread that made them.
#include "devices/cameramessages.h"
#include "devices/deviceinterface.h"
#include "devices/exposuremode.h"
#include "devices/settingsstore.h"
#include "devices/zoomdrive.h"
#include "operations/cameraoperations.h"
#include "presets/presetstore.h"
#include "simfixture.h"
#include "vellcam-sim/simstate.h"
#include "wirehex.h"

#include <QSignalSpy>
#include <QTest>
#include <QThread>

#include <functional>
#include <memory>

using vellsim::SimCamera;

namespace {

// The commands a camera received, as hex without the "81 01 " head and the "FF" end.
QStringList commandsOf(const SimCamera& sim) {
    QStringList commands;
    for (const QString& packet : receivedHex(sim)) {
        if (packet.startsWith(QStringLiteral("81 01 "))) {
            commands << packet.mid(6, packet.size() - 9);
        }
    }
    return commands;
}

// A camera whose replies come late, so that everything queued after the first operation waits
// behind it, and its operations.
struct SlowCamera {
    std::unique_ptr<SimCamera> sim;
    std::unique_ptr<DeviceInterface> device;
    CameraOperations* operations = nullptr;

    bool start() {
        sim = startSim();
        if (!sim) {
            return false;
        }
        device = std::make_unique<DeviceInterface>(nullptr, simPort(*sim));
        if (!device->serialOpen()) {
            return false;
        }
        operations = CameraOperations::of(device.get());
        sim->clearReceived();
        sim->setReplyDelayMs(100);
        return true;
    }
    bool idle() {
        return QTest::qWaitFor([this] { return device->queueIdle(); }, 20000);
    }
    // The same while this thread takes no event, so that what the worker tells waits for it.
    void idleUntold() {
        while (!device->queueIdle()) {
            QThread::msleep(5);
        }
    }
};

using Steps = std::function<void(CameraOperations*)>;

}  // namespace

Q_DECLARE_METATYPE(Steps)

class TestCameraOperations : public QObject {
    Q_OBJECT

private slots:
    void init() { SettingsStore().clear(); }

    void orderOnTheWire_data();
    void orderOnTheWire();
    void readAfterSetSeesTheSet();
    void cacheTellsWhatChanged();
    void jobsReportOnTheCallersThread();
};

void TestCameraOperations::orderOnTheWire_data() {
    QTest::addColumn<Steps>("steps");
    QTest::addColumn<QStringList>("sent");
    // Each row starts with the backlight switched on, which holds the worker while the rest is
    // queued.
    QTest::newRow("in the order given, from every kind of operation")
        << Steps([](CameraOperations* camera) {
               camera->zoomDrive(zoomdrive::tele, 3);
               camera->valueSet(visca_gain, 5);
               camera->presetRecall(Camera, 2);
               camera->exposureModeSet(aeModeManual, true);
               camera->zoomDrive(zoomdrive::none, 0);
           })
        << QStringList{"04 33 02",    "04 07 23", "04 4C 00 00 00 05",
                       "04 3F 02 02", "04 39 03", "04 07 00"};
    QTest::newRow("a stop is never overtaken by the drive it stops")
        << Steps([](CameraOperations* camera) {
               camera->zoomDrive(zoomdrive::tele, 2);
               camera->zoomPositionSet(0x1000);
               camera->zoomDrive(zoomdrive::wide, 1);
               camera->zoomToggle(zoomdrive::wide);
           })
        << QStringList{"04 33 02",          "04 07 22", "04 07 00",
                       "04 47 01 00 00 00", "04 07 31", "04 07 00"};
    QTest::newRow("a continuous value coalesces, but never past a command")
        << Steps([](CameraOperations* camera) {
               camera->zoomPositionSet(0x100);
               camera->valueSet(visca_mute, viscaOn);
               camera->zoomPositionSet(0x200);
               camera->zoomPositionSet(0x300);
           })
        << QStringList{"04 33 02", "04 47 00 01 00 00", "04 75 02", "04 47 00 03 00 00"};
    QTest::newRow("a value sent in turn keeps two of itself waiting, the last the latest")
        << Steps([](CameraOperations* camera) {
               for (int gain = 100; gain <= 104; ++gain) {
                   camera->valueSet(visca_wb_rgain, gain);
               }
           })
        << QStringList{"04 33 02", "04 43 00 00 06 04", "04 43 00 00 06 08"};
}

void TestCameraOperations::orderOnTheWire() {
    QFETCH(Steps, steps);
    QFETCH(QStringList, sent);
    SlowCamera camera;
    QVERIFY(camera.start());
    camera.operations->valueSet(visca_backlight, viscaOn);
    QTRY_COMPARE(camera.sim->received().size(), size_t(1));
    steps(camera.operations);
    QVERIFY(camera.idle());
    QCOMPARE(commandsOf(*camera.sim), sent);
}

void TestCameraOperations::readAfterSetSeesTheSet() {
    SlowCamera camera;
    QVERIFY(camera.start());
    camera.sim->setValue(vellsim::key::gain, 2);
    ViscaIds failed = viscaAllIds;
    camera.operations->valueSet(visca_gain, 9);
    camera.operations->read(viscaIdBit(visca_gain), [&failed](ViscaIds ids) { failed = ids; });
    QTRY_COMPARE(failed, ViscaIds(0));
    QCOMPARE(receivedHex(*camera.sim),
             QStringList({"81 01 04 4C 00 00 00 09 FF", "81 09 04 4C FF"}));
    int gain = 0;
    QCOMPARE(camera.device->valueCached(visca_gain, gain), 0);
    QCOMPARE(gain, 9);
}

// The window learns which values changed, on its own thread, once for the changes of several
// exchanges; a value set again as it was tells nothing.
void TestCameraOperations::cacheTellsWhatChanged() {
    SlowCamera camera;
    QVERIFY(camera.start());
    camera.sim->setReplyDelayMs(0);
    ViscaIds told = 0;
    int deliveries = 0;
    QObject::connect(camera.device.get(), &DeviceInterface::sig_valuesChanged, this,
                     [&told, &deliveries](quint64 ids) {
                         QCOMPARE(QThread::currentThread(), qApp->thread());
                         told |= ids;
                         ++deliveries;
                     });
    camera.operations->job([](DeviceInterface* device) {
        viscaSet(device, visca_gain, 4, -1);
        viscaSet(device, visca_iris_value, 7, -1);
        return 0;
    });
    camera.idleUntold();
    QTRY_COMPARE(told, viscaIdBit(visca_gain) | viscaIdBit(visca_iris_value));
    QCOMPARE(deliveries, 1);

    // A second value the message does not carry is no change.
    told = 0;
    deliveries = 0;
    camera.operations->job([](DeviceInterface* device) {
        viscaSet(device, visca_gain, 4, -1);
        int iris = 0;
        int second = 12345;
        return viscaGet(device, visca_iris_value, iris, second, false);
    });
    camera.operations->valueSet(visca_mute, viscaOn);
    camera.idleUntold();
    QTRY_COMPARE(told, viscaIdBit(visca_mute));
    QCOMPARE(deliveries, 1);
}

void TestCameraOperations::jobsReportOnTheCallersThread() {
    SlowCamera camera;
    QVERIFY(camera.start());
    QThread* worker = nullptr;
    int result = -1;
    camera.operations->job(
        [&worker](DeviceInterface* device) {
            worker = QThread::currentThread();
            int zoom = 0;
            return viscaGet(device, visca_zoom_value, zoom, zoom, false);
        },
        [&result](int value) {
            QCOMPARE(QThread::currentThread(), qApp->thread());
            result = value;
        });
    QTRY_COMPARE(result, 0);
    QVERIFY(worker && worker != qApp->thread());

    // A store reports why it did not happen, from the worker's reads.
    camera.sim->setSilent(true);
    QString whyNot;
    bool told = false;
    camera.operations->presetStore(Global, 3, QStringLiteral("Stage"), [&](const QString& text) {
        whyNot = text;
        told = true;
    });
    QTRY_VERIFY_WITH_TIMEOUT(told, 15000);
    QCOMPARE(whyNot, QStringLiteral("Global preset 4 not stored: the camera did not answer"));
    QVERIFY(!presetAvailable(Global, 3));
}

QTEST_MAIN(TestCameraOperations)
#include "tst_cameraoperations.moc"
