/*
 * Qt Test cases that drive the main window, simulated cameras and the command-line client through
 * the preset banks (Global, ePTZ and camera memory), and check what reaches the wire, the settings
 * store and the buttons. Calls such as presetSet or a context-menu emit can block in a dialog or
 * menu of their own, so the helpers in the anonymous namespace answer them from timers, and each
 * helper must be armed before the call that opens the dialog. TestPresets builds on WindowTest:
 * its rig starts the window and cameras, records the commands sent, and wireClear empties that
 * record between phases. Several tests then drop the window so the client can open the same port,
 * and expect the same packets and settings records from it.
 */
#include <QFileDialog>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <cmath>
#include <functional>
#include <thread>

#include "devices/cameramessages.h"
#include "devices/deviceinterface.h"
#include "devices/deviceset.h"
#include "devices/settingsstore.h"
#include "panes/panecamera.h"
#include "panes/paneeptz.h"
#include "presets/presetstore.h"
#include "style/kezdoublespinbox.h"
#include "vellcam-sim/simstate.h"
#include "windowrig.h"
#include "wirehex.h"

using namespace vellsim;

namespace {

// Runs the action on the next modal widget of type T once it comes up, as a user answers it.
template <typename T>
void onModal(std::function<void(T*)> action, int triesLeft = 200) {
    // Polls every 25 ms. With the default 200 tries, a dialog has about 201 × 25 ms ≈ 5 s to come
    // up before the test fails. The timer fires inside the event loop that the blocking call runs,
    // so the action finds the dialog open.
    QTimer::singleShot(25, [action, triesLeft] {
        // qobject_cast yields null both when no modal widget is up and when the one up is of
        // another type, so a dialog of the wrong kind is waited past rather than acted on.
        T* widget = qobject_cast<T*>(QApplication::activeModalWidget());
        if (widget) {
            action(widget);
        } else if (triesLeft > 0) {
            // Rearms with one try fewer; the action is captured again by each new timer.
            onModal<T>(action, triesLeft - 1);
        } else {
            // QFAIL returns only from this lambda; the failure is recorded against the test
            // function that is running.
            QFAIL("no such dialog came up");
        }
    });
}

// Answers the naming dialog with the text, or cancels it when text is null; what it proposed,
// its title and the most its field takes go to the pointers.
void nameDialogAnswer(const QString& text, QString* proposed = nullptr, QString* title = nullptr,
                      int* fieldLimit = nullptr) {
    // Captures by value, so the pointers (not their targets) outlive this call. Callers keep the
    // targets alive until the dialog is answered, as the tests do with locals read after the
    // blocking call.
    onModal<QInputDialog>([=](QInputDialog* dialog) {
        if (proposed) {
            *proposed = dialog->textValue();
        }
        // Title and label are joined with '|' so that one comparison checks both.
        if (title) {
            *title = dialog->windowTitle() + QLatin1Char('|') + dialog->labelText();
        }
        // Relies on the QLineEdit of a text-input dialog; its maxLength is the cap the window put
        // on names.
        if (fieldLimit) {
            *fieldLimit = dialog->findChild<QLineEdit*>()->maxLength();
        }
        // A null QString means cancel. An empty but non-null one ("") is entered and accepted,
        // which is how the naming test gives an empty name.
        if (text.isNull()) {
            dialog->reject();
            return;
        }
        // The text is set before accept, so the window reads this answer as the dialog's value.
        dialog->setTextValue(text);
        dialog->accept();
    });
}

// Text of the last message box answered. Tests clear it before arming and compare it afterwards,
// so a text left by an earlier box cannot pass.
QString messageBoxText;
void messageBoxAnswer(const QString& button) {
    onModal<QMessageBox>([button](QMessageBox* box) {
        messageBoxText = box->text();
        // Buttons are matched by their shown text, so the answer must equal the label exactly.
        for (QAbstractButton* b : box->buttons()) {
            if (b->text() == button) {
                b->click();
                return;
            }
        }
        // With no button of that text, the box is simply closed; the test does not fail here.
        box->close();
    });
}

// Types the path as a user does: selectFile() misses a file the dialog has not listed yet.
void fileDialogAnswer(QFileDialog* dialog, const QString& path) {
    // Relies on the child line edit named fileNameEdit that the widget-based dialog holds.
    dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(path);
    static_cast<QDialog*>(dialog)->accept();
}

// Relative luminance of a colour, as WCAG defines it for contrast.
double luminance(const QColor& colour) {
    // Linearises one channel in 0..1: at or below 0.03928 it is a straight scale, above it a 2.4
    // power curve. For example, 0.5 gives (0.555 / 1.055)^2.4 ≈ 0.214.
    auto linear = [](double c) {
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    // Weighted sum of the three linear channels, with green weighted most: white gives 1.0, black
    // 0, and a mid grey of 0.5 in each channel about 0.214.
    return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) +
           0.0722 * linear(colour.blueF());
}

// The -99 default lets tests show that a key was never written. A value that is not a number reads
// as 0 through toInt.
int storedValue(const QString& key, int fallback = -99) {
    return SettingsStore().value(key, fallback).toInt();
}

// Runs the command-line client on the test's settings: its exit status (-1 when it did not end)
// and what it wrote on standard error.
int cliRun(const QStringList& arguments, QString* errors = nullptr) {
    // Hands the client's path from VELLCAM_CLI and the arguments straight to programRun.
    return programRun(QStringLiteral(VELLCAM_CLI), arguments, errors);
}

// Every record of a preset as text, read afresh (the client writes the same file).
QMap<QString, QString> presetRecords(int type, int index) {
    SettingsStore settings;
    // Rereads the store so that records the client process wrote since this process last read are
    // seen.
    settings.sync();
    QMap<QString, QString> records;
    // An empty field name gives the part of the key that every record of this preset shares.
    const QString prefix = presetKey(type, index, QString());
    // Keeps keys and values as text, so a QMap comparison checks both the set of records and each
    // value, including preset_available and preset_name.
    for (const QString& key : settings.allKeys()) {
        if (key.startsWith(prefix)) {
            records.insert(key, settings.value(key).toString());
        }
    }
    return records;
}

// Writes each value straight into the simulated camera rather than through the window, so the
// window's cache no longer matches the camera. QVariantMap iterates in key order.
void cameraSet(SimCamera& camera, const QVariantMap& values) {
    for (auto it = values.begin(); it != values.end(); ++it) {
        camera.setValue(it.key().toStdString(), it.value().toInt());
    }
}

// Silences the camera once it has received the packet (hex), as a camera lost in the middle of a
// store. The window or the client is inside its exchanges meanwhile, so a thread of its own
// watches the camera's packet record; the camera's reply delay gives it time to act before the
// next packet comes.
class SilenceAfter {
public:
    // The 300 ms reply delay is what gives the watcher time: it polls every 1 ms, so silence sets
    // in long before the camera could answer a further packet.
    SilenceAfter(SimCamera& camera, const QString& packet) : camera(camera) {
        camera.setReplyDelayMs(300);
        // The thread reads the camera and done through this, so the object must outlive it; the
        // destructor's join guarantees that.
        watcher = std::thread([this, packet] {
            // Ends either on seeing the packet's hex in the camera's record or when the destructor
            // sets done, so a store that never sends the packet cannot hang the test. Either way
            // the camera is silenced next, until the destructor restores it.
            while (!done && !receivedHex(this->camera).contains(packet)) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            this->camera.setSilent(true);
        });
    }
    // The camera answers again, at once.
    ~SilenceAfter() {
        // done is set before the join so that a watcher still polling stops. The join comes before
        // unsilencing, so the thread cannot silence the camera after it has been restored.
        done = true;
        watcher.join();
        camera.setSilent(false);
        camera.setReplyDelayMs(0);
    }

private:
    // The camera must outlive this object.
    SimCamera& camera;
    // Atomic because the destructor writes it on the test's thread while the watcher reads it.
    std::atomic<bool> done{false};
    std::thread watcher;
};

}  // namespace

// Each private slot is a Qt Test function; one ending in _data supplies the rows for the slot of
// the same name, which runs once per row. window() and device() read through the rig, so device()
// is meaningful only after a camera has been started.
class TestPresets : public WindowTest {
    Q_OBJECT

private slots:
    void presetRowShowsWithTheCamera();
    void globalRecallRestoresTheCamera();
    void globalRecallSendsNothingWhenTheCameraMatches_data();
    void globalRecallSendsNothingWhenTheCameraMatches();
    void globalRecallExposureStep_data();
    void globalRecallExposureStep();
    void partialPresetSendsOnlyWhatItHolds();
    void focusModeIsStoredAsTheCameraState();
    void eptzStoreAndRecall();
    void globalSetStoresNothingWhenNothingReads_data();
    void globalSetStoresNothingWhenNothingReads();
    void globalPresetWithoutZoomSpeedLeavesIt();
    void panePositionAndSnapshotAgree();
    void storeIsOfTheCameraItBeganWith_data();
    void storeIsOfTheCameraItBeganWith();
    void controllerWaitsWhileNamingDialogIsOpen();
    void withoutCameraNothingIsStored();
    void cameraBankOnTheWire_data();
    void cameraBankOnTheWire();
    void naming_data();
    void naming();
    void renameOfEmptyPresetRefused();
    void cameraMemoryHasNoRename();
    void litPresetNumberReadable_data();
    void litPresetNumberReadable();
    void typeMenuSwitchesTheBank();
    void clearAllAsksFirst_data();
    void clearAllAsksFirst();
    void startupRestore_data();
    void startupRestore();
    void digitKeysRecall_data();
    void digitKeysRecall();
    void digitKeyActsOncePerPressWithoutChords_data();
    void digitKeyActsOncePerPressWithoutChords();
    void emptyPresetDigitLightsNothing_data();
    void emptyPresetDigitLightsNothing();
    void digitsInSpinBoxRecallNothing();
    void fileDialogsRememberTheFolder();
    void importAndExportSayWhatHappened_data();
    void importAndExportSayWhatHappened();
    void windowAndCliShareTheFiles();
    void cliSendsAndStoresWhatTheWindowDoes_data();
    void cliSendsAndStoresWhatTheWindowDoes();
    void globalPresetKeepsItsBytes_data();
    void globalPresetKeepsItsBytes();
    void namingLeavesAStoreMadeMeanwhile_data();
    void namingLeavesAStoreMadeMeanwhile();

private:
    MainWindow* window() const { return rig->window.get(); }
    DeviceInterface* device() const { return rig->deviceSet()->currentDevice(); }
    // Buttons are named presetButton1 upward while index counts from 0, so index 15 finds
    // presetButton16.
    QPushButton* presetButton(int index) const {
        return rig->window->findChild<QPushButton*>(
            QStringLiteral("presetButton%1").arg(index + 1));
    }
    // The index of the lit preset button, -1 for none.
    int litPreset() const {
        // Scans from index 0 upward and returns the first checked button.
        for (int index = 0; index < presetCount; ++index) {
            if (presetButton(index)->isChecked()) {
                return index;
            }
        }
        return -1;
    }
    // The chooser is armed before the emit because the handler may block in its menu until that
    // menu is answered. The tests pass 0 for Set, 1 for Recall, 2 for Clear and 3 for Rename.
    void presetMenuRun(int index, int code) {
        popupChoose(code);
        // Emitting the signal directly stands in for a right click at (5, 5), with no pointer
        // needed.
        emit presetButton(index)->customContextMenuRequested(QPoint(5, 5));
    }
    // Same pattern for the bank label's menu. The tests use 3 to import, 4 to export, 5 to clear
    // all, and a bank's own value to switch to that bank.
    void typeMenuRun(int code, bool* checkedSeen = nullptr) {
        popupChoose(code, checkedSeen);
        emit rig->child<QLabel>("presetTypeLabel")->customContextMenuRequested(QPoint(5, 5));
    }
    // Camera values as a user leaves them before storing Global preset 0 (already named).
    bool globalStored(const std::map<std::string, int>& values) {
        // With Global0 already available, presetSet asks for no name. On an empty preset it would
        // block in the naming dialog, which nothing here answers.
        SettingsStore().setValue("Global0_preset_available", 1);
        // The map gives the simulated camera's starting values; a failed start returns false so
        // that callers can QVERIFY it.
        if (!rig->cameraStart(values)) {
            return false;
        }
        window()->presetType = Global;
        window()->presetSet(0);
        // Drops the store's own traffic, so the test sees only what follows.
        rig->wireClear();
        return true;
    }
};

void TestPresets::presetRowShowsWithTheCamera() {
    // Started with no camera: the row exists but stays hidden.
    QVERIFY(rig->start({}));
    auto* label = rig->child<QLabel>("presetTypeLabel");
    QVERIFY(!label->isVisible());
    QVERIFY(!presetButton(0)->isVisible());
    QCOMPARE(label->toolTip(), QStringLiteral("Presets Control Group\nRight click for options."));
    QCOMPARE(presetButton(15)->text(), QStringLiteral("16"));
    // Pins the sixteenth button's exact place and size, so any change to the row's layout shows up
    // here.
    QCOMPARE(presetButton(15)->geometry(), QRect(642, 427, 25, 21));
    QVERIFY(presetButton(0)->styleSheet().startsWith("QPushButton{color:rgb(0,0,0);"));
    QVERIFY(presetButton(0)->styleSheet().contains(":/media/preset_press.png"));
    rig->stop();

    // A second start, this time with a camera, so the visible state is checked as the window comes
    // up.
    QVERIFY(rig->cameraStart());
    QVERIFY(rig->child<QLabel>("presetTypeLabel")->isVisible());
    QVERIFY(presetButton(15)->isVisible());
    // A fresh store: the ePTZ bank with every preset empty, none lit.
    QCOMPARE(litPreset(), -1);
    QVERIFY(presetButton(3)->toolTip().startsWith("(empty)\nNo value has been saved"));
}

void TestPresets::globalRecallRestoresTheCamera() {
    QVERIFY(globalStored({{key::aeMode, 3},
                          {key::iris, 9},
                          {key::zoom, 0x1000},
                          {key::flipV, 3},
                          {key::eptPan, -16},
                          {key::eptTilt, 300}}));
    // The snapshot holds the camera's starting values under Global0_visca_<message>_val1 and _val2
    // keys.
    QCOMPARE(storedValue("Global0_visca_zoom_value_val1"), 0x1000);
    QCOMPARE(storedValue("Global0_visca_ept_position_val2"), 300);
    // The output format is stored too, though this test never set it.
    QCOMPARE(storedValue("Global0_visca_video_format_val1"), 29);
    // Each matching key adds 1 through bool-to-int conversion. The format, colour-space and
    // delay-mode records are left out, and 66 pins how many message values a full Global snapshot
    // holds.
    int messageKeys = 0;
    for (const QString& key : SettingsStore().allKeys()) {
        messageKeys += key.startsWith("Global0_visca_") && !key.contains("format") &&
                       !key.contains("color_space") && !key.contains("delay_mode");
    }
    QCOMPARE(messageKeys, 66);

    // The operator changes the camera, output format included, then recalls.
    DeviceInterface* camera = device();
    // Each change goes through the worker, as the window's own sets do; 0 is the result the
    // comparisons expect. The -1 second value goes with one-value messages, while the ePTZ
    // position carries two.
    for (auto [id, val1, val2] : {std::tuple{visca_zoom_value, 0x2000, -1},
                                  {visca_iris_value, 5, -1},
                                  {visca_flipv, 2, -1},
                                  {visca_ept_position, 100, 200},
                                  {visca_auto_exp_mode, 11, -1},
                                  {visca_video_format, 19, -1}}) {
        QCOMPARE(workerSet(camera, id, val1, val2), 0);
    }
    // Set on the device directly; the recall sets it back to the stored value, 0 as checked below.
    camera->zoomSpeed = 6;
    rig->wireClear();
    window()->presetRecall(0);
    // Five packets in this order for the five changed values: zoom, iris, flip, position and
    // exposure mode. The format, changed to 19, stays 19, so the recall does not restore the
    // output format.
    QCOMPARE(rig->commands(), QStringList({"04 39 03", "7E 06 20 00 00 0F 0F 0F 00 00 01 02 0C",
                                           "04 47 01 00 00 00", "04 4B 00 00 00 09", "04 66 03"}));
    QCOMPARE(rig->camera(0).value(key::videoFormat), 19);
    QCOMPARE(camera->zoomSpeed, 0);
    // The Camera pane follows the recalled exposure mode.
    QVERIFY(rig->window->findChild<PaneCamera*>()
                ->findChild<QPushButton*>(QStringLiteral("manualButton"))
                ->isChecked());
    // A recall records its index as the selected preset.
    QCOMPARE(storedValue("prefs/presetIndex_selected"), 0);
}

void TestPresets::globalRecallSendsNothingWhenTheCameraMatches_data() {
    QTest::addColumn<bool>("cacheEmptied");
    QTest::newRow("values in the cache") << false;
    // Read back from the camera, one-value messages carry another second value than when set.
    QTest::newRow("values read again") << true;
}

void TestPresets::globalRecallSendsNothingWhenTheCameraMatches() {
    QFETCH(bool, cacheEmptied);
    // Manual exposure: the Camera pane does not follow the camera with reads of its own.
    QVERIFY(rig->cameraStart({{key::aeMode, 3}}));
    // Set from the window, so the cache holds what was sent.
    QCOMPARE(workerSet(device(), visca_flipv, 2, -1), 0);
    // A two-value message set from the window, so the cache holds both of the words that were
    // sent.
    QCOMPARE(workerSet(device(), visca_nr_2d3d, 4, 1), 0);
    SettingsStore().setValue("Global0_preset_available", 1);
    window()->presetType = Global;
    window()->presetSet(0);
    // Lets the store's reads finish before the cache is touched.
    rig->settle();
    // Emptying the cache makes the recall read the camera afresh; from either source it must find
    // nothing to send.
    if (cacheEmptied) {
        device()->cacheInvalidate();
    }
    rig->wireClear();
    window()->presetRecall(0);
    QCOMPARE(rig->commands(), QStringList());
}

void TestPresets::globalRecallExposureStep_data() {
    QTest::addColumn<int>("storedMode");
    QTest::addColumn<int>("cameraMode");
    QTest::addColumn<QStringList>("sent");
    QTest::addColumn<QString>("checkedButton");
    // The exposure step comes first, then the replay in identifier order: iris (4), mode (5).
    const QString iris = QStringLiteral("04 4B 00 00 00 09");
    // Rows differ in whether a mode packet goes out before the iris. The bright-from-manual row
    // has one more packet than the rows coming from full auto or shutter priority.
    QTest::newRow("bright from manual")
        << 13 << 3 << QStringList{"04 39 0A", iris, "04 39 0D"} << "brightButton";
    QTest::newRow("bright from full auto")
        << 13 << 0 << QStringList{iris, "04 39 0D"} << "brightButton";
    QTest::newRow("bright from shutter priority")
        << 13 << 10 << QStringList{iris, "04 39 0D"} << "brightButton";
    QTest::newRow("manual from aperture priority")
        << 3 << 11 << QStringList{"04 39 03", iris} << "manualButton";
    QTest::newRow("shutter priority from bright")
        << 10 << 13 << QStringList{"04 39 0A", iris} << "shutterPriorityButton";
}

void TestPresets::globalRecallExposureStep() {
    QFETCH(int, storedMode);
    QFETCH(int, cameraMode);
    QFETCH(QStringList, sent);
    QFETCH(QString, checkedButton);
    // The snapshot holds iris 9 and the camera is then given iris 4, so the iris packet appears in
    // every row.
    QVERIFY(globalStored({{key::aeMode, storedMode}, {key::iris, 9}}));
    QCOMPARE(workerSet(device(), visca_auto_exp_mode, cameraMode, -1), 0);
    QCOMPARE(workerSet(device(), visca_iris_value, 4, -1), 0);
    rig->wireClear();
    window()->presetRecall(0);
    QCOMPARE(rig->commands(), sent);
    // Whatever the path, the camera ends in the stored mode and the pane lights the matching
    // button.
    QCOMPARE(rig->camera(0).value(key::aeMode), storedMode);
    QVERIFY(rig->window->findChild<QPushButton*>(checkedButton)->isChecked());
}

void TestPresets::partialPresetSendsOnlyWhatItHolds() {
    // A preset file may list a Global preset with a few of its values.
    SettingsStore settings;
    settings.setValue("Global5_preset_available", 1);
    settings.setValue("Global5_visca_zoom_value_val1", 0x1000);
    settings.setValue("Global5_visca_zoom_value_val2", -1);
    settings.setValue("Global5_visca_ept_position_val1", 100);
    // Manual exposure, so the pane makes no reads of its own on the wire.
    QVERIFY(rig->cameraStart({{key::aeMode, 3}, {key::power, 2}}));
    window()->presetType = Global;
    window()->presetRecall(5);
    // Only the zoom, with both of its records, makes a packet. The position has a val1 but no val2
    // record and sends nothing.
    QCOMPARE(rig->commands(), QStringList({"04 47 01 00 00 00"}));
    // The exposure mode is left alone, since the preset holds none.
    QCOMPARE(rig->camera(0).value(key::aeMode), 3);
}

void TestPresets::focusModeIsStoredAsTheCameraState() {
    QVERIFY(rig->cameraStart({{key::focusAuto, 2}}));
    auto* focusAuto = rig->window->findChild<QPushButton*>(QStringLiteral("focusAutoButton"));
    // The button turns automatic focus off with the camera's toggle code.
    focusAuto->click();
    // Only the focus-mode commands are kept, compared by what follows the prefix.
    QCOMPARE(commandsOf(rig->commands(), "04 38 "), QStringList{"10"});
    QCOMPARE(rig->camera(0).value(key::focusAuto), 3);
    SettingsStore().setValue("Global0_preset_available", 1);
    window()->presetType = Global;
    // Global0 was marked available just above, so no naming dialog opens.
    window()->presetSet(0);
    rig->settle();
    QCOMPARE(storedValue("Global0_visca_focus_auto_val1"), 3);

    // Read back from the camera, manual focus stays manual through a recall.
    window()->uiSync(false);
    rig->wireClear();
    window()->presetRecall(0);
    QCOMPARE(rig->commands(), QStringList());
    QCOMPARE(rig->camera(0).value(key::focusAuto), 3);

    // From automatic focus the recall sets manual focus itself, not the toggle.
    focusAuto->click();
    rig->wireClear();
    window()->presetRecall(0);
    QCOMPARE(commandsOf(rig->commands(), "04 38 "), QStringList{"03"});
    QCOMPARE(rig->camera(0).value(key::focusAuto), 3);
    QVERIFY(!focusAuto->isChecked());
}

void TestPresets::eptzStoreAndRecall() {
    // Marked available so Set asks for no name.
    SettingsStore().setValue("Eptz3_preset_available", 1);
    QVERIFY(rig->cameraStart({{key::eptPan, -16}, {key::eptTilt, 300}}));
    window()->presetType = Eptz;
    window()->presetSet(3);
    rig->settle();
    QCOMPARE(storedValue("Eptz3_visca_ept_position_pan"), -16);
    QCOMPARE(storedValue("Eptz3_visca_ept_position_tilt"), 300);
    // Storing lights the stored preset's button.
    QVERIFY(presetButton(3)->isChecked());

    QCOMPARE(workerSet(device(), visca_ept_position, 100, 200), 0);
    rig->wireClear();
    // Counts resyncs: neither of the clicks below should ask the window to resync.
    QSignalSpy resyncs(window(), &MainWindow::sig_resync);
    // Preset 6 has nothing stored; its button still lights on a click, but no resync follows.
    QTest::mouseClick(presetButton(5), Qt::LeftButton);
    QVERIFY(presetButton(5)->isChecked());
    QCOMPARE(resyncs.count(), 0);
    QTest::mouseClick(presetButton(3), Qt::LeftButton);
    // The pane shows the preset's position as sent; a read-back could overtake the queued set.
    auto* pane = window()->findChild<PaneEptz*>();
    // Maps the stored pan and tilt into the pane's pixels, which is what the spin boxes show.
    const QPoint shown = pane->eptPositionToPixels(-16, 300);
    QCOMPARE(pane->findChild<KezDoubleSpinBox*>(QStringLiteral("xSpinBox"))->value(),
             double(shown.x()));
    QCOMPARE(pane->findChild<KezDoubleSpinBox*>(QStringLiteral("ySpinBox"))->value(),
             double(shown.y()));
    // QTRY because the position goes through the worker's queue before it reaches the wire.
    QTRY_COMPARE(rig->commands(), QStringList({"7E 06 20 00 00 0F 0F 0F 00 00 01 02 0C"}));
    QCOMPARE(rig->camera(0).value(key::eptPan), -16);

    // Already there: nothing is sent.
    rig->wireClear();
    QTest::mouseClick(presetButton(3), Qt::LeftButton);
    QCOMPARE(rig->commands(), QStringList());
    QCOMPARE(resyncs.count(), 0);
}

void TestPresets::globalSetStoresNothingWhenNothingReads_data() {
    QTest::addColumn<bool>("overwritten");
    QTest::newRow("stored preset set again") << true;
    QTest::newRow("empty preset, named first") << false;
}

void TestPresets::globalSetStoresNothingWhenNothingReads() {
    QFETCH(bool, overwritten);
    // The overwritten row gives Global2 a snapshot, with a zoom-speed record, before start, so
    // that a failed store can be shown to leave it whole.
    if (overwritten) {
        SettingsStore settings;
        settings.setValue("Global2_preset_available", 1);
        settings.setValue("Global2_visca_zoom_value_val1", 0x1000);
        settings.setValue("Global2_zoom_speed_val1", 4);
    }
    QVERIFY(rig->cameraStart());
    window()->presetType = Global;
    window()->presetRefreshAll();
    // The camera is open but refuses every packet, and nothing is cached to stand in.
    rig->camera(0).setFault(Fault::Error);
    device()->cacheInvalidate();
    if (!overwritten) {
        // An empty preset asks for a name first; it is answered so that the store goes ahead and
        // then fails.
        nameDialogAnswer("Stage");
    }
    window()->presetSet(2);
    rig->settle();
    // Nothing read means nothing stored. A stored preset keeps its old records and stays
    // available; an empty one stays empty although it was named.
    QCOMPARE(presetAvailable(Global, 2), overwritten);
    QCOMPARE(storedValue("Global2_visca_zoom_value_val1"), overwritten ? 0x1000 : -99);
    QCOMPARE(storedValue("Global2_zoom_speed_val1"), overwritten ? 4 : -99);
    // No format record in either row, so the failed store wrote no partial snapshot.
    QVERIFY(!SettingsStore().contains("Global2_visca_video_format_val1"));
    QCOMPARE(presetButton(2)->toolTip().startsWith("(empty)"), !overwritten);
}

void TestPresets::globalPresetWithoutZoomSpeedLeavesIt() {
    SettingsStore settings;
    settings.setValue("Global5_preset_available", 1);
    settings.setValue("Global5_visca_zoom_value_val1", 0x1000);
    settings.setValue("Global5_visca_zoom_value_val2", -1);
    QVERIFY(rig->cameraStart({{key::aeMode, 3}}));
    // Set on the device as the operator's choice; the preset has no zoom-speed record to replace
    // it.
    device()->zoomSpeed = 5;
    window()->presetType = Global;
    window()->presetRecall(5);
    QCOMPARE(device()->zoomSpeed, 5);
    // The next drive of the tele button goes at the operator's speed.
    rig->wireClear();
    QTest::mouseClick(rig->window->findChild<PaneCamera*>()->findChild<QPushButton*>(
                          QStringLiteral("teleButton")),
                      Qt::LeftButton);
    // The first zoom drive must carry the value that goes with speed 5, the speed set before the
    // recall.
    QCOMPARE(zoomDrives(rig->commands()).value(0), QStringLiteral("25"));
}

void TestPresets::panePositionAndSnapshotAgree() {
    // The window one step right of centre: the camera's reply carries the pan word signed.
    QVERIFY(
        globalStored({{key::aeMode, 3}, {key::flipV, 2}, {key::eptOnOff, 2}, {key::eptPan, -102}}));
    // The negative pan is stored as received, signed.
    QCOMPARE(storedValue("Global0_visca_ept_position_val1"), -102);
    // The stick moves the window away and back; the pane sends the pan word in its 16-bit form.
    auto* pane = rig->window->findChild<PaneEptz*>();
    // A delta of 6 moves the pan from -102 to -204, and -6 brings it back, so the cache and the
    // camera end on the snapshot's value.
    pane->slot_deltaXY(6, 0);
    QTRY_COMPARE(rig->camera(0).value(key::eptPan), -204);
    pane->slot_deltaXY(-6, 0);
    QTRY_COMPARE(rig->camera(0).value(key::eptPan), -102);
    // Waits until no set is still queued, so nothing is in flight when the recall compares.
    QTRY_COMPARE(device()->queueLength(), 0);
    rig->wireClear();
    // The same position in the cache as in the snapshot: the recall leaves it alone.
    window()->presetRecall(0);
    QCOMPARE(rig->commands(), QStringList());
}

void TestPresets::storeIsOfTheCameraItBeganWith_data() {
    QTest::addColumn<int>("type");
    QTest::newRow("Global") << int(Global);
    QTest::newRow("ePTZ") << int(Eptz);
}

void TestPresets::storeIsOfTheCameraItBeganWith() {
    QFETCH(int, type);
    // Two cameras, the first one current; slotButton counts from 1 and selectedSlot from 0.
    QVERIFY(rig->twoCamerasStart());
    window()->presetType = type;
    window()->presetRefreshAll();
    // While the new preset is named, another camera becomes the current one (the first
    // camera unplugged, a hot-plug rescan, a slot chosen by the controller before this fix).
    onModal<QInputDialog>([this](QInputDialog* dialog) {
        // Checking slot button 2 makes the second camera current while the dialog is still open.
        rig->slotButton(2)->setChecked(true);
        dialog->setTextValue("Stage");
        dialog->accept();
    });
    window()->presetSet(3);
    // Slot 1 confirms that the switch took effect.
    QCOMPARE(rig->deviceSet()->selectedSlot(), 1);
    // The store is dropped because the camera changed: in either bank nothing is marked available
    // and no value is written.
    QVERIFY(!presetAvailable(type, 3));
    QVERIFY(presetButton(3)->toolTip().startsWith("(empty)"));
    QVERIFY(!SettingsStore().contains(
        presetKey(type, 3, type == Global ? "visca_zoom_value_val1" : "visca_ept_position_pan")));
}

void TestPresets::controllerWaitsWhileNamingDialogIsOpen() {
    QVERIFY(rig->twoCamerasStart());
    // Different zooms on the two cameras show which one a preset was taken from.
    rig->camera(0).setValue(key::zoom, 0x1000);
    rig->camera(1).setValue(key::zoom, 0x2000);
    window()->uiSync(false);
    window()->presetType = Global;
    window()->presetRefreshAll();
    int secondDialogs = 0;
    onModal<QInputDialog>([&](QInputDialog* dialog) {
        // The operator presses a camera-slot button, then the store combination again. A
        // second naming dialog would wait in a loop of its own: it is counted and cancelled.
        window()->slot_controlButtonClick(201);
        // Queued with no delay, so it runs inside the processEvents below. It finds a second
        // dialog only if the press of 100 opened one.
        QTimer::singleShot(0, [&secondDialogs, dialog] {
            if (auto* other = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
                other && other != dialog) {
                ++secondDialogs;
                other->reject();
            }
        });
        // 100 is the preset-1 button; with the set button still held it would ask for a second
        // store.
        window()->slot_controlButtonClick(100);
        // Lets queued events, including the check above, run while the first dialog is still open.
        QCoreApplication::processEvents();
        dialog->setTextValue("Stage");
        dialog->accept();
    });
    // Preset set button held, preset 1 pressed.
    window()->slot_controlButtonPush(405, true);
    window()->slot_controlButtonClick(100);
    window()->slot_controlButtonPush(405, false);
    rig->settle();
    QCOMPARE(secondDialogs, 0);
    // Still slot 0: the slot press made while the dialog was open did not switch cameras.
    QCOMPARE(rig->deviceSet()->selectedSlot(), 0);
    QVERIFY(presetAvailable(Global, 0));
    // 0x1000 is the first camera's zoom, so the preset holds the camera the store began with.
    QCOMPARE(storedValue("Global0_visca_zoom_value_val1"), 0x1000);
}

void TestPresets::withoutCameraNothingIsStored() {
    QVERIFY(rig->start({}));
    for (int type : {Global, Eptz}) {
        window()->presetType = type;
        window()->presetSet(2);
        // presetSet must not leave a dialog up when no camera is connected.
        QVERIFY2(QApplication::activeModalWidget() == nullptr, "a dialog came up");
        QVERIFY(!presetAvailable(type, 2));
        QVERIFY(!SettingsStore().contains(presetKey(type, 2, "preset_name")));
    }
    // Neither bank wrote a zoom-speed record.
    QCOMPARE(storedValue("Global2_zoom_speed_val1"), -99);
}

void TestPresets::cameraBankOnTheWire_data() {
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QStringList>("sent");
    // Codes follow the preset menu: 0 Set, 1 Recall, 2 Clear. A null answer means no box is
    // expected.
    QTest::newRow("Set") << 0 << QString() << QStringList{"04 3F 01 05"};
    // The recall reloads the camera, which starts with an interface clear.
    QTest::newRow("Recall") << 1 << QString() << QStringList{"04 3F 02 05", "00 01"};
    // A camera memory is gone for good: Clear asks first.
    QTest::newRow("Clear") << 2 << "Clear Memory" << QStringList{"04 3F 00 05"};
    QTest::newRow("Clear, cancelled") << 2 << "Cancel" << QStringList();
}

void TestPresets::cameraBankOnTheWire() {
    QFETCH(int, code);
    QFETCH(QString, answer);
    QFETCH(QStringList, sent);
    QVERIFY(rig->cameraStart());
    messageBoxText.clear();
    if (!answer.isNull()) {
        messageBoxAnswer(answer);
    }
    // In the camera-memory bank every button counts as saved, so each shows the stored colour.
    window()->presetType = Camera;
    window()->presetRefreshAll();
    QCOMPARE(presetButton(5)->toolTip(),
             QStringLiteral("(No name)\nPreset saved in camera memory.\nRight click to Set preset "
                            "and see other options."));
    QVERIFY(presetButton(5)->styleSheet().contains("color:rgb(210,210,210)"));
    presetMenuRun(5, code);
    // The recall reloads the camera, so the test waits for it to reconnect before reading the
    // wire.
    QVERIFY(rig->waitConnected());
    QTRY_COMPARE(rig->commands(), sent);
    // Button 6 is camera memory 5: the shown number is the index plus one.
    QCOMPARE(messageBoxText,
             answer.isNull() ? QString()
                             : QStringLiteral("Clear camera preset 6 (camera memory 5) of \"CamA\" "
                                              "(slot 1)?"));
    // Any action from the preset menu stores the bank type.
    QCOMPARE(storedValue("prefs/presetType_selected"), int(Camera));
    // Only a recall saves the memory number, 5 here.
    QCOMPARE(storedValue("prefs/saved_preset"), code == 1 ? 5 : -99);
}

void TestPresets::naming_data() {
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("entered");
    QTest::addColumn<QString>("storedName");
    // 70 characters are cut to the 64 a name keeps.
    const QString long70 = QString(70, 'n');
    QTest::newRow("Global, 70 characters") << int(Global) << long70 << long70.left(64);
    // An empty entry is stored as "untitled".
    QTest::newRow("ePTZ, empty entry") << int(Eptz) << ""
                                       << "untitled";
    // A null entry cancels, and the old name stays.
    QTest::newRow("Global, cancelled") << int(Global) << QString() << "Old name";
}

void TestPresets::naming() {
    QFETCH(int, type);
    QFETCH(QString, entered);
    QFETCH(QString, storedName);
    // An older name outlives a Clear; Set on the empty preset still proposes "untitled".
    SettingsStore().setValue(presetKey(type, 6, "preset_name"), "Old name");
    QVERIFY(rig->cameraStart());
    window()->presetType = type;
    QString proposed;
    QString title;
    int fieldLimit = 0;
    nameDialogAnswer(entered, &proposed, &title, &fieldLimit);
    // Code 0 is Set; the dialog is answered from the timer armed above.
    presetMenuRun(6, 0);
    // The title is filled only when the dialog was seen, so this waits for the dialog.
    QTRY_VERIFY(!title.isEmpty());
    rig->settle();
    QCOMPARE(proposed, QStringLiteral("untitled"));
    // The field takes no more than a name keeps.
    QCOMPARE(fieldLimit, 64);
    const QString typeName = presetTypeName(type);
    // Title and label carry 35 and 27 trailing spaces, pinned exactly here.
    QCOMPARE(title, QStringLiteral("Name Preset %1-7").arg(typeName) + QString(35, ' ') + '|' +
                        QStringLiteral("Set preset name for %1-7").arg(typeName) +
                        QString(27, ' '));
    QCOMPARE(SettingsStore().value(presetKey(type, 6, "preset_name")).toString(), storedName);
    const bool stored = !entered.isNull();
    QCOMPARE(presetAvailable(type, 6), stored);
    // A stored preset's tooltip is its quoted name; an unstored one matches that of preset 8,
    // which is also empty.
    QCOMPARE(presetButton(6)->toolTip(),
             stored ? '"' + storedName + '"' : presetButton(7)->toolTip());
    QCOMPARE(presetButton(6)->styleSheet().contains("color:rgb(210,210,210)"), stored);

    // Rename... of the stored preset proposes its name; Clear empties it again.
    if (stored) {
        nameDialogAnswer("Renamed", &proposed);
        // Code 3 is Rename; the dialog proposes the current name.
        presetMenuRun(6, 3);
        QTRY_COMPARE(presetButton(6)->toolTip(), QStringLiteral("\"Renamed\""));
        QCOMPARE(proposed, storedName);
        // Code 2 is Clear; in this bank no confirmation box is answered.
        presetMenuRun(6, 2);
        QTRY_VERIFY(!presetAvailable(type, 6));
        QVERIFY(presetButton(6)->toolTip().startsWith("(empty)"));
        QVERIFY(presetButton(6)->styleSheet().startsWith("QPushButton{color:rgb(0,0,0);"));
    }
}

void TestPresets::renameOfEmptyPresetRefused() {
    QVERIFY(rig->cameraStart());
    window()->presetType = Global;
    messageBoxText.clear();
    // Armed before the menu so that the refusal box gets answered.
    messageBoxAnswer("OK");
    presetMenuRun(2, 3);
    QTRY_VERIFY(messageBoxText.startsWith("You cannot rename an empty preset.\n\nUse the \"Set\""));
    QVERIFY(!presetAvailable(Global, 2));
    QVERIFY(!SettingsStore().contains(presetKey(Global, 2, "preset_name")));
    // Refusing sends nothing to the camera.
    QCOMPARE(rig->commands(), QStringList());
}

// A camera memory has no name: its menu offers no renaming (and no talk of empty presets).
void TestPresets::cameraMemoryHasNoRename() {
    QVERIFY(rig->cameraStart());
    window()->presetType = Camera;
    // Starts true, so a menu with no Rename entry fails the test as well.
    bool renameEnabled = true;
    // Fires 50 ms after the emit, inside the menu's own loop. It reads the Rename entry's state
    // and closes the menu so the handler can return.
    QTimer::singleShot(50, [&renameEnabled] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        // QVERIFY here returns only from the lambda, but still fails the test.
        QVERIFY(menu);
        for (QAction* action : menu->actions()) {
            if (action->text() == QStringLiteral("Rename...")) {
                renameEnabled = action->isEnabled();
            }
        }
        menu->close();
    });
    emit presetButton(2)->customContextMenuRequested(QPoint(5, 5));
    QVERIFY(!renameEnabled);
}

// The lit button's number reads against its yellow, stored preset or not (WCAG's 4.5:1).
void TestPresets::litPresetNumberReadable_data() {
    QTest::addColumn<bool>("stored");
    QTest::newRow("stored") << true;
    QTest::newRow("empty") << false;
}

void TestPresets::litPresetNumberReadable() {
    QFETCH(bool, stored);
    // 0 is written for the empty row so both rows start from an explicit record.
    SettingsStore().setValue("Global3_preset_available", stored ? 1 : 0);
    QVERIFY(rig->cameraStart());
    window()->presetType = Global;
    window()->presetRefreshAll();
    QPushButton* button = presetButton(3);
    button->setChecked(true);
    const QImage lit = button->grab().toImage();
    // Grabs the lit button twice, with and without its number, so the pixels the text covers are
    // the ones that differ.
    button->setText(QString());
    const QImage bare = button->grab().toImage();
    button->setText(QStringLiteral("4"));
    // The text's pixels are those the text changed; its core is the one that differs most.
    double textLuminance = -1;
    double backLuminance = 0;
    double difference = 0;
    for (int y = 0; y < lit.height(); ++y) {
        for (int x = 0; x < lit.width(); ++x) {
            const double back = luminance(bare.pixelColor(x, y));
            const double text = luminance(lit.pixelColor(x, y));
            // Strictly greater, so the first pixel with the largest difference is the one kept.
            if (std::abs(text - back) > difference) {
                difference = std::abs(text - back);
                textLuminance = text;
                backLuminance = back;
            }
        }
    }
    QVERIFY(textLuminance >= 0);
    // Ratio of the lighter to the darker luminance, each plus 0.05. Black on white gives (1 +
    // 0.05) / (0 + 0.05) = 21; the test requires at least 4.5.
    const double contrast = (std::max(textLuminance, backLuminance) + 0.05) /
                            (std::min(textLuminance, backLuminance) + 0.05);
    QVERIFY2(contrast >= 4.5, qPrintable(QStringLiteral("contrast %1:1").arg(contrast)));
}

void TestPresets::typeMenuSwitchesTheBank() {
    SettingsStore().setValue("Global4_preset_available", 1);
    // A name for Global4, so the Global bank shows a quoted tooltip on button 5.
    SettingsStore().setValue("Global4_preset_name", "Pulpit");
    QVERIFY(rig->cameraStart());
    bool checked = false;
    // A negated bank with a flag reports whether that bank's entry shows checked; the fresh window
    // is in the ePTZ bank.
    typeMenuRun(-Eptz, &checked);
    QTRY_VERIFY(checked);
    typeMenuRun(Global);
    QTRY_COMPARE(window()->presetType, int(Global));
    QCOMPARE(presetButton(4)->toolTip(), QStringLiteral("\"Pulpit\""));
    QVERIFY(presetButton(4)->styleSheet().contains("color:rgb(210,210,210)"));
    QVERIFY(presetButton(5)->styleSheet().contains("color:rgb(0,0,0)"));
    // The label's picture switches with the bank.
    QCOMPARE(rig->child<QLabel>("presetTypeLabel")->pixmap(Qt::ReturnByValue).toImage(),
             QPixmap(":/media/preset_global.png").toImage());
    // Only an action of the preset menu stores the bank.
    QCOMPARE(storedValue("prefs/presetType_selected"), -99);
    checked = false;
    // After the switch, the Global entry is the checked one.
    typeMenuRun(-Global, &checked);
    QTRY_VERIFY(checked);
}

void TestPresets::clearAllAsksFirst_data() {
    QTest::addColumn<QString>("answer");
    QTest::newRow("OK") << "OK";
    QTest::newRow("Cancel") << "Cancel";
}

void TestPresets::clearAllAsksFirst() {
    QFETCH(QString, answer);
    SettingsStore().setValue("Global4_preset_available", 1);
    // Presets in both banks, so the confirmation is shown to cover ePTZ and Global together.
    SettingsStore().setValue("Eptz15_preset_available", 1);
    SettingsStore().setValue("Eptz15_preset_name", "Door");
    QVERIFY(rig->cameraStart());
    messageBoxText.clear();
    messageBoxAnswer(answer);
    // Code 5 is clear all; the box is answered by the helper armed above.
    typeMenuRun(5);
    QTRY_COMPARE(messageBoxText,
                 QStringLiteral("Are you sure you wish to delete all ePTZ and Global presets "
                                "stored on this computer?"));
    const bool kept = answer == "Cancel";
    QCOMPARE(presetAvailable(Global, 4), kept);
    QCOMPARE(presetAvailable(Eptz, 15), kept);
    // The name survives either answer; clearing drops only availability.
    QCOMPARE(SettingsStore().value("Eptz15_preset_name").toString(), QStringLiteral("Door"));
    // Button 16 is ePTZ preset 15, in the bank on show.
    QCOMPARE(presetButton(15)->toolTip().startsWith("(empty)"), !kept);
}

void TestPresets::startupRestore_data() {
    QTest::addColumn<QVariant>("type");
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("saved");
    QTest::addColumn<int>("typeAfter");
    QTest::addColumn<int>("checkedAfter");
    // checkedAfter -1: no button lit.
    QTest::newRow("the recalled camera memory wins") << QVariant(1) << 2 << 5 << 1 << 5;
    QTest::newRow("no camera memory recalled") << QVariant(2) << 2 << -1 << 2 << 2;
    QTest::newRow("a stored preset") << QVariant(1) << 1 << -1 << 1 << 1;
    // An empty preset lights nothing, as its recall would not.
    QTest::newRow("an empty preset") << QVariant(1) << 2 << -1 << 1 << -1;
    // A saved memory of 127 lights no button.
    QTest::newRow("the default memory is no button") << QVariant(0) << 2 << 127 << 0 << -1;
    // Type 7 and index 40 clamp to the top of each range: bank 2 and button 16, index 15.
    QTest::newRow("out of range, clamped") << QVariant(7) << 40 << -1 << 2 << 15;
    // A type of -3 clamps to bank 0, where nothing is lit.
    QTest::newRow("below range, clamped") << QVariant(-3) << -4 << -1 << 0 << -1;
    // A value that is not a number reads as bank 0.
    QTest::newRow("not a number") << QVariant("global") << 2 << -1 << 0 << -1;
}

void TestPresets::startupRestore() {
    QFETCH(QVariant, type);
    QFETCH(int, index);
    QFETCH(int, saved);
    QFETCH(int, typeAfter);
    QFETCH(int, checkedAfter);
    SettingsStore settings;
    settings.setValue("prefs/presetType_selected", type);
    settings.setValue("prefs/presetIndex_selected", index);
    settings.setValue("prefs/saved_preset", saved);
    // Global1 is stored, so rows that land on index 1 in the Global bank have a preset to light.
    settings.setValue("Global1_preset_available", 1);
    QVERIFY(rig->start({}));
    QCOMPARE(window()->presetType, typeAfter);
    QCOMPARE(litPreset(), checkedAfter);
    // The bank's look came up with it.
    QCOMPARE(presetButton(1)->styleSheet().contains("color:rgb(210,210,210)"), typeAfter != Eptz);
}

void TestPresets::digitKeysRecall_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("index");
    // Digits 1 to 9 pick indexes 0 to 8 and 0 picks 9; the symbol keys reach higher indexes: ! is
    // 10, # is 12 and ^ is 15.
    QTest::newRow("1") << int(Qt::Key_1) << 0;
    QTest::newRow("9") << int(Qt::Key_9) << 8;
    QTest::newRow("0") << int(Qt::Key_0) << 9;
    QTest::newRow("!") << int(Qt::Key_Exclam) << 10;
    QTest::newRow("#") << int(Qt::Key_NumberSign) << 12;
    QTest::newRow("^") << int(Qt::Key_AsciiCircum) << 15;
}

void TestPresets::digitKeysRecall() {
    QFETCH(int, key);
    QFETCH(int, index);
    SettingsStore settings;
    settings.setValue(presetKey(Eptz, index, "preset_available"), 1);
    settings.setValue(presetKey(Eptz, index, "visca_ept_position_pan"), -16);
    settings.setValue(presetKey(Eptz, index, "visca_ept_position_tilt"), 300);
    // A starting index of 4, so the change to the pressed index is visible.
    settings.setValue("prefs/presetIndex_selected", 4);
    QVERIFY(rig->cameraStart());
    QTest::keyClick(window(), Qt::Key(key));
    QVERIFY(presetButton(index)->isChecked());
    QCOMPARE(storedValue("prefs/presetIndex_selected"), index);
    // The fresh window is in the ePTZ bank, so the stored position goes out through the worker.
    QTRY_COMPARE(rig->commands(), QStringList({"7E 06 20 00 00 0F 0F 0F 00 00 01 02 0C"}));
}

void TestPresets::digitKeyActsOncePerPressWithoutChords_data() {
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("recalls");
    // A held plain digit recalls once, whatever its repeats; the keypad counts as plain, and
    // chords with Ctrl, Alt or Meta recall nothing.
    QTest::newRow("plain, held") << int(Qt::NoModifier) << 1;
    QTest::newRow("keypad") << int(Qt::KeypadModifier) << 1;
    QTest::newRow("Ctrl") << int(Qt::ControlModifier) << 0;
    QTest::newRow("Alt") << int(Qt::AltModifier) << 0;
    QTest::newRow("Meta") << int(Qt::MetaModifier) << 0;
}

void TestPresets::digitKeyActsOncePerPressWithoutChords() {
    QFETCH(int, modifiers);
    QFETCH(int, recalls);
    SettingsStore settings;
    settings.setValue("Global1_preset_available", 1);
    settings.setValue("Global1_visca_zoom_value_val1", 0x1000);
    QVERIFY(rig->cameraStart({{key::aeMode, 3}}));
    window()->presetType = Global;
    window()->presetRefreshAll();
    const auto mods = Qt::KeyboardModifiers(modifiers);
    // A held digit: one press and its auto-repeats, each a recall that reads the camera again.
    QTest::keyPress(window(), Qt::Key_2, mods);
    for (int i = 0; i < 3; ++i) {
        // The camera's lens moved meanwhile, so a recall would send the zoom again.
        QCOMPARE(workerSet(device(), visca_zoom_value, 0x2000 + i, -1), 0);
        // The last argument marks the event as an auto-repeat.
        QKeyEvent repeat(QEvent::KeyPress, Qt::Key_2, mods, QStringLiteral("2"), true);
        QApplication::sendEvent(window(), &repeat);
    }
    QTest::keyRelease(window(), Qt::Key_2, mods);
    // Counts the zoom packets at the stored value: one for a plain press, none for a chord.
    QCOMPARE(commandsOf(rig->commands(), "04 47 ").count("01 00 00 00"), recalls);
    QCOMPARE(presetButton(1)->isChecked(), recalls > 0);
}

void TestPresets::emptyPresetDigitLightsNothing_data() {
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("lit");
    QTest::newRow("ePTZ") << int(Eptz) << false;
    QTest::newRow("Global") << int(Global) << false;
    // Whatever a camera memory holds, the program cannot tell it empty.
    QTest::newRow("Camera") << int(Camera) << true;
}

void TestPresets::emptyPresetDigitLightsNothing() {
    QFETCH(int, type);
    QFETCH(bool, lit);
    QVERIFY(rig->cameraStart());
    window()->presetType = type;
    window()->presetRefreshAll();
    // A fresh bank lights nothing.
    QCOMPARE(litPreset(), -1);
    QTest::keyClick(window(), Qt::Key_7);
    // ePTZ and Global light nothing for an empty preset; a camera memory lights button 7.
    QCOMPARE(litPreset(), lit ? 6 : -1);
    // The controller's recall of an empty preset leaves the buttons alone too (once a Camera
    // recall's reading back is over).
    QVERIFY(rig->waitConnected());
    // 107 is the controller's recall of button 8, index 7, as the check that follows reads.
    window()->slot_controlButtonClick(107);
    QCOMPARE(presetButton(7)->isChecked(), lit);
    QVERIFY(rig->waitConnected());
}

void TestPresets::digitsInSpinBoxRecallNothing() {
    SettingsStore().setValue("Eptz2_preset_available", 1);
    SettingsStore().setValue("Eptz2_visca_ept_position_pan", 40);
    QVERIFY(rig->cameraStart());
    // Parented to the window, so that a digit reaching the window would recall a preset.
    auto* spinBox = new QSpinBox(window());
    spinBox->setRange(0, 999);
    spinBox->show();
    spinBox->setFocus();
    spinBox->clear();
    // Typing 3 and 1 must go into the focused box; Eptz2 (button 3) is stored, so a recall would
    // light it and send.
    QTest::keyClicks(spinBox, QStringLiteral("31"));
    QCOMPARE(spinBox->value(), 31);
    QCOMPARE(litPreset(), -1);
    QCOMPARE(storedValue("prefs/presetIndex_selected"), -99);
    QCOMPARE(rig->commands(), QStringList());
}

void TestPresets::fileDialogsRememberTheFolder() {
    QTemporaryDir dir;
    const QString path = dir.filePath("show.vell");
    SettingsStore().setValue("Eptz1_preset_available", 1);
    SettingsStore().setValue("Eptz1_visca_ept_position_pan", 40);
    QVERIFY(rig->cameraStart());
    // With no folder remembered, the export starts in the first Documents location.
    QCOMPARE(window()->presetExportDir(),
             QStandardPaths::standardLocations(QStandardPaths::DocumentsLocation).value(0));
    QString seen;
    auto proposed = [](QFileDialog* dialog) {
        return dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text();
    };
    onModal<QFileDialog>([&seen, path, proposed](QFileDialog* dialog) {
        seen =
            dialog->windowTitle() + '|' + dialog->nameFilters().join(';') + '|' + proposed(dialog);
        fileDialogAnswer(dialog, path);
        // The result box is armed from inside the file dialog's answer, so it is waiting when the
        // export finishes.
        messageBoxAnswer("OK");
    });
    // Code 4 exports; 15 s allows for the file dialog's polling and the write.
    typeMenuRun(4);
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(path), 15000);
    QCOMPARE(seen, QStringLiteral("Save Preset File|Preset files (*.vell)|presets.vell"));
    QTRY_COMPARE(messageBoxText,
                 QStringLiteral("Exported 1 preset (1 ePTZ, 0 Global) to %1.").arg(path));
    // Both the folder and the file are remembered after an export.
    QCOMPARE(SettingsStore().value("prefs/last_export_dir").toString(), dir.path());
    QCOMPARE(SettingsStore().value("prefs/last_export_file").toString(), path);

    // Empties the preset so that only the import can bring it back.
    SettingsStore().setValue("Eptz1_visca_ept_position_pan", 0);
    SettingsStore().setValue("Eptz1_preset_available", 0);
    window()->presetRefreshAll();
    seen.clear();
    messageBoxText.clear();
    // Both dialogs then offer the file used last.
    onModal<QFileDialog>([&seen, path, proposed](QFileDialog* dialog) {
        seen = dialog->windowTitle() + '|' + dialog->directory().absolutePath() + '|' +
               proposed(dialog);
        fileDialogAnswer(dialog, path);
        messageBoxAnswer("OK");
    });
    // Code 3 imports, from a dialog that starts in the remembered folder with the last file name.
    typeMenuRun(3);
    QTRY_VERIFY_WITH_TIMEOUT(presetAvailable(Eptz, 1), 15000);
    QCOMPARE(seen, "Open Preset File|" + dir.path() + "|show.vell");
    QTRY_COMPARE(messageBoxText,
                 QStringLiteral("Imported 1 preset (1 ePTZ, 0 Global) from %1.").arg(path));
    // The imported record replaces the 0 written above.
    QCOMPARE(storedValue("Eptz1_visca_ept_position_pan"), 40);
    // A preset stored without a name travels without one.
    QCOMPARE(presetButton(1)->toolTip(), QStringLiteral("\"untitled\""));
    // No dialog or box is left open.
    QVERIFY(!QApplication::activeModalWidget());
}

void TestPresets::importAndExportSayWhatHappened_data() {
    QTest::addColumn<bool>("exporting");
    QTest::addColumn<QString>("file");  // in a temporary folder holding a folder "taken.vell"
    QTest::addColumn<QString>("said");
    QTest::addColumn<QString>("reason");
    QTest::newRow("export") << true << "new.vell"
                            << "Exported 3 presets (1 ePTZ, 2 Global) to %1."
                            << "";
    // taken.vell is a folder, so opening it as a file fails.
    QTest::newRow("export onto a folder")
        << true << "taken.vell"
        << "The presets were not saved to %1; a file already there is "
        << "Couldn't open save file %1/taken.vell";
    // The folder is never created.
    QTest::newRow("export into a missing folder") << true << "missing/new.vell"
                                                  << "The presets were not saved to %1.\n\n"
                                                  << "The folder %1/missing does not exist.";
    QTest::newRow("import") << false << "show.vell"
                            << "Imported 1 preset (0 ePTZ, 1 Global) from %1."
                            << "";
    // Valid JSON that holds no preset keys.
    QTest::newRow("import of another program's JSON")
        << false << "other.vell"
        << "The presets were not imported from %1; the stored presets"
        << "it lists no ePTZ or Global preset.";
    QTest::newRow("import of a missing file")
        << false << "none.vell"
        << "The presets were not imported from %1; the stored presets"
        << "Couldn't open selected file %1/none.vell: No such file or directory.";
}

void TestPresets::importAndExportSayWhatHappened() {
    QFETCH(bool, exporting);
    QFETCH(QString, file);
    QFETCH(QString, said);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    // Made before start, so the taken-name row meets a folder.
    QVERIFY(QDir(dir.path()).mkdir("taken.vell"));
    QFile show(dir.filePath("show.vell"));
    QVERIFY(show.open(QIODevice::WriteOnly));
    // One Global preset, Global5 named Hall, for the import rows.
    show.write(R"({"Global5_preset_available": 1, "Global5_preset_name": "Hall"})");
    show.close();
    QFile other(dir.filePath("other.vell"));
    QVERIFY(other.open(QIODevice::WriteOnly));
    other.write(R"({"theme": "dark"})");
    other.close();
    // The three presets the export row counts: 1 ePTZ and 2 Global.
    for (const char* key :
         {"Eptz0_preset_available", "Global3_preset_available", "Global4_preset_available"}) {
        SettingsStore().setValue(key, 1);
    }
    QVERIFY(rig->start({}));

    const QString path = dir.filePath(file);
    QString details;
    // This one answer covers the single box that each action shows.
    onModal<QMessageBox>([&details](QMessageBox* box) {
        messageBoxText = box->text();
        // The icon number goes after the title so that one comparison checks both.
        details = box->windowTitle() + '|' + QString::number(box->icon());
        box->accept();
    });
    messageBoxText.clear();
    if (exporting) {
        window()->presetExport(path);
    } else {
        window()->presetImport(path);
    }
    // said's %1 is the full path; reason's %1 stands for the temporary folder.
    QVERIFY2(messageBoxText.startsWith(said.arg(path)), qPrintable(messageBoxText));
    QVERIFY2(messageBoxText.contains(QString(reason).replace("%1", dir.path())),
             qPrintable(messageBoxText));
    // Success shows Information and failure Warning; the title names the action.
    QCOMPARE(details, QStringLiteral("%1 Presets|%2")
                          .arg(exporting ? "Export" : "Import")
                          .arg(reason.isEmpty() ? QMessageBox::Information : QMessageBox::Warning));
    // Neither action creates the missing folder or replaces the taken one.
    QVERIFY(!QDir(dir.filePath("missing")).exists());
    QVERIFY(QFileInfo(dir.filePath("taken.vell")).isDir());
    // Only a successful import changes the store.
    const bool imported = !exporting && reason.isEmpty();
    QCOMPARE(presetAvailable(Global, 3), !imported);
    QCOMPARE(presetAvailable(Global, 5), imported);
}

void TestPresets::windowAndCliShareTheFiles() {
    QTemporaryDir dir;
    SettingsStore settings;
    settings.setValue("Global3_preset_available", 1);
    settings.setValue("Global3_preset_name", "Choir");
    settings.setValue("Global3_visca_zoom_value_val1", 4096);
    settings.setValue("Eptz0_preset_available", 1);
    QVERIFY(rig->start({}));
    const QString fromWindow = dir.filePath("window.vell");
    messageBoxAnswer("OK");
    window()->presetExport(fromWindow);
    // Clears the store so that only the client's import can bring the presets back.
    settings.clear();
    settings.sync();

    QCOMPARE(cliRun({"presets", "import", fromWindow}), 0);
    // Rereads, since the client wrote the same file from another process.
    settings.sync();
    QCOMPARE(settings.value("Global3_preset_name").toString(), QStringLiteral("Choir"));
    QCOMPARE(settings.value("Global3_visca_zoom_value_val1").toInt(), 4096);

    const QString fromCli = dir.filePath("cli.vell");
    QCOMPARE(cliRun({"presets", "export", fromCli}), 0);
    QFile a(fromWindow);
    QFile b(fromCli);
    QVERIFY(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
    // Byte for byte the same: the window and the client write one format for the same store.
    QCOMPARE(b.readAll(), a.readAll());

    // Cleared again, so the window's import of the client's file has to restore both banks.
    settings.clear();
    window()->presetType = Global;
    messageBoxAnswer("OK");
    window()->presetImport(fromCli);
    QCOMPARE(presetButton(3)->toolTip(), QStringLiteral("\"Choir\""));
    QVERIFY(presetAvailable(Eptz, 0));
}

void TestPresets::cliSendsAndStoresWhatTheWindowDoes_data() {
    QTest::addColumn<int>("bank");
    QTest::addColumn<QString>("bankWord");
    QTest::newRow("Global") << int(Global) << "global";
    QTest::newRow("ePTZ") << int(Eptz) << "eptz";
    QTest::newRow("camera memory") << int(Camera) << "camera";
}

void TestPresets::cliSendsAndStoresWhatTheWindowDoes() {
    QFETCH(int, bank);
    QFETCH(QString, bankWord);
    const std::map<std::string, int> stored = {{key::aeMode, 3},    {key::iris, 9},
                                               {key::zoom, 0x1000}, {key::flipV, 3},
                                               {key::eptPan, -16},  {key::eptTilt, 300}};
    // The exposure mode changes too, so the recall's mode step is part of what is compared.
    const std::map<std::string, int> changed = {{key::aeMode, 11},   {key::iris, 5},
                                                {key::zoom, 0x2000}, {key::flipV, 2},
                                                {key::eptPan, 100},  {key::eptTilt, 200}};
    // A local lambda that shadows the free cameraSet and takes a std::map.
    auto cameraSet = [this](const std::map<std::string, int>& values) {
        for (const auto& [key, value] : values) {
            rig->camera(0).setValue(key, value);
        }
    };
    // --port with the rig's link path points the client at the same simulated camera.
    auto cli = [this](const QStringList& arguments) {
        return cliRun(QStringList{"--port", rig->linkPath(0)} + arguments) == 0;
    };
    QVERIFY(rig->cameraStart(stored));
    // Stores index 2, which the client calls preset 3, under the name Wide.
    QVERIFY(window()->presetStoreInBank(bank, 2, QStringLiteral("Wide")));
    const QStringList storeFromWindow = rig->commands();
    cameraSet(changed);
    // Emptying the cache makes the window's recall read the changed camera rather than trust its
    // cache.
    device()->cacheInvalidate();
    rig->wireClear();
    QSignalSpy recalled(window(), &MainWindow::sig_presetRecalled);
    QVERIFY(window()->presetRecallInBank(bank, 2));
    QTRY_COMPARE(recalled.count(), 1);
    // The signal carries the bank and the index.
    QCOMPARE(recalled.at(0), QVariantList({bank, 2}));
    // The window queues an ePTZ position and a camera memory for the camera's worker.
    QTRY_VERIFY(!rig->commands().isEmpty());
    const QStringList recallFromWindow = rig->commands();

    // The window lets go of the port; the client finds the camera as the window found it.
    rig->window.reset();
    // Changed again, since the window's recall moved the camera back to the stored values.
    cameraSet(changed);
    rig->wireClear();
    // The client numbers presets from 1, so "3" is index 2.
    QVERIFY(cli({"presets", "recall", bankWord, "3"}));
    // Each run of the client opens the camera with an interface clear, as the window did once.
    const QStringList opening = {"00 01"};
    QCOMPARE(rig->commands(), opening + recallFromWindow);

    rig->wireClear();
    // "4" is index 3, a slot different from the window's store.
    QStringList store = {"presets", "store", bankWord, "4"};
    // Camera memories take no name.
    if (bank != Camera) {
        store << "--name"
              << "Wide";
    }
    QVERIFY(cli(store));
    // Set of index 5 ended 05 above, so the camera-memory store packet ends with its index: 02 for
    // the window's slot, 03 for the client's. Other banks have no such packet and are compared as
    // they are.
    QCOMPARE(rig->commands(),
             opening + QStringList(QStringList(storeFromWindow)
                                       .replaceInStrings(QStringLiteral("04 3F 01 02"),
                                                         QStringLiteral("04 3F 01 03"))));
    SettingsStore settings;
    settings.sync();
    // Every record of index 2 must equal the record of the same field under index 3.
    for (const QString& key : settings.allKeys()) {
        const QString prefix = presetKey(bank, 2, QString());
        if (key.startsWith(prefix)) {
            const QString field = key.mid(prefix.size());
            // The second word of a one-value message is whatever the last exchange left there.
            const int id = viscaMessageId(field.chopped(5));
            // Skips the second word of one-value messages, which is left over from the last
            // exchange.
            if (field.endsWith("_val2") && id >= 0 && viscaValueCount(id) != 2) {
                continue;
            }
            QVERIFY2(settings.value(presetKey(bank, 3, field)) == settings.value(key),
                     qPrintable(field));
        }
    }
}

void TestPresets::globalPresetKeepsItsBytes_data() {
    QTest::addColumn<QVariantMap>("preset");  // fields of Global preset 3 (index 2)
    QTest::addColumn<QVariantMap>("camera");  // the camera as the window finds it
    QTest::addColumn<QVariantMap>("moved");   // what the camera then changes by itself
    QTest::addColumn<QString>("step");        // what the preset goes through before its recall
    QTest::addColumn<QStringList>("sent");    // the recall on the wire, window and client alike
    // Five records in all, one of them the -1 second zoom word.
    const QVariantMap small = {{"visca_video_format_val1", 19},
                               {"zoom_speed_val1", 5},
                               {"visca_zoom_value_val1", 0x1000},
                               {"visca_zoom_value_val2", -1},
                               {"visca_flipv_val1", 2}};
    // Two packets from five records: the earlier tests show that a recall leaves the output format
    // alone and sets the zoom speed without a packet.
    const QStringList smallSent = {"04 47 01 00 00 00", "04 66 02"};
    // A preset that holds a few values, as a camera that refused the rest or a file leaves one.
    QTest::newRow("partial preset through export and import")
        << QVariantMap{{"visca_ept_position_val1", 100},
                       {"visca_ept_position_val2", 200},
                       {"visca_zoom_value_val1", 0x1000}}
        << QVariantMap{{key::zoom, 0x2000}, {key::eptPan, 0}, {key::eptTilt, 0}} << QVariantMap()
        << "export and import"
        << QStringList{"7E 06 20 00 00 00 00 06 04 00 00 0C 08", "04 47 01 00 00 00"};
    QTest::newRow("camera lost during a store from the window")
        << small << QVariantMap{{key::zoom, 0x2000}, {key::flipV, 3}} << QVariantMap()
        << "store from the window" << smallSent;
    QTest::newRow("camera lost during a store from the client")
        << small << QVariantMap{{key::zoom, 0x2000}, {key::flipV, 3}} << QVariantMap()
        << "store from the client" << smallSent;
    // The window's cache still holds where automatic focus or exposure had put the lens.
    QTest::newRow("automatic focus before the recall")
        << QVariantMap{{"visca_focus_value_val1", 0x1000}, {"visca_focus_auto_val1", 3}}
        << QVariantMap{{key::focusAuto, 2}, {key::focus, 0x1000}, {key::focusTarget, 0x1000}}
        << QVariantMap{{key::focus, 0x2400}, {key::focusTarget, 0x2400}} << QString()
        << QStringList{"04 38 03", "04 48 01 00 00 00"};
    QTest::newRow("automatic exposure before the recall")
        << QVariantMap{{"visca_auto_exp_mode_val1", 3},
                       {"visca_iris_value_val1", 9},
                       {"visca_shutter_value_val1", 12},
                       {"visca_gain_val1", 5}}
        << QVariantMap{{key::aeMode, 0}, {key::iris, 9}, {key::shutter, 12}, {key::gain, 5}}
        << QVariantMap{{key::iris, 4}, {key::shutter, 7}, {key::gain, 9}} << QString()
        << QStringList{"04 39 03", "04 4B 00 00 00 09", "04 4A 00 00 00 0C", "04 4C 00 00 00 05"};
}

void TestPresets::globalPresetKeepsItsBytes() {
    QFETCH(QVariantMap, preset);
    QFETCH(QVariantMap, camera);
    QFETCH(QVariantMap, moved);
    QFETCH(QString, step);
    QFETCH(QStringList, sent);
    {
        // Scoped so that this store object is gone before presetRecords reads afresh.
        SettingsStore settings;
        settings.setValue("Global2_preset_available", 1);
        settings.setValue("Global2_preset_name", "Stage");
        for (auto it = preset.begin(); it != preset.end(); ++it) {
            settings.setValue(presetKey(Global, 2, it.key()), it.value());
        }
    }
    // The records as written, compared again after the step.
    const QMap<QString, QString> records = presetRecords(Global, 2);
    std::map<std::string, int> found;
    for (auto it = camera.begin(); it != camera.end(); ++it) {
        found[it.key().toStdString()] = it.value().toInt();
    }
    QVERIFY(rig->cameraStart(found));
    // The camera drifts from what the window has in its cache.
    cameraSet(rig->camera(0), moved);
    // The store's first read, of the output format; the camera is lost before the second.
    const QString firstRead = QStringLiteral("81 09 04 24 72 FF");

    if (step == "export and import") {
        QTemporaryDir dir;
        const QString path = dir.filePath("show.vell");
        messageBoxAnswer("OK");
        window()->presetExport(path);
        SettingsStore settings;
        // Removes only this preset's records, so the import alone must bring them back.
        for (const QString& key : records.keys()) {
            settings.remove(key);
        }
        messageBoxAnswer("OK");
        window()->presetImport(path);
    } else if (step == "store from the window") {
        // Read from the camera, as after a reload, rather than from the cache.
        device()->cacheInvalidate();
        rig->wireClear();
        {
            // Unsilenced and given its speed back when the block ends.
            SilenceAfter lost(rig->camera(0), firstRead);
            bool told = false;
            bool stored = true;
            // Returns true once the store is under way; the callback later tells whether it
            // finished.
            QVERIFY(window()->presetStoreInBank(Global, 2, QString(), [&](bool done) {
                stored = done;
                told = true;
            }));
            QTRY_VERIFY_WITH_TIMEOUT(told, 15000);
            QVERIFY(!stored);
        }
        // Confirms that the store got as far as its first read, so the failure was the lost
        // camera.
        QVERIFY2(receivedHex(rig->camera(0)).contains(firstRead), "the store read nothing");
        QCOMPARE(rig->label("warningLabel")->text(),
                 QStringLiteral("Global preset 3 not stored: the camera did not answer"));
        // Waits until the window hears the camera again before recalling.
        QTRY_VERIFY_WITH_TIMEOUT(device()->isAnswering(), 15000);
    }
    // Whatever the step, the records are exactly as written: a lost camera leaves them untouched,
    // and an export and import round-trips them.
    QCOMPARE(presetRecords(Global, 2), records);

    rig->wireClear();
    QVERIFY(window()->presetRecallInBank(Global, 2));
    const QStringList fromWindow = rig->commands();
    // The recall must put exactly the row's packets on the wire.
    QCOMPARE(fromWindow, sent);

    // The client finds the camera as the window found it, once the window lets go of the port.
    rig->window.reset();
    // Back to the window's starting state, then drifted, as the window's recall changed it.
    cameraSet(rig->camera(0), camera);
    cameraSet(rig->camera(0), moved);
    const QStringList port = {"--port", rig->linkPath(0)};
    if (step == "store from the client") {
        rig->wireClear();
        QString errors;
        {
            SilenceAfter lost(rig->camera(0), firstRead);
            // The client exits with 1 when its store fails.
            QCOMPARE(cliRun(port + QStringList{"presets", "store", "global", "3"}, &errors), 1);
        }
        QVERIFY2(receivedHex(rig->camera(0)).contains(firstRead), "the store read nothing");
        // The client's message names the preset it could not store.
        QVERIFY2(errors.contains("Global preset 3"), qPrintable(errors));
        QCOMPARE(presetRecords(Global, 2), records);
    }
    rig->wireClear();
    QCOMPARE(cliRun(port + QStringList{"presets", "recall", "global", "3"}), 0);
    // Each run of the client opens the camera with an interface clear.
    QCOMPARE(rig->commands(), QStringList{"00 01"} + fromWindow);
}

void TestPresets::namingLeavesAStoreMadeMeanwhile_data() {
    QTest::addColumn<bool>("fromClient");     // the other store: the client's, or the remote's
    QTest::addColumn<bool>("cameraChanged");  // the name given, but the store not made
    QTest::newRow("remote interface, dialog cancelled") << false << false;
    QTest::newRow("remote interface, camera changed while named") << false << true;
    QTest::newRow("client, dialog cancelled") << true << false;
    QTest::newRow("client, camera changed while named") << true << true;
}

void TestPresets::namingLeavesAStoreMadeMeanwhile() {
    QFETCH(bool, fromClient);
    QFETCH(bool, cameraChanged);
    // The client stores from a camera of its own; the window holds the other two.
    SimCamera other(simCamera(0, "CamC"));
    QVERIFY(other.start());
    other.setValue(key::zoom, 0x3000);
    QVERIFY(rig->twoCamerasStart());
    // Both cameras have the same zoom, so the stored zoom reads the same whichever store wins.
    rig->camera(0).setValue(key::zoom, 0x3000);
    window()->uiSync(false);
    window()->presetType = Global;
    window()->presetRefreshAll();
    // While the naming dialog for button 4 (index 3) is open, another store of that same preset
    // completes.
    onModal<QInputDialog>([&](QInputDialog* dialog) {
        if (fromClient) {
            QCOMPARE(cliRun({"--port", QString::fromStdString(other.portPath()), "presets", "store",
                             "global", "4", "--name", "Elsewhere"}),
                     0);
        } else {
            // As the remote interface's request runs on the window's thread.
            QVERIFY(window()->presetStoreInBank(Global, 3, "Elsewhere"));
        }
        // Cancelling must leave the other store in place.
        if (!cameraChanged) {
            dialog->reject();
            return;
        }
        // Switching cameras before accepting drops the window's own store.
        rig->slotButton(2)->setChecked(true);
        dialog->setTextValue("Stage");
        dialog->accept();
    });
    presetMenuRun(3, 0);
    QTRY_VERIFY(!QApplication::activeModalWidget());
    rig->settle();
    SettingsStore().sync();
    // In every row the other store's records stand: the name Elsewhere and zoom 0x3000.
    QVERIFY(presetAvailable(Global, 3));
    QCOMPARE(SettingsStore().value("Global3_preset_name").toString(), QStringLiteral("Elsewhere"));
    QCOMPARE(storedValue("Global3_visca_zoom_value_val1"), 0x3000);
    // The tooltip is checked only when that store ran in the window.
    if (!fromClient) {
        QCOMPARE(presetButton(3)->toolTip(), QStringLiteral("\"Elsewhere\""));
    }
}

// Creates the application and runs each TestPresets slot as a test function.
QTEST_MAIN(TestPresets)
#include "tst_presets.moc"
