/*
 * Tests the VISCA over IP bridge. The settings point it at random free ports, and simulated
 * cameras sit behind the window's slots. Controller objects send UDP datagrams with the 8-byte
 * header built by datagram(), and one test writes bare VISCA over TCP. Replies are collected as
 * hex. Each test compares the replies a controller got with the packets that reached the simulated
 * camera's wire (with the camera's idle check removed) and with what the window shows. UDP port
 * udpBase + n and TCP port tcpBase + n reach slot n of the device set.
 */
#include <QHostAddress>
#include <QLabel>
#include <QNetworkDatagram>
#include <QNetworkInterface>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QUdpSocket>

#include "bridge/bridgeserver.h"
#include "devices/cameramessages.h"
#include "devices/deviceinterface.h"
#include "devices/deviceset.h"
#include "devices/settingsstore.h"
#include "devices/zoomdrive.h"
#include "logcapture.h"
#include "operations/cameraoperations.h"
#include "vellcam-sim/simstate.h"
#include "windowrig.h"
#include "wirehex.h"

#include <memory>

using namespace vellsim;

namespace {

// The idle camera's own check, which may come at any time.
const QString idleAsk = QStringLiteral("81 09 04 68 FF");
// The reply expected when the camera behind a slot is missing, silent or in standby (see
// cameraThatCannotAnswer_data).
const QString notExecutable = QStringLiteral("90 61 41 FF");

// Binds UDP and listens on TCP for every slot. The sockets are locals, so each port is released
// before the next slot is tried, and any failure returns false.
bool portsFree(int udpBase, int tcpBase) {
    for (int slot = 0; slot < DeviceSet::slotCount; ++slot) {
        QUdpSocket udp;
        QTcpServer tcp;
        if (!udp.bind(QHostAddress::Any, quint16(udpBase + slot)) ||
            !tcp.listen(QHostAddress::Any, quint16(tcpBase + slot))) {
            return false;
        }
    }
    return true;
}

// A VISCA over IP controller: one UDP socket, the replies it got as hex.
class Controller : public QObject {
public:
    // Port 0 lets the system pick a free port. from chooses the local address, which allowList
    // uses to send from a non-loopback interface.
    explicit Controller(const QHostAddress& from = QHostAddress::LocalHost) {
        socket.bind(from, 0);
        // Drains every pending datagram on each readyRead, since several may arrive before the
        // signal is handled.
        connect(&socket, &QUdpSocket::readyRead, this, [this] {
            while (socket.hasPendingDatagrams()) {
                replies << wireHex(socket.receiveDatagram().data());
            }
        });
    }
    void send(const QString& hex, quint16 port, const QHostAddress& to = QHostAddress::LocalHost) {
        socket.writeDatagram(wireBytes(hex), to, port);
    }
    // Counts all replies gathered so far, not new ones, so callers pass running totals, for
    // example 14 after seven commands and then 16.
    bool waitReplies(int count) {
        return waitUntil([this, count] { return replies.size() >= count; }, 5000);
    }

    QUdpSocket socket;
    QStringList replies;
};

// A datagram of the header and payload: type, sequence number, VISCA bytes.
QString datagram(const char* type, quint32 sequence, const QString& payload) {
    // Length counts only the payload bytes. It is formatted as two hex digits after a literal 00
    // byte, so payloads stay under 256 bytes.
    const int length = wireBytes(payload).size();
    // Example: datagram("01 00", 1, "81 01 04 33 02 FF") gives "01 00 00 06 00 00 00 01 81 01 04
    // 33 02 FF", with the sequence as four big-endian bytes.
    return QStringLiteral("%1 00 %2 %3 %4")
        .arg(QLatin1String(type))
        .arg(length, 2, 16, QLatin1Char('0'))
        .arg(wireHex(QByteArray::fromHex(QByteArray::number(sequence, 16).rightJustified(8, '0'))))
        .arg(payload)
        .toUpper();
}

}  // namespace

class TestBridge : public WindowTest {
    Q_OBJECT

private:
    // Set by bridgeSettings; tcpBase is always udpBase + 20000.
    int udpBase = 0;
    int tcpBase = 0;

    // VISCA over IP on as the settings say, on ports nobody holds.
    void bridgeSettings(const QString& address = QStringLiteral("127.0.0.1"),
                        const QStringList& allow = {}) {
        // UDP bases fall in 20000 to 39999 and TCP bases in 40000 to 59999. Both are redrawn until
        // every slot's pair of ports is free.
        do {
            udpBase = 20000 + QRandomGenerator::global()->bounded(20000);
            tcpBase = udpBase + 20000;
        } while (!portsFree(udpBase, tcpBase));
        SettingsStore settings;
        settings.setValue("bridge/enabled", true);
        settings.setValue("bridge/address", address);
        settings.setValue("bridge/udpPort", udpBase);
        settings.setValue("bridge/tcpPort", tcpBase);
        settings.setValue("bridge/allow", allow);
    }
    QStringList wire(int camera = 0) const {
        // Settles first so that packets still in flight are counted, then drops every copy of the
        // idle check, which may come at any moment.
        rig->settle();
        QStringList packets = receivedHex(rig->camera(camera));
        packets.removeAll(idleAsk);
        return packets;
    }

private slots:
    void controllerPackets_data();
    void controllerPackets();
    void plainTcp();
    void twoControllersAndTheWindow();
    void controllerDriveShowsInTheWindow();
    void stopPassesWaitingInquiries();
    void allowList();
    void cameraThatCannotAnswer_data();
    void cameraThatCannotAnswer();
    void menuEntrySwitchesTheBridge();
};

void TestBridge::controllerPackets_data() {
    // Each step: a datagram sent, then " > " and the replies it gets, separated by " ; ".
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("onWire");
    const QString backlightOn = QStringLiteral("81 01 04 33 02 FF");
    const QString backlightOff = QStringLiteral("81 01 04 33 03 FF");
    // A command's two replies, acknowledgement then completion, each a "01 11" datagram carrying
    // the command's sequence number.
    auto done = [](quint32 sequence) {
        return QStringLiteral("%1 ; %2").arg(datagram("01 11", sequence, "90 41 FF"),
                                             datagram("01 11", sequence, "90 51 FF"));
    };
    auto step = [](const QString& sent, const QString& replies) {
        return sent + QStringLiteral(" > ") + replies;
    };
    // The camera starts with backlight off (see controllerPackets), so backlightOn is a real
    // change that appears on the wire.
    QTest::newRow("command") << QStringList{step(datagram("01 00", 1, backlightOn), done(1))}
                             << QStringList{backlightOn};
    QTest::newRow("device-setting command")
        << QStringList{step(datagram("01 20", 1, backlightOn), done(1))}
        << QStringList{backlightOn};
    QTest::newRow("inquiry") << QStringList{step(datagram("01 10", 7, "81 09 04 33 FF"),
                                                 datagram("01 11", 7, "90 50 03 FF"))}
                             << QStringList{"81 09 04 33 FF"};
    // A second identical inquiry within 100 ms is answered with the earlier answer, so the camera
    // sees only one.
    QTest::newRow("inquiry answered again within 100 ms")
        << QStringList{step(datagram("01 10", 7, "81 09 04 33 FF"),
                            datagram("01 11", 7, "90 50 03 FF")),
                       step(datagram("01 10", 8, "81 09 04 33 FF"),
                            datagram("01 11", 8, "90 50 03 FF"))}
        << QStringList{"81 09 04 33 FF"};
    // After the reset datagram is answered, sequence 0 is accepted again even though 9 came before
    // it.
    QTest::newRow("reset starts the numbers afresh")
        << QStringList{step(datagram("01 00", 9, backlightOn), done(9)),
                       step("02 00 00 01 00 00 00 09 01", "02 01 00 01 00 00 00 09 01"),
                       step(datagram("01 00", 0, backlightOff), done(0))}
        << QStringList{backlightOn, backlightOff};
    // Sequence 4 after 5 is refused with an error datagram, and backlightOff never reaches the
    // camera.
    QTest::newRow("wrong sequence number")
        << QStringList{step(datagram("01 00", 5, backlightOn), done(5)),
                       step(datagram("01 00", 4, backlightOff), "02 01 00 02 00 00 00 04 0F 01")}
        << QStringList{backlightOn};
    QTest::newRow("malformed header")
        << QStringList{step("01 00 00 09 00 00 00 01 81 01 04 33 02 FF",
                            "02 01 00 02 00 00 00 01 0F 02")}
        << QStringList{};
    QTest::newRow("unknown payload type")
        << QStringList{step(datagram("01 30", 1, backlightOn), "02 01 00 02 00 00 00 01 0F 02")}
        << QStringList{};
    // A repeated sequence number gets the same two replies again without a second send to the
    // camera.
    QTest::newRow("retransmit answered again, not sent again")
        << QStringList{step(datagram("01 00", 3, backlightOn), done(3)),
                       step(datagram("01 00", 3, backlightOn), done(3))}
        << QStringList{backlightOn};
    // These broadcasts and the baud rate command are answered by the bridge, and the camera's wire
    // stays empty.
    QTest::newRow("address set broadcast answered here")
        << QStringList{step(datagram("01 00", 1, "88 30 01 FF"),
                            datagram("01 11", 1, "88 30 02 FF"))}
        << QStringList{};
    QTest::newRow("interface clear broadcast answered here")
        << QStringList{step(datagram("01 00", 1, "88 01 00 01 FF"),
                            datagram("01 11", 1, "88 01 00 01 FF"))}
        << QStringList{};
    QTest::newRow("baud rate answered here")
        << QStringList{step(datagram("01 00", 1, "81 01 04 24 00 00 01 FF"), done(1))}
        << QStringList{};
    // The payload does not start as a VISCA packet from a controller, so it gets an error reply
    // and is not forwarded.
    QTest::newRow("not a VISCA packet")
        << QStringList{step(datagram("01 00", 1, "01 04 FF"), datagram("01 11", 1, "90 60 02 FF"))}
        << QStringList{};
}

void TestBridge::controllerPackets() {
    QFETCH(QStringList, steps);
    QFETCH(QStringList, onWire);
    bridgeSettings();
    QVERIFY(rig->cameraStart({{key::backlight, viscaOff}}));
    Controller controller;
    QStringList expected;
    for (const QString& step : steps) {
        const QStringList parts = step.split(QStringLiteral(" > "));
        // expected accumulates over all steps, so waitReplies gets the running total each time.
        expected << parts[1].split(QStringLiteral(" ; "));
        controller.send(parts[0], quint16(udpBase));
        QVERIFY2(controller.waitReplies(expected.size()),
                 qPrintable(controller.replies.join(", ")));
    }
    QCOMPARE(controller.replies, expected);
    QCOMPARE(wire(), onWire);
}

void TestBridge::plainTcp() {
    bridgeSettings();
    QVERIFY(rig->twoCamerasStart());
    rig->wireClear(1);
    QTcpSocket socket;
    // The TCP port for slot 1 reaches the second camera only; wire(0) staying empty confirms the
    // routing.
    socket.connectToHost(QHostAddress::LocalHost, quint16(tcpBase + 1));
    QVERIFY(socket.waitForConnected(5000));
    QString replies;
    connect(&socket, &QTcpSocket::readyRead, this, [&] { replies += wireHex(socket.readAll()); });
    // Two packets in one piece, then one split across two.
    socket.write(wireBytes("81 01 04 33 02 FF 81 09 04 33 FF 81 01"));
    socket.write(wireBytes("04 15 02 FF"));
    // Acknowledgement and completion for the first command, the inquiry's answer, then the third
    // command's two replies. Spaces are stripped on both sides because the stream splits the bytes
    // at arbitrary points.
    const QString expected = QStringLiteral("90 41 FF90 51 FF90 50 02 FF90 41 FF90 51 FF");
    QVERIFY2(waitUntil([&] { return replies.remove(' ') == QString(expected).remove(' '); }, 5000),
             qPrintable(replies));
    QCOMPARE(wire(1), QStringList({"81 01 04 33 02 FF", "81 09 04 33 FF", "81 01 04 15 02 FF"}));
    QCOMPARE(wire(0), QStringList());
}

void TestBridge::twoControllersAndTheWindow() {
    bridgeSettings();
    QVERIFY(rig->cameraStart({{key::backlight, viscaOff}}));
    // A slow camera, so that everything below waits in its queue together.
    rig->camera(0).setReplyDelayMs(40);
    DeviceInterface* device = rig->deviceSet()->slotDevice(0);
    Controller first;
    Controller second;
    first.send(datagram("01 00", 10, "81 01 04 33 02 FF"), quint16(udpBase));
    // Waits until the first command holds the device queue, so the window's OSD set and the later
    // datagrams all queue behind it.
    QVERIFY(waitUntil([&] { return !device->queueIdle(); }, 5000));
    CameraOperations::of(device)->valueSet(visca_osd, viscaOn);
    second.send(datagram("01 00", 20, "81 01 04 61 02 FF"), quint16(udpBase));
    first.send(datagram("01 00", 11, "81 01 04 33 03 FF"), quint16(udpBase));
    QVERIFY(first.waitReplies(4));
    QVERIFY(second.waitReplies(2));
    // Queue order is kept: the window's OSD set goes second, between the two controllers'
    // commands.
    QCOMPARE(wire(), QStringList({"81 01 04 33 02 FF", "81 01 04 15 02 FF", "81 01 04 61 02 FF",
                                  "81 01 04 33 03 FF"}));
    // Each controller gets only replies carrying its own sequence numbers, even with both queued
    // at once.
    QCOMPARE(first.replies,
             QStringList({datagram("01 11", 10, "90 41 FF"), datagram("01 11", 10, "90 51 FF"),
                          datagram("01 11", 11, "90 41 FF"), datagram("01 11", 11, "90 51 FF")}));
    QCOMPARE(second.replies,
             QStringList({datagram("01 11", 20, "90 41 FF"), datagram("01 11", 20, "90 51 FF")}));
    // The pane shows what the controllers left.
    auto* mirror = rig->child<QPushButton>("flipHSwitch");
    QVERIFY(mirror);
    QTRY_VERIFY(mirror->isChecked());
    auto* backlight = rig->child<QPushButton>("backLightSwitch");
    QVERIFY(backlight);
    QTRY_VERIFY(!backlight->isChecked());
}

void TestBridge::controllerDriveShowsInTheWindow() {
    bridgeSettings();
    QVERIFY(rig->cameraStart());
    DeviceInterface* device = rig->deviceSet()->slotDevice(0);
    rig->camera(0).setReplyDelayMs(40);
    Controller joystick;
    // Drives pile up behind a slow camera: each waiting one takes the newer speed.
    for (quint32 k = 1; k <= 6; ++k) {
        joystick.send(datagram("01 00", k, QStringLiteral("81 01 04 07 2%1 FF").arg(k)),
                      quint16(udpBase));
    }
    joystick.send(datagram("01 00", 7, "81 01 04 07 00 FF"), quint16(udpBase));
    QVERIFY(joystick.waitReplies(14));
    const QStringList drives = zoomDrives(rig->commands());
    QCOMPARE(drives.last(), QStringLiteral("00"));
    // Fewer than seven drives reach the camera because waiting drives merge, but the stop is
    // always last.
    QVERIFY2(drives.size() < 7, qPrintable(drives.join(", ")));
    QCOMPARE(device->zoomDriveState(), int(zoomdrive::none));
    // A drive alone shows as the window's own would.
    joystick.send(datagram("01 00", 8, "81 01 04 07 33 FF"), quint16(udpBase));
    // Drive code "33" alone, with nothing queued behind it, must show as a wide drive. Its two
    // replies raise the total to 16.
    QTRY_COMPARE(device->zoomDriveState(), int(zoomdrive::wide));
    QVERIFY(joystick.waitReplies(16));
    QVERIFY(rig->slotButton(1)->toolTip().contains("Driven by a VISCA over IP controller"));
    // Switching the bridge off ends the drive it left running.
    rig->wireClear();
    SettingsStore().setValue("bridge/enabled", false);
    rig->window->bridgeApply();
    // Disabling the bridge and applying the change sends exactly one stop for the drive the
    // controller left running.
    QCOMPARE(zoomDrives(rig->commands()), QStringList({"00"}));
}

void TestBridge::stopPassesWaitingInquiries() {
    bridgeSettings();
    QVERIFY(rig->cameraStart());
    rig->camera(0).setReplyDelayMs(40);
    Controller joystick;
    joystick.send(datagram("01 00", 1, "81 01 04 07 23 FF"), quint16(udpBase));
    QVERIFY(
        waitUntil([&] { return receivedHex(rig->camera(0)).contains("81 01 04 07 23 FF"); }, 5000));
    // While the drive is on the wire: a poll of the lens, then the stop, then a setting.
    joystick.send(datagram("01 10", 2, "81 09 04 47 FF"), quint16(udpBase));
    joystick.send(datagram("01 00", 3, "81 01 04 07 00 FF"), quint16(udpBase));
    joystick.send(datagram("01 00", 4, "81 01 04 33 02 FF"), quint16(udpBase));
    QVERIFY(joystick.waitReplies(7));
    // The stop overtakes the lens poll that was waiting before it, while the setting keeps its
    // place after the poll.
    QCOMPARE(wire(), QStringList({"81 01 04 07 23 FF", "81 01 04 07 00 FF", "81 09 04 47 FF",
                                  "81 01 04 33 02 FF"}));
}

void TestBridge::allowList() {
    QHostAddress outside;
    // Keeps the last non-loopback IPv4 address found; without one the test is skipped.
    for (const QHostAddress& address : QNetworkInterface::allAddresses()) {
        if (!address.isLoopback() && address.protocol() == QAbstractSocket::IPv4Protocol) {
            outside = address;
        }
    }
    if (outside.isNull()) {
        QSKIP("this machine has no network address other than loopback");
    }
    // Beyond this machine without a list: refused, and the window says why.
    bridgeSettings(QStringLiteral("0.0.0.0"));
    QVERIFY(rig->cameraStart());
    QVERIFY(rig->label("warningLabel")->text().contains("bridge/allow"));
    QVERIFY(!rig->window->bridgeServer()->running());

    // With a list present the server runs, and the warning changes to say it listens beyond this
    // machine.
    SettingsStore().setValue("bridge/allow", QStringList{"203.0.113.0/24"});
    LogCapture log;
    rig->window->bridgeApply();
    QVERIFY(rig->window->bridgeServer()->running());
    QVERIFY(rig->label("warningLabel")->text().contains("beyond this machine"));
    Controller stranger(outside);
    // Three datagrams from the outside address get no reply, and the log must hold exactly one
    // "ignoring" line for that address.
    for (quint32 k = 1; k <= 3; ++k) {
        stranger.send(datagram("01 00", k, "81 01 04 33 02 FF"), quint16(udpBase), outside);
    }
    Controller local;
    // Loopback is still served with the list in place. Its two replies also give the stranger's
    // earlier datagrams time to be handled.
    local.send(datagram("01 00", 1, "81 01 04 15 02 FF"), quint16(udpBase));
    QVERIFY(local.waitReplies(2));
    QTcpSocket socket;
    socket.bind(outside);
    socket.connectToHost(outside, quint16(tcpBase));
    // A TCP connection from the outside address must be closed by the server.
    QVERIFY(waitUntil([&] { return socket.state() == QAbstractSocket::UnconnectedState; }, 5000));
    QCOMPARE(stranger.replies, QStringList());
    QCOMPARE(wire(), QStringList({"81 01 04 15 02 FF"}));
    QCOMPARE(log.matching({"ignoring", outside.toString()}).size(), 1);

    // Naming the outside address in the list admits it after the next apply.
    SettingsStore().setValue("bridge/allow", QStringList{outside.toString()});
    rig->window->bridgeApply();
    stranger.send(datagram("01 00", 4, "81 01 04 33 02 FF"), quint16(udpBase), outside);
    QVERIFY(stranger.waitReplies(2));
}

void TestBridge::cameraThatCannotAnswer_data() {
    QTest::addColumn<QString>("condition");
    QTest::addColumn<QString>("packet");
    QTest::addColumn<QString>("reply");
    const QString command = QStringLiteral("81 01 04 33 02 FF");
    const QString inquiry = QStringLiteral("81 09 04 33 FF");
    // Each condition refuses both a command and an inquiry with notExecutable.
    for (const char* condition : {"missing", "quiet", "standby"}) {
        QTest::addRow("%s, command", condition) << condition << command << notExecutable;
        QTest::addRow("%s, inquiry", condition) << condition << inquiry << notExecutable;
    }
    // A camera in standby is switched on and says it is off.
    QTest::newRow("standby, power on") << "standby"
                                       << "81 01 04 00 02 FF"
                                       << "90 41 FF";
    QTest::newRow("standby, power inquiry") << "standby"
                                            << "81 09 04 00 FF"
                                            << "90 50 03 FF";
}

void TestBridge::cameraThatCannotAnswer() {
    QFETCH(QString, condition);
    QFETCH(QString, packet);
    QFETCH(QString, reply);
    bridgeSettings();
    QVERIFY(rig->cameraStart());
    DeviceInterface* device = rig->deviceSet()->slotDevice(0);
    int slot = 0;
    if (condition == "missing") {
        // Sends to slot 4 instead of the started camera's slot 0.
        slot = 4;
    } else if (condition == "quiet") {
        rig->camera(0).setSilent(true);
        // A set sent to the silent camera lets the device notice that no answer comes.
        workerSet(device, visca_backlight, viscaOn, -1);
        QTRY_VERIFY(!device->isAnswering());
    } else {
        workerSet(device, visca_power, viscaOff, -1);
    }
    rig->wireClear();
    Controller controller;
    // The bridge must answer in under a second, not wait for the camera.
    QElapsedTimer answered;
    answered.start();
    controller.send(datagram("01 00", 1, packet), quint16(udpBase + slot));
    QVERIFY(controller.waitReplies(1));
    QVERIFY2(answered.elapsed() < 1000, qPrintable(QString::number(answered.elapsed())));
    // Only the first reply is compared, since a power on may bring more than one.
    QCOMPARE(controller.replies.first(), datagram("01 11", 1, reply));
    if (reply == notExecutable) {
        // Refused packets must not reach the camera; the standby rows with real replies skip this
        // check.
        QCOMPARE(wire(), QStringList());
    }
}

void TestBridge::menuEntrySwitchesTheBridge() {
    bridgeSettings();
    SettingsStore().setValue("bridge/enabled", false);
    QVERIFY(rig->cameraStart());
    Controller controller;
    bool checked = true;
    // checked receives the menu item's state shown before it is chosen: false while the bridge is
    // off, true after it has been switched on.
    popupChoose(BridgeServer::menuBridge, &checked);
    rig->window->customContextMenuRequested(QPoint(10, 10));
    QVERIFY(!checked);
    QCOMPARE(SettingsStore().value("bridge/enabled").toBool(), true);
    // Slots are numbered from 1 in the text, so slot 8 lists the ports of index 7.
    QVERIFY(BridgeServer::portsText().contains(
        QStringLiteral("Slot 8: UDP %1, TCP %2").arg(udpBase + 7).arg(tcpBase + 7)));
    controller.send(datagram("01 00", 1, "81 01 04 33 02 FF"), quint16(udpBase));
    QVERIFY(controller.waitReplies(2));
    popupChoose(BridgeServer::menuBridge, &checked);
    rig->window->customContextMenuRequested(QPoint(10, 10));
    QVERIFY(checked);
    QCOMPARE(SettingsStore().value("bridge/enabled").toBool(), false);
    // Switching the bridge off releases every UDP and TCP port it held.
    QVERIFY(portsFree(udpBase, tcpBase));
}

QTEST_MAIN(TestBridge)
#include "tst_bridge.moc"
