/*
 * Drives ControlBase against SDL2 virtual joysticks and checks the arguments of its XY, Z and S
 * stick signals and its click and push button signals. Most tests call start(), which plugs a
 * virtual device and creates the controller. It then pushes and polls until the process-wide SDL
 * event count passes ten, drains what is queued, and only then attaches the spies. cleanup()
 * releases held buttons, destroys the spies before the controller and then unplugs the device.
 * Polls and rescans are called directly on the test thread, except in pollsOnItsOwnThread.
 */
#include <QDeadlineTimer>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <memory>

#include "control/controlbase.h"
#include "control/sdljoystick.h"
#include "virtualjoystick.h"

namespace vj = virtualjoystick;

namespace {

// A device whose exact name selects the VM layout, with 32 buttons so that the VM buttons up to 28
// exist on it.
vj::Device vmDevice() {
    vj::Device device;
    device.name = "KEZ VM-3 Controller";
    device.buttons = 32;
    return device;
}

}  // namespace

// The controller polled by hand on the test's thread, over SDL2's virtual joysticks; one test
// runs it on a thread of its own as the window does.
class TestControlBase : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    // First: the process's first ten polls with an event see every axis centred.
    void firstTenEventsReadCentred();
    void deadZone_data();
    void deadZone();
    void changedOnEnteringAndLeavingTheDeadZone();
    void buttons_data();
    void buttons();
    void repeatFilter_data();
    void repeatFilter();
    void kindChosenByName_data();
    void kindChosenByName();
    void withoutYNoStick();
    void axesBeyondFourIgnored();
    void attachAndDetachThroughRescan();
    void deviceListsAndFailedOpen_data();
    void deviceListsAndFailedOpen();
    void pollsOnItsOwnThread();

private:
    // The controller with this joystick plugged in, past the centred start.
    void start(const vj::Device& device = vj::Device());
    // The slot is called directly, so every signal has reached the spies by the time poll()
    // returns.
    void poll() { control->slot_controlPoll(); }
    // The poll after the rescan is the one whose signals the tests compare, so the helper does
    // both.
    void rescan() {
        control->slot_usbRescan();
        poll();
    }
    // Polls until one finds no SDL2 event: the next poll without a change sees none either.
    void drain();
    void spiesClear();

    // Reset between tests by cleanup(). pollsOnItsOwnThread releases it to the thread, which
    // deletes it there.
    std::unique_ptr<ControlBase> control;
    // Spies are created only in start(), after the centred start is drained, so they record
    // nothing from it.
    std::unique_ptr<QSignalSpy> xy;
    std::unique_ptr<QSignalSpy> z;
    std::unique_ptr<QSignalSpy> s;
    std::unique_ptr<QSignalSpy> clicks;
    std::unique_ptr<QSignalSpy> pushes;
};

void TestControlBase::initTestCase() {
    vj::install();
}

void TestControlBase::cleanup() {
    // The repeat filter remembers the last edge across controllers: end on released buttons.
    if (control && control->attached) {
        for (int i = 0; i < control->buttonCount; ++i) {
            vj::buttonSet(i, false);
        }
        poll();
    }
    // The spies go first because they watch the controller destroyed next; the device is unplugged
    // once nothing polls it.
    xy.reset();
    z.reset();
    s.reset();
    clicks.reset();
    pushes.reset();
    control.reset();
    vj::unplug();
}

void TestControlBase::start(const vj::Device& device) {
    vj::plug(device);
    control.reset(controlBaseInstance());
    // The count is process-wide, so after earlier tests this loop may not run at all; each pushed
    // event gives the poll something to read.
    while (sdlJoystickEventCount() <= 10) {
        vj::eventPush();
        poll();
    }
    // Empties whatever is still queued so that the spies created below start from a quiet
    // controller.
    drain();
    xy = std::make_unique<QSignalSpy>(control.get(), &ControlBase::sig_joystickXY);
    z = std::make_unique<QSignalSpy>(control.get(), &ControlBase::sig_joystickZ);
    s = std::make_unique<QSignalSpy>(control.get(), &ControlBase::sig_joystickS);
    clicks = std::make_unique<QSignalSpy>(control.get(), &ControlBase::sig_buttonClick);
    pushes = std::make_unique<QSignalSpy>(control.get(), &ControlBase::sig_buttonPush);
}

void TestControlBase::drain() {
    int before = 0;
    do {
        // The loop stops at the first poll that leaves the SDL event count unchanged.
        before = sdlJoystickEventCount();
        poll();
    } while (sdlJoystickEventCount() != before);
}

void TestControlBase::spiesClear() {
    for (QSignalSpy* spy : {xy.get(), z.get(), s.get(), clicks.get(), pushes.get()}) {
        spy->clear();
    }
}

void TestControlBase::firstTenEventsReadCentred() {
    // The count survives earlier tests, so only 10 - before of the 15 polls below fall inside the
    // first ten, and that can be zero.
    const int before = sdlJoystickEventCount();
    vj::plug(vj::Device());
    QVERIFY(vj::axisSet(2, 32767));
    control.reset(controlBaseInstance());
    QSignalSpy zSpy(control.get(), &ControlBase::sig_joystickZ);
    int centred = 0;
    // The centred readings must come first and in a row: centred equals i for each of them, and
    // every later poll must read the full 1.0.
    for (int i = 0; i < 15; ++i) {
        vj::eventPush();
        poll();
        const double value = zSpy.last().at(0).toDouble();
        if (value == 0.0) {
            QCOMPARE(centred, i);
            ++centred;
        } else {
            QCOMPARE(value, 1.0);
        }
    }
    QCOMPARE(centred, qMax(0, 10 - before));

    // A rescan starts SDL2 anew but not the count: the first poll reads the axis as it is.
    rescan();
    // The second argument is the on flag: a full reading is outside the dead zone.
    QCOMPARE(zSpy.last().at(0).toDouble(), 1.0);
    QCOMPARE(zSpy.last().at(1).toBool(), true);
}

void TestControlBase::deadZone_data() {
    QTest::addColumn<int>("axis");
    QTest::addColumn<int>("raw");
    QTest::addColumn<double>("value");
    QTest::addColumn<bool>("on");

    // Axis 2 is Z and axis 1 is the inverted Y; with the 4096 dead zone, ±4096 still reads 0 and
    // off.
    QTest::newRow("4096") << 2 << 4096 << 0.0 << false;
    QTest::newRow("-4096") << 2 << -4096 << 0.0 << false;
    // Past the dead zone the range is rescaled: 4097 gives (4097 - 4096) / (32767 - 4096) =
    // 1/28671, and the negative side divides by 32768 - 4096 = 28672, so -32768 reaches exactly
    // -1.
    QTest::newRow("4097") << 2 << 4097 << 1.0 / 28671 << true;
    QTest::newRow("-4097") << 2 << -4097 << -1.0 / 28672 << true;
    QTest::newRow("full") << 2 << 32767 << 1.0 << true;
    QTest::newRow("full negative") << 2 << -32768 << -1.0 << true;
    // Axis 1 flips the sign after scaling: 4097 reads -1/28671 and -32768 reads +1.
    QTest::newRow("inverted 4096") << 1 << 4096 << 0.0 << false;
    QTest::newRow("inverted 4097") << 1 << 4097 << -1.0 / 28671 << true;
    QTest::newRow("inverted full") << 1 << 32767 << -1.0 << true;
    QTest::newRow("inverted full negative") << 1 << -32768 << 1.0 << true;
}

void TestControlBase::deadZone() {
    QFETCH(int, axis);
    QFETCH(int, raw);
    QFETCH(double, value);
    QFETCH(bool, on);

    start();
    QVERIFY(vj::axisSet(axis, raw));
    poll();
    if (axis == 2) {
        QCOMPARE(z->last().at(0).toDouble(), value);
        QCOMPARE(z->last().at(1).toBool(), on);
    } else {
        // XY carries x first, so for axis 1 the y value is argument 1 and its on flag is argument
        // 2.
        QCOMPARE(xy->last().at(1).toDouble(), value);
        QCOMPARE(xy->last().at(2).toBool(), on);
    }
}

void TestControlBase::changedOnEnteringAndLeavingTheDeadZone() {
    start();
    struct Step {
        int raw;  // -1: no change, a poll without an event
        double value;
        bool on;
        // The third signal argument is true when the reading crosses the dead-zone edge, either
        // way, and false while it moves within the deflected range or stays still.
        bool changed;
    };
    // (25000 - 4096) / 28671 ≈ 0.729, the reading at 25000 and on the quiet polls after it.
    const double deflected = (25000 - 4096) / (32767.0 - 4096);
    const Step steps[] = {
        {20000, (20000 - 4096) / (32767.0 - 4096), true, true},
        {25000, deflected, true, false},
        {-1, deflected, true, false},
        {0, 0.0, false, true},
        {-1, 0.0, false, false},
    };
    for (const Step& step : steps) {
        spiesClear();
        // raw -1 marks a quiet step: drain polls until one finds no event, and the last Z signal
        // must still repeat the previous value.
        if (step.raw >= 0) {
            QVERIFY(vj::axisSet(2, step.raw));
            poll();
        } else {
            drain();
        }
        const QString name = QStringLiteral("raw %1").arg(step.raw);
        QVERIFY2(!z->isEmpty(), qPrintable(name));
        QCOMPARE(z->last().at(0).toDouble(), step.value);
        QCOMPARE(z->last().at(1).toBool(), step.on);
        QVERIFY2(z->last().at(2).toBool() == step.changed, qPrintable(name));
        // The centred stick still reports on every poll.
        QCOMPARE(xy->size(), z->size());
        // With only Z moved, XY stays at zero, off and unchanged.
        QCOMPARE(xy->last(), QVariantList({0.0, 0.0, false, false}));
    }
}

void TestControlBase::buttons_data() {
    QTest::addColumn<int>("button");
    QTest::addColumn<QVariantList>("afterPress");
    QTest::addColumn<QVariantList>("afterRelease");

    // Each row lists signal argument lists, clicks before pushes: a push operation signals true on
    // press and false on release, while a click operation signals only on press.
    QTest::newRow("push: aperture modifier")
        << 7 << QVariantList{QVariantList{401, true}}
        << QVariantList{QVariantList{401, true}, QVariantList{401, false}};
    QTest::newRow("click: zoom tele step")
        << 9 << QVariantList{QVariantList{303}} << QVariantList{QVariantList{303}};
    // Button 1 has no generic mapping, so neither signal is emitted.
    QTest::newRow("unmapped") << 1 << QVariantList{} << QVariantList{};
}

void TestControlBase::buttons() {
    QFETCH(int, button);
    QFETCH(QVariantList, afterPress);
    QFETCH(QVariantList, afterRelease);

    start();
    // Clicks are gathered before pushes, each as its argument list, to match the order in the data
    // rows.
    const auto signalsSeen = [this] {
        QVariantList seen;
        for (QSignalSpy* spy : {clicks.get(), pushes.get()}) {
            for (const QVariantList& args : *spy) {
                seen << QVariant(args);
            }
        }
        return seen;
    };
    QVERIFY(vj::buttonSet(button, true));
    poll();
    QCOMPARE(signalsSeen(), afterPress);
    // A poll without an event leaves the button as it was.
    drain();
    QCOMPARE(signalsSeen(), afterPress);
    QVERIFY(vj::buttonSet(button, false));
    poll();
    QCOMPARE(signalsSeen(), afterRelease);
}

void TestControlBase::repeatFilter_data() {
    QTest::addColumn<int>("button");
    QTest::addColumn<int>("signalCount");

    // signalCount is the total after the press and the rescan: 1 when the repeated press is
    // dropped, and 2 for buttons 27 and 28, which pass it.
    QTest::newRow("25: repeated press dropped") << 25 << 1;
    QTest::newRow("16, a push operation: dropped") << 16 << 1;
    QTest::newRow("27: never filtered") << 27 << 2;
    QTest::newRow("28: never filtered") << 28 << 2;
}

void TestControlBase::repeatFilter() {
    QFETCH(int, button);
    QFETCH(int, signalCount);

    // vmDevice supplies the VM map and enough buttons for 25 to 28.
    start(vmDevice());
    QVERIFY(vj::buttonSet(button, true));
    poll();
    QCOMPARE(clicks->size() + pushes->size(), 1);
    // A rescan forgets the held button, so the next poll sees its press again at once.
    rescan();
    QCOMPARE(clicks->size() + pushes->size(), signalCount);
}

void TestControlBase::kindChosenByName_data() {
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<int>("clickOp");
    QTest::addColumn<int>("pushOp");
    QTest::addColumn<bool>("slider");

    // Only the exact mixed-case VM name selects the VM map. There, button 0 clicks 101 and axis 3
    // drives S. Any other name, or none, is generic: button 0 pushes 404 and axis 3 is unmapped.
    QTest::newRow("VM") << QByteArray("KEZ VM-3 Controller") << 101 << 0 << true;
    QTest::newRow("lower-case vm is generic") << QByteArray("vm stick") << 0 << 404 << false;
    QTest::newRow("generic") << QByteArray("Gamepad") << 0 << 404 << false;
    QTest::newRow("no name is generic") << QByteArray() << 0 << 404 << false;
}

void TestControlBase::kindChosenByName() {
    QFETCH(QByteArray, name);
    QFETCH(int, clickOp);
    QFETCH(int, pushOp);
    QFETCH(bool, slider);

    vj::Device device = vmDevice();
    device.name = name;
    start(device);
    QCOMPARE(control->joystickName, QString::fromLatin1(name));
    QVERIFY(vj::buttonSet(0, true));
    QVERIFY(vj::axisSet(3, 32767));
    poll();
    // 0 stands for no signal of that kind.
    QCOMPARE(clicks->isEmpty() ? 0 : clicks->last().at(0).toInt(), clickOp);
    QCOMPARE(pushes->isEmpty() ? 0 : pushes->last().at(0).toInt(), pushOp);
    QCOMPARE(!s->isEmpty(), slider);
    if (slider) {
        QCOMPARE(s->last(), QVariantList({1.0, true, true}));
    }
}

void TestControlBase::withoutYNoStick() {
    vj::Device device;
    device.axes = 1;
    start(device);
    // With a single axis, neither XY nor Z fires, even for a full X deflection and the drain after
    // it.
    QVERIFY(vj::axisSet(0, 32767));
    poll();
    drain();
    QVERIFY(xy->isEmpty());
    QVERIFY(z->isEmpty());
}

void TestControlBase::axesBeyondFourIgnored() {
    vj::Device device;
    device.axes = 6;
    start(device);
    // Axes 4 and 5 are moved to their limits but leave XY and Z centred and unchanged, while axis
    // 2 still drives Z.
    QVERIFY(vj::axisSet(4, 32767));
    QVERIFY(vj::axisSet(5, -32768));
    poll();
    QCOMPARE(xy->last(), QVariantList({0.0, 0.0, false, false}));
    QCOMPARE(z->last(), QVariantList({0.0, false, false}));
    QVERIFY(vj::axisSet(2, -32768));
    poll();
    QCOMPARE(z->last(), QVariantList({-1.0, true, true}));
}

void TestControlBase::attachAndDetachThroughRescan() {
    start();
    // Unplugged before the rescan, the controller detaches and clears its name, and later polls
    // emit nothing.
    vj::unplug();
    rescan();
    QVERIFY(!control->attached);
    QVERIFY(control->joystickName.isEmpty());
    spiesClear();
    poll();
    QVERIFY(z->isEmpty());

    // Plugged in, it counts from the next rescan on.
    vj::plug(vmDevice());
    QVERIFY(vj::axisSet(2, 32767));
    // Plugging in alone goes unseen: polls before a rescan still emit nothing.
    poll();
    QVERIFY(z->isEmpty());
    rescan();
    QVERIFY(control->attached);
    QCOMPARE(control->joystickName, QStringLiteral("KEZ VM-3 Controller"));
    QCOMPARE(control->buttonCount, 32);
    QCOMPARE(z->last(), QVariantList({1.0, true, true}));

    // Pulled out while attached: polls go on quietly until the rescan the removal brings.
    vj::unplug();
    // Five polls after the pull leave the controller attached; only the rescan detaches it.
    for (int i = 0; i < 5; ++i) {
        poll();
    }
    QVERIFY(control->attached);
    rescan();
    QVERIFY(!control->attached);
    spiesClear();
    poll();
    QVERIFY(z->isEmpty() && xy->isEmpty() && s->isEmpty());
}

void TestControlBase::deviceListsAndFailedOpen_data() {
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("axes");
    QTest::addColumn<int>("buttons");
    QTest::addColumn<QString>("name");

    QTest::newRow("opened") << 0 << 6 << 12 << QStringLiteral("Virtual Joystick");
    // Index 1 has no device, so the open fails, the counts read -1 and the name is empty; after a
    // poll the axis and button lists are empty, hence qMax(…, 0).
    QTest::newRow("open failed") << 1 << -1 << -1 << QString();
}

void TestControlBase::deviceListsAndFailedOpen() {
    QFETCH(int, index);
    QFETCH(int, axes);
    QFETCH(int, buttons);
    QFETCH(QString, name);

    vj::Device device;
    device.axes = 6;
    device.buttons = 12;
    vj::plug(device);
    // The SDL wrapper is used on its own here, without a ControlBase, and is released at the end.
    SdlJoystick* joystick = sdlJoystickInstance();
    QCOMPARE(joystick->joystickCount(), 1);
    joystick->joystickOpen(index);
    QCOMPARE(joystick->axisCount(), axes);
    QCOMPARE(joystick->buttonCount(), buttons);
    QCOMPARE(joystick->joystickName(), name);
    vj::eventPush();
    joystick->joystickPoll();
    QCOMPARE(joystick->axes.size(), qMax(axes, 0));
    QCOMPARE(joystick->buttons.size(), qMax(buttons, 0));
    sdlJoystickRelease();
}

void TestControlBase::pollsOnItsOwnThread() {
    start();
    // The spies would run on the control thread.
    for (auto* spy : {&xy, &z, &s, &clicks, &pushes}) {
        spy->reset();
    }
    QList<double> zSeen;
    // The lambda runs on this object's thread, so the signals arrive queued and zSeen fills while
    // QTRY_ spins the event loop.
    connect(control.get(), &ControlBase::sig_joystickZ, this,
            [&zSeen](double value, bool, bool) { zSeen << value; });
    QThread thread;
    auto* timer = new QTimer;
    timer->setInterval(50);
    // After release the controller and the 50 ms timer belong to the thread; deleteLater removes
    // both once it finishes.
    ControlBase* polled = control.release();
    polled->moveToThread(&thread);
    timer->moveToThread(&thread);
    connect(&thread, &QThread::finished, timer, &QObject::deleteLater);
    connect(&thread, &QThread::finished, polled, &QObject::deleteLater);
    connect(timer, &QTimer::timeout, polled, &ControlBase::slot_controlPoll);
    // The timer is started from the thread it now lives in, when that thread starts.
    connect(&thread, &QThread::started, timer, qOverload<>(&QTimer::start));
    thread.start();

    QVERIFY(vj::axisSet(2, 32767));
    QTRY_VERIFY(!zSeen.isEmpty() && zSeen.last() == 1.0);
    const int startsBefore = vj::starts();
    // The rescan is queued to the control thread, and vj::starts() rising by one shows it ran
    // there.
    QMetaObject::invokeMethod(polled, &ControlBase::slot_usbRescan, Qt::QueuedConnection);
    QTRY_COMPARE(vj::starts(), startsBefore + 1);
    QVERIFY(vj::axisSet(2, -32768));
    QTRY_COMPARE(zSeen.last(), -1.0);

    vj::unplug();
    QMetaObject::invokeMethod(polled, &ControlBase::slot_usbRescan, Qt::QueuedConnection);
    QTRY_VERIFY(!polled->attached);
    // The thread must finish before it leaves scope; wait confirms the loop ended.
    thread.quit();
    QVERIFY(thread.wait());
}

QTEST_GUILESS_MAIN(TestControlBase)
#include "tst_controlbase.moc"
