/*
 * Drives the Settings pane of the main window through the rig against a simulated camera. After
 * each action it checks the commands recorded on the wire, the simulator's stored values and the
 * pane's widgets. Camera values are set up front with cameraStart or changed later with
 * camera(i).setValue, and controls are reached by object name. Lists are picked through pick so
 * their activated signal fires, and showSubPane brings a sub-pane forward. rig->wireClear empties
 * the record between steps, so each commands() comparison sees only what that step sent.
 */
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QStyleOptionSlider>
#include <QTest>

#include <map>
#include <string>

#include "devices/deviceinterface.h"
#include "devices/deviceset.h"
#include "devices/settingsstore.h"
#include "panes/panesettings.h"
#include "panes/screenproxyicon.h"
#include "style/kezcombobox.h"
#include "style/kezdoublespinbox.h"
#include "style/kezpushbutton.h"
#include "vellcam-sim/simstate.h"
#include "widgets/segmentslider.h"
#include "windowrig.h"

namespace {

using Values = std::map<std::string, int>;

// Answers the next message box with its default button; its texts go to seen.
void messageBoxAnswer(QStringList* seen) {
    // Must be armed before the action that opens the box. The single-shot timer fires after 50 ms
    // from the running event loop, which by then is the box's modal loop, so the lambda finds the
    // box as the active modal widget.
    QTimer::singleShot(50, [seen] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        QVERIFY(box);
        *seen << box->windowTitle() << box->text() << box->informativeText();
        // A box without a default button is accepted instead.
        box->defaultButton() ? box->defaultButton()->click() : box->accept();
    });
}

// Gives the point, in the slider's own coordinates, where the style draws the handle for value, so
// a click there lands on that value. The value is set only for the measurement and then put back.
// The signal blocker keeps both changes from emitting valueChanged and sending commands.
QPoint handleCentre(SegmentSlider* slider, int value) {
    const QSignalBlocker blocker(slider);
    const int kept = slider->value();
    slider->setValue(value);
    QStyleOptionSlider option;
    option.initFrom(slider);
    option.orientation = slider->orientation();
    option.minimum = slider->minimum();
    option.maximum = slider->maximum();
    // Both position and value are set to the target, so the handle is placed for value whatever
    // the slider currently holds.
    option.sliderPosition = value;
    option.sliderValue = value;
    const QRect handle = slider->style()->subControlRect(QStyle::CC_Slider, &option,
                                                         QStyle::SC_SliderHandle, slider);
    slider->setValue(kept);
    return handle.center();
}

}  // namespace

// Qt Test cases for the Settings pane. The helpers look controls up by name, pick list rows, show
// sub-panes and read the simulator.
class TestPaneSettings : public WindowTest {
    Q_OBJECT

private slots:
    void refreshShowsCameraValues();
    void subPanePreference_data();
    void subPanePreference();
    void whiteBalanceModes_data();
    void whiteBalanceModes();
    void manualGains();
    void noiseReduction_data();
    void noiseReduction();
    void noiseReductionCorrected_data();
    void noiseReductionCorrected();
    void switchesOnTheWire_data();
    void switchesOnTheWire();
    void spotPositionsToCamera_data();
    void spotPositionsToCamera();
    void spotPositionsFromCamera_data();
    void spotPositionsFromCamera();
    void spotMoveToCenter();
    void gammaControls();
    void gammaOffsetClickLeftOfCentre();
    void applySendsOutputAndRestarts();
    void applyWithEptzOn_data();
    void applyWithEptzOn();
    void renaming_data();
    void renaming();
    void slotChangeMovesCamera_data();
    void slotChangeMovesCamera();
    void spotDragSendsEachCellOnce();
    void nameLeftUnchangedSendsNothing();
    void ownSlotChosenDoesNothing();
    void unreadableSlotSelectsNone();
    void temperatureShown_data();
    void temperatureShown();

private:
    PaneSettings* pane() const { return rig->window->findChild<PaneSettings*>(); }
    template <typename T>
    T* control(const QString& name) const {
        // Logs the missing name before returning null, so a control that cannot be found is named
        // in the test log.
        T* found = pane()->findChild<T*>(name);
        if (!found) {
            qWarning("no control %s", qPrintable(name));
        }
        return found;
    }
    QPushButton* button(const QString& name) const { return control<QPushButton>(name); }
    SegmentSlider* slider(const QString& name) const { return control<SegmentSlider>(name); }
    KezComboBox* list(const QString& name) const { return control<KezComboBox>(name); }
    KezDoubleSpinBox* spin(const QString& name) const { return control<KezDoubleSpinBox>(name); }
    ScreenProxyIcon* editor(const QString& name) const { return control<ScreenProxyIcon>(name); }
    // Picks a row as a user does: the list shows it, then reports the activation.
    void pick(const QString& listName, int row) const {
        KezComboBox* picked = list(listName);
        picked->setCurrentIndex(row);
        // setCurrentIndex alone does not emit activated, which Qt raises only on user interaction.
        // It is emitted by hand so the pane's handlers run.
        emit picked->activated(row);
    }
    // The Settings pane shown on its sub-pane, as a user sees it.
    void showSubPane(int row) const {
        // Pane 2 is Settings. Rows 0 to 3 of settingsList are the features, spot, output and info
        // sub-panes, in the order subPanePreference checks.
        rig->window->selectPane(2);
        pane()->findChild<QListWidget*>(QStringLiteral("settingsList"))->setCurrentRow(row);
    }
    // Reads one key from camera i's simulated state.
    int sim(const char* key, int i = 0) const { return rig->camera(i).value(key); }
};

void TestPaneSettings::refreshShowsCameraValues() {
    using namespace vellsim::key;
    QVERIFY(rig->cameraStart({{nr, 127},
                              {nr2d, 3},
                              {nr3d, 3},
                              {wb, 5},
                              {rGain, 200},
                              {bGain, 40},
                              {colorBar, 2},
                              {backlight, 2},
                              {icr, 2},
                              {osd, 3},
                              {flipV, 2},
                              {flipH, 2},
                              {mute, 3},
                              {spotFocusOn, 2},
                              {spotFocusX, 15},
                              {spotFocusY, 15},
                              {spotAeOn, 3},
                              {spotAeX, 0},
                              {spotAeY, 0},
                              {gammaMode, 2},
                              {gammaPattern, 300},
                              {gammaOffset, -20},
                              {videoFormat, 19},
                              {colorSpace, 1},
                              {delayMode, 1},
                              {temperature, 41}}));
    // nr 127 shows as the 2D/3D type, with the slider at the 2D/3D amount of 3.
    QCOMPARE(list("nrTypeList")->currentText(), QStringLiteral("2D/3D"));
    QCOMPARE(slider("nrSlider")->value(), 3);
    // wb 5 is manual: the gain controls are enabled and one-push set is disabled.
    QVERIFY(button("wbManualButton")->isChecked());
    QVERIFY(slider("rGainSlider")->isEnabled());
    QVERIFY(!button("onePushSetButton")->isEnabled());
    QCOMPARE(slider("rGainSlider")->value(), 200);
    QCOMPARE(spin("rGainSpin")->value(), 200.0);
    QCOMPARE(slider("bGainSlider")->value(), 40);
    QCOMPARE(spin("bGainSpin")->value(), 40.0);
    QCOMPARE(list("colorBarList")->currentText(), QStringLiteral("7 Bar 100%"));
    // The expected state of each switch for the values above. flipV is the one switch that shows 2
    // as unchecked; for every other switch, 2 shows as checked.
    const std::map<QString, bool> switches = {
        {"backLightSwitch", true}, {"irCutFilterSwitch", true}, {"osdSwitch", false},
        {"flipVSwitch", false},    {"flipHSwitch", true},       {"muteSwitch", false},
        {"spotFocusSwitch", true}, {"spotAeSwitch", false}};
    for (const auto& [name, on] : switches) {
        QVERIFY2(button(name)->isChecked() == on, qPrintable(name));
    }
    QVERIFY(editor("spotFocusEditor")->roiEditable);
    // Spot rectangles are 960 by 675 in a 3840 by 2160 frame, so their corners run from (0, 0) to
    // (2880, 1485). Unflipped, grid (15, 15) is the top-left corner and grid (0, 0) the
    // bottom-right.
    QCOMPARE(editor("spotFocusEditor")->roi(), QRect(0, 0, 960, 675));
    QVERIFY(!editor("spotAeEditor")->roiEditable);
    QCOMPARE(editor("spotAeEditor")->roi(), QRect(2880, 1485, 960, 675));
    QCOMPARE(list("gammaModeList")->currentText(), QStringLiteral("512 Pattern"));
    QVERIFY(slider("gammaPatternSlider")->isEnabled());
    QCOMPARE(slider("gammaPatternSlider")->value(), 300);
    QCOMPARE(spin("gammaPatternSpin")->value(), 300.0);
    QCOMPARE(slider("gammaOffsetSlider")->value(), -20);
    QCOMPARE(spin("gammaOffsetSpin")->value(), -20.0);
    QCOMPARE(list("videoFormatList")->currentText(), QStringLiteral("1920x1080 59.94p"));
    QCOMPARE(list("colorSpaceList")->currentText(), QStringLiteral("RGB"));
    QCOMPARE(list("delayModeList")->currentText(), QStringLiteral("Low Delay"));
    QVERIFY(!control<KezPushButton>("applyButton")->isEnabled());
    QCOMPARE(control<QLineEdit>("nameEditor")->text(), QStringLiteral("CamA"));
    QCOMPARE(list("slotList")->currentText(), QStringLiteral("Slot 1"));
    // 41 C is 105.8 F, shown rounded as 106.
    QCOMPARE(control<QLineEdit>("temperatureField")->text(), QStringLiteral("41 C / 106 F"));
    // Whole in the tooltip; the field shortens a path too long for it (tst_textfit).
    QCOMPARE(control<QLineEdit>("portField")->toolTip(),
             rig->deviceSet()->currentDevice()->portName());
    // Showing the camera's values sends nothing back.
    QCOMPARE(rig->commands(), QStringList());
}

// The stored preference and the sub-pane row expected on screen. Any stored value outside rows 0
// to 3, or one that is not a number, falls back to row 0.
void TestPaneSettings::subPanePreference_data() {
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<int>("shown");
    QTest::newRow("Output") << QVariant(2) << 2;
    QTest::newRow("Info") << QVariant(3) << 3;
    QTest::newRow("past the list") << QVariant(7) << 0;
    QTest::newRow("negative") << QVariant(-1) << 0;
    QTest::newRow("not a number") << QVariant("Spot") << 0;
}

void TestPaneSettings::subPanePreference() {
    QFETCH(QVariant, stored);
    QFETCH(int, shown);
    SettingsStore().setValue(QStringLiteral("prefs/selected_setting"), stored);
    QVERIFY(rig->start({}, {rig->path(QStringLiteral("gone"))}));
    const char* names[] = {"featuresPane", "spotPane", "outputPane", "infoPane"};
    // Exactly the expected sub-pane is visible, and the other three are hidden.
    for (int i = 0; i < 4; ++i) {
        QVERIFY2(control<QWidget>(QString::fromLatin1(names[i]))->isHidden() == (i != shown),
                 names[i]);
    }
    auto* settingsList = pane()->findChild<QListWidget*>(QStringLiteral("settingsList"));
    settingsList->setCurrentRow(1);
    QVERIFY(!control<QWidget>(QStringLiteral("spotPane"))->isHidden());
    // Choosing a row stores it under the same key that was read at start.
    QCOMPARE(SettingsStore().value(QStringLiteral("prefs/selected_setting")).toInt(), 1);
}

// Each button, the command it sends, and whether one-push set and the gain controls end up
// enabled. Only one push enables set, and only manual enables the gains.
void TestPaneSettings::whiteBalanceModes_data() {
    QTest::addColumn<QString>("buttonName");
    QTest::addColumn<QString>("sent");
    QTest::addColumn<bool>("setOn");
    QTest::addColumn<bool>("gainsOn");
    QTest::newRow("auto") << "wbAutoButton"
                          << "04 35 00" << false << false;
    QTest::newRow("indoor") << "wbIndoorButton"
                            << "04 35 01" << false << false;
    QTest::newRow("daylight") << "wbDaylightButton"
                              << "04 35 02" << false << false;
    QTest::newRow("one push") << "wbOnePushButton"
                              << "04 35 03" << true << false;
    QTest::newRow("auto trace") << "wbAutoTraceButton"
                                << "04 35 04" << false << false;
    QTest::newRow("manual") << "wbManualButton"
                            << "04 35 05" << false << true;
    QTest::newRow("sodium") << "wbSodiumButton"
                            << "04 35 07" << false << false;
}

void TestPaneSettings::whiteBalanceModes() {
    QFETCH(QString, buttonName);
    QFETCH(QString, sent);
    QFETCH(bool, setOn);
    QFETCH(bool, gainsOn);
    // From the mode without a button, which leaves every button as it was.
    QVERIFY(rig->cameraStart({{vellsim::key::wb, 6}}));
    QVERIFY(!button(QStringLiteral("onePushSetButton"))->isEnabled());
    QVERIFY(!slider("rGainSlider")->isEnabled());

    showSubPane(0);
    QTest::mouseClick(button(buttonName), Qt::LeftButton);
    QCOMPARE(rig->commands(), QStringList{sent});
    QVERIFY(button(buttonName)->isChecked());
    QCOMPARE(button(QStringLiteral("onePushSetButton"))->isEnabled(), setOn);
    for (const char* name :
         {"rGainSlider", "bGainSlider", "rGainSpin", "bGainSpin", "rGainReset", "bGainReset"}) {
        QVERIFY2(control<QWidget>(QString::fromLatin1(name))->isEnabled() == gainsOn, name);
    }
    // Set is clicked only in one-push mode, where it sends its own command.
    if (setOn) {
        rig->wireClear();
        QTest::mouseClick(button(QStringLiteral("onePushSetButton")), Qt::LeftButton);
        QCOMPARE(rig->commands(), QStringList{"04 10 05"});
    }
}

void TestPaneSettings::manualGains() {
    QVERIFY(rig->cameraStart({{vellsim::key::wb, 5}, {vellsim::key::rGain, 100}}));
    // Every position of a drag goes out at once, and the number box follows without sending.
    slider("rGainSlider")->setValue(101);
    slider("rGainSlider")->setValue(102);
    QCOMPARE(rig->commands(), (QStringList{"04 43 00 00 06 05", "04 43 00 00 06 06"}));
    // The spin box follows to 102 without adding a third command.
    QCOMPARE(spin("rGainSpin")->value(), 102.0);

    // A typed number goes out once it is finished, not digit by digit.
    rig->wireClear();
    KezDoubleSpinBox* typed = spin("bGainSpin");
    typed->selectAll();
    QTest::keyClicks(typed, QStringLiteral("200"));
    // Typing alone sends nothing. Return then sends the value 200 once and moves the slider to it.
    QCOMPARE(rig->commands(), QStringList());
    QTest::keyClick(typed, Qt::Key_Return);
    QCOMPARE(rig->commands(), QStringList{"04 44 00 00 0C 08"});
    QCOMPARE(slider("bGainSlider")->value(), 200);

    rig->wireClear();
    QTest::mouseClick(button(QStringLiteral("bGainReset")), Qt::LeftButton);
    QCOMPARE(rig->commands(), QStringList{"04 04 00"});
    // After the reset the simulator's gain is 128, and both controls show 128.
    QCOMPARE(sim(vellsim::key::bGain), 128);
    QCOMPARE(slider("bGainSlider")->value(), 128);
    QCOMPARE(spin("bGainSpin")->value(), 128.0);
}

// level is the starting nr value: 3 starts in standard and 127 in 2D/3D, as the row names say. A
// typeRow of -1 means the slider is moved to amount instead of picking a type. A change to 2D/3D
// is expected to send two commands.
void TestPaneSettings::noiseReduction_data() {
    QTest::addColumn<int>("level");
    QTest::addColumn<int>("typeRow");
    QTest::addColumn<int>("amount");
    QTest::addColumn<QStringList>("sent");
    QTest::newRow("standard to 2D/3D") << 3 << 1 << -1 << QStringList{"04 53 7F", "05 53 03 03"};
    QTest::newRow("2D/3D to standard") << 127 << 0 << -1 << QStringList{"04 53 02"};
    QTest::newRow("standard amount") << 3 << -1 << 5 << QStringList{"04 53 05"};
    QTest::newRow("2D/3D amount") << 127 << -1 << 0 << QStringList{"05 53 00 00"};
}

void TestPaneSettings::noiseReduction() {
    QFETCH(int, level);
    QFETCH(int, typeRow);
    QFETCH(int, amount);
    QFETCH(QStringList, sent);
    QVERIFY(rig->cameraStart({{vellsim::key::nr, level}}));
    if (typeRow >= 0) {
        pick(QStringLiteral("nrTypeList"), typeRow);
    } else {
        slider("nrSlider")->setValue(amount);
    }
    QCOMPARE(rig->commands(), sent);
}

void TestPaneSettings::noiseReductionCorrected_data() {
    QTest::addColumn<int>("level");
    QTest::addColumn<int>("amount2d");
    QTest::addColumn<int>("amount3d");
    QTest::addColumn<QString>("sent");
    QTest::addColumn<int>("shown");
    // The pane is expected to rewrite values it cannot show. Unequal 2D and 3D amounts become the
    // larger one (4), and any amount above 5 becomes 5, in either type.
    QTest::newRow("2D/3D apart") << 127 << 2 << 4 << "05 53 04 04" << 4;
    QTest::newRow("2D/3D too high") << 127 << 7 << 7 << "05 53 05 05" << 5;
    QTest::newRow("standard too high") << 9 << 2 << 2 << "04 53 05" << 5;
}

void TestPaneSettings::noiseReductionCorrected() {
    QFETCH(int, level);
    QFETCH(int, amount2d);
    QFETCH(int, amount3d);
    QFETCH(QString, sent);
    QFETCH(int, shown);
    QVERIFY(rig->start({simCamera(0, "CamA")}));
    // Set between start and waitConnected, so the pane reads these values during the connection it
    // waits for.
    rig->camera(0).setValue(vellsim::key::nr, level);
    rig->camera(0).setValue(vellsim::key::nr2d, amount2d);
    rig->camera(0).setValue(vellsim::key::nr3d, amount3d);
    QVERIFY(rig->waitConnected());
    // contains rather than a full comparison, so other commands sent while connecting do not
    // matter.
    QVERIFY(rig->commands().contains(sent));
    QCOMPARE(slider("nrSlider")->value(), shown);
}

// The commands expected for checking and then unchecking each switch. The vertical flip's pair is
// the reverse of the others, matching its inverted display.
void TestPaneSettings::switchesOnTheWire_data() {
    QTest::addColumn<QString>("switchName");
    QTest::addColumn<QString>("on");
    QTest::addColumn<QString>("off");
    QTest::newRow("back light") << "backLightSwitch"
                                << "04 33 02"
                                << "04 33 03";
    QTest::newRow("IR cut filter") << "irCutFilterSwitch"
                                   << "04 01 02"
                                   << "04 01 03";
    QTest::newRow("on-screen display") << "osdSwitch"
                                       << "04 15 02"
                                       << "04 15 03";
    QTest::newRow("vertical flip") << "flipVSwitch"
                                   << "04 66 03"
                                   << "04 66 02";
    QTest::newRow("horizontal flip") << "flipHSwitch"
                                     << "04 61 02"
                                     << "04 61 03";
    QTest::newRow("video mute") << "muteSwitch"
                                << "04 75 02"
                                << "04 75 03";
    QTest::newRow("spot focus") << "spotFocusSwitch"
                                << "05 08 02"
                                << "05 08 03";
    QTest::newRow("spot exposure") << "spotAeSwitch"
                                   << "04 59 02"
                                   << "04 59 03";
}

void TestPaneSettings::switchesOnTheWire() {
    QFETCH(QString, switchName);
    QFETCH(QString, on);
    QFETCH(QString, off);
    // flipV 2 shows its switch unchecked, and every switch must start unchecked for the
    // on-then-off sequence.
    QVERIFY(rig->cameraStart({{vellsim::key::flipV, 2}}));
    // The spot switches are on sub-pane 1 and the rest on sub-pane 0.
    showSubPane(switchName.startsWith(QStringLiteral("spot")) ? 1 : 0);
    QPushButton* toggled = button(switchName);
    QVERIFY(!toggled->isChecked());
    QTest::mouseClick(toggled, Qt::LeftButton);
    QVERIFY(toggled->isChecked());
    QTest::mouseClick(toggled, Qt::LeftButton);
    QVERIFY(!toggled->isChecked());
    QCOMPARE(rig->commands(), (QStringList{on, off}));
}

// Corners set on the focus editor and the command expected for each, unflipped and flipped. (1440,
// 742) is half of (2880, 1485) in integers.
void TestPaneSettings::spotPositionsToCamera_data() {
    QTest::addColumn<int>("flipV");
    QTest::addColumn<QPoint>("corner");
    QTest::addColumn<QString>("sent");
    // The frame's left and top edges are the camera's column and row 15.
    QTest::newRow("top left") << 2 << QPoint(0, 0) << "05 68 00 0F 00 0F";
    QTest::newRow("bottom right") << 2 << QPoint(2880, 1485) << "05 68 00 00 00 00";
    QTest::newRow("top right") << 2 << QPoint(2880, 0) << "05 68 00 00 00 0F";
    QTest::newRow("centre") << 2 << QPoint(1440, 742) << "05 68 00 08 00 08";
    QTest::newRow("flipped top left") << 3 << QPoint(0, 0) << "05 68 00 00 00 00";
    QTest::newRow("flipped centre") << 3 << QPoint(1440, 742) << "05 68 00 08 00 07";
}

void TestPaneSettings::spotPositionsToCamera() {
    QFETCH(int, flipV);
    QFETCH(QPoint, corner);
    QFETCH(QString, sent);
    QVERIFY(rig->cameraStart({{vellsim::key::flipV, flipV}, {vellsim::key::spotFocusOn, 2}}));
    // Sets the corner as a drag would, without mouse events.
    editor(QStringLiteral("spotFocusEditor"))->roiPositionSet(corner.x(), corner.y());
    QCOMPARE(rig->commands(), QStringList{sent});
}

void TestPaneSettings::spotPositionsFromCamera_data() {
    QTest::addColumn<int>("flipV");
    QTest::addColumn<QPoint>("grid");
    QTest::addColumn<QPoint>("corner");
    // The unflipped rows follow (15 - x) * 192 across and (15 - y) * 99 down, so grid (7, 7) gives
    // (1536, 792). A grid value past 15 ends at corner 0. Flipped, grid 0 gives corner 0.
    QTest::newRow("grid origin") << 2 << QPoint(0, 0) << QPoint(2880, 1485);
    QTest::newRow("grid origin, flipped") << 3 << QPoint(0, 0) << QPoint(0, 0);
    QTest::newRow("grid end") << 2 << QPoint(15, 15) << QPoint(0, 0);
    QTest::newRow("past the grid") << 2 << QPoint(20, 15) << QPoint(0, 0);
    QTest::newRow("near the centre") << 2 << QPoint(7, 7) << QPoint(1536, 792);
}

void TestPaneSettings::spotPositionsFromCamera() {
    QFETCH(int, flipV);
    QFETCH(QPoint, grid);
    QFETCH(QPoint, corner);
    QVERIFY(rig->cameraStart({{vellsim::key::flipV, flipV},
                              {vellsim::key::spotAeX, grid.x()},
                              {vellsim::key::spotAeY, grid.y()}}));
    QCOMPARE(editor(QStringLiteral("spotAeEditor"))->roi(), QRect(corner, QSize(960, 675)));
}

void TestPaneSettings::spotMoveToCenter() {
    QVERIFY(rig->cameraStart({{vellsim::key::flipV, 3},
                              {vellsim::key::spotAeOn, 3},
                              {vellsim::key::spotFocusOn, 2},
                              {vellsim::key::spotFocusX, 0},
                              {vellsim::key::spotFocusY, 0}}));
    showSubPane(1);
    ScreenProxyIcon* focus = editor(QStringLiteral("spotFocusEditor"));
    // Armed before the menu request that opens the menu. Here the focus spot is on and the picture
    // is flipped.
    popupChoose(256);
    emit focus->customContextMenuRequested(QPoint(20, 20));
    // The spot moves to the middle of the corner range, (2880 / 2, 1485 / 2) in integers.
    QCOMPARE(focus->roi().topLeft(), QPoint(1440, 742));
    QCOMPARE(rig->commands(), QStringList{"05 68 00 08 00 07"});
    // Choosing from the menu must not leave the editor in a drag.
    QVERIFY(!focus->dragging);

    // An editor whose spot is off offers no menu.
    rig->wireClear();
    ScreenProxyIcon* exposure = editor(QStringLiteral("spotAeEditor"));
    const QRect before = exposure->roi();
    // spotAeOn 3 leaves the exposure spot off, so no popup opens and the rectangle stays where it
    // was.
    emit exposure->customContextMenuRequested(QPoint(20, 20));
    QVERIFY(!QApplication::activePopupWidget());
    QCOMPARE(exposure->roi(), before);

    // The camera keeps its spot, which a turned picture shows at the other end.
    QTest::mouseClick(button(QStringLiteral("spotFocusSwitch")), Qt::LeftButton);
    showSubPane(0);
    QTest::mouseClick(button(QStringLiteral("flipVSwitch")), Qt::LeftButton);
    QCOMPARE(rig->commands(), (QStringList{"05 08 03", "04 66 02"}));
    // With the flip undone, the camera's unchanged spot is drawn at (1344, 792), which is 7 * 192
    // across and 8 * 99 down.
    QCOMPARE(focus->roi().topLeft(), QPoint(1344, 792));
}

// Mode row 2, shown as "512 Pattern", enables the pattern controls, and row 1 disables them again.
// The resets take the pattern to 256 and the offset to 0.
void TestPaneSettings::gammaControls() {
    QVERIFY(rig->cameraStart({{vellsim::key::gammaMode, 0}, {vellsim::key::gammaPattern, 300}}));
    QVERIFY(!slider("gammaPatternSlider")->isEnabled());
    pick(QStringLiteral("gammaModeList"), 2);
    QTRY_COMPARE(rig->commands(), QStringList{"04 5B 02"});
    for (const char* name : {"gammaPatternSlider", "gammaPatternSpin", "gammaPatternReset"}) {
        QVERIFY2(control<QWidget>(QString::fromLatin1(name))->isEnabled(), name);
    }

    rig->wireClear();
    slider("gammaPatternSlider")->setValue(400);
    // The spin box follows the slider at once, while the command is polled for because it can
    // arrive later.
    QCOMPARE(spin("gammaPatternSpin")->value(), 400.0);
    QTRY_COMPARE(rig->commands(), QStringList{"05 5B 01 09 00"});
    rig->wireClear();
    spin("gammaOffsetSpin")->setValue(-20);
    QCOMPARE(slider("gammaOffsetSlider")->value(), -20);
    QTRY_COMPARE(rig->commands(), QStringList{"04 1E 00 00 00 01 01 04"});

    rig->wireClear();
    QTest::mouseClick(button(QStringLiteral("gammaPatternReset")), Qt::LeftButton);
    QTest::mouseClick(button(QStringLiteral("gammaOffsetReset")), Qt::LeftButton);
    QCOMPARE(rig->commands(), (QStringList{"05 5B 01 00 00", "04 1E 00 00 00 00 00 00"}));
    QCOMPARE(slider("gammaPatternSlider")->value(), 256);
    QCOMPARE(spin("gammaPatternSpin")->value(), 256.0);
    QCOMPARE(slider("gammaOffsetSlider")->value(), 0);
    QCOMPARE(spin("gammaOffsetSpin")->value(), 0.0);

    rig->wireClear();
    pick(QStringLiteral("gammaModeList"), 1);
    QTRY_COMPARE(rig->commands(), QStringList{"04 5B 01"});
    QVERIFY(!spin("gammaPatternSpin")->isEnabled());
    QVERIFY(!button(QStringLiteral("gammaPatternReset"))->isEnabled());
}

// A click on the groove lands on the value under the pointer, on either side of zero.
void TestPaneSettings::gammaOffsetClickLeftOfCentre() {
    QVERIFY(rig->cameraStart());
    // Shown and exposed so the slider has its real size and the style's handle positions match
    // where the clicks land.
    rig->window->show();
    QVERIFY(QTest::qWaitForWindowExposed(rig->window.get()));
    showSubPane(1);
    SegmentSlider* offset = slider("gammaOffsetSlider");
    // Targets left of zero, just left of it, and right of it.
    for (int target : {-20, -1, 31}) {
        rig->wireClear();
        QTest::mouseClick(offset, Qt::LeftButton, Qt::NoModifier, handleCentre(offset, target));
        QCOMPARE(offset->value(), target);
        QCOMPARE(spin("gammaOffsetSpin")->value(), double(target));
        // The simulator is polled, since the value reaches it after the click returns.
        QTRY_COMPARE(sim(vellsim::key::gammaOffset), target);
    }
}

// Picking format row 2 enables apply and shows the restart note, and row 0 turns both off again.
// After three lists are picked nothing is sent until apply, which sends four commands at once and
// restarts the camera once.
void TestPaneSettings::applySendsOutputAndRestarts() {
    QVERIFY(rig->cameraStart());
    auto* apply = control<KezPushButton>("applyButton");
    auto* note = control<QLabel>("restartNote");
    showSubPane(2);
    pick(QStringLiteral("videoFormatList"), 2);
    QVERIFY(apply->isEnabled());
    QVERIFY(note->isVisible());
    pick(QStringLiteral("videoFormatList"), 0);
    QVERIFY(!apply->isEnabled());
    QVERIFY(!note->isVisible());

    pick(QStringLiteral("videoFormatList"), 2);
    pick(QStringLiteral("colorSpaceList"), 1);
    QStringList seen;
    // Armed just before the delay-mode pick, the one that raises a warning box.
    messageBoxAnswer(&seen);
    pick(QStringLiteral("delayModeList"), 1);
    QCOMPARE(seen.value(0), QStringLiteral("Low Delay Warning"));
    QVERIFY(seen.value(1).contains(QStringLiteral("Turning on \"Low Delay\" mode will DISABLE")));
    QCOMPARE(seen.value(2), QStringLiteral("Normal Latency:\t ~2 frames delay\nLow Latency:\t ~1 "
                                           "frame delay\n"));
    QCOMPARE(rig->commands(), QStringList());

    QTest::mouseClick(apply, Qt::LeftButton);
    QCOMPARE(rig->commands(),
             (QStringList{"04 24 72 01 03", "04 24 60 00 01", "04 24 75 00 01", "04 19 03"}));
    QVERIFY(!apply->isEnabled());
    QCOMPARE(sim(vellsim::key::restartCount), 1);
    // Reloaded after the restart, in the new format.
    QTRY_VERIFY_WITH_TIMEOUT(!rig->window->findChild<QDialog*>() &&
                                 rig->deviceSet()->currentDevice()->isOpen() &&
                                 sim(vellsim::key::restarting) == 0,
                             20000);
    // The window's format label shows the format the camera came back with.
    QTRY_COMPARE_WITH_TIMEOUT(rig->label("formatLabel")->text(), QStringLiteral("1080p59.94"),
                              10000);
    QCOMPARE(list("videoFormatList")->currentText(), QStringLiteral("1920x1080 59.94p"));
    QCOMPARE(list("delayModeList")->currentText(), QStringLiteral("Low Delay"));
    QVERIFY(!apply->isEnabled());
}

// With ePTZ on (eptOnOff 2), only HD format row 2 warns. That row also sends the ePTZ-off command
// first and emits ResyncEptz before ResyncRestart. byWindow applies through the window's
// ResyncApply resync instead of the button, and expects the same commands.
void TestPaneSettings::applyWithEptzOn_data() {
    QTest::addColumn<int>("formatRow");
    QTest::addColumn<bool>("warned");
    QTest::addColumn<bool>("byWindow");
    QTest::addColumn<QStringList>("sent");
    QTest::newRow("HD format") << 2 << true << false
                               << QStringList{"7E 06 00 03", "04 24 72 01 03", "04 19 03"};
    QTest::newRow("other UHD format")
        << 1 << false << false << QStringList{"04 24 72 01 0E", "04 19 03"};
    QTest::newRow("applied by the window")
        << 1 << false << true << QStringList{"04 24 72 01 0E", "04 19 03"};
}

void TestPaneSettings::applyWithEptzOn() {
    QFETCH(int, formatRow);
    QFETCH(bool, warned);
    QFETCH(bool, byWindow);
    QFETCH(QStringList, sent);
    QVERIFY(rig->cameraStart({{vellsim::key::eptOnOff, 2}}));
    // Records each sig_resync type the pane emits from here on.
    QSignalSpy resyncs(pane(), &PaneBase::sig_resync);
    QStringList seen;
    if (warned) {
        messageBoxAnswer(&seen);
    }
    pick(QStringLiteral("videoFormatList"), formatRow);
    // Gives the 50 ms timer time to answer a warning. With no box, seen stays empty, and the next
    // check expects exactly that.
    QTest::qWait(200);
    QCOMPARE(seen.size() == 3 && seen[1].startsWith(QStringLiteral("ePTZ is currently enabled")),
             warned);
    if (byWindow) {
        emit rig->window->sig_resync(ResyncApply);
    } else {
        QTest::mouseClick(control<KezPushButton>("applyButton"), Qt::LeftButton);
    }
    QCOMPARE(rig->commands(), sent);
    QList<int> types;
    for (const QList<QVariant>& call : resyncs) {
        types << call.at(0).toInt();
    }
    QCOMPARE(types, warned ? (QList<int>{ResyncEptz, ResyncRestart}) : QList<int>{ResyncRestart});
}

// The typed text, the name expected in the field, and the three user registers expected in the
// simulator. At most five characters are kept, spaces are dropped, and an empty name becomes "Cam
// ?".
void TestPaneSettings::renaming_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QList<int>>("registers");
    QTest::newRow("three letters") << "Stu"
                                   << "Stu" << QList<int>{0x7453, 0x0075, 0x0300};
    QTest::newRow("five letters") << "Cam12"
                                  << "Cam12" << QList<int>{0x6143, 0x316D, 0x0532};
    QTest::newRow("cleared") << ""
                             << "Cam ?" << QList<int>{0x6143, 0x206D, 0x053F};
    QTest::newRow("no room for more") << "Studio"
                                      << "Studi" << QList<int>{0x7453, 0x6475, 0x0569};
    QTest::newRow("spaces are not taken") << "A B"
                                          << "AB" << QList<int>{0x4241, 0, 0x0200};
}

void TestPaneSettings::renaming() {
    QFETCH(QString, typed);
    QFETCH(QString, name);
    QFETCH(QList<int>, registers);
    QVERIFY(rig->cameraStart());
    // Shown so the name field can take focus and keys.
    rig->window->show();
    QVERIFY(QTest::qWaitForWindowExposed(rig->window.get()));
    showSubPane(3);
    auto* editor = control<QLineEdit>("nameEditor");
    editor->setFocus();
    editor->selectAll();
    QTest::keyClick(editor, Qt::Key_Backspace);
    QTest::keyClicks(editor, typed);
    QTest::keyClick(editor, Qt::Key_Return);
    QCOMPARE(editor->text(), name);
    // Called before the simulator's registers are read.
    rig->settle();
    QCOMPARE((QList<int>{sim(vellsim::key::userReg0), sim(vellsim::key::userReg1),
                         sim(vellsim::key::userReg2)}),
             registers);
    // The camera sits in slot 1, and its slot button shows the new name.
    QCOMPARE(rig->slotButton(1)->text(), name);
}

// List rows count from 0 and slot buttons from 1. Row 1 is the slot CamB holds, and row 4 is an
// empty one.
void TestPaneSettings::slotChangeMovesCamera_data() {
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("otherSlotText");
    QTest::newRow("to the other camera's slot") << 1 << "CamB";
    QTest::newRow("to an empty slot") << 4 << "";
}

void TestPaneSettings::slotChangeMovesCamera() {
    QFETCH(int, row);
    QFETCH(QString, otherSlotText);
    QVERIFY(rig->start({simCamera(0, "CamA"), simCamera(1, "CamB")}));
    QVERIFY(rig->waitConnected());
    // Both records are cleared after connecting, so each camera's commands come from the slot
    // change alone.
    rig->wireClear(0);
    rig->wireClear(1);
    showSubPane(3);
    pick(QStringLiteral("slotList"), row);
    QCOMPARE(rig->commands(0), QStringList{QStringLiteral("04 22 00 00 00 0%1").arg(row)});
    QCOMPARE(rig->deviceSet()->selectedSlot(), row);
    QCOMPARE(rig->slotButton(row + 1)->text(), QStringLiteral("CamA"));
    QVERIFY(rig->slotButton(row + 1)->isChecked());
    QCOMPARE(list("slotList")->currentText(), QStringLiteral("Slot %1").arg(row + 1));
    // An empty slot leaves slot 1 blank and sends nothing to CamB. A taken slot moves CamB to slot
    // 1, with the command arriving later, hence the polling compare.
    if (otherSlotText.isEmpty()) {
        QCOMPARE(rig->slotButton(1)->text(), QString());
        QCOMPARE(rig->commands(1), QStringList());
    } else {
        QCOMPARE(rig->slotButton(1)->text(), otherSlotText);
        QTRY_COMPARE(rig->commands(1), QStringList{"04 22 00 00 00 00"});
    }
}

// Starts at grid (7, 7). The drag crosses one cell boundary, and only the new cell is sent.
void TestPaneSettings::spotDragSendsEachCellOnce() {
    using namespace vellsim::key;
    QVERIFY(rig->cameraStart({{flipV, 2}, {spotFocusOn, 2}, {spotFocusX, 7}, {spotFocusY, 7}}));
    showSubPane(1);
    ScreenProxyIcon* spot = editor(QStringLiteral("spotFocusEditor"));
    const QPoint from(spot->width() / 2, spot->height() / 2);
    auto send = [spot](QEvent::Type type, const QPoint& at, Qt::MouseButtons held) {
        QMouseEvent event(type, at, spot->mapToGlobal(at), Qt::LeftButton, held, Qt::NoModifier);
        QApplication::sendEvent(spot, &event);
    };
    send(QEvent::MouseButtonPress, from, Qt::LeftButton);
    // A screen pixel is 17 frame pixels and a grid cell 192: three moves within cell 7, two
    // within cell 6.
    for (int dx : {1, 2, 3, 8, 9}) {
        send(QEvent::MouseMove, from + QPoint(dx, 0), Qt::LeftButton);
    }
    send(QEvent::MouseButtonRelease, from + QPoint(9, 0), Qt::NoButton);
    // One command for cell 6, and none for the moves that stayed in cell 7.
    QCOMPARE(rig->commands(), QStringList({"05 68 00 06 00 07"}));
    QCOMPARE(sim(spotFocusX), 6);
}

void TestPaneSettings::nameLeftUnchangedSendsNothing() {
    QVERIFY(rig->cameraStart());
    // Focus changes take effect only in the active window.
    rig->window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(rig->window.get()));
    showSubPane(3);
    auto* name = control<QLineEdit>("nameEditor");
    name->setFocus();
    QTRY_VERIFY(name->hasFocus());
    rig->wireClear();
    // In and out of the field without a change, twice.
    for (int i = 0; i < 2; ++i) {
        // Each pass takes focus out of the name field and then back, with no edit in between.
        list("slotList")->setFocus();
        QTRY_VERIFY(!name->hasFocus());
        name->setFocus();
        QTRY_VERIFY(name->hasFocus());
    }
    QCOMPARE(rig->commands(), QStringList());
    // Neither a command nor an inquiry with this prefix went out.
    QCOMPARE(commandsOf(rig->inquiries(), QStringLiteral("04 23 ")), QStringList());
    QCOMPARE(name->text(), QStringLiteral("CamA"));
}

void TestPaneSettings::ownSlotChosenDoesNothing() {
    QVERIFY(rig->cameraStart());
    showSubPane(3);
    QSignalSpy resyncs(pane(), &PaneBase::sig_resync);
    // Row 0 is the slot the camera already has, so nothing is sent and no resync is emitted.
    pick(QStringLiteral("slotList"), 0);
    QCOMPARE(rig->commands(), QStringList());
    QCOMPARE(resyncs.count(), 0);
    QCOMPARE(list("slotList")->currentText(), QStringLiteral("Slot 1"));
}

void TestPaneSettings::unreadableSlotSelectsNone() {
    QVERIFY(rig->cameraStart());
    showSubPane(3);
    QCOMPARE(list("slotList")->currentText(), QStringLiteral("Slot 1"));
    // With the camera faulted before the refresh, the slot cannot be read, and the list must end
    // with no row selected.
    rig->camera(0).setFault(vellsim::Fault::Error);
    pane()->infoRefresh(false);
    QTRY_COMPARE(list("slotList")->currentIndex(), -1);
}

void TestPaneSettings::temperatureShown_data() {
    QTest::addColumn<int>("celsius");
    QTest::addColumn<QString>("shown");
    // Fahrenheit to the nearest degree: 107.6 is 108, not 107.
    QTest::newRow("42 C") << 42 << "42 C / 108 F";
    QTest::newRow("41 C") << 41 << "41 C / 106 F";
    // -5 C is exactly 23 F, so no rounding is involved.
    QTest::newRow("below zero") << -5 << "-5 C / 23 F";
}

void TestPaneSettings::temperatureShown() {
    QFETCH(int, celsius);
    QFETCH(QString, shown);
    QVERIFY(rig->cameraStart({{vellsim::key::temperature, celsius}}));
    QCOMPARE(control<QLineEdit>("temperatureField")->text(), shown);
}

// Generates main(), which creates the application object and runs each private slot of
// TestPaneSettings as a test.
QTEST_MAIN(TestPaneSettings)
#include "tst_panesettings.moc"
