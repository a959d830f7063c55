// One table of operations, each carried out from the window's own control, from the remote
// interface and from the command-line client: all three go through the camera's operations and
// must put the same commands on the wire and leave the camera the same.
#include <QPushButton>
#include <QTest>

#include "devices/cameramessages.h"
#include "devices/settingsstore.h"
#include "devices/zoomdrive.h"
#include "panes/panecamera.h"
#include "panes/valueconversions.h"
#include "presets/presetstore.h"
#include "remoteclient.h"
#include "vellcam-sim/simstate.h"
#include "widgets/segmentslider.h"
#include "windowrig.h"

namespace {

// What the window's operator does for a row.
enum class WindowAction { GainSlider, BacklightSwitch, ZoomSlider, JogTele, CameraRecall };

int cliRun(const QStringList& arguments) {
    return programRun(QStringLiteral(VELLCAM_CLI), arguments);
}

// Each opening of the camera (the client's run, the window's reload after a recall) starts with an
// interface clear; the operation is what comes besides.
QStringList withoutOpening(QStringList commands) {
    commands.removeAll(QStringLiteral("00 01"));
    return commands;
}

}  // namespace

Q_DECLARE_METATYPE(WindowAction)

class TestOperationTable : public WindowTest {
    Q_OBJECT

private slots:
    void sameOperationFromEverySource_data();
    void sameOperationFromEverySource();

private:
    void windowDo(WindowAction action, int value) {
        auto* pane = rig->window->findChild<PaneCamera*>();
        switch (action) {
            case WindowAction::GainSlider:
                pane->findChild<SegmentSlider*>(QStringLiteral("gainSlider"))
                    ->setValue(gainIndexOf(value));
                break;
            case WindowAction::BacklightSwitch:
                rig->child<QPushButton>("backLightSwitch")->click();
                break;
            case WindowAction::ZoomSlider:
                pane->findChild<SegmentSlider*>(QStringLiteral("zoomSlider"))->setValue(value);
                break;
            case WindowAction::JogTele:
                pane->slot_zoomState(value, zoomdrive::tele);
                break;
            case WindowAction::CameraRecall:
                QVERIFY(rig->window->presetRecallInBank(Camera, value - 1));
                QVERIFY(rig->waitConnected());
                break;
        }
    }
};

void TestOperationTable::sameOperationFromEverySource_data() {
    QTest::addColumn<WindowAction>("action");
    QTest::addColumn<int>("value");
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QStringList>("cli");
    QTest::addColumn<QStringList>("sent");
    // The camera's value that the operation leaves, and what it is then.
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<int>("left");
    QTest::newRow("gain") << WindowAction::GainSlider << 4 << QByteArray("/api/v1/cameras/1/values")
                          << QByteArray(R"({"visca_gain": 4})")
                          << QStringList{"set", "visca_gain", "4"}
                          << QStringList{"04 4C 00 00 00 04"} << QByteArray(vellsim::key::gain)
                          << 4;
    QTest::newRow("backlight") << WindowAction::BacklightSwitch << 2
                               << QByteArray("/api/v1/cameras/1/values")
                               << QByteArray(R"({"visca_backlight": 2})")
                               << QStringList{"set", "visca_backlight", "2"}
                               << QStringList{"04 33 02"} << QByteArray(vellsim::key::backlight)
                               << 2;
    QTest::newRow("zoom position")
        << WindowAction::ZoomSlider << 4096 << QByteArray("/api/v1/cameras/1/zoom")
        << QByteArray(R"({"position": 4096})") << QStringList{"set", "visca_zoom_value", "4096"}
        << QStringList{"04 47 01 00 00 00"} << QByteArray(vellsim::key::zoom) << 4096;
    // The slowest drive, which takes seconds to reach the lens's end.
    QTest::newRow("zoom drive") << WindowAction::JogTele << 0
                                << QByteArray("/api/v1/cameras/1/zoom")
                                << QByteArray(R"({"drive": "tele", "speed": 0})")
                                << QStringList{"set", "visca_zoom_tele_speed", "0"}
                                << QStringList{"04 07 20"} << QByteArray(vellsim::key::zoomDrive)
                                << 2;
    QTest::newRow("camera memory")
        << WindowAction::CameraRecall << 5 << QByteArray("/api/v1/presets/camera/5/recall")
        << QByteArray() << QStringList{"presets", "recall", "camera", "5"}
        << QStringList{"04 3F 02 04"} << QByteArray(vellsim::memoryStoredKey(4).c_str()) << 0;
}

void TestOperationTable::sameOperationFromEverySource() {
    QFETCH(WindowAction, action);
    QFETCH(int, value);
    QFETCH(QByteArray, path);
    QFETCH(QByteArray, body);
    QFETCH(QStringList, cli);
    QFETCH(QStringList, sent);
    QFETCH(QByteArray, key);
    QFETCH(int, left);
    const int port = freePort();
    SettingsStore settings;
    settings.setValue("remote/enabled", true);
    settings.setValue("remote/port", port);
    QVERIFY(rig->cameraStart({{vellsim::key::aeMode, 3}, {vellsim::key::zoom, 2000}}));

    windowDo(action, value);
    QCOMPARE(withoutOpening(rig->commands()), sent);
    QCOMPARE(rig->camera(0).value(key.toStdString()), left);

    rig->wireClear();
    QCOMPARE(httpRequest(port,
                         body.isEmpty()            ? "POST"
                         : path.endsWith("values") ? "PUT"
                                                   : "POST",
                         QString::fromLatin1(path), body)
                 .status,
             200);
    QVERIFY(rig->waitConnected());
    QCOMPARE(withoutOpening(rig->commands()), sent);
    QCOMPARE(rig->camera(0).value(key.toStdString()), left);

    // The client finds the camera once the window has let go of its port.
    rig->window.reset();
    rig->wireClear();
    QCOMPARE(cliRun(QStringList{"--port", rig->linkPath(0)} + cli), 0);
    QCOMPARE(withoutOpening(rig->commands()), sent);
    QCOMPARE(rig->camera(0).value(key.toStdString()), left);
}

QTEST_MAIN(TestOperationTable)
#include "tst_operationtable.moc"
