// Each fault of a camera's line, met through the real window: how long the window stops serving
// events, that the other camera and the settings are untouched, and that the camera works again
// once the fault is gone. Each row logs its figures ("fault ...: longest stall N ms").
#include <QElapsedTimer>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QTimer>
#include <QtTest>

#include <algorithm>
#include <functional>
#include <map>

#include "devices/cameramessages.h"
#include "devices/deviceinterface.h"
#include "devices/deviceset.h"
#include "panes/panecamera.h"
#include "vellcam-sim/simstate.h"
#include "widgets/segmentslider.h"
#include "windowrig.h"

namespace {

// Notes the longest time the event loop went without serving its timers.
class StallMeter {
public:
    StallMeter() {
        beat.setTimerType(Qt::PreciseTimer);
        QObject::connect(&beat, &QTimer::timeout,
                         [this] { longestMs = qMax(longestMs, sinceBeat.restart()); });
        sinceBeat.start();
        beat.start(5);
    }
    qint64 longest() const { return qMax(longestMs, sinceBeat.elapsed()); }

private:
    QTimer beat;
    QElapsedTimer sinceBeat;
    qint64 longestMs = 0;
};

std::map<QString, QVariant> settingsSnapshot() {
    std::map<QString, QVariant> values;
    QSettings settings;
    for (const QString& key : settings.allKeys()) {
        values[key] = settings.value(key);
    }
    return values;
}

std::map<int, int> cacheSnapshot(const DeviceInterface* device) {
    std::map<int, int> values;
    for (int id = 0; id < viscaMessageCount; ++id) {
        int value = 0;
        if (device->valueCached(id, value) == 0) {
            values[id] = value;
        }
    }
    return values;
}

enum class Kind { Silent, HangUp, Garbage, Truncated, ErrorReplies, Restart, Replug, BadName };

}  // namespace

Q_DECLARE_METATYPE(Kind)

class TestFaultMatrix : public WindowTest {
    Q_OBJECT

private slots:
    void init() override;

    void fault_data();
    void fault();

private:
    void faultApply(Kind kind);
    void faultClear(Kind kind);
    // A user's changes while the fault lasts: a switch sent at once, a slider through the queue.
    void userActs(Kind kind);
    PaneCamera* pane() const { return rig->window->findChild<PaneCamera*>(); }
    vellsim::SimCamera& faulty() { return rig->camera(0); }
    // Whether the faulty camera saw an open (its first packet is the address set).
    bool openSeen() {
        const std::vector<uint8_t> addressSet = {0x88, 0x30, 0x01, 0xFF};
        const auto packets = faulty().received();
        return std::find(packets.begin(), packets.end(), addressSet) != packets.end();
    }
};

void TestFaultMatrix::init() {
    WindowTest::init();
    vellsim::Options a = simCamera(0, "CamA");
    a.restartSilenceMs = 1500;
    QVERIFY(rig->start({a, simCamera(1, "CamB")}));
    QVERIFY(rig->waitConnected());
    QVERIFY(waitUntil([this] { return rig->deviceSet()->deviceCount() == 2; }, 10000));
    QCOMPARE(rig->deviceSet()->selectedSlot(), 0);
}

void TestFaultMatrix::faultApply(Kind kind) {
    switch (kind) {
        case Kind::Silent:
            faulty().setSilent(true);
            break;
        case Kind::HangUp:
        case Kind::Replug:
            faulty().unplug();
            break;
        case Kind::Garbage:
            faulty().setFault(vellsim::Fault::Garbage);
            break;
        case Kind::Truncated:
            faulty().setFault(vellsim::Fault::Truncate);
            break;
        case Kind::ErrorReplies:
            faulty().setFault(vellsim::Fault::Error);
            break;
        case Kind::Restart:
            faulty().setValue(vellsim::key::restarting, 1);
            break;
        case Kind::BadName:
            // Bytes outside printable ASCII, and a length past the five characters there are.
            faulty().setValue(vellsim::key::userReg0, 0xA9C3);
            faulty().setValue(vellsim::key::userReg1, 0x0041);
            faulty().setValue(vellsim::key::userReg2, 0x0900 | 0xFF);
            break;
    }
}

void TestFaultMatrix::faultClear(Kind kind) {
    switch (kind) {
        case Kind::Silent:
            faulty().setSilent(false);
            break;
        case Kind::HangUp:
        case Kind::Replug: {
            faulty().clearReceived();
            std::string error;
            QVERIFY2(faulty().plugIn(&error), error.c_str());
            // The rescan that the port's return starts opens the camera again.
            QTRY_VERIFY_WITH_TIMEOUT(openSeen(), 10000);
            break;
        }
        case Kind::Garbage:
        case Kind::Truncated:
        case Kind::ErrorReplies:
            faulty().setFault(vellsim::Fault::None);
            break;
        case Kind::Restart:
            QTRY_COMPARE_WITH_TIMEOUT(faulty().value(vellsim::key::restarting), 0, 5000);
            break;
        case Kind::BadName:
            QVERIFY(faulty().value(vellsim::key::userReg2) != 0);
            break;
    }
}

void TestFaultMatrix::userActs(Kind kind) {
    QTest::mouseClick(pane()->findChild<QPushButton*>(QStringLiteral("focusAutoButton")),
                      Qt::LeftButton);
    pane()->findChild<SegmentSlider*>(QStringLiteral("zoomSlider"))->setValue(3000);
    if (kind == Kind::BadName) {
        // The name as the slot button shows it, read again from the camera.
        rig->deviceSet()->currentDevice()->cacheInvalidate();
        emit rig->window->sig_resync(ResyncName);
    }
}

void TestFaultMatrix::fault_data() {
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<int>("stallLimitMs");
    // A read or set on the window's own thread waits out the link's 2.05 s time-out, also behind
    // the worker's queued set holding the camera: the limits are those exchanges (the queued
    // zoom, a switch and its read-back).
    QTest::newRow("silent camera") << Kind::Silent << 3 * 2100;
    QTest::newRow("line hang-up") << Kind::HangUp << 1000;
    QTest::newRow("garbage replies") << Kind::Garbage << 1000;
    QTest::newRow("truncated replies") << Kind::Truncated << 3 * 2100;
    QTest::newRow("error replies") << Kind::ErrorReplies << 1000;
    QTest::newRow("camera restart") << Kind::Restart << 3 * 2100;
    QTest::newRow("unplug and replug") << Kind::Replug << 1000;
    QTest::newRow("name registers with foreign bytes") << Kind::BadName << 1000;
}

void TestFaultMatrix::fault() {
    QFETCH(Kind, kind);
    QFETCH(int, stallLimitMs);
    DeviceInterface* other = rig->deviceSet()->slotDevice(1);
    QVERIFY(other);
    const std::map<int, int> otherCache = cacheSnapshot(other);
    const std::map<QString, QVariant> settings = settingsSnapshot();
    rig->wireClear(1);

    qint64 stallMs = 0;
    {
        StallMeter meter;
        faultApply(kind);
        userActs(kind);
        // The queued set meets the fault on the camera's own thread meanwhile.
        QTest::qWait(kind == Kind::Replug ? 1500 : 300);
        stallMs = meter.longest();
    }
    QVERIFY2(stallMs <= stallLimitMs, qPrintable(QStringLiteral("%1 ms").arg(stallMs)));
    if (kind == Kind::BadName) {
        QCOMPARE(rig->slotButton(1)->text(), QStringLiteral("Cam ?"));
    }

    faultClear(kind);
    // Back in its slot unaided, where the line went away.
    QVERIFY(waitUntil(
        [this] {
            DeviceInterface* device = rig->deviceSet()->slotDevice(0);
            return rig->connected() && device && device->isOpen() &&
                   rig->deviceSet()->currentDevice() == device;
        },
        15000));
    pane()->findChild<SegmentSlider*>(QStringLiteral("zoomSlider"))->setValue(5000);
    QTRY_COMPARE_WITH_TIMEOUT(faulty().value(vellsim::key::zoom), 5000, 8000);
    int zoom = -1;
    QCOMPARE(rig->deviceSet()->currentDevice()->valueGet(visca_zoom_value, zoom, false), 0);
    QCOMPARE(zoom, 5000);

    // A rescan opens every camera again, which starts with an interface clear; nothing else.
    QCOMPARE(rig->commands(1).filter(QRegularExpression(QStringLiteral("^(?!00 01$)"))),
             QStringList());
    QCOMPARE(cacheSnapshot(rig->deviceSet()->slotDevice(1)), otherCache);
    QCOMPARE(settingsSnapshot(), settings);
    qInfo("fault %s: longest stall %lld ms", QTest::currentDataTag(), stallMs);
}

QTEST_MAIN(TestFaultMatrix)
#include "tst_faultmatrix.moc"
