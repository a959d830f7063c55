#include <QElapsedTimer>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>

#include "devices/cameramessages.h"
#include "devices/deviceinterface.h"
#include "devices/deviceset.h"
#include "devices/settingsstore.h"
#include "logcapture.h"
#include "panes/valueconversions.h"
#include "presets/presetstore.h"
#include "remote/remoteapi.h"
#include "remoteclient.h"
#include "vellcam-sim/simstate.h"
#include "visca/viscaresult.h"
#include "windowrig.h"

#include <unistd.h>

#include <algorithm>
#include <future>
#include <memory>
#include <vector>

using namespace vellsim;

namespace {

constexpr int menuRemote = 11;
constexpr int menuTokenShow = 12;
constexpr int menuTokenNew = 13;
constexpr int tricklerCount = 64;
// A request is answered 503 after this long without the window.
constexpr int answerTimeLimitMs = 10000;

qint64 residentKiB() {
    QFile statm(QStringLiteral("/proc/self/statm"));
    statm.open(QIODevice::ReadOnly);
    return statm.readAll().split(' ').value(1).toLongLong() * sysconf(_SC_PAGESIZE) / 1024;
}

// A WebSocket frame header as a client sends it (masked), announcing length payload bytes.
QByteArray frameHeader(quint8 first, quint64 length) {
    QByteArray header(1, char(first));
    // The shortest form of the length, as the protocol demands.
    const bool wide = length > 0xffff;
    header.append(char(0x80 | (wide ? 127 : 126)));
    for (int shift = wide ? 56 : 8; shift >= 0; shift -= 8) {
        header.append(char((length >> shift) & 0xff));
    }
    return header + QByteArray(4, '\x5a');
}

// The camera's gain changed every 50 ms while the timer lives, so events flow.
std::unique_ptr<QTimer> gainChanges(DeviceInterface* camera) {
    auto timer = std::make_unique<QTimer>();
    QObject::connect(timer.get(), &QTimer::timeout, [camera, gain = 0]() mutable {
        gain = (gain + 1) % 8;
        camera->queueSet(visca_gain, gain, -1);
    });
    timer->start(50);
    return timer;
}

// Clients that never finish their headers, one byte at a time, from another loopback address.
class Tricklers {
public:
    Tricklers(int port, int count, const QByteArray& head) : head(head) {
        for (int i = 0; i < count; ++i) {
            auto socket = std::make_unique<QTcpSocket>();
            socket->bind(QHostAddress(QStringLiteral("127.0.0.2")));
            socket->connectToHost(QHostAddress::LocalHost, quint16(port));
            sockets.push_back(std::move(socket));
        }
        QObject::connect(&timer, &QTimer::timeout, [this] {
            for (const auto& socket : sockets) {
                socket->write(this->head.mid(sent, 1));
            }
            sent = (sent + 1) % this->head.size();
        });
        timer.start(100);
    }
    int connected() const {
        int count = 0;
        for (const auto& socket : sockets) {
            count += socket->state() == QAbstractSocket::ConnectedState ? 1 : 0;
        }
        return count;
    }

private:
    const QByteArray head;
    std::vector<std::unique_ptr<QTcpSocket>> sockets;
    QTimer timer;
    int sent = 0;
};

QByteArray json(const QJsonObject& object) {
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// Fills preset 5 (index 4) of the bank with something to recall.
void presetFill(int type) {
    SettingsStore settings;
    if (type == Eptz) {
        settings.setValue("Eptz4_preset_available", 1);
        settings.setValue("Eptz4_visca_ept_position_pan", -16);
        settings.setValue("Eptz4_visca_ept_position_tilt", 300);
    } else if (type == Global) {
        settings.setValue("Global4_preset_available", 1);
        settings.setValue("Global4_visca_zoom_value_val1", 0x1000);
        settings.setValue("Global4_visca_zoom_value_val2", -1);
        settings.setValue("Global4_visca_iris_value_val1", 5);
        settings.setValue("Global4_visca_ept_position_val1", 100);
        settings.setValue("Global4_visca_ept_position_val2", 50);
    }
}

}  // namespace

class TestRemote : public WindowTest {
    Q_OBJECT

private:
    int port = 0;

    // The window with the remote control on, and one camera ("CamA", slot 1) or two.
    bool remoteStart(const QString& address = QStringLiteral("127.0.0.1"), bool two = false) {
        SettingsStore settings;
        port = freePort();
        settings.setValue("remote/enabled", true);
        settings.setValue("remote/address", address);
        settings.setValue("remote/port", port);
        if (!two) {
            return rig->cameraStart({{key::aeMode, 3}});
        }
        return rig->twoCamerasStart();
    }

    // A tablet's socket opened, driving the zoom of camera 1 towards tele.
    bool zoomHeld(EventClient& tablet, int speed) {
        return tablet.open(port) == 101 && tablet.command("POST", "/api/v1/cameras/1/zoom",
                                                          {{"drive", "tele"}, {"speed", speed}})
                                                   .value("status")
                                                   .toInt() == 200;
    }

    HttpAnswer request(const QByteArray& method, const QString& path, const QByteArray& body = {},
                       const std::map<QByteArray, QByteArray>& headers = {}) {
        return httpRequest(port, method, path, body, headers);
    }

private slots:
    void presetRecallSendsWhatTheWindowSends_data();
    void presetRecallSendsWhatTheWindowSends();
    void refusedRequestChangesNothing();
    void hostOriginAndTokenRules_data();
    void hostOriginAndTokenRules();
    void cameraNotReadyGetsConflict();
    void requestDuringCameraReadBackWaits();
    void otherCameraValuesFollowTheCamera();
    void valuesGoAsThePaneSendsThem();
    void zoomDrivesAndStops();
    void closedSocketStopsItsZoom();
    void silentSocketLosesItsZoom();
    void eventsFollowTheWindow();
    void menuEntrySwitchesTheServer();
    void switchingOffEndsHolds_data();
    void switchingOffEndsHolds();
    void neverReadingSocketHoldsNobody();
    void tricklingClientsLockNobodyOut();
    void oversizedMessagesRefusedFromTheirHeader_data();
    void oversizedMessagesRefusedFromTheirHeader();
    void abandonedRequestNeverRuns();
    void refusedFromTheHeaders_data();
    void refusedFromTheHeaders();
    void valueWriteCostsTheWindowLittle();
    void tokenShownOnRequest();
    void hostileClientsAtOnce();
};

void TestRemote::presetRecallSendsWhatTheWindowSends_data() {
    QTest::addColumn<int>("type");
    QTest::newRow("eptz") << int(Eptz);
    QTest::newRow("global") << int(Global);
    QTest::newRow("camera") << int(Camera);
}

void TestRemote::presetRecallSendsWhatTheWindowSends() {
    QFETCH(int, type);
    presetFill(type);
    QVERIFY(remoteStart(QStringLiteral("127.0.0.1"), true));
    rig->camera(1).setValue(key::aeMode, 3);
    rig->window->presetType = type;
    rig->window->presetRecall(4);
    QVERIFY(waitUntil([this] { return !rig->commands(0).isEmpty(); }, 5000));
    // A camera recall reads the camera back, and the window waits for that before it takes more.
    QVERIFY(rig->waitConnected());

    // The same recall on the second camera, which starts as the first did, while the window shows
    // another bank.
    const int shownBank = (type + 1) % 3;
    rig->window->presetType = shownBank;
    const QString bank = QStringList{"eptz", "global", "camera"}[type];
    const HttpAnswer answer =
        request("POST", QStringLiteral("/api/v1/presets/%1/5/recall").arg(bank), R"({"slot": 2})");
    QCOMPARE(answer.status, 200);
    QCOMPARE(rig->deviceSet()->selectedSlot(), 1);
    QTRY_COMPARE(rig->commands(1), rig->commands(0));
    QCOMPARE(rig->window->presetType, shownBank);
}

void TestRemote::refusedRequestChangesNothing() {
    struct Case {
        const char* name;
        QByteArray method;
        QString path;
        QByteArray body;
        int status;
        QString error;
    };
    const QString values = QStringLiteral("/api/v1/cameras/1/values");
    // One window for every case: each must leave the camera as it was for the next.
    const Case cases[] = {
        // One value out of range keeps the good one before it from being sent.
        {"range", "PUT", values, R"({"visca_gain": 4, "visca_iris_value": 99})", 422,
         "visca_iris_value takes 0 to 17, not 99"},
        {"pair range", "PUT", values, R"({"visca_ept_position": [0, 99999]})", 422,
         "visca_ept_position takes"},
        {"not JSON", "PUT", values, "{\"visca_gain\": ", 400, "the body is not JSON"},
        {"not an object", "PUT", values, "[1]", 400, "not a JSON object"},
        {"not a number", "PUT", values, R"({"visca_gain": "4"})", 400,
         "visca_gain must be a whole number"},
        {"fraction", "PUT", values, R"({"visca_gain": 4.5})", 400,
         "visca_gain must be a whole number"},
        {"not a pair", "PUT", values, R"({"visca_ept_position": 3})", 400,
         "visca_ept_position must be two whole numbers"},
        {"unknown name", "PUT", values, R"({"visca_gain": 4, "gain": 4})", 404,
         "gain is not a value that can be set"},
        {"read-only", "PUT", values, R"({"visca_temperature": 40})", 404,
         "visca_temperature is not a value that can be set"},
        {"no slot 9", "PUT", "/api/v1/cameras/9/values", R"({"visca_gain": 4})", 404,
         "there is no slot 9"},
        {"empty slot", "PUT", "/api/v1/cameras/2/values", R"({"visca_gain": 4})", 409,
         "no camera in slot 2"},
        {"select empty", "POST", "/api/v1/select", R"({"slot": 3})", 409, "no camera in slot 3"},
        {"zoom speed", "POST", "/api/v1/cameras/1/zoom", R"({"drive": "tele", "speed": 8})", 422,
         "speed takes 0 to 7, not 8"},
        {"zoom drive", "POST", "/api/v1/cameras/1/zoom", R"({"drive": "up"})", 400,
         "\"drive\" must be"},
        {"zoom both", "POST", "/api/v1/cameras/1/zoom", R"({"drive": "stop", "position": 0})", 400,
         "either"},
        {"zoom position", "POST", "/api/v1/cameras/1/zoom", R"({"position": 40000})", 422,
         "position takes 0 to 31424, not 40000"},
        {"bank",
         "POST",
         "/api/v1/presets/scene/1/recall",
         {},
         404,
         "there is no preset bank scene"},
        {"preset 17", "POST", "/api/v1/presets/camera/17/recall", {}, 404, "there is no preset 17"},
        {"empty preset", "POST", "/api/v1/presets/global/3/recall", {}, 404, "holds nothing"},
        {"long name", "POST", "/api/v1/presets/global/3/store",
         json({{"name", QString(65, QLatin1Char('x'))}}), 422, "at most 64 characters"},
        {"method", "DELETE", "/api/v1/state", {}, 405, "DELETE is not allowed here; use GET"},
        {"path", "GET", "/api/v2/state", {}, 404, "no such path"},
        {"body too large", "PUT", values, QByteArray(70 * 1024, ' '), 413, "larger than"},
        {"socket path", "GET", "/api/v1/events", {}, 400, "is a WebSocket"},
    };
    QVERIFY(remoteStart());
    const int gainBefore = rig->camera(0).value(key::gain);
    for (const Case& c : cases) {
        const HttpAnswer answer = request(c.method, c.path, c.body);
        const QString text = answer.body.value("error").toString();
        QVERIFY2(answer.status == c.status && text.contains(c.error),
                 qPrintable(QStringLiteral("%1: %2 %3").arg(c.name).arg(answer.status).arg(text)));
        QVERIFY2(rig->commands().isEmpty(), c.name);
        QCOMPARE(rig->camera(0).value(key::gain), gainBefore);
    }
}

void TestRemote::hostOriginAndTokenRules_data() {
    QTest::addColumn<QString>("address");
    QTest::newRow("loopback") << "127.0.0.1";
    QTest::newRow("any address") << "0.0.0.0";
}

void TestRemote::hostOriginAndTokenRules() {
    QFETCH(QString, address);
    struct Case {
        const char* name;
        QByteArray host;
        QByteArray origin;
        // "token" stands for the right one.
        QByteArray authorization;
        int loopbackStatus;
        int anyStatus;
    };
    const Case cases[] = {
        {"own address", "127.0.0.1", {}, {}, 200, 401},
        {"localhost", "localhost:1", {}, {}, 200, 401},
        {"with token", "127.0.0.1", {}, "token", 200, 200},
        {"wrong token", "127.0.0.1", {}, "Bearer 0123", 200, 401},
        // A name that points at this machine from a page elsewhere (DNS rebinding).
        {"foreign host", "cameras.example.com", {}, "token", 403, 403},
        {"own origin", "localhost:8", "http://localhost:8", "token", 200, 200},
        {"foreign origin", "localhost:8", "http://example.com", "token", 403, 403},
    };
    QVERIFY(remoteStart(address));
    const bool loopback = address == QLatin1String("127.0.0.1");
    const QString token = SettingsStore().value("remote/token").toString();
    // A token exists only once an address needs one.
    QCOMPARE(token.isEmpty(), loopback);
    QStringList drives;
    for (const Case& c : cases) {
        std::map<QByteArray, QByteArray> headers{{"Host", c.host}};
        if (!c.origin.isEmpty()) {
            headers["Origin"] = c.origin;
        }
        if (!c.authorization.isEmpty()) {
            headers["Authorization"] =
                c.authorization == "token" ? "Bearer " + token.toLatin1() : c.authorization;
        }
        const int status = loopback ? c.loopbackStatus : c.anyStatus;
        const HttpAnswer zoom =
            request("POST", "/api/v1/cameras/1/zoom", R"({"drive": "tele", "speed": 2})", headers);
        QVERIFY2(zoom.status == status, qPrintable(QStringLiteral("%1: %2 %3")
                                                       .arg(c.name)
                                                       .arg(zoom.status)
                                                       .arg(QString::fromUtf8(zoom.raw))));
        request("POST", "/api/v1/cameras/1/zoom", R"({"drive": "stop"})", headers);
        // One start and one stop, as from the window's keys.
        if (status == 200) {
            drives << "22"
                   << "00";
        }
        QVERIFY2(zoomDrives(rig->commands()) == drives, c.name);
        // The page holds nothing secret (it asks for the token), but only this machine's names
        // get it.
        const bool hostRefused = status == 403 && c.origin.isEmpty();
        QCOMPARE(request("GET", "/", {}, {{"Host", c.host}}).status, hostRefused ? 403 : 200);
    }
}

void TestRemote::cameraNotReadyGetsConflict() {
    QVERIFY(remoteStart());
    rig->camera(0).setValue(key::power, 3);
    rig->window->uiSync(false);
    rig->wireClear();
    HttpAnswer answer = request("PUT", "/api/v1/cameras/1/values", R"({"visca_gain": 4})");
    QCOMPARE(answer.status, 409);
    QCOMPARE(answer.body.value("error").toString(), "the camera in slot 1 is in standby");
    rig->camera(0).setValue(key::power, 2);
    rig->window->uiSync(false);
    // The first exchange that gets no answer marks the camera quiet; after it, nothing is sent.
    rig->camera(0).setSilent(true);
    workerSet(rig->deviceSet()->currentDevice(), visca_gain, 1, -1);
    QVERIFY(!rig->deviceSet()->currentDevice()->isAnswering());
    rig->wireClear();
    answer = request("POST", "/api/v1/cameras/1/zoom", R"({"drive": "tele"})");
    QCOMPARE(answer.status, 409);
    QCOMPARE(answer.body.value("error").toString(), "the camera in slot 1 is not answering");
    answer = request("POST", "/api/v1/presets/camera/2/recall");
    QCOMPARE(answer.status, 409);
    QCOMPARE(rig->commands(), QStringList());
}

// A button deck's second press while the window reads the camera back after a memory recall: it
// waits for the camera instead of finding none.
void TestRemote::requestDuringCameraReadBackWaits() {
    QVERIFY(remoteStart());
    // Slow enough replies that the read-back lasts a while.
    rig->camera(0).setReplyDelayMs(10);
    QCOMPARE(request("POST", "/api/v1/presets/camera/3/recall").status, 200);
    QVERIFY(waitUntil([this] { return rig->deviceSet()->installPending(); }, 5000));
    const HttpAnswer second = request("POST", "/api/v1/presets/camera/4/recall");
    QCOMPARE(second.status, 200);
    QVERIFY(rig->waitConnected());
    QCOMPARE(commandsOf(rig->commands(), "04 3F 02 "), QStringList({"02", "03"}));
}

// No pane follows a camera that is not selected; what it does by itself still reaches a client
// that asks for its values.
void TestRemote::otherCameraValuesFollowTheCamera() {
    QVERIFY(remoteStart(QStringLiteral("127.0.0.1"), true));
    auto zoomShown = [this] {
        return request("GET", "/api/v1/cameras/2/values")
            .body.value("values")
            .toObject()
            .value("visca_zoom_value")
            .toInt();
    };
    QCOMPARE(zoomShown(), rig->camera(1).value(key::zoom));
    rig->camera(1).setValue(key::zoom, 5000);
    QTRY_COMPARE_WITH_TIMEOUT(zoomShown(), 5000, 5000);
    QCOMPARE(rig->deviceSet()->selectedSlot(), 0);
}

void TestRemote::valuesGoAsThePaneSendsThem() {
    QVERIFY(remoteStart());
    const HttpAnswer answer = request("PUT", "/api/v1/cameras/1/values",
                                      R"({"visca_gain": 4, "visca_backlight": 2,
                                          "visca_ept_position": [-16, 300]})");
    QCOMPARE(answer.status, 200);
    QTRY_COMPARE(rig->camera(0).value(key::gain), 4);
    QTRY_COMPARE(rig->camera(0).value(key::eptTilt), 300);
    QCOMPARE(rig->camera(0).value(key::backlight), 2);
    // The pane shows the values the camera now has, as the state does.
    auto* gainSlider = rig->window->findChild<QWidget*>(QStringLiteral("gainSlider"));
    QVERIFY(gainSlider);
    QTRY_COMPARE(gainSlider->property("value").toInt(), gainIndexOf(4));
    const HttpAnswer values = request("GET", "/api/v1/cameras/1/values");
    QCOMPARE(values.status, 200);
    const QJsonObject shown = values.body.value("values").toObject();
    QCOMPARE(shown.value("visca_gain").toInt(), 4);
    QCOMPARE(shown.value("visca_ept_position").toArray(), (QJsonArray{-16, 300}));
}

void TestRemote::zoomDrivesAndStops() {
    QVERIFY(remoteStart(QStringLiteral("127.0.0.1"), true));
    // The selected camera drives through its pane; the other as the pane would. Both lenses start
    // at the wide end, where a wide drive would end at once.
    QCOMPARE(request("POST", "/api/v1/cameras/1/zoom", R"({"drive": "tele", "speed": 2})").status,
             200);
    QCOMPARE(request("POST", "/api/v1/cameras/2/zoom", R"({"drive": "tele", "speed": 1})").status,
             200);
    QCOMPARE(zoomDrives(rig->commands(0)), QStringList({"22"}));
    QCOMPARE(zoomDrives(rig->commands(1)), QStringList{"21"});
    QCOMPARE(rig->deviceSet()->currentDevice()->zoomState, 2);
    QCOMPARE(request("POST", "/api/v1/cameras/1/zoom", R"({"drive": "stop"})").status, 200);
    QCOMPARE(request("POST", "/api/v1/cameras/2/zoom", R"({"position": 1000})").status, 200);
    QCOMPARE(zoomDrives(rig->commands(0)), QStringList({"22", "00"}));
    QTRY_COMPARE(rig->camera(1).value(key::zoom), 1000);
    QCOMPARE(rig->camera(1).value(key::zoomDrive), 0);
}

void TestRemote::closedSocketStopsItsZoom() {
    QVERIFY(remoteStart());
    EventClient tablet;
    QVERIFY(zoomHeld(tablet, 3));
    QCOMPARE(zoomDrives(rig->commands()), QStringList({"23"}));
    // A drive from another client is not that socket's to stop.
    EventClient other;
    QCOMPARE(other.open(port), 101);
    other.close();
    tablet.close();
    QTRY_COMPARE(zoomDrives(rig->commands()), QStringList({"23", "00"}));
    QCOMPARE(rig->deviceSet()->currentDevice()->zoomState, 0);
}

// A tablet that drops off the network neither closes its socket nor answers; the drive it held
// ends once it has said nothing for a second, and signs of life keep it going until then.
void TestRemote::silentSocketLosesItsZoom() {
    QVERIFY(remoteStart());
    EventClient tablet;
    QVERIFY(zoomHeld(tablet, 3));
    QElapsedTimer held;
    held.start();
    while (held.elapsed() < 2000) {
        QCOMPARE(tablet.command("GET", "/api/v1/alive").value("status").toInt(), 200);
        QTest::qWait(250);
    }
    QCOMPARE(zoomDrives(rig->commands()), QStringList({"23"}));
    QTRY_COMPARE(zoomDrives(rig->commands()), QStringList({"23", "00"}));
    QVERIFY(!tablet.isClosed());
    QCOMPARE(rig->deviceSet()->currentDevice()->zoomState, 0);
}

void TestRemote::eventsFollowTheWindow() {
    QVERIFY(remoteStart(QStringLiteral("127.0.0.1"), true));
    EventClient client;
    QCOMPARE(client.open(port), 101);
    // The socket takes the same commands as HTTP.
    const QJsonObject state = client.command("GET", "/api/v1/state").value("body").toObject();
    QCOMPARE(state.value("selected").toInt(), 1);
    QCOMPARE(state.value("slots").toArray()[1].toObject().value("name").toString(), "CamB");
    client.messagesClear();

    rig->slotButton(2)->click();
    QVERIFY(!client
                 .waitFor([](const QJsonObject& m) {
                     return m.value("event") == "selected" && m.value("slot") == 2;
                 })
                 .isEmpty());
    // A value changed by the window's own control reaches the client.
    workerSet(rig->deviceSet()->currentDevice(), visca_gain, 6, -1);
    QVERIFY(!client
                 .waitFor([](const QJsonObject& m) {
                     return m.value("event") == "values" &&
                            m.value("values").toObject().value("visca_gain") == 6;
                 })
                 .isEmpty());
    // A store from a client and a recall from the window's row are told to every client.
    const QJsonObject stored =
        client.command("POST", "/api/v1/presets/global/2/store", {{"name", "Stage"}});
    QCOMPARE(stored.value("status").toInt(), 200);
    QCOMPARE(SettingsStore().value(presetKey(Global, 1, "preset_name")).toString(), "Stage");
    QVERIFY(!client
                 .waitFor([](const QJsonObject& m) {
                     return m.value("event") == "presetStored" && m.value("bank") == "global" &&
                            m.value("n") == 2;
                 })
                 .isEmpty());
    QVERIFY(!client
                 .waitFor([](const QJsonObject& m) {
                     return m.value("event") == "preset" &&
                            m.value("preset").toObject().value("name") == "Stage";
                 })
                 .isEmpty());
    rig->window->presetType = Global;
    rig->window->presetRecall(1);
    QVERIFY(!client
                 .waitFor([](const QJsonObject& m) {
                     return m.value("event") == "presetRecalled" && m.value("n") == 2;
                 })
                 .isEmpty());
    // A camera that stops answering.
    rig->camera(1).setSilent(true);
    workerSet(rig->deviceSet()->currentDevice(), visca_gain, 1, -1);
    QVERIFY(!client
                 .waitFor([](const QJsonObject& m) {
                     const QJsonObject slot = m.value("slot").toObject();
                     return m.value("event") == "slot" && slot.value("slot") == 2 &&
                            slot.value("answering") == false;
                 })
                 .isEmpty());
    // A refused socket never opens, and is told why: a page of another site may not listen in.
    EventClient foreign;
    QCOMPARE(foreign.open(port, QStringLiteral("/api/v1/events"), "http://example.com"), 403);
}

void TestRemote::menuEntrySwitchesTheServer() {
    QVERIFY(rig->cameraStart());
    port = freePort();
    SettingsStore().setValue("remote/port", port);
    QCOMPARE(request("GET", "/api/v1/state").status, 0);
    bool checked = true;
    popupChoose(menuRemote, &checked);
    rig->window->customContextMenuRequested(QPoint(10, 10));
    QVERIFY(!checked);
    QCOMPARE(SettingsStore().value("remote/enabled").toBool(), true);
    QCOMPARE(request("GET", "/api/v1/state").status, 200);
    QCOMPARE(rig->window->remoteStatusText(),
             QStringLiteral("Remote control at http://127.0.0.1:%1/").arg(port));
    popupChoose(menuRemote, &checked);
    rig->window->customContextMenuRequested(QPoint(10, 10));
    QVERIFY(checked);
    QCOMPARE(SettingsStore().value("remote/enabled").toBool(), false);
    QCOMPARE(request("GET", "/api/v1/state").status, 0);
}

void TestRemote::switchingOffEndsHolds_data() {
    QTest::addColumn<bool>("quit");
    QTest::newRow("switched off") << false;
    QTest::newRow("quit") << true;
}

// The server goes while a socket holds a zoom: the drive stops on the wire, and nothing of the
// window calls into what is gone.
void TestRemote::switchingOffEndsHolds() {
    QFETCH(bool, quit);
    QVERIFY(remoteStart());
    EventClient tablet;
    QVERIFY(zoomHeld(tablet, 3));
    QCOMPARE(zoomDrives(rig->commands()), QStringList({"23"}));
    if (quit) {
        rig->window.reset();
        QCOMPARE(zoomDrives(rig->commands()), QStringList({"23", "00"}));
        QCOMPARE(rig->commands().last(), "04 07 00");
        return;
    }
    popupChoose(menuRemote);
    rig->window->customContextMenuRequested(QPoint(10, 10));
    QCOMPARE(zoomDrives(rig->commands()), QStringList({"23", "00"}));
    // Past the holds' watch, with the socket still open on its side.
    QTest::qWait(600);
    QCOMPARE(tablet.open(port), 0);
    rig->wireClear();
    rig->window->presetType = Camera;
    rig->window->presetRecall(1);
    QTRY_COMPARE(commandsOf(rig->commands(), "04 3F 02 "), QStringList{"01"});
}

// A client that stops reading while events flow costs only its own outbox: the state is answered
// at once, and another socket's zoom goes on as long as it talks.
void TestRemote::neverReadingSocketHoldsNobody() {
    QVERIFY(remoteStart());
    EventClient stuck(false);
    QCOMPARE(stuck.open(port), 101);
    EventClient tablet;
    QVERIFY(zoomHeld(tablet, 1));
    const auto changes = gainChanges(rig->deviceSet()->currentDevice());
    QElapsedTimer held;
    held.start();
    qint64 slowest = 0;
    while (held.elapsed() < 3000) {
        QCOMPARE(tablet.command("GET", "/api/v1/alive").value("status").toInt(), 200);
        QElapsedTimer asked;
        asked.start();
        QCOMPARE(request("GET", "/api/v1/state").status, 200);
        slowest = qMax(slowest, asked.elapsed());
    }
    qInfo() << "slowest state answer beside a socket that does not read:" << slowest << "ms";
    QVERIFY2(slowest < 1000, qPrintable(QString::number(slowest)));
    QCOMPARE(zoomDrives(rig->commands()).mid(0, 1), QStringList({"21"}));
    QVERIFY(!zoomDrives(rig->commands()).contains("00"));
}

// Clients without the token that never finish their headers fill only their own address's share
// and time out; an authorised client is answered meanwhile.
void TestRemote::tricklingClientsLockNobodyOut() {
    QVERIFY(remoteStart(QStringLiteral("0.0.0.0")));
    const QByteArray token = SettingsStore().value("remote/token").toByteArray();
    Tricklers tricklers(port, tricklerCount,
                        "POST /api/v1/cameras/1/zoom HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Pad: " +
                            QByteArray(200, 'x'));
    QTRY_COMPARE(tricklers.connected(), tricklerCount);
    // One more from that address is let go at once.
    Tricklers beyond(port, 1, "GET / HTTP/1.1\r\n");
    QTRY_COMPARE(beyond.connected(), 0);
    // Headers without the token are refused before the body, which never comes.
    const HttpAnswer refused = httpRaw(port,
                                       "PUT /api/v1/cameras/1/values HTTP/1.1\r\nHost: "
                                       "127.0.0.1\r\nContent-Length: 60000\r\n\r\n{");
    QCOMPARE(refused.status, 401);
    QElapsedTimer asked;
    asked.start();
    const HttpAnswer answer =
        request("POST", "/api/v1/cameras/1/zoom", R"({"drive": "tele", "speed": 2})",
                {{"Authorization", "Bearer " + token}});
    qInfo() << "authorised request beside" << tricklerCount
            << "trickling clients:" << asked.elapsed() << "ms";
    QCOMPARE(answer.status, 200);
    QVERIFY2(asked.elapsed() < 1000, qPrintable(QString::number(asked.elapsed())));
    QCOMPARE(zoomDrives(rig->commands()), QStringList({"22"}));
    // Their deadline ends them.
    QTRY_COMPARE_WITH_TIMEOUT(tricklers.connected(), 0, 20000);
}

void TestRemote::oversizedMessagesRefusedFromTheirHeader_data() {
    QTest::addColumn<QByteArray>("frames");
    // A text frame announcing 100 MB, with a little of it.
    QTest::newRow("100 MB frame") << frameHeader(0x81, 100'000'000) + QByteArray(4096, 'a');
    // Two fragments of 40 KiB: the message passes 64 KiB in the second one's header.
    const QByteArray fragment(40 * 1024, 'a');
    QTest::newRow("fragments") << frameHeader(0x01, fragment.size()) + fragment +
                                      frameHeader(0x80, 100'000'000);
}

void TestRemote::oversizedMessagesRefusedFromTheirHeader() {
    QFETCH(QByteArray, frames);
    QVERIFY(remoteStart());
    const qint64 before = residentKiB();
    std::vector<std::unique_ptr<EventClient>> senders;
    for (int i = 0; i < 3; ++i) {
        senders.push_back(std::make_unique<EventClient>());
        QCOMPARE(senders.back()->open(port), 101);
        senders.back()->rawSend(frames);
    }
    for (const auto& sender : senders) {
        QTRY_VERIFY(sender->isClosed());
        // Message too big.
        QCOMPARE(sender->closeCode(), 1009);
    }
    const qint64 grown = residentKiB() - before;
    qInfo() << "memory grown by three oversized messages:" << grown << "KiB";
    QVERIFY2(grown < 16 * 1024, qPrintable(QString::number(grown)));
    QCOMPARE(request("GET", "/api/v1/alive").status, 200);
}

// The window does not answer in time: the client gets 503, and the drive it asked for never
// starts when the window comes back.
void TestRemote::abandonedRequestNeverRuns() {
    QVERIFY(remoteStart());
    const QByteArray body = R"({"drive": "tele", "speed": 2})";
    auto answer = std::async(std::launch::async, [this, body] {
        return httpRaw(port,
                       "POST /api/v1/cameras/1/zoom HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                       "Content-Length: " +
                           QByteArray::number(body.size()) + "\r\n\r\n" + body);
    });
    // The window's thread is busy meanwhile: it runs no event.
    QCOMPARE(answer.wait_for(std::chrono::milliseconds(answerTimeLimitMs * 3)),
             std::future_status::ready);
    const HttpAnswer refused = answer.get();
    QCOMPARE(refused.status, 503);
    QCOMPARE(refused.body.value("error").toString(), "the window did not answer in time");
    QCoreApplication::processEvents();
    QCOMPARE(request("GET", "/api/v1/alive").status, 200);
    QCOMPARE(rig->commands(), QStringList());
}

void TestRemote::refusedFromTheHeaders_data() {
    QTest::addColumn<QByteArray>("head");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("error");
    QTest::newRow("short body")
        << QByteArray("PUT /api/v1/cameras/1/values HTTP/1.1\r\nContent-Length: 40\r\n")
        << QByteArray(R"({"visca_gain": 4})") << 400 << QByteArray("shorter than");
    // Nothing of the body comes: the length alone refuses it.
    QTest::newRow("announced too large")
        << QByteArray("PUT /api/v1/cameras/1/values HTTP/1.1\r\nContent-Length: 100000\r\n")
        << QByteArray() << 413 << QByteArray("larger than");
    QTest::newRow("page announcing a large body")
        << QByteArray("GET / HTTP/1.1\r\nContent-Length: 100000\r\n") << QByteArray() << 413
        << QByteArray("larger than");
    QTest::newRow("chunks too large")
        << QByteArray("PUT /api/v1/cameras/1/values HTTP/1.1\r\nTransfer-Encoding: chunked\r\n")
        << QByteArray("10000\r\n" + QByteArray(0x10000, ' ') + "\r\n1\r\n ") << 413
        << QByteArray("larger than");
    // A preflight of another site's page reaches the checks and gets no CORS grant.
    QTest::newRow("foreign preflight")
        << QByteArray(
               "OPTIONS /api/v1/cameras/1/zoom HTTP/1.1\r\nOrigin: http://example.com\r\n"
               "Access-Control-Request-Method: POST\r\n")
        << QByteArray() << 403 << QByteArray("other sites");
    QTest::newRow("unknown method")
        << QByteArray("PATCH /api/v1/cameras/1/values HTTP/1.1\r\nContent-Length: 100000\r\n")
        << QByteArray() << 405 << QByteArray("not allowed");
    QTest::newRow("upgrade elsewhere")
        << QByteArray(
               "GET /api/v1/state HTTP/1.1\r\nUpgrade: websocket\r\nConnection: "
               "Upgrade\r\nSec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n"
               "Sec-WebSocket-Version: 13\r\n")
        << QByteArray() << 404 << QByteArray("only /api/v1/events");
}

void TestRemote::refusedFromTheHeaders() {
    QFETCH(QByteArray, head);
    QFETCH(QByteArray, body);
    QFETCH(int, status);
    QFETCH(QByteArray, error);
    QVERIFY(remoteStart());
    auto answer = std::async(std::launch::async, [&] {
        return httpRaw(port, head + "Host: 127.0.0.1\r\n\r\n" + body, true);
    });
    QVERIFY(waitUntil(
        [&] { return answer.wait_for(std::chrono::seconds(0)) == std::future_status::ready; },
        5000));
    const HttpAnswer refused = answer.get();
    QCOMPARE(refused.status, status);
    QVERIFY2(refused.body.value("error").toString().contains(error), refused.raw.constData());
    for (const QByteArray& name : refused.headerNames) {
        QVERIFY2(!name.toLower().startsWith("access-control-"), name.constData());
    }
    QTest::qWait(100);
    QCOMPARE(rig->commands(), QStringList());
}

// A PUT of every settable value costs the window's thread only the checks and the queueing; the
// camera's worker sends them.
void TestRemote::valueWriteCostsTheWindowLittle() {
    QVERIFY(remoteStart());
    DeviceInterface* camera = rig->deviceSet()->currentDevice();
    QJsonObject values;
    for (int id = 0; id < viscaMessageCount; ++id) {
        int val1 = 0;
        int val2 = 0;
        if (remoteValueSettable(id) && id != visca_zoom_value &&
            camera->valueCached(id, val1, val2) == kViscaOk) {
            values.insert(viscaIdentifierName(id), viscaValueCount(id) == 2
                                                       ? QJsonValue(QJsonArray{val1, val2})
                                                       : QJsonValue(val1));
        }
    }
    values.insert("visca_gain", 5);
    LogCapture log;
    QCOMPARE(request("PUT", "/api/v1/cameras/1/values", json(values)).status, 200);
    const QString handled =
        log.matching({"PUT /api/v1/cameras/1/values handled in"}).value(0).section(' ', -2, -2);
    qInfo() << "a PUT of" << values.size() << "values costs the window" << handled << "us";
    QVERIFY2(!handled.isEmpty() && handled.toInt() < 20000, qPrintable(handled));
    QTRY_COMPARE(rig->camera(0).value(key::gain), 5);
}

void TestRemote::tokenShownOnRequest() {
    QVERIFY(remoteStart(QStringLiteral("0.0.0.0")));
    SettingsStore settings;
    const QString token = settings.value("remote/token").toString();
    QVERIFY(!token.isEmpty());
    QVERIFY(!rig->window->remoteStatusText().contains(token));
    // Only its owner may read the file that holds it, also after the program wrote it again.
    settings.setValue("prefs/anything", 1);
    settings.sync();
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                            QFileDevice::ReadOther | QFileDevice::WriteOther;
    QCOMPARE(QFileInfo(settings.fileName()).permissions() & others, QFileDevice::Permissions());

    QString shown;
    const auto reader = [&shown](QMessageBox* box) {
        shown = box->text();
        box->accept();
    };
    auto watch = messageBoxAnswer(reader);
    popupChoose(menuTokenShow);
    rig->window->customContextMenuRequested(QPoint(10, 10));
    QVERIFY2(shown.contains(token), qPrintable(shown));

    watch = messageBoxAnswer(reader);
    popupChoose(menuTokenNew);
    rig->window->customContextMenuRequested(QPoint(10, 10));
    const QString renewed = SettingsStore().value("remote/token").toString();
    QVERIFY(renewed != token);
    QVERIFY2(shown.contains(renewed), qPrintable(shown));
    const auto bearer = [](const QString& value) {
        return std::map<QByteArray, QByteArray>{{"Authorization", "Bearer " + value.toLatin1()}};
    };
    QCOMPARE(request("GET", "/api/v1/alive", {}, bearer(token)).status, 401);
    QCOMPARE(request("GET", "/api/v1/alive", {}, bearer(renewed)).status, 200);
}

// A socket that never reads while events flow, 64 trickling clients and three frames announcing
// 100 MB, all at once: the window still answers at once, and memory stays flat.
void TestRemote::hostileClientsAtOnce() {
    QVERIFY(remoteStart(QStringLiteral("0.0.0.0")));
    const std::map<QByteArray, QByteArray> bearer{
        {"Authorization", "Bearer " + SettingsStore().value("remote/token").toByteArray()}};
    QCOMPARE(request("GET", "/api/v1/alive", {}, bearer).status, 200);
    const qint64 before = residentKiB();
    const QByteArray withToken = "?token=" + SettingsStore().value("remote/token").toByteArray();
    EventClient stuck(false);
    QCOMPARE(stuck.open(port, "/api/v1/events" + withToken), 101);
    const auto changes = gainChanges(rig->deviceSet()->currentDevice());
    Tricklers tricklers(
        port, tricklerCount,
        "GET /api/v1/state HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Pad: " + QByteArray(200, 'x'));
    QTRY_COMPARE(tricklers.connected(), tricklerCount);
    std::vector<std::unique_ptr<EventClient>> senders;
    for (int i = 0; i < 3; ++i) {
        senders.push_back(std::make_unique<EventClient>());
        QCOMPARE(senders.back()->open(port, "/api/v1/events" + withToken), 101);
        senders.back()->rawSend(frameHeader(0x81, 100'000'000) + QByteArray(4096, 'a'));
    }
    std::vector<double> alive;
    std::vector<double> state;
    for (int i = 0; i < 20; ++i) {
        QElapsedTimer asked;
        asked.start();
        QCOMPARE(request("GET", "/api/v1/alive", {}, bearer).status, 200);
        alive.push_back(asked.nsecsElapsed() / 1e6);
        asked.restart();
        QCOMPARE(request("GET", "/api/v1/state", {}, bearer).status, 200);
        state.push_back(asked.nsecsElapsed() / 1e6);
    }
    for (const auto& sender : senders) {
        QTRY_COMPARE(sender->closeCode(), 1009);
    }
    const qint64 grown = residentKiB() - before;
    std::sort(alive.begin(), alive.end());
    std::sort(state.begin(), state.end());
    qInfo(
        "alive: median %.1f ms, slowest %.1f ms; authorised state: median %.1f ms, slowest "
        "%.1f ms; memory grown by %lld KiB",
        alive[alive.size() / 2], alive.back(), state[state.size() / 2], state.back(), grown);
    QVERIFY2(alive.back() < 500 && state.back() < 500, "the window was held up");
    QVERIFY2(grown < 16 * 1024, qPrintable(QString::number(grown)));
}

QTEST_MAIN(TestRemote)
#include "tst_remote.moc"
