/*
 * Qt Test cases that drive the main window's camera pane against a simulated camera held by the
 * rig from WindowTest. A typical case starts the camera with chosen simulator values, acts on pane
 * controls found by object name through clicks, key events, setValue or direct slot calls, then
 * checks the command strings the rig captured and the state of the widgets. The pane(), control(),
 * button() and slider() helpers do the lookups, and shownText reduces any control to the text a
 * user would see. Data-driven cases pair each test with a _data function whose rows QFETCH reads.
 */
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <map>
#include <string>

#include "devices/cameramessages.h"
#include "devices/deviceinterface.h"
#include "devices/deviceset.h"
#include "devices/settingsstore.h"
#include "panes/panecamera.h"
#include "style/kezcombobox.h"
#include "vellcam-sim/simstate.h"
#include "widgets/segmentslider.h"
#include "windowrig.h"

namespace {

// Prefix of the exposure-mode commands; commandsOf is compared against the tails after it, so "0D"
// in a row is the mode sent, and its hex value is the mode the camera then holds (0x0D is 13).
const QString aeModeHead = QStringLiteral("04 39 ");

}  // namespace

namespace {

// What a control shows: a slider's handle, a list's row or its placeholder, a field or its
// placeholder, a label.
QString shownText(QWidget* widget) {
    // Sliders are tried first and answer with their handle text; any widget type not listed falls
    // through to an empty string.
    if (auto* slider = qobject_cast<SegmentSlider*>(widget)) {
        return slider->handleText();
    }
    if (auto* list = qobject_cast<QComboBox*>(widget)) {
        // An index below zero means no row is chosen, so the placeholder (the "---" the tests
        // expect) is what shows.
        return list->currentIndex() < 0 ? list->placeholderText() : list->currentText();
    }
    if (auto* field = qobject_cast<QLineEdit*>(widget)) {
        return field->text().isEmpty() ? field->placeholderText() : field->text();
    }
    if (auto* label = qobject_cast<QLabel*>(widget)) {
        return label->text();
    }
    // The empty result lets callers tell a missing or unknown widget from one showing "---".
    return QString();
}

}  // namespace

class TestPaneCamera : public WindowTest {
    Q_OBJECT

private slots:
    void refreshShowsCameraValues();
    void placeholderShowsNoValues();
    void deadCameraShowsNoValues();
    void handleTextsCarryUnits_data();
    void handleTextsCarryUnits();
    void modeButtons_data();
    void modeButtons();
    void autoApertureRestoresSavedMode_data();
    void autoApertureRestoresSavedMode();
    void unknownCameraModeBecomesManual();
    void brightToManualSendsNoAperture();
    void controlsSendTheirValues_data();
    void controlsSendTheirValues();
    void holdToAutofocus_data();
    void holdToAutofocus();
    void focusRefusedWhileZooming();
    void exposureKeysStepApertureAndGain();
    void controllerSlotsDivideTheirRate();
    void focusToggleShowsWhatTheCameraDid();

private:
    // Takes the window's first PaneCamera child; the helpers below search only inside it and
    // return null for a wrong name, which the tests then dereference.
    PaneCamera* pane() const { return rig->window->findChild<PaneCamera*>(); }
    template <typename T>
    T* control(const char* name) const {
        return pane()->findChild<T*>(QString::fromLatin1(name));
    }
    QPushButton* button(const char* name) const { return control<QPushButton>(name); }
    SegmentSlider* slider(const char* name) const { return control<SegmentSlider>(name); }
};

// Reading the results as pairs: iris 9 shows at aperture position 5 and gain 5 at gain position 4,
// the shifts of four and one that the other tests also keep.
void TestPaneCamera::refreshShowsCameraValues() {
    using namespace vellsim::key;
    QVERIFY(rig->cameraStart(
        {{aeMode, 3}, {iris, 9}, {gain, 5}, {shutter, 13}, {focus, 20000}, {focusAuto, 3}}));
    QVERIFY(button("manualButton")->isChecked());
    QCOMPARE(slider("apertureSlider")->value(), 5);
    QCOMPARE(slider("gainSlider")->value(), 4);
    QCOMPARE(control<KezComboBox>("shutterList")->currentText(), QStringLiteral("1/500"));
    // The focus slider runs backwards: position is 57344 minus the camera focus, so 20000 shows at
    // 37344.
    QCOMPARE(slider("focusSlider")->value(), 57344 - 20000);
    QVERIFY(!button("focusAutoButton")->isChecked());
    QVERIFY(slider("focusSlider")->isEnabled());
    QVERIFY(slider("gainSlider")->isEnabled());
    QVERIFY(!button("apertureAutoButton")->isChecked());
    // A refresh sends nothing back.
    QCOMPARE(rig->commands(), QStringList());
}

void TestPaneCamera::placeholderShowsNoValues() {
    // No camera, only a device path that does not exist, so the current device never opens and
    // uiSync has nothing to read.
    QVERIFY(rig->start({}, {rig->path(QStringLiteral("gone"))}));
    QVERIFY(!rig->deviceSet()->currentDevice()->isOpen());
    rig->window->uiSync(false);
    QVERIFY(button("manualButton")->isChecked());
    for (const char* name : {"apertureSlider", "gainSlider", "focusSlider", "zoomSlider"}) {
        QVERIFY2(shownText(control<QWidget>(name)) == QStringLiteral("---"), name);
    }
    QCOMPARE(shownText(control<KezComboBox>("shutterList")), QStringLiteral("---"));
    QVERIFY(!button("focusAutoButton")->isChecked());
    // The zoom range is in place even with no camera to report one.
    QCOMPARE(slider("zoomSlider")->maximum(), 16384);
    QVERIFY(!button("wideButton")->isChecked());
    QVERIFY(!button("teleButton")->isChecked());
}

// A camera that dies before a full refresh gives nothing new: the panes keep what it gave, the
// status line speaks only of a camera that answers, and nothing stands in for a value it did not
// give (the window once showed "Close", "1/1", "1500", "Cam ?").
void TestPaneCamera::deadCameraShowsNoValues() {
    // Shown values are recorded from a live camera first, then compared after it falls silent.
    QVERIFY(rig->cameraStart());
    struct Shown {
        const char* control;
        // Kept controls must still show their earlier text; the others must fall back to "---".
        bool kept;  // else "---"
    };
    const Shown table[] = {
        {"apertureSlider", true},   {"gainSlider", true},      {"shutterList", true},
        {"focusSlider", true},      {"zoomSlider", true},      {"nameEditor", true},
        {"temperatureField", true}, {"fstopGainLabel", false}, {"focusLabel", false},
    };
    // Searches the whole window, not just the pane, because the table also names controls such as
    // nameEditor and temperatureField; a missing widget gives an empty string and fails the first
    // check.
    auto shown = [this](const char* control) {
        QWidget* widget = rig->window->findChild<QWidget*>(QString::fromLatin1(control));
        return widget ? shownText(widget) : QString();
    };
    QMap<QString, QString> before;
    for (const Shown& row : table) {
        before[row.control] = shown(row.control);
        QVERIFY2(!before[row.control].isEmpty() && before[row.control] != QStringLiteral("---"),
                 row.control);
    }
    // The simulated camera stops answering, and uiSync then starts a refresh that cannot complete.
    rig->camera(0).setSilent(true);
    rig->window->uiSync(false);
    // Waits up to ten seconds for the device to give up on the camera, then lets pending events
    // run so the pane's reaction is on screen before the comparisons.
    QTRY_VERIFY_WITH_TIMEOUT(!rig->deviceSet()->currentDevice()->isAnswering(), 10000);
    QCoreApplication::processEvents();
    for (const Shown& row : table) {
        const QString expected = row.kept ? before[row.control] : QStringLiteral("---");
        QVERIFY2(shown(row.control) == expected,
                 qPrintable(QStringLiteral("%1 shows %2, not %3")
                                .arg(row.control, shown(row.control), expected)));
    }
}

void TestPaneCamera::handleTextsCarryUnits_data() {
    // Simulator values travel as a QVariantMap because QTest columns need a registered type; the
    // test turns them into the std::map that cameraStart takes.
    QTest::addColumn<QVariantMap>("values");
    QTest::addColumn<QString>("slider");
    QTest::addColumn<QString>("text");
    using namespace vellsim::key;
    // In bright mode the aperture handle names both f-stop and gain: bright 16 gives "f2.0/0dB",
    // bright 32 "f1.8/45dB".
    QTest::newRow("bright") << QVariantMap{{aeMode, 13}, {bright, 16}} << "apertureSlider"
                            << "f2.0/0dB";
    QTest::newRow("bright with gain") << QVariantMap{{aeMode, 13}, {bright, 32}} << "apertureSlider"
                                      << "f1.8/45dB";
    QTest::newRow("focus near") << QVariantMap{{focusAuto, 3}, {focus, 20000}} << "focusSlider"
                                << "980mm";
    // Focus 0 is the far end and shows the infinity sign instead of a distance.
    QTest::newRow("focus at infinity") << QVariantMap{{focusAuto, 3}, {focus, 0}} << "focusSlider"
                                       << "\u221E";
}

void TestPaneCamera::handleTextsCarryUnits() {
    QFETCH(QVariantMap, values);
    QFETCH(QString, slider);
    QFETCH(QString, text);
    std::map<std::string, int> state;
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        // A value that is not a number becomes 0 here.
        state[it.key().toStdString()] = it.value().toInt();
    }
    QVERIFY(rig->cameraStart(state));
    QCOMPARE(shownText(control<QWidget>(qPrintable(slider))), text);
}

void TestPaneCamera::modeButtons_data() {
    QTest::addColumn<int>("from");
    QTest::addColumn<QString>("buttonName");
    QTest::addColumn<QStringList>("sent");
    QTest::addColumn<bool>("apertureOn");
    QTest::addColumn<bool>("shutterOn");
    QTest::addColumn<bool>("gainOn");
    QTest::addColumn<int>("apertureEnd");
    // Leaving manual for bright sends shutter priority first, so two mode commands go out; the
    // bright range of the aperture slider ends at 28, other modes at 13.
    QTest::newRow("manual to bright via shutter priority")
        << 3 << "brightButton" << QStringList{"0A", "0D"} << true << false << false << 28;
    QTest::newRow("shutter priority to bright")
        << 10 << "brightButton" << QStringList{"0D"} << true << false << false << 28;
    QTest::newRow("bright to manual")
        << 13 << "manualButton" << QStringList{"03"} << true << true << true << 13;
    QTest::newRow("manual to shutter priority")
        << 3 << "shutterPriorityButton" << QStringList{"0A"} << false << true << false << 13;
    QTest::newRow("manual to aperture priority")
        << 3 << "aperturePriorityButton" << QStringList{"0B"} << true << false << false << 13;
}

void TestPaneCamera::modeButtons() {
    QFETCH(int, from);
    QFETCH(QString, buttonName);
    QFETCH(QStringList, sent);
    QFETCH(bool, apertureOn);
    QFETCH(bool, shutterOn);
    QFETCH(bool, gainOn);
    QFETCH(int, apertureEnd);
    QVERIFY(rig->cameraStart({{vellsim::key::aeMode, from}}));

    QPushButton* mode = button(buttonName.toLatin1().constData());
    QTest::mouseClick(mode, Qt::LeftButton);
    QCOMPARE(commandsOf(rig->commands(), aeModeHead), sent);
    // The last tail, read as hex, must be the mode the camera now holds.
    QCOMPARE(rig->camera(0).value(vellsim::key::aeMode), sent.last().toInt(nullptr, 16));
    QVERIFY(mode->isChecked());
    QCOMPARE(slider("apertureSlider")->isEnabled(), apertureOn);
    QCOMPARE(control<KezComboBox>("shutterList")->isEnabled(), shutterOn);
    QCOMPARE(slider("gainSlider")->isEnabled(), gainOn);
    QCOMPARE(slider("apertureSlider")->maximum(), apertureEnd);
}

void TestPaneCamera::autoApertureRestoresSavedMode_data() {
    // The stored value may be any QVariant, so rows cover a valid mode, full auto, a mode the
    // camera lacks and a string.
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QString>("restored");
    QTest::addColumn<int>("kept");
    QTest::newRow("aperture priority") << QVariant(11) << "0B" << 11;
    QTest::newRow("bright") << QVariant(13) << "0D" << 13;
    QTest::newRow("full auto is no manual mode") << QVariant(0) << "03" << 3;
    QTest::newRow("a mode the camera lacks") << QVariant(5) << "03" << 3;
    QTest::newRow("not a number") << QVariant("manual") << "03" << 3;
}

void TestPaneCamera::autoApertureRestoresSavedMode() {
    QFETCH(QVariant, stored);
    QFETCH(QString, restored);
    QFETCH(int, kept);
    // Seeds the saved manual mode that turning auto aperture off should bring back.
    SettingsStore().setValue(QStringLiteral("prefs/saved_aeMode"), stored);
    // The camera starts in full auto (mode 0), where the auto button is checked and the manual
    // button disabled.
    QVERIFY(rig->cameraStart({{vellsim::key::aeMode, 0}}));
    QPushButton* autoButton = button("apertureAutoButton");
    QVERIFY(autoButton->isChecked());
    QVERIFY(!button("manualButton")->isEnabled());

    QTest::mouseClick(autoButton, Qt::LeftButton);
    // Modes 0 and 5 and a non-number cannot be restored, so manual ("03") is sent in their place.
    QCOMPARE(commandsOf(rig->commands(), aeModeHead), QStringList{restored});
    QVERIFY(button("manualButton")->isEnabled());

    rig->wireClear();
    // A second click goes back to full auto, which takes aperture and shutter away from the user.
    QTest::mouseClick(autoButton, Qt::LeftButton);
    QCOMPARE(commandsOf(rig->commands(), aeModeHead), QStringList{"00"});
    QVERIFY(!slider("apertureSlider")->isEnabled());
    QVERIFY(!control<KezComboBox>("shutterList")->isEnabled());

    // Destroying the window must leave a usable saved mode: 11 or 13 as stored, otherwise 3, even
    // for the string that toInt would read as 0.
    rig->window.reset();
    QCOMPARE(SettingsStore().value(QStringLiteral("prefs/saved_aeMode")).toInt(), kept);
}

void TestPaneCamera::unknownCameraModeBecomesManual() {
    QVERIFY(rig->start({simCamera(0, "CamA")}));
    // The mode is set before the connection finishes, so the pane first meets mode 5 while
    // connecting and must move the camera to manual (3).
    rig->camera(0).setValue(vellsim::key::aeMode, 5);
    QVERIFY(rig->waitConnected());
    QCOMPARE(rig->camera(0).value(vellsim::key::aeMode), 3);
    QVERIFY(button("manualButton")->isChecked());
}

void TestPaneCamera::brightToManualSendsNoAperture() {
    QVERIFY(rig->cameraStart(
        {{vellsim::key::aeMode, 13}, {vellsim::key::bright, 24}, {vellsim::key::iris, 11}}));
    // Bright 24 shows at position 20, the same shift of four seen for iris.
    QCOMPARE(slider("apertureSlider")->value(), 20);
    QTest::mouseClick(button("manualButton"), Qt::LeftButton);
    QCOMPARE(slider("apertureSlider")->maximum(), 13);
    // Switching to manual reshapes the slider to the iris range and shows iris 11 at 7, yet only
    // the mode command may go out, not an iris value.
    QCOMPARE(slider("apertureSlider")->value(), 7);
    QCOMPARE(rig->commands(), QStringList{"04 39 03"});
}

void TestPaneCamera::controlsSendTheirValues_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("controlName");
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("sent");
    // Bright positions above zero send the position plus four (1 sends 05, 28 sends 0x20 = 32);
    // position 0 sends zero.
    QTest::newRow("bright closed") << 13 << "apertureSlider" << 0 << "04 4D 00 00 00 00";
    QTest::newRow("bright first step") << 13 << "apertureSlider" << 1 << "04 4D 00 00 00 05";
    QTest::newRow("bright full") << 13 << "apertureSlider" << 28 << "04 4D 00 00 02 00";
    QTest::newRow("iris open") << 3 << "apertureSlider" << 13 << "04 4B 00 00 01 01";
    QTest::newRow("iris closed") << 3 << "apertureSlider" << 0 << "04 4B 00 00 00 00";
    QTest::newRow("gain top") << 3 << "gainSlider" << 11 << "04 4C 00 00 00 0C";
    QTest::newRow("focus near end") << 3 << "focusSlider" << 0 << "04 48 0E 00 00 00";
    QTest::newRow("focus far end") << 3 << "focusSlider" << 57344 << "04 48 00 00 00 00";
    QTest::newRow("shutter") << 3 << "shutterList" << 13 << "04 4A 00 00 00 0D";
}

void TestPaneCamera::controlsSendTheirValues() {
    QFETCH(int, mode);
    QFETCH(QString, controlName);
    QFETCH(int, position);
    QFETCH(QString, sent);
    // Manual focus (3) keeps the focus slider enabled so it can be moved.
    QVERIFY(rig->cameraStart({{vellsim::key::aeMode, mode}, {vellsim::key::focusAuto, 3}}));
    if (controlName == QStringLiteral("shutterList")) {
        // The shutter list is driven by its activated signal, the path a user's choice takes,
        // rather than by setting its index.
        emit control<KezComboBox>("shutterList")->activated(position);
    } else {
        SegmentSlider* moved = slider(controlName.toLatin1().constData());
        // setValue to the current value emits nothing, so the slider is first moved elsewhere with
        // its signals blocked and then to the target, which makes it emit exactly one change.
        if (moved->value() == position) {
            QSignalBlocker blocker(moved);
            moved->setValue(position == 0 ? 1 : 0);
        }
        moved->setValue(position);
    }
    // Polls because the command may be sent after this call returns.
    QTRY_COMPARE(rig->commands(), QStringList{sent});
}

void TestPaneCamera::holdToAutofocus_data() {
    QTest::addColumn<int>("focusMode");
    QTest::addColumn<QStringList>("sent");
    QTest::addColumn<bool>("autoAfter");
    // From manual focus, holding Space sends two focus-mode commands and ends back in manual; from
    // automatic focus nothing is sent and it stays automatic.
    QTest::newRow("manual focus") << 3 << QStringList{"02", "10"} << false;
    QTest::newRow("automatic focus") << 2 << QStringList{} << true;
}

void TestPaneCamera::holdToAutofocus() {
    QFETCH(int, focusMode);
    QFETCH(QStringList, sent);
    QFETCH(bool, autoAfter);
    QVERIFY(rig->cameraStart({{vellsim::key::focusAuto, focusMode}}));
    MainWindow* window = rig->window.get();
    QTest::keyPress(window, Qt::Key_Space);
    // While the key is held, the pane shows automatic focus.
    QCOMPARE(button("focusAutoButton")->isChecked(), true);
    // However long the key is held, its repeats change nothing.
    for (int i = 0; i < 3; ++i) {
        // The final true marks these presses as auto-repeats, which must not start the sequence
        // again.
        QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "),
                         true);
        QApplication::sendEvent(window, &repeat);
    }
    QTest::keyRelease(window, Qt::Key_Space);
    QCOMPARE(commandsOf(rig->commands(), QStringLiteral("04 38 ")), sent);
    QCOMPARE(button("focusAutoButton")->isChecked(), autoAfter);
    QCOMPARE(slider("focusSlider")->isEnabled(), !autoAfter);
}

void TestPaneCamera::focusRefusedWhileZooming() {
    QVERIFY(rig->cameraStart({{vellsim::key::focusAuto, 3}, {vellsim::key::focus, 10000}}));
    // Starting a tele zoom puts the zoom drive in motion before the focus is touched.
    QTest::mouseClick(button("teleButton"), Qt::LeftButton);
    rig->wireClear();
    slider("focusSlider")->setValue(100);
    QVERIFY(rig->label("warningLabel")->isVisible());
    QCOMPARE(rig->label("warningLabel")->text(),
             QStringLiteral("Stop the zoom first: the focus cannot be changed while it drives"));
    // The refused move snaps the slider back to the camera's focus and sends no focus command.
    QCOMPARE(slider("focusSlider")->value(), 57344 - 10000);
    QCOMPARE(commandsOf(rig->commands(), QStringLiteral("04 48 ")), QStringList());
}

void TestPaneCamera::exposureKeysStepApertureAndGain() {
    // Iris 17 is position 13, the top of the manual range, and gain 1 is position 0.
    QVERIFY(rig->cameraStart(
        {{vellsim::key::aeMode, 3}, {vellsim::key::iris, 17}, {vellsim::key::gain, 1}}));
    MainWindow* window = rig->window.get();
    struct Step {
        Qt::Key key;
        QString sent;
    };
    // Fully open, more light comes from the gain; with no gain left, less light closes the iris.
    const Step steps[] = {
        {Qt::Key_Up, "04 4C 00 00 00 02"},
        {Qt::Key_Down, "04 4C 00 00 00 01"},
        {Qt::Key_Down, "04 4B 00 00 01 00"},
    };
    // Each key press must send exactly one command, cleared between steps so each is seen alone.
    for (const Step& step : steps) {
        rig->wireClear();
        QTest::keyClick(window, step.key);
        QTRY_COMPARE(rig->commands(), QStringList{step.sent});
    }
    // After the steps the gain has returned to position 0 and the iris has closed one step to
    // position 12 (iris 16).
    QCOMPARE(slider("gainSlider")->value(), 0);
    QCOMPARE(slider("apertureSlider")->value(), 12);

    // Aperture priority leaves the gain to the camera.
    QTest::mouseClick(button("aperturePriorityButton"), Qt::LeftButton);
    // Switching to aperture priority keeps the iris where the keys left it, and a slider move to
    // 13 still reaches the camera as iris 17.
    QTRY_COMPARE(rig->camera(0).value(vellsim::key::iris), 16);
    slider("apertureSlider")->setValue(13);
    QTRY_COMPARE(rig->camera(0).value(vellsim::key::iris), 17);
    rig->wireClear();
    QTest::keyClick(window, Qt::Key_Up);
    // In aperture priority the Up key has no gain to add and must send nothing.
    QCOMPARE(rig->commands(), QStringList());
}

void TestPaneCamera::controllerSlotsDivideTheirRate() {
    QVERIFY(rig->cameraStart(
        {{vellsim::key::aeMode, 3}, {vellsim::key::iris, 11}, {vellsim::key::gain, 1}}));
    // Iris 11 shows at position 7.
    QCOMPARE(slider("apertureSlider")->value(), 7);
    // Full deflection acts on every second call.
    for (int i = 0; i < 4; ++i) {
        // Four full-deflection calls make two steps: 7 becomes 9, and the camera iris 13.
        pane()->slot_apertVector(1.0, true);
    }
    QCOMPARE(slider("apertureSlider")->value(), 9);
    QTRY_COMPARE(rig->camera(0).value(vellsim::key::iris), 13);
    // Neither of these two calls moves the slider.
    pane()->slot_apertVector(1.0, false);
    pane()->slot_apertVector(0.0, true);
    QCOMPARE(slider("apertureSlider")->value(), 9);

    // A light touch acts on every tenth call.
    for (int i = 0; i < 10; ++i) {
        // Ten calls at 0.3 make one step: gain position 0 to 1, camera gain 1 to 2.
        pane()->slot_gainVector(0.3, true);
    }
    QCOMPARE(slider("gainSlider")->value(), 1);
    QTRY_COMPARE(rig->camera(0).value(vellsim::key::gain), 2);

    // Gain is the camera's own outside the manual mode.
    QTest::mouseClick(button("shutterPriorityButton"), Qt::LeftButton);
    // In shutter priority twenty full-deflection calls leave the gain where it was.
    const int gainBefore = slider("gainSlider")->value();
    for (int i = 0; i < 20; ++i) {
        pane()->slot_gainVector(1.0, true);
    }
    QCOMPARE(slider("gainSlider")->value(), gainBefore);
}

void TestPaneCamera::focusToggleShowsWhatTheCameraDid() {
    using namespace vellsim::key;
    // The camera starts in automatic focus (2), so the toggle button starts checked.
    QVERIFY(rig->cameraStart({{focusAuto, 2}}));
    QPushButton* focusAutoButton = button("focusAutoButton");
    QVERIFY(focusAutoButton->isChecked());
    // Manual focus was set elsewhere meanwhile; the pane still shows automatic focus.
    rig->camera(0).setValue(focusAuto, 3);
    QTest::mouseClick(focusAutoButton, Qt::LeftButton);
    // One toggle command goes out, whatever the pane believed the mode to be.
    QCOMPARE(commandsOf(rig->commands(), QStringLiteral("04 38 ")), QStringList({"10"}));
    // The toggle code turned automatic focus on: so the pane says.
    QCOMPARE(rig->camera(0).value(focusAuto), 2);
    QVERIFY(focusAutoButton->isChecked());
    QVERIFY(!slider("focusSlider")->isEnabled());
    int cached = 0;
    // The device's cached focus mode must also follow the camera's result; valueCached is expected
    // to return 0 here and to fill in 2.
    QCOMPARE(rig->deviceSet()->currentDevice()->valueCached(visca_focus_auto, cached), 0);
    QCOMPARE(cached, 2);
}

// QTEST_MAIN supplies main(), and the moc include is needed because the Q_OBJECT test class is
// declared in this .cpp file.
QTEST_MAIN(TestPaneCamera)
#include "tst_panecamera.moc"
