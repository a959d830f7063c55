// Mouse events go in through the platform layer, so drags carry the buttons held, as a user's do.
#define QTEST_QPA_MOUSE_HANDLING
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <map>
#include <string>

#include "devices/cameramessages.h"
#include "devices/deviceinterface.h"
#include "devices/deviceset.h"
#include "panes/paneeptz.h"
#include "panes/screenproxy.h"
#include "style/kezdoublespinbox.h"
#include "vellcam-sim/simstate.h"
#include "widgets/navbutton.h"
#include "windowrig.h"

namespace {

// Values for the simulated camera's flipV key. The position rows expect flipOn to show the same
// pan and tilt with both coordinates negated. For example, pan -8192 and tilt 57344 show as (480,
// 270) unflipped and as (-480, -270) flipped.
constexpr int flipOff = 2;
constexpr int flipOn = 3;

// Where the editor shows the HD window whose centre is at (x, y) from the frame's centre.
QRect windowAt(int x, int y) {
    // Positive y is up, so the top edge is 540 - y. For (0, 0) this gives QRect(960, 540, 1920,
    // 1080), the window centred in a 3840 by 2160 frame. x in -960..960 and y in -540..540 keep
    // the window inside: (960, 540) gives QRect(1920, 0, ...) at the top-right corner and (-960,
    // -540) gives QRect(0, 1080, ...) at the bottom-left.
    return QRect(x + 960, 540 - y, 1920, 1080);
}

}  // namespace

// Qt Test cases for the ePTZ pane, run against the rig's simulated camera. Each case starts the
// camera with chosen values and acts on a pane control found by object name. It then checks the
// spin boxes, the editor's window and the commands the rig recorded. Each *_data slot fills the
// rows its namesake reads with QFETCH.
class TestPaneEptz : public WindowTest {
    Q_OBJECT

private slots:
    void positionShownFromCamera_data();
    void positionShownFromCamera();
    void nudgeSteps_data();
    void nudgeSteps();
    void spinBoxesAndStick_data();
    void spinBoxesAndStick();
    void dragMovesCameraWindow_data();
    void dragMovesCameraWindow();
    void onOffFollowsOutputFormat_data();
    void onOffFollowsOutputFormat();
    void resyncRereadsCamera();
    void rightClickLeavesNoDrag();
    void typedNumberGoesOutOnceFinished();
    void flipSwitchTurnsThePane();

private:
    // One camera with ePTZ on and the given values, the ePTZ pane shown.
    bool eptzStart(std::map<std::string, int> values);
    // findChild returns the first PaneEptz under the window, or null if there is none.
    PaneEptz* pane() const { return rig->window->findChild<PaneEptz*>(); }
    template <typename T>
    T* control(const QString& name) const {
        // Looks a control up by object name below the pane, and gives null when no child has that
        // name and type.
        return pane()->findChild<T*>(name);
    }
    ScreenProxy* editor() const { return control<ScreenProxy>(QStringLiteral("screenProxy")); }
    // int() truncates the spin boxes' doubles toward zero; the tests only ever expect whole
    // pixels.
    QPoint spinValues() const {
        return QPoint(int(control<KezDoubleSpinBox>(QStringLiteral("xSpinBox"))->value()),
                      int(control<KezDoubleSpinBox>(QStringLiteral("ySpinBox"))->value()));
    }
    // QStringList::value gives an empty string for index -1. So with nothing sent yet this returns
    // empty rather than failing, and QTRY_COMPARE keeps polling until a command arrives.
    QString lastCommand() const { return rig->commands().value(rig->commands().size() - 1); }
};

// The map is taken by value so the ePTZ entry can be added to a local copy.
bool TestPaneEptz::eptzStart(std::map<std::string, int> values) {
    // emplace leaves an existing key alone, so a caller that passes eptOnOff keeps its own value.
    // 2 is the value onOffFollowsOutputFormat reads back after the button turns ePTZ on.
    values.emplace(vellsim::key::eptOnOff, 2);
    if (!rig->cameraStart(values)) {
        return false;
    }
    rig->window->slot_selectPaneEptz();
    // A false result makes the calling QVERIFY fail before any control of a pane that did not
    // appear is used.
    return pane()->isVisible();
}

// The camera reports a window left of or below its centre with the sign flag set: the pan arrives
// as a negative number.
void TestPaneEptz::positionShownFromCamera_data() {
    // pan and tilt are the raw values the camera reports and flip is its flipV value. pixels is
    // the offset from the frame's centre that the spin boxes must show.
    QTest::addColumn<int>("pan");
    QTest::addColumn<int>("tilt");
    QTest::addColumn<int>("flip");
    QTest::addColumn<QPoint>("pixels");

    QTest::newRow("centre") << 0 << 0 << flipOff << QPoint(0, 0);
    QTest::newRow("first step right") << -102 << 0 << flipOff << QPoint(6, 0);
    QTest::newRow("first step left, flipped") << -102 << 0 << flipOn << QPoint(-6, 0);
    QTest::newRow("just right and above") << -60 << 65466 << flipOff << QPoint(6, 4);
    QTest::newRow("just left and below") << 60 << 70 << flipOff << QPoint(-6, -4);
    QTest::newRow("just left and below, flipped") << -60 << 65466 << flipOn << QPoint(-6, -4);
    QTest::newRow("upper right") << -8192 << 57344 << flipOff << QPoint(480, 270);
    QTest::newRow("upper left") << 8192 << 57344 << flipOff << QPoint(-480, 270);
    QTest::newRow("lower left") << 8192 << 8192 << flipOff << QPoint(-480, -270);
    QTest::newRow("lower right") << -8192 << 8192 << flipOff << QPoint(480, -270);
    QTest::newRow("upper right words, flipped") << -8192 << 57344 << flipOn << QPoint(-480, -270);
    QTest::newRow("lower left words, flipped") << 8192 << 8192 << flipOn << QPoint(480, 270);
    // The largest offset the editor allows: windowAt(960, 540) is QRect(1920, 0, 1920, 1080),
    // flush with the frame's top-right corner.
    QTest::newRow("top right corner") << -16383 << 49153 << flipOff << QPoint(960, 540);
}

// Only reads: the camera starts at the row's position, and the pane must show it both in the spin
// boxes and in the editor.
void TestPaneEptz::positionShownFromCamera() {
    QFETCH(int, pan);
    QFETCH(int, tilt);
    QFETCH(int, flip);
    QFETCH(QPoint, pixels);
    using namespace vellsim::key;
    QVERIFY(eptzStart({{eptPan, pan}, {eptTilt, tilt}, {flipV, flip}}));
    QCOMPARE(spinValues(), pixels);
    QCOMPARE(editor()->roi(), windowAt(pixels.x(), pixels.y()));
    // Showing the camera's position sends nothing back.
    QCOMPARE(rig->commands(), QStringList());
}

// Each row starts the camera somewhere, clicks one arrow button, and gives the offset and the last
// command expected afterwards. The rows that start from the centre show steps of 6 pixels sideways
// and 5 up or down. The flipped rows expect the same on-screen move as unflipped ones, but with a
// different command.
void TestPaneEptz::nudgeSteps_data() {
    QTest::addColumn<int>("pan");
    QTest::addColumn<int>("tilt");
    QTest::addColumn<int>("flip");
    QTest::addColumn<QString>("buttonName");
    QTest::addColumn<QPoint>("pixels");
    QTest::addColumn<QString>("sent");

    QTest::newRow("up from the centre")
        << 0 << 0 << flipOff << "navUp" << QPoint(0, 5) << "7E 06 20 00 00 00 00 00 00 0F 0F 08 02";
    QTest::newRow("up onto the centre line") << 0 << 137 << flipOff << "navUp" << QPoint(0, 0)
                                             << "7E 06 20 00 00 00 00 00 00 00 00 00 00";
    QTest::newRow("up from 9") << 0 << 65273 << flipOff << "navUp" << QPoint(0, 14)
                               << "7E 06 20 00 00 00 00 00 00 0F 0E 07 01";
    QTest::newRow("right from the first step")
        << -102 << 0 << flipOff << "navRight" << QPoint(12, 0)
        << "7E 06 20 00 00 0F 0F 03 04 00 00 00 00";
    QTest::newRow("left back to the centre") << -102 << 0 << flipOff << "navLeft" << QPoint(0, 0)
                                             << "7E 06 20 00 00 00 00 00 00 00 00 00 00";
    // Already at the bottom-left limit, so the step is expected to leave the window at (-960,
    // -540), which windowAt draws as QRect(0, 1080, 1920, 1080).
    QTest::newRow("down-left in the corner")
        << 16383 << 16383 << flipOff << "navDownLeft" << QPoint(-960, -540)
        << "7E 06 20 00 00 03 0F 0F 0F 03 0F 0F 0F";
    QTest::newRow("right, flipped") << 0 << 0 << flipOn << "navRight" << QPoint(6, 0)
                                    << "7E 06 20 00 00 00 00 06 06 00 00 00 00";
    QTest::newRow("up-right, flipped") << 0 << 0 << flipOn << "navUpRight" << QPoint(6, 5)
                                       << "7E 06 20 00 00 00 00 06 06 00 00 08 09";
    QTest::newRow("centre") << -8192 << 57344 << flipOff << "navCenter" << QPoint(0, 0)
                            << "7E 06 20 00 00 00 00 00 00 00 00 00 00";
}

void TestPaneEptz::nudgeSteps() {
    QFETCH(int, pan);
    QFETCH(int, tilt);
    QFETCH(int, flip);
    QFETCH(QString, buttonName);
    QFETCH(QPoint, pixels);
    QFETCH(QString, sent);
    using namespace vellsim::key;
    QVERIFY(eptzStart({{eptPan, pan}, {eptTilt, tilt}, {flipV, flip}}));

    auto* button = control<NavButton>(buttonName);
    // onOffFollowsOutputFormat shows the arrows disabled while ePTZ is off. This check confirms
    // eptzStart really turned ePTZ on before the click.
    QVERIFY(button->isEnabled());
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    // QTRY_COMPARE polls with the event loop running until the expected last command is recorded
    // or its timeout ends, since the command can reach the wire after the click returns.
    QTRY_COMPARE(lastCommand(), sent);
    QCOMPARE(spinValues(), pixels);
    QCOMPARE(editor()->roi(), windowAt(pixels.x(), pixels.y()));
    // The centre button goes through the editor, once for each coordinate.
    for (const QString& command : rig->commands()) {
        QVERIFY2(command.startsWith(QStringLiteral("7E 06 20 ")), qPrintable(command));
    }
}

// The stick rows have no typed text; their pan sets the starting x. From the far right, a stick
// move of 10 keeps x at 960 while y still moves by -5.
void TestPaneEptz::spinBoxesAndStick_data() {
    QTest::addColumn<int>("pan");
    QTest::addColumn<QString>("moved");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QPoint>("pixels");
    QTest::addColumn<QString>("sent");

    QTest::newRow("X typed") << 0 << "xSpinBox"
                             << "-480" << QPoint(-480, 0)
                             << "7E 06 20 00 00 02 00 00 00 00 00 00 00";
    QTest::newRow("Y typed") << 0 << "ySpinBox"
                             << "270" << QPoint(0, 270) << "7E 06 20 00 00 00 00 00 00 0E 00 00 06";
    QTest::newRow("stick to the right")
        << 0 << "stick"
        << "" << QPoint(10, -5) << "7E 06 20 00 00 0F 0F 03 04 00 00 08 09";
    QTest::newRow("stick past the right edge")
        << -16383 << "stick"
        << "" << QPoint(960, -5) << "7E 06 20 00 00 0C 00 00 01 00 00 08 09";
}

void TestPaneEptz::spinBoxesAndStick() {
    QFETCH(int, pan);
    QFETCH(QString, moved);
    QFETCH(QString, typed);
    QFETCH(QPoint, pixels);
    QFETCH(QString, sent);
    using namespace vellsim::key;
    QVERIFY(eptzStart({{eptPan, pan}, {flipV, flipOff}}));

    if (moved == QStringLiteral("stick")) {
        // The stick's slot is called directly with a step of (10, -5); from the centre this gives
        // the row's expected (10, -5).
        pane()->slot_deltaXY(10, -5);
    } else {
        auto* box = control<KezDoubleSpinBox>(moved);
        // The click focuses the box, Ctrl+A selects its text so the typing replaces it, and Return
        // finishes the edit. Return is the point at which a typed number goes out, as
        // typedNumberGoesOutOnceFinished checks.
        QTest::mouseClick(box, Qt::LeftButton, {}, box->rect().center());
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(box, typed);
        QTest::keyClick(box, Qt::Key_Return);
    }
    QTRY_COMPARE(lastCommand(), sent);
    QCOMPARE(spinValues(), pixels);
    QCOMPARE(editor()->roi(), windowAt(pixels.x(), pixels.y()));
}

// Both rows drag to the same on-screen corner; only the command differs with the picture's flip.
void TestPaneEptz::dragMovesCameraWindow_data() {
    QTest::addColumn<int>("flip");
    QTest::addColumn<QString>("sent");
    QTest::newRow("not flipped") << flipOff << "7E 06 20 00 00 03 0F 0F 0F 0C 00 00 01";
    QTest::newRow("flipped") << flipOn << "7E 06 20 00 00 0C 00 00 01 03 0F 0F 0F";
}

void TestPaneEptz::dragMovesCameraWindow() {
    QFETCH(int, flip);
    QFETCH(QString, sent);
    QVERIFY(eptzStart({{vellsim::key::flipV, flip}}));

    // Well past the top-left corner: the window stops there.
    const QPoint from = editor()->rect().center();
    QTest::mousePress(editor(), Qt::LeftButton, {}, from);
    QTest::mouseMove(editor(), from + QPoint(-60, -40));
    QTest::mouseMove(editor(), from + QPoint(-300, -200));
    QTest::mouseRelease(editor(), Qt::LeftButton, {}, from + QPoint(-300, -200));
    QTRY_COMPARE(lastCommand(), sent);
    QCOMPARE(spinValues(), QPoint(-960, 540));
    // windowAt(-960, 540) is QRect(0, 0, 1920, 1080), the frame's top-left corner, whatever the
    // flip.
    QCOMPARE(editor()->roi(), windowAt(-960, 540));
}

// Only the HD output row expects the pane to refuse to turn ePTZ on; both UHD rows expect it to go
// on.
void TestPaneEptz::onOffFollowsOutputFormat_data() {
    QTest::addColumn<int>("format");
    QTest::addColumn<bool>("refused");
    QTest::newRow("1080p59.94") << 19 << true;
    QTest::newRow("UHDp29.97") << 29 << false;
    QTest::newRow("UHDp25") << 30 << false;
}

void TestPaneEptz::onOffFollowsOutputFormat() {
    QFETCH(int, format);
    QFETCH(bool, refused);
    using namespace vellsim::key;
    // Starts with eptOnOff 3, which the pane shows as off: the button is unchecked and the editor
    // and arrows are locked, as checked next.
    QVERIFY(rig->cameraStart({{videoFormat, format}, {eptOnOff, 3}}));
    rig->window->slot_selectPaneEptz();
    auto* onOff = control<QPushButton>(QStringLiteral("onOffButton"));
    auto* up = control<NavButton>(QStringLiteral("navUp"));
    QVERIFY(!onOff->isChecked());
    QVERIFY(!editor()->roiEditable);
    QVERIFY(!up->isEnabled());

    QString title;
    QString text;
    QStringList buttons;
    // The lambda runs only if a message box appears. It records the title, the informative text
    // and the button labels, then clicks the default button to close the box.
    const auto driver = messageBoxAnswer([&](QMessageBox* box) {
        title = box->windowTitle();
        text = box->informativeText();
        for (QAbstractButton* button : box->buttons()) {
            buttons << button->text();
        }
        box->defaultButton()->click();
    });
    QTest::mouseClick(onOff, Qt::LeftButton, {}, onOff->rect().center());
    // A refusal shows a box with a lone Cancel button, sends nothing and leaves the camera's value
    // at 3.
    if (refused) {
        QCOMPARE(title, QStringLiteral("ePTZ Warning"));
        QCOMPARE(text, QStringLiteral("Go to \"Settings:Output\" pane to change to UHD format.\n"));
        QCOMPARE(buttons, QStringList{"Cancel"});
        QVERIFY(!onOff->isChecked());
        QVERIFY(!up->isEnabled());
        QCOMPARE(rig->commands(), QStringList());
        QCOMPARE(rig->camera(0).value(eptOnOff), 3);
        return;
    }
    // An empty title means the lambda never ran, so no box appeared.
    QCOMPARE(title, QString());
    QCOMPARE(rig->commands(), QStringList{"7E 06 00 02"});
    QCOMPARE(rig->camera(0).value(eptOnOff), 2);
    QVERIFY(onOff->isChecked());
    QVERIFY(editor()->roiEditable);
    // With ePTZ on the window is drawn in this colour; turned off, the test expects QColor(54, 54,
    // 54).
    QCOMPARE(editor()->roiColor, QColor(67, 149, 194));
    QVERIFY(up->isEnabled());

    // Cleared so the next comparison holds only the turn-off command.
    rig->wireClear();
    QTest::mouseClick(onOff, Qt::LeftButton, {}, onOff->rect().center());
    QCOMPARE(rig->commands(), QStringList{"7E 06 00 03"});
    QVERIFY(!onOff->isChecked());
    QVERIFY(!editor()->roiEditable);
    QCOMPARE(editor()->roiColor, QColor(54, 54, 54));
    QVERIFY(!up->isEnabled());
}

// The camera is changed behind the pane. A resync of type ResyncEptz must then make the pane read
// both its on/off state and its position again, without sending any command.
void TestPaneEptz::resyncRereadsCamera() {
    using namespace vellsim::key;
    QVERIFY(eptzStart({{flipV, flipOff}}));
    QCOMPARE(spinValues(), QPoint(0, 0));

    // A preset recall or the Settings pane changed the camera behind the pane's back.
    rig->camera(0).setValue(eptPan, -8192);
    rig->camera(0).setValue(eptTilt, 8192);
    rig->camera(0).setValue(eptOnOff, 3);
    rig->wireClear();
    emit pane()->sig_resync(ResyncEptz);
    QVERIFY(rig->inquiries().contains(QStringLiteral("7E 06 00")));
    QVERIFY(rig->inquiries().contains(QStringLiteral("7E 06 20")));
    // Pan -8192 and tilt 8192 are the "lower right" position row, shown as (480, -270); windowAt
    // gives QRect(1440, 810, 1920, 1080).
    QCOMPARE(spinValues(), QPoint(480, -270));
    QCOMPARE(editor()->roi(), windowAt(480, -270));
    QVERIFY(!control<QPushButton>(QStringLiteral("onOffButton"))->isChecked());
    QVERIFY(!editor()->roiEditable);
    QCOMPARE(rig->commands(), QStringList());
}

// A right-button press, then the context menu, then moves with no button held must neither move
// the window nor send anything. The press must not leave behind a drag that the later moves would
// pick up.
void TestPaneEptz::rightClickLeavesNoDrag() {
    QVERIFY(eptzStart({{vellsim::key::flipV, flipOff}}));
    const QRect before = editor()->roi();
    const QPoint at = editor()->rect().center();
    // The right button's press reaches the picture; its context menu (the window's) takes the
    // release and is closed with Escape.
    QMouseEvent press(QEvent::MouseButtonPress, at, editor()->mapToGlobal(at), Qt::RightButton,
                      Qt::RightButton, Qt::NoModifier);
    // Sent straight to the editor with sendEvent, so the press carries only the right button and
    // does not go through the platform mouse path used elsewhere in this file.
    QApplication::sendEvent(editor(), &press);
    // Arranged before the context-menu event is sent, as sending that event is what opens the
    // menu.
    popupChoose(-1);
    QContextMenuEvent menu(QContextMenuEvent::Mouse, at, editor()->mapToGlobal(at));
    QApplication::sendEvent(editor(), &menu);
    // Afterwards the pointer only passes over the picture.
    for (const QPoint& to : {at + QPoint(30, 10), at + QPoint(80, 40)}) {
        QMouseEvent move(QEvent::MouseMove, to, editor()->mapToGlobal(to), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(editor(), &move);
    }
    QCOMPARE(editor()->roi(), before);
    // The device queue is drained and one read made through the same device before the final check
    // that no command went out.
    QTRY_COMPARE(rig->deviceSet()->currentDevice()->queueLength(), 0);
    int power = 0;
    workerGet(rig->deviceSet()->currentDevice(), visca_power, power, false);
    QCOMPARE(rig->commands(), QStringList());
}

void TestPaneEptz::typedNumberGoesOutOnceFinished() {
    QVERIFY(eptzStart({{vellsim::key::flipV, flipOff}}));
    auto* box = control<KezDoubleSpinBox>(QStringLiteral("xSpinBox"));
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, QStringLiteral("-480"));
    // Neither -4 nor -48 moved the window while the number was typed.
    QCOMPARE(editor()->roi(), windowAt(0, 0));
    // Drained first, so that a command sent for a partial number would already be on record.
    QTRY_COMPARE(rig->deviceSet()->currentDevice()->queueLength(), 0);
    QCOMPARE(rig->commands(), QStringList());
    QTest::keyClick(box, Qt::Key_Return);
    // Return finishes the number: windowAt(-480, 0) is QRect(480, 540, 1920, 1080).
    QCOMPARE(editor()->roi(), windowAt(-480, 0));
    QTRY_COMPARE(rig->commands(), QStringList({"7E 06 20 00 00 02 00 00 00 00 00 00 00"}));

    // A step of the arrows still goes out at once.
    box->stepBy(6);
    // stepBy(6) takes -480 to -474, drawn as QRect(486, 540, ...). The step is sent without
    // Return, which brings the command count to 2.
    QCOMPARE(editor()->roi(), windowAt(-474, 0));
    QTRY_COMPARE(rig->commands().size(), 2);
}

// The flip is changed from the Settings pane, not in the simulator. The ePTZ pane must therefore
// hear of it and redraw (480, 270) as (-480, -270) while the camera's pan and tilt stay put.
void TestPaneEptz::flipSwitchTurnsThePane() {
    using namespace vellsim::key;
    QVERIFY(eptzStart({{eptPan, -8192}, {eptTilt, 57344}, {flipV, flipOff}}));
    QCOMPARE(spinValues(), QPoint(480, 270));
    // The operator turns the picture on the Settings pane; the camera keeps its window.
    rig->window->findChild<QPushButton*>(QStringLiteral("flipVSwitch"))->click();
    // Called before the camera's flipV is read back.
    rig->settle();
    QCOMPARE(rig->camera(0).value(flipV), flipOn);
    QCOMPARE(spinValues(), QPoint(-480, -270));
    QCOMPARE(editor()->roi(), windowAt(-480, -270));
    // A stick move now steps the window from where it is, not into the frame's other half.
    rig->wireClear();
    // A step of 6 from (-480, -270) shows (-474, -270).
    pane()->slot_deltaXY(6, 0);
    QCOMPARE(spinValues(), QPoint(-474, -270));
    QTRY_COMPARE(rig->commands().size(), 1);
    // The bounds accept a small move away from the starting -8192, but reject a pan of the other
    // sign.
    const int pan = rig->camera(0).value(eptPan);
    QVERIFY2(pan > -8192 && pan < -7900, qPrintable(QString::number(pan)));
}

// Generates main(), which creates the application object and runs each private slot of
// TestPaneEptz as a test.
QTEST_MAIN(TestPaneEptz)
#include "tst_paneeptz.moc"
