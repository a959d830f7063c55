// Each fault of a camera's line, met through the real window: how long the window stops serving
// events, that the other camera and the settings are untouched, and that the camera works again
// once the fault is gone. A camera that goes quiet costs the window one time-out at most; after
// that the window neither waits for it nor sends it later what was asked meanwhile. Each row logs
// its figures ("fault ...: longest stall N ms").
#include <QElapsedTimer>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <map>

#include "devices/cameramessages.h"
#include "devices/deviceinterface.h"
#include "devices/deviceset.h"
#include "devices/settingsstore.h"
#include "panes/panecamera.h"
#include "panes/paneeptz.h"
#include "presets/presetstore.h"
#include "style/kezdoublespinbox.h"
#include "vellcam-sim/simstate.h"
#include "widgets/jogcontroller.h"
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
    SettingsStore settings;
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

// Which cached values differ between two snapshots, as "name: before -> after"; empty when none.
QString cacheChanges(const std::map<int, int>& before, const std::map<int, int>& after) {
    QStringList changes;
    for (int id = 0; id < viscaMessageCount; ++id) {
        const auto was = before.find(id);
        const auto now = after.find(id);
        const QString wasText =
            was == before.end() ? QStringLiteral("none") : QString::number(was->second);
        const QString nowText =
            now == after.end() ? QStringLiteral("none") : QString::number(now->second);
        if (wasText != nowText) {
            changes
                << QStringLiteral("%1: %2 -> %3").arg(viscaIdentifierName(id), wasText, nowText);
        }
    }
    return changes.join(QStringLiteral(", "));
}

enum class Kind {
    Silent,
    HangUp,
    Garbage,
    Truncated,
    ErrorReplies,
    Restart,
    Replug,
    BadName,
    SilentZoomDrive,
    SilentGlobalRecall,
    SilentEptzRecall,
    SilentSliderDrag,
    Standby,
};

// Faults during which the camera gives no answer at all, until the test ends them.
bool quietKind(Kind kind) {
    switch (kind) {
        case Kind::Silent:
        case Kind::Truncated:
        case Kind::SilentZoomDrive:
        case Kind::SilentGlobalRecall:
        case Kind::SilentEptzRecall:
        case Kind::SilentSliderDrag:
            return true;
        default:
            return false;
    }
}

// An ePTZ position away from the frame's centre, in the camera's words, and another one.
constexpr int eptPanA = 0x100;
constexpr int eptTiltA = 0x40;
constexpr int eptPanB = 0x20;
constexpr int eptTiltB = 0x10;

}  // namespace

Q_DECLARE_METATYPE(Kind)

class TestFaultMatrix : public WindowTest {
    Q_OBJECT

private slots:
    void init() override;

    void fault_data();
    void fault();
    void lossyLine_data();
    void lossyLine();
    void rescanWithQuietCamera();
    void lateCompletion_data();
    void lateCompletion();

private:
    // What stands before the fault: a drive running, presets to recall.
    void prepare(Kind kind);
    void faultApply(Kind kind);
    void faultClear(Kind kind);
    // A user's changes while the fault lasts: a switch sent at once, a slider through the queue.
    void userActs(Kind kind);
    // Actions on a camera known to be quiet and on the other camera, which must all pass at once.
    void actionsWhileQuiet();
    // The quiet camera as the window shows it.
    void quietShown();
    PaneCamera* pane() const { return rig->window->findChild<PaneCamera*>(); }
    DeviceInterface* faultyDevice() const { return rig->deviceSet()->slotDevice(0); }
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

void TestFaultMatrix::prepare(Kind kind) {
    DeviceInterface* device = faultyDevice();
    switch (kind) {
        case Kind::SilentZoomDrive:
            QTest::mouseClick(pane()->findChild<QPushButton*>(QStringLiteral("teleButton")),
                              Qt::LeftButton);
            QTRY_COMPARE(faulty().value(vellsim::key::zoomDrive), 2);
            break;
        case Kind::SilentGlobalRecall:
            // Five values that the replay has to send back, each a time-out on a quiet camera.
            rig->window->globalPresetStore(0);
            QCOMPARE(workerSet(device, visca_iris_value, 0x05, -1), 0);
            QCOMPARE(workerSet(device, visca_gain, 0x03, -1), 0);
            QCOMPARE(workerSet(device, visca_wb, 1, -1), 0);
            QCOMPARE(workerSet(device, visca_backlight, 2, -1), 0);
            QCOMPARE(workerSet(device, visca_mute, 2, -1), 0);
            break;
        case Kind::SilentEptzRecall:
            QCOMPARE(workerSet(device, visca_ept_position, eptPanA, eptTiltA), 0);
            // Stored before, so that storing asks for no name.
            presetAvailableSet(Eptz, 0, true);
            rig->window->eptzPresetStore(0);
            QCOMPARE(workerSet(device, visca_ept_position, eptPanB, eptTiltB), 0);
            break;
        default:
            break;
    }
    rig->wireClear(0);
}

void TestFaultMatrix::faultApply(Kind kind) {
    switch (kind) {
        case Kind::Silent:
        case Kind::SilentZoomDrive:
        case Kind::SilentGlobalRecall:
        case Kind::SilentEptzRecall:
        case Kind::SilentSliderDrag:
            faulty().setSilent(true);
            break;
        case Kind::Standby: {
            const auto confirm = messageBoxClick(QStringLiteral("Standby"));
            QTest::mouseClick(rig->child<QPushButton>("powerButton"), Qt::LeftButton);
            QTRY_COMPARE(faulty().value(vellsim::key::power), 3);
            break;
        }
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
        case Kind::SilentZoomDrive:
        case Kind::SilentGlobalRecall:
        case Kind::SilentEptzRecall:
        case Kind::SilentSliderDrag:
            // What the camera hears from now on is what the window sends once it answers again.
            faulty().clearReceived();
            faulty().setSilent(false);
            break;
        case Kind::Standby:
            QTest::mouseClick(rig->child<QPushButton>("powerButton"), Qt::LeftButton);
            QTRY_COMPARE(faulty().value(vellsim::key::power), 2);
            break;
        case Kind::HangUp:
        case Kind::Replug: {
            faulty().clearReceived();
            std::string error;
            QVERIFY2(faulty().plugIn(&error), error.c_str());
            // The rescan that the port's return starts opens the camera again; under a sanitizer
            // on a busy machine that can take more than ten seconds.
            QTRY_VERIFY_WITH_TIMEOUT(openSeen(), 30000);
            break;
        }
        case Kind::Truncated:
            faulty().clearReceived();
            faulty().setFault(vellsim::Fault::None);
            break;
        case Kind::Garbage:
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
    switch (kind) {
        case Kind::SilentGlobalRecall:
            rig->window->globalPresetRecall(0);
            break;
        case Kind::SilentEptzRecall: {
            rig->window->eptzPresetRecall(0);
            // Shown from the preset at once, not read back from a camera that may not answer.
            const QPoint shown =
                rig->window->findChild<PaneEptz*>()->eptPositionToPixels(eptPanA, eptTiltA);
            QCOMPARE(rig->child<KezDoubleSpinBox>("xSpinBox")->value(), double(shown.x()));
            QCOMPARE(rig->child<KezDoubleSpinBox>("ySpinBox")->value(), double(shown.y()));
            break;
        }
        case Kind::SilentSliderDrag: {
            auto* slider = pane()->findChild<SegmentSlider*>(QStringLiteral("zoomSlider"));
            for (int position = 1000; position <= 4000; position += 100) {
                slider->setValue(position);
                QTest::qWait(10);
            }
            break;
        }
        default:
            break;
    }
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
    // The first exchange that meets a quiet camera waits out the link's 2.05 s time-out (on the
    // window's thread, or behind the worker that holds the camera) and a short confirmation that
    // gets no byte either; nothing waits after it.
    const int oneTimeOut = 2050 + 300 + 450;
    QTest::newRow("silent camera") << Kind::Silent << oneTimeOut;
    QTest::newRow("line hang-up") << Kind::HangUp << 1000;
    QTest::newRow("garbage replies") << Kind::Garbage << 1000;
    QTest::newRow("truncated replies") << Kind::Truncated << oneTimeOut;
    QTest::newRow("error replies") << Kind::ErrorReplies << 1000;
    QTest::newRow("camera restart") << Kind::Restart << oneTimeOut;
    QTest::newRow("unplug and replug") << Kind::Replug << 1000;
    QTest::newRow("name registers with foreign bytes") << Kind::BadName << 1000;
    QTest::newRow("quiet during a zoom drive") << Kind::SilentZoomDrive << oneTimeOut;
    QTest::newRow("quiet during a Global recall") << Kind::SilentGlobalRecall << oneTimeOut;
    QTest::newRow("quiet during an ePTZ recall") << Kind::SilentEptzRecall << oneTimeOut;
    QTest::newRow("quiet during a slider drag") << Kind::SilentSliderDrag << oneTimeOut;
    QTest::newRow("standby") << Kind::Standby << 1000;
}

void TestFaultMatrix::quietShown() {
    QPushButton* slot = rig->slotButton(1);
    QVERIFY(slot->property("quiet").toBool());
    QCOMPARE(slot->toolTip(), QStringLiteral("CamA is not answering"));
    QVERIFY(!rig->slotButton(2)->property("quiet").toBool());
    QCOMPARE(rig->label("zoomLabel")->text(), QStringLiteral("---"));
    QCOMPARE(rig->label("formatLabel")->text(), QStringLiteral("---"));
    QVERIFY(!rig->child<QWidget>("paneBox")->isEnabled());
    QVERIFY(!rig->child<QPushButton>("presetButton1")->isEnabled());
}

void TestFaultMatrix::actionsWhileQuiet() {
    userActs(Kind::Silent);
    QTest::keyClick(rig->window.get(), Qt::Key_L);
    rig->window->globalPresetRecall(0);
    // The other camera answers at once.
    QElapsedTimer sinceSwitch;
    sinceSwitch.start();
    QTest::mouseClick(rig->slotButton(2), Qt::LeftButton);
    QTest::keyClick(rig->window.get(), Qt::Key_L);
    QTRY_COMPARE_WITH_TIMEOUT(zoomDrives(rig->commands(1)).value(0), QStringLiteral("20"), 1000);
    qInfo("the other camera had its drive %lld ms after the switch", sinceSwitch.elapsed());
    QTest::keyClick(rig->window.get(), Qt::Key_K);
    QTRY_COMPARE(rig->camera(1).value(vellsim::key::zoomDrive), 0);
    QTest::mouseClick(rig->slotButton(1), Qt::LeftButton);
    QCOMPARE(rig->deviceSet()->selectedSlot(), 0);
}

void TestFaultMatrix::fault() {
    QFETCH(Kind, kind);
    QFETCH(int, stallLimitMs);
    DeviceInterface* other = rig->deviceSet()->slotDevice(1);
    QVERIFY(other);
    prepare(kind);
    if (QTest::currentTestFailed()) {
        return;
    }
    std::map<int, int> otherCache = cacheSnapshot(other);
    std::map<QString, QVariant> settings = settingsSnapshot();
    rig->wireClear(1);

    qint64 stallMs = 0;
    {
        StallMeter meter;
        faultApply(kind);
        userActs(kind);
        // The queued set meets the fault on the camera's own thread meanwhile.
        QTest::qWait(kind == Kind::Replug ? 1500 : 300);
        if (quietKind(kind)) {
            QVERIFY(waitUntil([this] { return !faultyDevice()->isAnswering(); }, 5000));
        }
        stallMs = meter.longest();
    }
    QVERIFY2(stallMs <= stallLimitMs, qPrintable(QStringLiteral("%1 ms").arg(stallMs)));
    if (kind == Kind::BadName) {
        QCOMPARE(rig->slotButton(1)->text(), QStringLiteral("Cam ?"));
    }
    if (kind == Kind::SilentZoomDrive) {
        // The drive's state ends with the position reads that failed.
        QTRY_VERIFY(!pane()->findChild<QPushButton*>(QStringLiteral("teleButton"))->isChecked());
        QCOMPARE(pane()->findChild<JogController*>()->jogState(), 0);
        QCOMPARE(faultyDevice()->zoomState, 0);
    }
    if (kind == Kind::Standby) {
        QTRY_COMPARE(rig->label("formatLabel")->text(), QStringLiteral("Standby"));
        QCOMPARE(rig->label("zoomLabel")->text(), QStringLiteral("---"));
        QVERIFY(!rig->child<QWidget>("paneBox")->isEnabled());
        QVERIFY(rig->child<QPushButton>("powerButton")->isEnabled());
        // Keys leave a camera in standby alone, as its greyed controls do.
        QTest::keyClick(rig->window.get(), Qt::Key_L);
        QTest::keyClick(rig->window.get(), Qt::Key_1);
        QTest::keyClick(rig->window.get(), Qt::Key_Right);
        QCOMPARE(zoomDrives(rig->commands(0)), QStringList());
        QCOMPARE(pane()->findChild<JogController*>()->jogState(), 0);
    }

    qint64 quietStallMs = 0;
    if (quietKind(kind)) {
        QTRY_VERIFY(rig->slotButton(1)->property("quiet").toBool());
        quietShown();
        StallMeter meter;
        actionsWhileQuiet();
        quietStallMs = meter.longest();
        QVERIFY2(quietStallMs <= 250, qPrintable(QStringLiteral("%1 ms").arg(quietStallMs)));
        // Driving the other camera changed its cache and the selection's setting only; the lens
        // position read after its stop may still be on its way.
        rig->settle();
        otherCache = cacheSnapshot(other);
        settings = settingsSnapshot();
        rig->wireClear(1);
    }

    QElapsedTimer sinceClear;
    sinceClear.start();
    faultClear(kind);
    // Back in its slot unaided, where the line went away, answering and shown as such.
    QVERIFY(waitUntil(
        [this] {
            DeviceInterface* device = rig->deviceSet()->slotDevice(0);
            return rig->connected() && device && device->isOpen() && device->isAnswering() &&
                   rig->deviceSet()->currentDevice() == device &&
                   rig->child<QWidget>("paneBox")->isEnabled();
        },
        15000));
    QTRY_VERIFY(!rig->slotButton(1)->property("quiet").toBool());
    if (quietKind(kind)) {
        // Its values read again and shown, and nothing asked for during the silence sent late.
        QTRY_VERIFY(rig->label("zoomLabel")->text() != QStringLiteral("---"));
        qInfo("fault %s: back and shown %lld ms after it answered again", QTest::currentDataTag(),
              sinceClear.elapsed());
        // Except the stop of a drive that was running when the camera went quiet.
        const QStringList owed =
            kind == Kind::SilentZoomDrive ? QStringList{QStringLiteral("04 07 00")} : QStringList();
        QCOMPARE(rig->commands(0), owed);
    }
    pane()->findChild<SegmentSlider*>(QStringLiteral("zoomSlider"))->setValue(5000);
    QTRY_COMPARE_WITH_TIMEOUT(faulty().value(vellsim::key::zoom), 5000, 8000);
    int zoom = -1;
    QCOMPARE(workerGet(rig->deviceSet()->currentDevice(), visca_zoom_value, zoom, false), 0);
    QCOMPARE(zoom, 5000);

    // A rescan opens every camera again, which starts with an interface clear; nothing else.
    QCOMPARE(rig->commands(1).filter(QRegularExpression(QStringLiteral("^(?!00 01$)"))),
             QStringList());
    const QString otherChanges =
        cacheChanges(otherCache, cacheSnapshot(rig->deviceSet()->slotDevice(1)));
    QVERIFY2(otherChanges.isEmpty(), qPrintable(otherChanges));
    QCOMPARE(settingsSnapshot(), settings);
    qInfo("fault %s: longest stall %lld ms, then %lld ms while known quiet",
          QTest::currentDataTag(), stallMs, quietStallMs);
}

void TestFaultMatrix::lossyLine_data() {
    QTest::addColumn<int>("lostEvery");
    QTest::addColumn<int>("replyDelayMs");
    QTest::addColumn<int>("actions");
    QTest::newRow("one reply lost in 70") << 70 << 0 << 40;
    QTest::newRow("one reply lost in 25") << 25 << 0 << 40;
    QTest::newRow("replies 400 ms late, one lost") << 9 << 400 << 8;
}

// A line that loses a reply now and then: every action of the operator is carried out, each lost
// reply costs the window one time-out at most, and the camera never counts as quiet.
void TestFaultMatrix::lossyLine() {
    QFETCH(int, lostEvery);
    QFETCH(int, replyDelayMs);
    QFETCH(int, actions);
    DeviceInterface* device = faultyDevice();
    QSignalSpy answering(device, &DeviceInterface::sig_answeringChanged);
    faulty().setReplyDelayMs(replyDelayMs);
    faulty().setFault(vellsim::Fault::DropEveryN, lostEvery);
    int refused = 0;
    qint64 stallMs = 0;
    {
        StallMeter meter;
        for (int i = 0; i < actions; ++i) {
            // A switch sent at once, as the panes' buttons do, and a slider through the queue.
            refused += workerSet(device, visca_gain, 1 + i % 12, -1) != 0;
            refused += device->queueSet(visca_zoom_value, 1000 + 100 * i, -1) != 0;
            QTest::qWait(20);
        }
        QTRY_COMPARE_WITH_TIMEOUT(device->queueLength(), 0, 10000);
        stallMs = meter.longest();
    }
    const int last = actions - 1;
    QCOMPARE(refused, 0);
    QTRY_COMPARE(faulty().value(vellsim::key::gain), 1 + last % 12);
    QTRY_COMPARE(faulty().value(vellsim::key::zoom), 1000 + 100 * last);
    QCOMPARE(answering.count(), 0);
    QVERIFY(device->isAnswering());
    QVERIFY2(stallMs <= replyDelayMs + 2050 + 450,
             qPrintable(QStringLiteral("%1 ms").arg(stallMs)));
    int cached = 0;
    QCOMPARE(device->valueCached(visca_gain, cached), 0);
    QCOMPARE(cached, 1 + last % 12);
    qInfo("lossy line %s: longest stall %lld ms", QTest::currentDataTag(), stallMs);
}

// A rescan while one camera is quiet leaves every camera where it is: the other camera's controls
// stay, and the quiet one comes back in its own slot by itself once it answers.
void TestFaultMatrix::rescanWithQuietCamera() {
    DeviceInterface* quiet = faultyDevice();
    faulty().setSilent(true);
    int value = 0;
    QCOMPARE(workerGet(quiet, visca_zoom_value, value, false), 255);
    QTRY_VERIFY(rig->slotButton(1)->property("quiet").toBool());
    QTest::mouseClick(rig->slotButton(2), Qt::LeftButton);
    QCOMPARE(rig->deviceSet()->selectedSlot(), 1);

    QElapsedTimer hidden;
    qint64 hiddenMs = 0;
    QElapsedTimer sinceRescan;
    sinceRescan.start();
    rig->window->rescan();
    while (sinceRescan.elapsed() < 3000) {
        const bool shown = rig->child<QWidget>("paneBox")->isEnabled() &&
                           rig->child<QWidget>("paneBox")->isVisible();
        if (!shown && !hidden.isValid()) {
            hidden.start();
        } else if (shown && hidden.isValid()) {
            hiddenMs = qMax(hiddenMs, hidden.elapsed());
            hidden.invalidate();
        }
        QTest::qWait(5);
    }
    if (hidden.isValid()) {
        hiddenMs = qMax(hiddenMs, hidden.elapsed());
    }
    QVERIFY2(hiddenMs <= 500, qPrintable(QStringLiteral("hidden %1 ms").arg(hiddenMs)));
    QCOMPARE(rig->deviceSet()->slotDevice(0), quiet);

    faulty().setSilent(false);
    QTRY_VERIFY_WITH_TIMEOUT(quiet->isAnswering(), 10000);
    QCOMPARE(rig->deviceSet()->slotDevice(0), quiet);
    QTRY_VERIFY(!rig->slotButton(1)->property("quiet").toBool());
    QCOMPARE(rig->slotButton(1)->text(), QStringLiteral("CamA"));
    qInfo("rescan with a quiet camera: the other camera's controls hidden %lld ms", hiddenMs);
}

void TestFaultMatrix::lateCompletion_data() {
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<int>("delayMs");
    const QString recall = QStringLiteral("01 04 3F 02");
    const QString lensInit = QStringLiteral("01 04 19 01");
    QTest::newRow("camera recall, 0.5 s") << recall << 500;
    QTest::newRow("camera recall, 2.5 s") << recall << 2500;
    QTest::newRow("camera recall, 4 s") << recall << 4000;
    QTest::newRow("lens initialisation, 0.5 s") << lensInit << 500;
    QTest::newRow("lens initialisation, 2.5 s") << lensInit << 2500;
    QTest::newRow("lens initialisation, 4 s") << lensInit << 4000;
}

// A lens that travels seconds after the acknowledgement: its completion arrives while the values
// are read back, and must never pass for one of their replies.
void TestFaultMatrix::lateCompletion() {
    QFETCH(QString, prefix);
    QFETCH(int, delayMs);
    DeviceInterface* device = faultyDevice();
    vellsim::LateCompletion late;
    for (const QString& byte : prefix.split(QLatin1Char(' '))) {
        late.prefix.push_back(uint8_t(byte.toUInt(nullptr, 16)));
    }
    late.delayMs = delayMs;
    faulty().setLateCompletions({late});
    faulty().setValue(vellsim::key::zoom, 2345);
    faulty().setValue(vellsim::key::gain, 7);

    if (prefix.startsWith(QStringLiteral("01 04 3F"))) {
        QVERIFY(rig->window->cameraPresetRecall(3));
    } else {
        QVERIFY(device->queueSet(visca_lens_init, 0, -1) == 0);
        QTRY_COMPARE(faulty().completionsPending(), 1);
        // The window reads the camera back meanwhile, as after the menu's lens initialisation.
        device->cacheRefresh();
    }
    QTRY_COMPARE_WITH_TIMEOUT(faulty().completionsPending(), 0, delayMs + 5000);
    QTRY_COMPARE_WITH_TIMEOUT(device->queueLength(), 0, 10000);
    device->cacheRefresh();
    QTRY_COMPARE_WITH_TIMEOUT(device->queueLength(), 0, 10000);

    QCOMPARE(rig->deviceSet()->slotDevice(0), device);
    QVERIFY(device->isAnswering());
    rig->settle();
    QCOMPARE(device->deviceNameCached(), QStringLiteral("CamA"));
    QCOMPARE(faulty().value(vellsim::key::camId), 0);
    QTRY_COMPARE(rig->slotButton(1)->text(), QStringLiteral("CamA"));
    // Every single-value reading the cache holds is the camera's.
    const char* const keys[] = {vellsim::key::zoom,      vellsim::key::gain, vellsim::key::shutter,
                                vellsim::key::power,     vellsim::key::icr,  vellsim::key::flipV,
                                vellsim::key::backlight, vellsim::key::camId};
    for (const char* key : keys) {
        int cached = -1;
        QCOMPARE(device->valueCached(viscaMessageId(QString::fromLatin1(key)), cached), 0);
        QVERIFY2(cached == faulty().value(key), qPrintable(QStringLiteral("%1: %2, the camera %3")
                                                               .arg(QString::fromLatin1(key))
                                                               .arg(cached)
                                                               .arg(faulty().value(key))));
    }
}

QTEST_MAIN(TestFaultMatrix)
#include "tst_faultmatrix.moc"
