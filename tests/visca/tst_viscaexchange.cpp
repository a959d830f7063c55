/*
 * Tests the VISCA exchange layer against a simulated camera behind a serial port. Each test gets a
 * fresh LinkFixture: init starts it and cleanup destroys it. A test either scripts raw reply
 * bytes, which answer in place of the simulated camera, or sets simulator values. It then calls
 * command, inquiry, relay or setup functions and checks the return value (0 or 255), the link's
 * reply type, failure and error code, and the exact packets that reached the wire via
 * takeReceived. Several tests run exchanges back to back to prove that nothing one leaves behind,
 * such as stale input bytes, a failure code or a late reply, decides the next.
 */
#include <QElapsedTimer>
#include <QTest>

#include "linkfixture.h"
#include "logcapture.h"
#include "vellcam-sim/simstate.h"
#include "visca/serialport.h"
#include "visca/viscacommands.h"
#include "visca/viscainquiries.h"
#include "wirehex.h"

class TestViscaExchange : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { viscaLogToQt(); }
    void init();
    void cleanup();
    void header_data();
    void header();
    void replyWait_data();
    void replyWait();
    void overLongPacket();
    void lateReplyIsDropped();
    void interleavings_data();
    void interleavings();
    void relay_data();
    void relay();
    void addressSet_data();
    void addressSet();
    void cameraInfo_data();
    void cameraInfo();
    void linkStart_data();
    void linkStart();
    void linkStartWithoutPort();
    void linkProbe_data();
    void linkProbe();

private:
    // Rebuilt for every test function by init, so each one starts with a new simulator, port and
    // link state.
    std::unique_ptr<LinkFixture> m_fixture;
};

void TestViscaExchange::init() {
    m_fixture = std::make_unique<LinkFixture>();
    // Aborts the current test function if the fixture cannot start, with the fixture's own error
    // text as the message.
    QVERIFY2(m_fixture->start(), qPrintable(m_fixture->error()));
}

void TestViscaExchange::cleanup() {
    m_fixture.reset();
}

// The header byte is 0x80 plus the interface address times 16 plus the camera address: interface 2
// with camera 7 gives 0x80 + 0x20 + 0x07 = A7. Broadcast gives 88 whatever the camera. Addresses
// outside 0..7, or a broadcast flag other than 0 or 1, must refuse the packet.
void TestViscaExchange::header_data() {
    QTest::addColumn<int>("interfaceAddress");
    QTest::addColumn<int>("cameraAddress");
    QTest::addColumn<int>("broadcast");
    QTest::addColumn<QString>("expected");  // empty: nothing may be sent

    QTest::newRow("camera 1") << 0 << 1 << 0 << "81 01 04 00 02 FF";
    QTest::newRow("interface 2, camera 7") << 2 << 7 << 0 << "A7 01 04 00 02 FF";
    QTest::newRow("broadcast ignores the camera") << 0 << 5 << 1 << "88 01 04 00 02 FF";
    QTest::newRow("interface address 8") << 8 << 1 << 0 << "";
    QTest::newRow("camera address 8") << 0 << 8 << 0 << "";
    QTest::newRow("broadcast 2") << 0 << 1 << 2 << "";
    QTest::newRow("interface address -1") << -1 << 1 << 0 << "";
    QTest::newRow("camera address -1") << 0 << -1 << 0 << "";
}

void TestViscaExchange::header() {
    QFETCH(int, interfaceAddress);
    QFETCH(int, cameraAddress);
    QFETCH(int, broadcast);
    QFETCH(QString, expected);

    ViscaLink& link = m_fixture->link;
    link.interfaceAddress = interfaceAddress;
    link.broadcast = broadcast;
    ViscaCamera camera{};
    camera.address = cameraAddress;
    // The simulated camera is camera 1; a scripted reply answers any address.
    if (!expected.isEmpty()) {
        // Replies are queued only for rows that send, so a refused row leaves nothing queued for
        // the zoom stop that follows.
        m_fixture->script({QStringLiteral("90 41 FF 90 51 FF")});
    }
    // A refused packet returns 255 and a sent one returns 0.
    QCOMPARE(setPower(&link, &camera, 2), expected.isEmpty() ? 255u : 0u);

    // A well-formed exchange afterwards proves that a refused packet never reached the wire.
    link.interfaceAddress = 0;
    link.broadcast = 0;
    QCOMPARE(doZoomStop(&link, &m_fixture->camera), 0u);
    QStringList wire{QStringLiteral("81 01 04 07 00 FF")};
    if (!expected.isEmpty()) {
        wire.prepend(expected);
    }
    // The wire holds both packets in order, or the zoom stop alone when the first packet was
    // refused.
    QCOMPARE(m_fixture->takeReceived(), wire);
}

// Error replies carry the socket in the low nibble of byte two and the error code in byte three:
// 90 61 41 FF is error 0x41 on socket 1.
void TestViscaExchange::replyWait_data() {
    QTest::addColumn<QString>("reply");
    QTest::addColumn<uint32_t>("result");
    QTest::addColumn<int>("replyType");
    QTest::addColumn<int>("failure");
    QTest::addColumn<int>("errorCode");

    QTest::newRow("acknowledge, completion")
        << "90 41 FF 90 51 FF" << 0u << 0x50 << int(ViscaFailureNone) << 0;
    QTest::newRow("two acknowledges")
        << "90 41 FF 90 42 FF 90 52 FF" << 0u << 0x50 << int(ViscaFailureNone) << 0;
    // A return of 0 means the exchange got an answer. The error reply shows only in failure and
    // errorCode.
    QTest::newRow("syntax error ends the exchange")
        << "90 60 02 FF" << 0u << 0x60 << int(ViscaFailureErrorReply) << 0x02;
    QTest::newRow("command not executable after acknowledge")
        << "90 41 FF 90 61 41 FF" << 0u << 0x60 << int(ViscaFailureErrorReply) << 0x41;
    // Packets that are no command's reply are dropped: the camera is there, its reply is not.
    QTest::newRow("address reply") << "88 30 02 FF" << 255u << 0 << int(ViscaFailureBadReply) << 0;
    // 0x20 is neither acknowledge (0x4n), completion (0x5n) nor error (0x6n), so the packet is
    // skipped and the wait ends without a reply.
    QTest::newRow("unexpected type") << "90 20 FF" << 255u << 0 << int(ViscaFailureBadReply) << 0;
    QTest::newRow("bare terminator carries no type")
        << "FF" << 255u << 0 << int(ViscaFailureBadReply) << 0;
    // No type of the exchange before may stick either: the device tells a quiet camera by it.
    QTest::newRow("no answer") << "" << 255u << 0 << int(ViscaFailureNoAnswer) << 0;
    // The acknowledge of this exchange is kept as its reply type, but without a completion the
    // exchange still counts as unanswered.
    QTest::newRow("acknowledge, then no answer")
        << "90 41 FF" << 255u << 0x40 << int(ViscaFailureNoAnswer) << 0;
}

void TestViscaExchange::replyWait() {
    QFETCH(QString, reply);
    QFETCH(uint32_t, result);
    QFETCH(int, replyType);
    QFETCH(int, failure);
    QFETCH(int, errorCode);

    ViscaLink& link = m_fixture->link;
    // The stale 0x50 at input[1] must not pass for the type of a later one-byte packet, and the
    // failure of the refused exchange before must not stick to this one.
    m_fixture->script({QStringLiteral("90 60 41 FF"), QStringLiteral("90 50 FF"), reply});
    // The first exchange ends on error 0x41 and returns 0. The second takes the bare completion 90
    // 50 FF, which leaves 0x50 at input[1]. The third meets the row's reply.
    QCOMPARE(doZoomStop(&link, &m_fixture->camera), 0u);
    QCOMPARE(link.failure, int(ViscaFailureErrorReply));
    QCOMPARE(doZoomStop(&link, &m_fixture->camera), 0u);
    // Only this exchange's result, type, failure and error code are checked against the row.
    QCOMPARE(doZoomStop(&link, &m_fixture->camera), result);
    QCOMPARE(link.replyType, replyType);
    QCOMPARE(link.failure, failure);
    QCOMPARE(link.errorCode, errorCode);
}

void TestViscaExchange::overLongPacket() {
    ViscaLink& link = m_fixture->link;
    // 1024 bytes with the terminator last still fit.
    const QString fits =
        QStringLiteral("90 41 FF 90 51 ") + QStringLiteral("00 ").repeated(1021) + "FF";
    // Here 1024 bytes pass with no terminator, followed by a real completion.
    QString tooLong = QStringLiteral("90 ").repeated(1024) + "90 51 FF";
    m_fixture->script({fits, tooLong});

    QCOMPARE(doZoomStop(&link, &m_fixture->camera), 0u);
    QCOMPARE(link.inputLength, 1024);
    // The unterminated run fills the buffer, so the exchange fails with 255.
    QCOMPARE(doZoomStop(&link, &m_fixture->camera), 255u);
    // What did not fit stays in the port and reads as the next packet.
    QCOMPARE(packetRead(&link), 0u);
    QCOMPARE(wireHex(link.input, static_cast<size_t>(link.inputLength)), QString("90 51 FF"));
}

void TestViscaExchange::lateReplyIsDropped() {
    // A reply that arrives after its exchange gave up must not answer the next one: zoom, iris,
    // focus and the rest share one decoding, so a shifted reply passes for a value.
    vellsim::SimCamera& sim = m_fixture->sim();
    ViscaLink& link = m_fixture->link;
    const ViscaCamera& camera = m_fixture->camera;
    sim.setValue(vellsim::key::zoom, 0x1234);
    sim.setValue(vellsim::key::iris, 5);
    const int repliesBefore = sim.repliesSent();
    // The delay outlasts the inquiry's wait, so the zoom inquiry must give up with NoAnswer.
    sim.setReplyDelayMs(2300);
    int32_t zoom = -1;
    QCOMPARE(inqZoomPosition(&link, &camera, &zoom), 255u);
    QCOMPARE(link.failure, int(ViscaFailureNoAnswer));
    sim.setReplyDelayMs(0);
    // Waits until the simulator has really sent the late zoom reply, so it is already in the port
    // when the iris inquiry starts.
    QTRY_COMPARE(sim.repliesSent(), repliesBefore + 1);

    int32_t iris = -1;
    // The iris inquiry must skip the late zoom reply and decode its own value 5.
    QCOMPARE(inqIrisPosition(&link, &camera, &iris), 0u);
    QCOMPARE(iris, 5);
    QCOMPARE(inqZoomPosition(&link, &camera, &zoom), 0u);
    QCOMPARE(zoom, 0x1234);
    // Each inquiry went out exactly once: the zoom inquiry that gave up, the iris inquiry, then
    // the second zoom inquiry.
    QCOMPARE(m_fixture->takeReceived(),
             QStringList({"81 09 04 47 FF", "81 09 04 4B FF", "81 09 04 47 FF"}));
}

// Packets of other exchanges arrive between a request and its reply: each exchange takes only its
// own reply and leaves the rest.
void TestViscaExchange::interleavings_data() {
    // With the inquiry, a zoom position reply is 90 50 0p 0q 0r 0s FF, and the nibbles 01 02 03 04
    // decode to 0x1234.
    QTest::addColumn<bool>("inquiry");  // the zoom position inquiry, else a zoom stop
    QTest::addColumn<QString>("reply");
    QTest::addColumn<uint32_t>("result");
    QTest::addColumn<int>("failure");
    QTest::addColumn<int>("zoom");  // the value decoded, -1 for none

    const int none = ViscaFailureNone;
    QTest::newRow("late completion during an inquiry")
        << true << "90 51 FF 90 50 01 02 03 04 FF" << 0u << none << 0x1234;
    QTest::newRow("late error of a command during an inquiry")
        << true << "90 61 41 FF 90 50 01 02 03 04 FF" << 0u << none << 0x1234;
    // A 13-byte inquiry reply is not the 7-byte zoom reply, so it is skipped and the following one
    // is used.
    QTest::newRow("a longer reply is another inquiry's")
        << true << "90 50 00 00 01 00 00 01 02 0C 00 00 FF 90 50 01 02 03 04 FF" << 0u << none
        << 0x1234;
    QTest::newRow("a shorter reply is another inquiry's")
        << true << "90 50 02 FF 90 50 01 02 03 04 FF" << 0u << none << 0x1234;
    // 90 51 FF is a completion, not an inquiry reply, so the inquiry finds no reply of its own and
    // fails with BadReply.
    QTest::newRow("only a late completion")
        << true << "90 51 FF" << 255u << int(ViscaFailureBadReply) << -1;
    // The acknowledge 90 42 puts the command on socket 2. Traffic for socket 1 is then ignored
    // until 90 52 completes it.
    QTest::newRow("error for another socket")
        << false << "90 42 FF 90 61 41 FF 90 52 FF" << 0u << none << -1;
    QTest::newRow("two completions, the second one ours")
        << false << "90 42 FF 90 51 FF 90 52 FF" << 0u << none << -1;
    QTest::newRow("an inquiry's late reply is no completion")
        << false << "90 50 01 02 03 04 FF 90 50 FF" << 0u << none << -1;
    // Socket 1 was acknowledged here, so its error ends the exchange with ErrorReply while still
    // returning 0.
    QTest::newRow("error of the acknowledged socket")
        << false << "90 41 FF 90 61 41 FF" << 0u << int(ViscaFailureErrorReply) << -1;
}

void TestViscaExchange::interleavings() {
    QFETCH(bool, inquiry);
    QFETCH(QString, reply);
    QFETCH(uint32_t, result);
    QFETCH(int, failure);
    QFETCH(int, zoom);

    ViscaLink& link = m_fixture->link;
    const ViscaCamera& camera = m_fixture->camera;
    m_fixture->script({reply});
    int32_t value = -1;
    QCOMPARE(inquiry ? inqZoomPosition(&link, &camera, &value) : doZoomStop(&link, &camera),
             result);
    QCOMPARE(link.failure, failure);
    QCOMPARE(value, zoom);
    // The next exchange is not disturbed by anything the one before left.
    m_fixture->sim().setValue(vellsim::key::zoom, 0x0ABC);
    QCOMPARE(inqZoomPosition(&link, &camera, &value), 0u);
    QCOMPARE(value, 0x0ABC);
}

void TestViscaExchange::relay_data() {
    // In the answer column, 90 50 00 20 04 05 01 00 02 FF is relayed whole, whatever its length.
    QTest::addColumn<QString>("sent");    // as the controller composed it
    QTest::addColumn<QString>("answer");  // the camera's bytes; empty: its own answer
    QTest::addColumn<QString>("wire");    // what the camera received; empty: nothing
    QTest::addColumn<QStringList>("relayed");
    QTest::addColumn<uint32_t>("result");
    QTest::newRow("command, acknowledged and completed")
        << "81 01 04 07 00 FF"
        << ""
        << "81 01 04 07 00 FF" << QStringList{"90 41 FF", "90 51 FF"} << 0u;
    // The controller's address 82 is replaced by the camera's 81 on the wire.
    QTest::newRow("another address is the camera's")
        << "82 01 04 07 00 FF"
        << ""
        << "81 01 04 07 00 FF" << QStringList{"90 41 FF", "90 51 FF"} << 0u;
    QTest::newRow("inquiry, its reply whatever its length")
        << "81 09 00 02 FF"
        << "90 50 00 20 04 05 01 00 02 FF"
        << "81 09 00 02 FF" << QStringList{"90 50 00 20 04 05 01 00 02 FF"} << 0u;
    QTest::newRow("refused") << "81 01 04 07 09 FF"
                             << "90 60 02 FF"
                             << "81 01 04 07 09 FF" << QStringList{"90 60 02 FF"} << 0u;
    // 90 52 FF belongs to no socket this exchange opened, so it is dropped before the acknowledge
    // and completion are handed on.
    QTest::newRow("another exchange's late completion is not passed on")
        << "81 01 04 07 00 FF"
        << "90 52 FF 90 41 FF 90 51 FF"
        << "81 01 04 07 00 FF" << QStringList{"90 41 FF", "90 51 FF"} << 0u;
    // Without a terminator, or when the packet is itself a reply, the relay refuses with 255
    // before sending anything.
    QTest::newRow("no terminator") << "81 01 04 07 00"
                                   << ""
                                   << "" << QStringList() << 255u;
    QTest::newRow("a reply, not a request") << "90 41 FF"
                                            << ""
                                            << "" << QStringList() << 255u;
}

// A controller's own packet: sent as it is but for the camera's address, its replies handed on.
void TestViscaExchange::relay() {
    QFETCH(QString, sent);
    QFETCH(QString, answer);
    QFETCH(QString, wire);
    QFETCH(QStringList, relayed);
    QFETCH(uint32_t, result);
    if (!answer.isEmpty())
        m_fixture->script({answer});
    // QByteArray::fromHex skips the spaces between the pairs.
    const QByteArray bytes = QByteArray::fromHex(sent.toLatin1());
    QStringList replies;
    // The sink receives each relayed reply and records it in the same upper-case spaced hex as the
    // table.
    const auto sink = [&replies](const uint8_t* reply, int32_t length) {
        replies.append(QString::fromLatin1(
            QByteArray(reinterpret_cast<const char*>(reply), length).toHex(' ').toUpper()));
    };
    QCOMPARE(packetRelay(&m_fixture->link, &m_fixture->camera,
                         reinterpret_cast<const uint8_t*>(bytes.constData()),
                         uint32_t(bytes.size()), sink),
             result);
    QCOMPARE(replies, relayed);
    QCOMPARE(m_fixture->takeReceived(), wire.isEmpty() ? QStringList() : QStringList{wire});
}

// The reply's third byte is the next free address, and the camera count is one less: 02 gives 1
// and 08 gives 7. 01 gives 0 and 09 gives 8; both fail with 255 but the count is still written.
void TestViscaExchange::addressSet_data() {
    QTest::addColumn<QString>("reply");
    QTest::addColumn<uint32_t>("result");
    QTest::addColumn<int>("count");  // -1: not written

    QTest::newRow("one camera") << "88 30 02 FF" << 0u << 1;
    QTest::newRow("seven cameras") << "88 30 08 FF" << 0u << 7;
    QTest::newRow("no camera") << "88 30 01 FF" << 255u << 0;
    QTest::newRow("eight cameras") << "88 30 09 FF" << 255u << 8;
    // A 5-byte reply is not the 4-byte address reply, so the count stays at -1.
    QTest::newRow("five bytes") << "88 30 00 02 FF" << 255u << -1;
    QTest::newRow("acknowledge first") << "90 41 FF 88 30 03 FF" << 0u << 2;
    QTest::newRow("unexpected type") << "88 20 02 FF" << 255u << -1;
}

void TestViscaExchange::addressSet() {
    QFETCH(QString, reply);
    QFETCH(uint32_t, result);
    QFETCH(int, count);

    ViscaLink& link = m_fixture->link;
    m_fixture->script({reply});
    int32_t cameras = -1;
    // Qualified with :: because the slot of the same name hides the library function.
    QCOMPARE(::addressSet(&link, &cameras), result);
    QCOMPARE(cameras, count);
    // The address set is a broadcast, but the link must not stay in broadcast mode afterwards.
    QCOMPARE(link.broadcast, 0);
    QCOMPARE(m_fixture->takeReceived(), QStringList{"88 30 01 FF"});
}

void TestViscaExchange::cameraInfo_data() {
    QTest::addColumn<QString>("reply");
    QTest::addColumn<uint32_t>("result");

    // The ten bytes split as 90 50, vendor 00 20, model 12 34, ROM 05 10, sockets 02 and FF, which
    // gives the values checked below.
    QTest::newRow("ten bytes") << "90 50 00 20 12 34 05 10 02 FF" << 0u;
    // Nine or eleven bytes, or an error reply, are refused even where the fields could be read.
    QTest::newRow("nine bytes") << "90 50 00 20 12 34 05 10 FF" << 255u;
    QTest::newRow("eleven bytes") << "90 50 00 20 12 34 05 10 02 00 FF" << 255u;
    QTest::newRow("error reply") << "90 60 02 FF" << 255u;
}

void TestViscaExchange::cameraInfo() {
    QFETCH(QString, reply);
    QFETCH(uint32_t, result);

    m_fixture->script({reply});
    ViscaCamera& camera = m_fixture->camera;
    QCOMPARE(cameraInfoGet(&m_fixture->link, &camera), result);
    QCOMPARE(m_fixture->takeReceived(), QStringList{"81 09 00 02 FF"});
    if (result == 0) {
        QCOMPARE(camera.vendor, 0x0020u);
        QCOMPARE(camera.model, 0x1234u);
        QCOMPARE(camera.romVersion, 0x0510u);
        QCOMPARE(camera.sockets, 2u);
    }
}

void TestViscaExchange::linkProbe_data() {
    QTest::addColumn<QString>("reply");
    QTest::addColumn<uint32_t>("result");
    QTest::newRow("standby answered") << "90 50 03 FF" << 0u;
    // Any full reply, even an error, shows the camera is there. An acknowledge alone or an
    // unterminated packet does not.
    QTest::newRow("error reply is an answer too") << "90 60 02 FF" << 0u;
    QTest::newRow("no answer") << "" << 255u;
    QTest::newRow("no terminator") << "90 50 03" << 255u;
    QTest::newRow("acknowledge only") << "90 41 FF" << 255u;
}

// The probe of a quiet camera gives up within its own short wait, not the full read time-out.
void TestViscaExchange::linkProbe() {
    QFETCH(QString, reply);
    QFETCH(uint32_t, result);
    m_fixture->script({reply});
    QElapsedTimer clock;
    clock.start();
    // The probe waits 100 ms. The elapsed check below allows ten times that and still lies under
    // the full read time-out.
    QCOMPARE(::linkProbe(&m_fixture->link, &m_fixture->camera, 100), result);
    QVERIFY2(clock.elapsed() < 1000, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(m_fixture->takeReceived(), QStringList{"81 09 04 00 FF"});
}

void TestViscaExchange::linkStart_data() {
    QTest::addColumn<QStringList>("replies");
    QTest::addColumn<bool>("started");
    QTest::addColumn<QStringList>("wire");
    QTest::addColumn<QString>("logged");

    // A started link sends address set, interface clear and camera information, in this order.
    const QString address = QStringLiteral("88 30 01 FF");
    const QString clear = QStringLiteral("81 01 00 01 FF");
    const QString info = QStringLiteral("81 09 00 02 FF");
    // With no script, the simulator answers every packet.
    QTest::newRow("normal") << QStringList{} << true << QStringList{address, clear, info} << "";
    // A failed address set is retried once before the rest goes ahead.
    QTest::newRow("address set fails once")
        << QStringList{"88 20 FF"} << true << QStringList{address, address, clear, info} << "";
    // The retry gets 88 30 01 FF, which reports no camera, so the start stops after two address
    // sets.
    QTest::newRow("address set fails twice")
        << QStringList{"88 20 FF", "88 30 01 FF"} << false << QStringList{address, address}
        << "visca-cli: unable to set address";
    QTest::newRow("interface clear fails")
        << QStringList{"88 30 02 FF", "90 20 FF"} << false << QStringList{address, clear}
        << "visca-cli: unable to clear interface";
    // 90 50 FF completes the clear. 90 50 00 FF is too short for camera information.
    QTest::newRow("camera information fails")
        << QStringList{"88 30 02 FF", "90 50 FF", "90 50 00 FF"} << false
        << QStringList{address, clear, info} << "visca-cli: unable to get camera infos";
}

void TestViscaExchange::linkStart() {
    QFETCH(QStringList, replies);
    QFETCH(bool, started);
    QFETCH(QStringList, wire);
    QFETCH(QString, logged);

    // linkStart opens the port itself.
    ViscaLink& link = m_fixture->link;
    // Closes the port the fixture opened and resets the link, so linkStart opens its own from
    // nothing.
    QCOMPARE(portClose(&link), 0u);
    link = ViscaLink{};
    ViscaCamera camera{};
    // A model value the success rows can recognise in camera.model.
    m_fixture->sim().setValue("info_model", 0x0617);
    m_fixture->script(replies);

    const LogCapture log;
    // Passes the simulator's port path, so the real open call is exercised.
    QCOMPARE(::linkStart(&link, &camera, m_fixture->sim().portPath().c_str()), started);
    QCOMPARE(m_fixture->takeReceived(), wire);
    QVERIFY2(log.text().contains(logged), qPrintable(log.text()));
    if (started) {
        QVERIFY(link.handle != 0);
        QCOMPARE(camera.address, 1);
        QCOMPARE(camera.model, 0x0617u);
    } else {
        // A failed start must leave no open handle.
        QCOMPARE(link.handle, ViscaPortHandle{0});
    }
}

void TestViscaExchange::linkStartWithoutPort() {
    ViscaLink link{};
    ViscaCamera camera{};
    const LogCapture log;
    // Opening a path that does not exist fails before anything is sent, and the log names the
    // path.
    QVERIFY(!::linkStart(&link, &camera, "/dev/vell-no-such-port"));
    QCOMPARE(link.handle, ViscaPortHandle{0});
    QVERIFY2(log.text().contains("visca-cli: unable to open serial device /dev/vell-no-such-port"),
             qPrintable(log.text()));
}

// The link needs only an event loop, so no GUI application is made.
QTEST_GUILESS_MAIN(TestViscaExchange)
#include "tst_viscaexchange.moc"
