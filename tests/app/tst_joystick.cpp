#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QThread>

#include "control/sdljoystick.h"
#include "devices/deviceinterface.h"
#include "devices/deviceset.h"
#include "panes/panecamera.h"
#include "panes/paneeptz.h"
#include "presets/presetstore.h"
#include "style/kezdoublespinbox.h"
#include "vellcam-sim/simstate.h"
#include "virtualjoystick.h"
#include "windowrig.h"

namespace vj = virtualjoystick;
namespace key = vellsim::key;

namespace {

// Buttons of the generic controller.
constexpr int cameraRecallButton = 0;
constexpr int minimiseButton = 3;
constexpr int apertureAutoButton = 4;
constexpr int focusModifierButton = 5;
constexpr int focusPushButton = 6;
constexpr int apertureModifierButton = 7;
constexpr int wideStepButton = 8;
constexpr int teleStepButton = 9;
constexpr int exposureDownButton = 10;
constexpr int exposureUpButton = 11;
constexpr int slot2Button = 12;
constexpr int slot3Button = 13;
constexpr int slot1Button = 15;
constexpr int zAxis = 2;

// Waits until a poll has read the joystick as it is now: the second poll with an event after
// the call started after the first had ended.
bool joystickRead() {
    for (int i = 0; i < 2; ++i) {
        const int before = sdlJoystickEventCount();
        vj::eventPush();
        if (!waitUntil([before] { return sdlJoystickEventCount() > before; }, 5000)) {
            return false;
        }
    }
    return true;
}

bool buttonHold(int button, bool down) {
    return vj::buttonSet(button, down) && joystickRead();
}

bool buttonClick(int button) {
    return buttonHold(button, true) && buttonHold(button, false);
}

bool axisHold(int axis, int value) {
    return vj::axisSet(axis, value) && joystickRead();
}

}  // namespace

// The window driven from a virtual joystick on the real control thread, against simulated
// cameras; what counts is what reaches the camera.
class TestJoystick : public WindowTest {
    Q_OBJECT

private slots:
    void initTestCase() override;
    void init() override;

    void statusLineFollowsPlugAndUnplug();
    void zoomStepButtons();
    void zAxisZoomsAndModifiersRetarget();
    void sliderDrivesFocus();
    void exposureButtons();
    void holdToAutofocus();
    void cameraSlotButtons();
    void presetButtons_data();
    void presetButtons();
    void stickMovesEptzWindow_data();
    void stickMovesEptzWindow();
    void minimiseAndRestore();
    void stickCentredWhileBusyMovesNothing();

private:
    // One camera with these values and the joystick attached, its start behind it.
    bool start(const std::map<std::string, int>& values = {});
    // Attached, and past the centred readings of the process's first polls.
    bool joystickReady();
    // The window's next rescan, until the status line says this.
    bool rescanUntil(const QString& status);
    QStringList commandsOf(const char* head) const {
        return ::commandsOf(rig->commands(), QString::fromLatin1(head));
    }
};

void TestJoystick::initTestCase() {
    WindowTest::initTestCase();
    vj::install();
}

void TestJoystick::init() {
    WindowTest::init();
    vj::plug(vj::Device());
}

bool TestJoystick::start(const std::map<std::string, int>& values) {
    const int starts = vj::starts();
    if (!rig->cameraStart(values)) {
        return false;
    }
    // The window's first rescan starts SDL2 again on the control thread.
    if (!waitUntil([starts] { return vj::starts() >= starts + 2; }, 5000) || !joystickReady()) {
        return false;
    }
    rig->wireClear();
    return true;
}

bool TestJoystick::joystickReady() {
    if (!waitUntil([this] { return rig->label("joystickLabel")->text() == "Joystick On"; }, 5000)) {
        return false;
    }
    while (sdlJoystickEventCount() <= 10) {
        if (!joystickRead()) {
            return false;
        }
    }
    return true;
}

bool TestJoystick::rescanUntil(const QString& status) {
    rig->window->restartPnpTimer();
    // A rescan opens the camera again; until then the window drives an empty slot.
    return waitUntil([&] { return rig->label("joystickLabel")->text() == status; }, 10000) &&
           rig->waitConnected();
}

void TestJoystick::statusLineFollowsPlugAndUnplug() {
    QVERIFY(start());
    QVERIFY(rig->label("joystickLabel")->isVisible());

    vj::unplug();
    QVERIFY(rescanUntil(QStringLiteral("Joystick Off")));
    vj::plug(vj::Device());
    QVERIFY(rescanUntil(QStringLiteral("Joystick On")));

    // The joystick plugged in again drives the camera without a restart of the program.
    rig->wireClear();
    QVERIFY(buttonClick(teleStepButton));
    QTRY_VERIFY(!zoomDrives(rig->commands()).isEmpty());
    QCOMPARE(zoomDrives(rig->commands()).last(), QStringLiteral("20"));
}

void TestJoystick::zoomStepButtons() {
    QVERIFY(start());
    struct Step {
        int button;
        const char* drive;
    };
    // Steps towards the running drive speed it up, steps against it slow it down, then stop it.
    const Step steps[] = {
        {teleStepButton, "20"},
        {teleStepButton, "21"},
        {wideStepButton, "20"},
        {wideStepButton, "00"},
    };
    for (const Step& step : steps) {
        rig->wireClear();
        QVERIFY(buttonClick(step.button));
        QTRY_VERIFY(!zoomDrives(rig->commands()).isEmpty());
        QCOMPARE(zoomDrives(rig->commands()).last(), QString::fromLatin1(step.drive));
    }
}

void TestJoystick::zAxisZoomsAndModifiersRetarget() {
    QVERIFY(start({{key::aeMode, 3}, {key::iris, 8}, {key::focusAuto, 3}, {key::focus, 20000}}));

    QVERIFY(axisHold(zAxis, 32767));
    QTRY_COMPARE(rig->camera(0).value(key::zoomDrive), 2);
    QCOMPARE(zoomDrives(rig->commands()).last(), QStringLiteral("27"));

    // The aperture modifier takes the axis over: the zoom stops first, then the iris opens.
    rig->wireClear();
    QVERIFY(buttonHold(apertureModifierButton, true));
    QTRY_VERIFY(!commandsOf("04 4B ").isEmpty());
    QStringList drives = zoomDrives(rig->commands());
    drives.removeDuplicates();
    QCOMPARE(drives, QStringList({"00"}));
    QCOMPARE(rig->camera(0).value(key::zoomDrive), 0);
    QCOMPARE(rig->commands().first(), QStringLiteral("04 07 00"));
    QCOMPARE(commandsOf("04 4B ").first(), QStringLiteral("00 00 00 09"));

    // Let go, the axis drives the zoom again.
    QVERIFY(buttonHold(apertureModifierButton, false));
    QTRY_COMPARE(rig->camera(0).value(key::zoomDrive), 2);

    // The focus modifier: the zoom stops, so focus is no longer refused, and the axis focuses.
    rig->wireClear();
    QVERIFY(buttonHold(focusModifierButton, true));
    QTRY_VERIFY(!commandsOf("04 48 ").isEmpty());
    QCOMPARE(rig->camera(0).value(key::zoomDrive), 0);
    QVERIFY(!rig->label("warningLabel")->isVisible());
    QTRY_VERIFY(rig->camera(0).value(key::focus) < 20000);

    // Both modifiers held: the aperture wins.
    QVERIFY(buttonHold(apertureModifierButton, true));
    rig->wireClear();
    QTRY_VERIFY(!commandsOf("04 4B ").isEmpty());
    QCOMPARE(commandsOf("04 48 "), QStringList());

    // Released with the modifiers held, the axis leaves nothing running.
    QVERIFY(axisHold(zAxis, 0));
    QVERIFY(buttonHold(apertureModifierButton, false));
    QVERIFY(buttonHold(focusModifierButton, false));
    rig->wireClear();
    QVERIFY(joystickRead());
    QCOMPARE(zoomDrives(rig->commands()), QStringList());
    QCOMPARE(rig->camera(0).value(key::zoomDrive), 0);
}

void TestJoystick::sliderDrivesFocus() {
    vj::Device vm;
    vm.name = "KEZ VM-3 Controller";
    vm.buttons = 29;
    vj::plug(vm);
    QVERIFY(start({{key::focusAuto, 3}, {key::focus, 20000}}));

    // Whatever the modifiers; 18 is the VM controller's focus modifier, 16 its aperture one.
    QVERIFY(buttonHold(16, true));
    QVERIFY(axisHold(3, -32768));
    QTRY_VERIFY(rig->camera(0).value(key::focus) > 20000);
    QCOMPARE(rig->camera(0).value(key::zoomDrive), 0);
    QVERIFY(axisHold(3, 0));
    QVERIFY(buttonHold(16, false));
}

void TestJoystick::exposureButtons() {
    QVERIFY(start({{key::aeMode, 3}, {key::iris, 17}, {key::gain, 1}}));
    struct Step {
        int button;
        const char* sent;
    };
    // Fully open, more light comes from the gain; with no gain left, less light closes the iris.
    const Step steps[] = {
        {exposureUpButton, "04 4C 00 00 00 02"},
        {exposureDownButton, "04 4C 00 00 00 01"},
        {exposureDownButton, "04 4B 00 00 01 00"},
    };
    for (const Step& step : steps) {
        rig->wireClear();
        QVERIFY(buttonClick(step.button));
        QTRY_COMPARE(rig->commands(), QStringList{step.sent});
    }

    QVERIFY(buttonClick(apertureAutoButton));
    QTRY_COMPARE(rig->camera(0).value(key::aeMode), 0);
    QVERIFY(buttonClick(apertureAutoButton));
    QTRY_COMPARE(rig->camera(0).value(key::aeMode), 3);
}

void TestJoystick::holdToAutofocus() {
    QVERIFY(start({{key::focusAuto, 3}}));
    QVERIFY(buttonHold(focusPushButton, true));
    QTRY_COMPARE(commandsOf("04 38 "), QStringList({"02"}));
    QVERIFY(buttonHold(focusPushButton, false));
    QTRY_COMPARE(commandsOf("04 38 "), QStringList({"02", "10"}));
}

void TestJoystick::cameraSlotButtons() {
    QVERIFY(rig->start({simCamera(0, "CamA"), simCamera(1, "CamB")}));
    QVERIFY(rig->waitConnected());
    QVERIFY(joystickReady());
    DeviceSet* devices = rig->deviceSet();
    QCOMPARE(devices->selectedSlot(), 0);

    QVERIFY(buttonClick(slot2Button));
    QTRY_COMPARE(devices->selectedSlot(), 1);
    QVERIFY(rig->slotButton(2)->isChecked());
    QCOMPARE(devices->currentDevice()->deviceNameCached(), QStringLiteral("CamB"));

    // Slot 3 holds no camera: its button is disabled and nothing changes.
    QVERIFY(buttonClick(slot3Button));
    QCOMPARE(devices->selectedSlot(), 1);
    QVERIFY(!rig->slotButton(3)->isChecked());
    QVERIFY(buttonClick(slot1Button));
    QTRY_COMPARE(devices->selectedSlot(), 0);
    QVERIFY(rig->slotButton(1)->isChecked());

    // A camera changed while the stick zooms stops that camera's lens; the held stick then
    // drives the camera now selected, and letting go stops that one. Slowly, so that no lens
    // reaches its end meanwhile.
    QVERIFY(axisHold(zAxis, 8000));
    QTRY_COMPARE(rig->camera(0).value(key::zoomDrive), 2);
    QVERIFY(buttonClick(slot2Button));
    QTRY_COMPARE(devices->selectedSlot(), 1);
    QTRY_COMPARE(rig->camera(0).value(key::zoomDrive), 0);
    QVERIFY(axisHold(zAxis, 8500));
    QTRY_COMPARE(rig->camera(1).value(key::zoomDrive), 2);
    QVERIFY(axisHold(zAxis, 0));
    QTRY_COMPARE(rig->camera(1).value(key::zoomDrive), 0);
    QCOMPARE(rig->camera(0).value(key::zoomDrive), 0);
}

void TestJoystick::minimiseAndRestore() {
    QVERIFY(start());
    MainWindow* window = rig->window.get();
    QVERIFY(buttonClick(minimiseButton));
    QTRY_VERIFY(window->isMinimized());
    QVERIFY(buttonClick(minimiseButton));
    QTRY_VERIFY(!window->isMinimized());
    QVERIFY(window->windowState() & Qt::WindowMaximized);
}

void TestJoystick::presetButtons_data() {
    QTest::addColumn<bool>("vm");
    QTest::addColumn<int>("modifier");
    QTest::addColumn<int>("button");
    QTest::addColumn<QString>("sent");
    QTest::addColumn<int>("checked");

    // VM controller: button 0 is preset 2, 12 preset 1, 20 the store modifier.
    QTest::newRow("preset recalled") << true << -1 << 0 << "04 3F 02 01" << 2;
    QTest::newRow("preset stored") << true << 20 << 12 << "04 3F 01 00" << 1;
    QTest::newRow("camera slot 2 recalls preset 2")
        << false << cameraRecallButton << slot2Button << "04 3F 02 01" << 2;
}

void TestJoystick::presetButtons() {
    QFETCH(bool, vm);
    QFETCH(int, modifier);
    QFETCH(int, button);
    QFETCH(QString, sent);
    QFETCH(int, checked);

    vj::Device device;
    if (vm) {
        device.name = "KEZ VM-3 Controller";
        device.buttons = 29;
    }
    vj::plug(device);
    QVERIFY(rig->start({simCamera(0, "CamA"), simCamera(1, "CamB")}));
    QVERIFY(rig->waitConnected());
    QVERIFY(joystickReady());
    rig->window->presetType = Camera;
    rig->wireClear();

    if (modifier >= 0) {
        QVERIFY(buttonHold(modifier, true));
    }
    QVERIFY(buttonClick(button));
    QTRY_VERIFY(!rig->commands().isEmpty());
    QCOMPARE(rig->commands().first(), sent);
    auto* presetButton =
        rig->window->findChild<QPushButton*>(QStringLiteral("presetButton%1").arg(checked));
    QVERIFY(presetButton->isChecked());
    QVERIFY(rig->waitConnected());
    QCOMPARE(rig->deviceSet()->selectedSlot(), 0);
    if (modifier >= 0) {
        QVERIFY(buttonHold(modifier, false));
    }
}

void TestJoystick::stickMovesEptzWindow_data() {
    QTest::addColumn<int>("rawX");
    QTest::addColumn<int>("rawY");
    QTest::addColumn<int>("stepX");
    QTest::addColumn<int>("stepY");

    QTest::newRow("right, just past the step") << 10000 << 0 << 6 << 0;
    // Three quarters of 6, rounded away from zero at each move; the Y axis is inverted.
    QTest::newRow("up, just past the step") << 0 << -10000 << 0 << 5;
    QTest::newRow("left, half way") << -18432 << 0 << -18 << 0;
}

void TestJoystick::stickMovesEptzWindow() {
    QFETCH(int, rawX);
    QFETCH(int, rawY);
    QFETCH(int, stepX);
    QFETCH(int, stepY);

    // The stick moves the ePTZ window while the Camera pane is shown, too.
    QVERIFY(start());
    auto* pane = rig->window->findChild<PaneEptz*>();
    auto* xBox = pane->findChild<KezDoubleSpinBox*>(QStringLiteral("xSpinBox"));
    auto* yBox = pane->findChild<KezDoubleSpinBox*>(QStringLiteral("ySpinBox"));
    QVERIFY(vj::axisSet(0, rawX));
    QVERIFY(vj::axisSet(1, rawY));
    QTRY_VERIFY(std::abs(xBox->value()) + std::abs(yBox->value()) >= 60);
    QVERIFY(vj::axisSet(0, 0));
    QVERIFY(axisHold(1, 0));

    // Every poll moved the window by the same step.
    const int x = int(xBox->value());
    const int y = int(yBox->value());
    const int moves = stepX != 0 ? x / stepX : y / stepY;
    QCOMPARE(QPoint(x, y), QPoint(moves * stepX, moves * stepY));
    const EptWords sent = pane->eptPositionFromPixels(x, y);
    QTRY_COMPARE(rig->camera(0).value(key::eptPan) & 0xFFFF, sent.pan & 0xFFFF);
    QCOMPARE(rig->camera(0).value(key::eptTilt) & 0xFFFF, sent.tilt & 0xFFFF);
}

// Readings that queued while the window was busy are history: only the newest acts, so a stick
// centred meanwhile moves the ePTZ window no further.
void TestJoystick::stickCentredWhileBusyMovesNothing() {
    QVERIFY(start());
    auto* xBox = rig->window->findChild<PaneEptz*>()->findChild<KezDoubleSpinBox*>(
        QStringLiteral("xSpinBox"));
    QVERIFY(axisHold(0, 18432));
    QTRY_VERIFY(xBox->value() > 0);
    // The window's thread stays away from its events while the stick is held, then centred.
    QThread::msleep(500);
    QVERIFY(vj::axisSet(0, 0));
    vj::eventPush();
    QThread::msleep(300);
    const double x = xBox->value();
    QVERIFY(joystickRead());
    QTest::qWait(200);
    QCOMPARE(xBox->value(), x);
}

QTEST_MAIN(TestJoystick)
#include "tst_joystick.moc"
