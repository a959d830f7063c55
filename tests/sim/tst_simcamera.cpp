/*
 * Drives the simulated camera end to end over its serial link. Each test starts a SimCamera on a
 * link path in a temporary directory and opens a RawClient on that link. It then writes hex
 * packets and compares the exact bytes that come back, along with the camera's state read through
 * value(). Most tests finish by sending a fixed inquiry, the probe, and reading until its known
 * reply, which shows the camera has handled everything sent before it. Timed tests measure the
 * realistic, paced, delayed and late-completion options with QElapsedTimer.
 */
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <limits>

#include "rawclient.h"
#include "vellcam-sim/simcamera.h"
#include "vellcam-sim/simstate.h"
#include "wirehex.h"

using vellsim::Fault;
using vellsim::SimCamera;
namespace key = vellsim::key;

using KeyValues = QList<QPair<QString, int>>;
// KeyValues is declared so the _data tables can use it as a column type.
Q_DECLARE_METATYPE(KeyValues)
Q_DECLARE_METATYPE(vellsim::Fault)

namespace {

// Sent after the packets under test: its reply marks the end of everything they caused.
const QString probe = "81 09 00 02 FF";
// readThrough stops only when the received bytes end in exactly this text, so any change to the
// simulator's answer to the probe makes every repliesTo caller report a missing probe reply.
const QString probeReply = "90 50 00 20 06 17 01 10 02 FF";
// The two packets a command answers with when it is accepted and done at once; the lateCompletions
// rows show 90 41 and 90 51 as the acknowledgement and completion on socket 1.
const QString ackCompletion = "90 41 FF 90 51 FF";

// The position a lens inquiry (zoom 81 09 04 47 FF, focus 81 09 04 48 FF) answers, or -1.
int lensOnWire(RawClient& client, const QString& inquiry) {
    client.send(inquiry);
    const QByteArray r = wireBytes(client.readPacket());
    // A 7-byte reply carries the position as four nibbles at bytes 2 to 5, so 90 50 04 00 00 00 FF
    // gives 0x4000, 16384. Any other length, including an empty read after the time-out, yields
    // -1.
    return r.size() == 7 ? (r[2] << 12) | (r[3] << 8) | (r[4] << 4) | r[5] : -1;
}

int zoomOnWire(RawClient& client) {
    return lensOnWire(client, "81 09 04 47 FF");
}

// Reads count packets one at a time, each with readPacket's 2-second default, and joins their hex
// with spaces so the result compares against strings such as ackCompletion.
QString readPackets(RawClient& client, int count) {
    QStringList packets;
    for (int i = 0; i < count; ++i)
        packets << client.readPacket();
    return packets.join(' ');
}

// Everything the camera sent for the given packets, the probe's reply cut off.
QString repliesTo(RawClient& client, const QStringList& packets) {
    // All packets go out before anything is read, so the replies come back as one run of text in
    // the order the camera sent them.
    for (const QString& p : packets)
        client.send(p);
    client.send(probe);
    QString all = client.readThrough(probeReply);
    if (!all.endsWith(probeReply))
        return "no probe reply in: " + all;
    // Chopping the probe reply leaves a separating space at the end, which trimmed removes; with
    // no other replies the result is empty.
    all.chop(probeReply.size());
    return all.trimmed();
}

}  // namespace

class TestSimCamera : public QObject {
    Q_OBJECT

private:
    // One temporary directory serves the whole test object; init points m_link at the same file
    // name in it before every test function.
    QTemporaryDir m_dir;
    QString m_link;

    // A start failure is only warned about and the camera is still returned, so the first isOpen
    // check or wire comparison is where such a test fails.
    std::unique_ptr<SimCamera> started(vellsim::Options o = {}) {
        o.linkPath = m_link.toStdString();
        auto cam = std::make_unique<SimCamera>(o);
        std::string error;
        if (!cam->start(&error))
            qWarning("start failed: %s", error.c_str());
        return cam;
    }

private slots:
    void init() { m_link = m_dir.filePath("cam"); }

    void answersOnTheWire_data() {
        // Columns: state set through setValue beforehand, the packet, the exact hex reply read up
        // to the probe's reply (empty when the camera stays silent), and the values checked
        // afterwards.
        QTest::addColumn<KeyValues>("before");
        QTest::addColumn<QString>("packet");
        QTest::addColumn<QString>("reply");
        QTest::addColumn<KeyValues>("after");

        const KeyValues none;
        QTest::newRow("address set") << none << "88 30 01 FF"
                                     << "88 30 02 FF" << none;
        QTest::newRow("interface clear") << none << "81 01 00 01 FF"
                                         << "90 50 FF" << none;
        QTest::newRow("zoom direct") << none << "81 01 04 47 01 02 03 04 FF" << ackCompletion
                                     << KeyValues{{key::zoom, 0x1234}};
        QTest::newRow("zoom direct past the optical end stops there")
            << KeyValues{{key::dzoom, 3}} << "81 01 04 47 07 0A 0C 00 FF" << ackCompletion
            << KeyValues{{key::zoom, 16384}};
        QTest::newRow("digital zoom off pulls zoom back to the optical end")
            << KeyValues{{key::dzoom, 2}, {key::zoom, 30000}} << "81 01 04 06 03 FF"
            << ackCompletion << KeyValues{{key::zoom, 16384}, {key::dzoom, 3}};
        QTest::newRow("zoom inquiry") << KeyValues{{key::zoom, 0x4000}} << "81 09 04 47 FF"
                                      << "90 50 04 00 00 00 FF" << none;
        QTest::newRow("ePTZ position with negative pan (16 bytes)")
            << none << "81 01 7E 06 20 00 00 0F 0F 0F 00 00 01 02 0C FF" << ackCompletion
            << KeyValues{{key::eptPan, -16}, {key::eptTilt, 300}};
        QTest::newRow("ePTZ position inquiry")
            << KeyValues{{key::eptPan, -16}, {key::eptTilt, 300}} << "81 09 7E 06 20 FF"
            << "90 50 01 00 0F 0F 0F 00 00 01 02 0C FF" << none;
        QTest::newRow("gamma offset negative")
            << none << "81 01 04 1E 00 00 00 01 00 05 FF" << ackCompletion
            << KeyValues{{key::gammaOffset, -5}};
        QTest::newRow("gamma offset inquiry")
            << KeyValues{{key::gammaOffset, -5}} << "81 09 04 1E FF"
            << "90 50 00 00 00 01 00 05 FF" << none;
        QTest::newRow("gamma pattern 512") << none << "81 01 05 5B 02 00 00 FF" << ackCompletion
                                           << KeyValues{{key::gammaPattern, 512}};
        QTest::newRow("gamma pattern inquiry")
            << KeyValues{{key::gammaPattern, 300}} << "81 09 05 5B FF"
            << "90 50 01 02 0C FF" << none;
        QTest::newRow("temperature inquiry")
            << KeyValues{{key::temperature, 37}} << "81 09 04 68 FF"
            << "90 50 00 00 02 05 FF" << none;
        QTest::newRow("video format register") << none << "81 01 04 24 72 01 0E FF" << ackCompletion
                                               << KeyValues{{key::videoFormat, 0x1E}};
        QTest::newRow("delay mode register inquiry")
            << KeyValues{{key::delayMode, 1}} << "81 09 04 24 75 FF"
            << "90 50 00 01 FF" << none;
        QTest::newRow("name register write") << none << "81 01 04 23 02 00 05 04 03 FF"
                                             << ackCompletion << KeyValues{{key::userReg2, 0x0543}};
        QTest::newRow("name register inquiry")
            << KeyValues{{key::userReg0, 0x4241}} << "81 09 04 23 00 FF"
            << "90 50 04 02 04 01 FF" << none;
        QTest::newRow("noise reduction pair") << none << "81 01 05 53 03 04 FF" << ackCompletion
                                              << KeyValues{{key::nr2d, 3}, {key::nr3d, 4}};
        QTest::newRow("noise reduction pair inquiry")
            << KeyValues{{key::nr2d, 1}, {key::nr3d, 5}} << "81 09 05 53 FF"
            << "90 50 01 05 FF" << none;
        QTest::newRow("spot focus position")
            << none << "81 01 05 68 00 03 00 0C FF" << ackCompletion
            << KeyValues{{key::spotFocusX, 3}, {key::spotFocusY, 12}};
        QTest::newRow("spot exposure position inquiry")
            << KeyValues{{key::spotAeX, 15}, {key::spotAeY, 9}} << "81 09 04 29 FF"
            << "90 50 00 0F 00 09 FF" << none;
        QTest::newRow("camera ID")
            << none << "81 01 04 22 00 00 00 05 FF" << ackCompletion << KeyValues{{key::camId, 5}};
        QTest::newRow("camera ID inquiry") << KeyValues{{key::camId, 3}} << "81 09 04 22 FF"
                                           << "90 50 00 00 00 03 FF" << none;
        QTest::newRow("colour bar")
            << none << "81 01 7E 04 7D 02 FF" << ackCompletion << KeyValues{{key::colorBar, 2}};
        QTest::newRow("red gain reset") << KeyValues{{key::rGain, 7}} << "81 01 04 03 00 FF"
                                        << ackCompletion << KeyValues{{key::rGain, 128}};
        QTest::newRow("power inquiry") << KeyValues{{key::power, 3}} << "81 09 04 00 FF"
                                       << "90 50 03 FF" << none;
        QTest::newRow("unknown command") << none << "81 01 04 99 02 FF"
                                         << "90 60 02 FF" << none;
        QTest::newRow("unknown inquiry") << none << "81 09 04 99 FF"
                                         << "90 60 02 FF" << none;
        QTest::newRow("value byte with its high nibble set")
            << KeyValues{{key::zoom, 5}} << "81 01 04 47 10 00 00 00 FF"
            << "90 60 02 FF" << KeyValues{{key::zoom, 5}};
        QTest::newRow("command one byte short") << none << "81 01 04 47 01 02 03 FF"
                                                << "90 60 02 FF" << none;
        QTest::newRow("memory number out of range") << none << "81 01 04 3F 01 10 FF"
                                                    << "90 60 02 FF" << none;
        QTest::newRow("another camera's address") << none << "82 09 04 00 FF"
                                                  << "" << none;
        QTest::newRow("overlong packet is dropped up to its terminator")
            << KeyValues{{key::zoom, 5}}
            << "81 01 04 47 00 00 00 01 00 00 00 00 00 00 00 00 00 00 FF"
            << "" << KeyValues{{key::zoom, 5}};
    }

    void answersOnTheWire() {
        QFETCH(KeyValues, before);
        QFETCH(QString, packet);
        QFETCH(QString, reply);
        QFETCH(KeyValues, after);
        auto cam = started();
        for (const auto& [k, v] : before)
            cam->setValue(k.toStdString(), v);
        RawClient client(m_link);
        QVERIFY(client.isOpen());
        QCOMPARE(repliesTo(client, {packet}), reply);
        for (const auto& [k, v] : after)
            QCOMPARE(cam->value(k.toStdString()), v);
        const QByteArray sent = wireBytes(packet);
        const auto received = cam->received();
        // Packets of up to 16 bytes are recorded, so received() holds the packet under test and
        // the probe; a longer packet is not recorded, so only the probe is there.
        if (sent.size() <= 16) {
            QCOMPARE(received.size(), size_t(2));
            QCOMPARE(wireHex(received.front()), packet);
        } else {
            QCOMPARE(received.size(), size_t(1));
        }
    }

    void zoomMovesWhileDrivenAndStopsAtTheEnd_data() {
        // mode is written to dzoom and from to zoom. The drive packet moves the zoom until it
        // reaches end, which depends on the mode; the unknown mode 9 stops at the optical 16384.
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("from");
        QTest::addColumn<QString>("drive");
        QTest::addColumn<int>("end");
        QTest::newRow("optical tele") << 3 << 14000 << "81 01 04 07 27 FF" << 16384;
        QTest::newRow("super tele") << 4 << 21000 << "81 01 04 07 27 FF" << 22976;
        QTest::newRow("digital tele") << 2 << 29000 << "81 01 04 07 27 FF" << 31424;
        QTest::newRow("unknown mode acts optical") << 9 << 15000 << "81 01 04 07 27 FF" << 16384;
        QTest::newRow("wide") << 2 << 2500 << "81 01 04 07 37 FF" << 0;
    }

    void zoomMovesWhileDrivenAndStopsAtTheEnd() {
        QFETCH(int, mode);
        QFETCH(int, from);
        QFETCH(QString, drive);
        QFETCH(int, end);
        auto cam = started();
        cam->setValue(key::dzoom, mode);
        cam->setValue(key::zoom, from);
        RawClient client(m_link);
        client.send(drive);
        // The command is acknowledged and completed at once, even though the lens keeps moving
        // afterwards.
        QCOMPARE(readPackets(client, 2), ackCompletion);
        // The first QTRY waits until the position leaves its start, which proves motion; the next
        // one allows 5 seconds for the full travel to the end.
        QTRY_VERIFY(zoomOnWire(client) != from);
        QTRY_COMPARE_WITH_TIMEOUT(zoomOnWire(client), end, 5000);
        // Reaching the end clears zoomDrive, and a further inquiry confirms the position holds
        // there.
        QCOMPARE(cam->value(key::zoomDrive), 0);
        QCOMPARE(zoomOnWire(client), end);
    }

    void zoomStopHoldsThePosition() {
        auto cam = started();
        RawClient client(m_link);
        client.send("81 01 04 07 20 FF");
        QCOMPARE(readPackets(client, 2), ackCompletion);
        QTRY_VERIFY(zoomOnWire(client) > 0);
        // Going through repliesTo means the stop has been handled before the position is read. The
        // camera's own value then matching the wire shows that nothing moved after the inquiry.
        QCOMPARE(repliesTo(client, {"81 01 04 07 00 FF"}), ackCompletion);
        const int held = zoomOnWire(client);
        QCOMPARE(cam->value(key::zoomDrive), 0);
        QCOMPARE(cam->value(key::zoom), held);
    }

    void autoFocusSettlesOnItsTarget() {
        auto cam = started();
        cam->setValue(key::focusAuto, 3);
        cam->setValue(key::focus, 40000);
        cam->setValue(key::focusTarget, 1000);
        RawClient client(m_link);
        QCOMPARE(repliesTo(client, {"81 01 04 38 02 FF"}), ackCompletion);
        // The answer comes at once while the focus moves afterwards, so QTRY waits until it lands
        // exactly on focusTarget.
        QTRY_COMPARE(cam->value(key::focus), 1000);
    }

    void realisticReplyTakesOneFieldOfTheFormat_data() {
        QTest::addColumn<bool>("realistic");
        QTest::addColumn<int>("format");
        QTest::addColumn<int>("eptz");
        // fieldUs is 0 for a non-realistic camera; otherwise it is one field or frame of the
        // format set in videoFormat, for example 16683 us at format 19.
        QTest::addColumn<int>("fieldUs");
        QTest::newRow("fast camera") << false << 29 << 3 << 0;
        QTest::newRow("1080p59.94") << true << 19 << 3 << 16683;
        QTest::newRow("1080i25: a field") << true << 4 << 3 << 20000;
        QTest::newRow("UHDp29.97: a frame") << true << 29 << 3 << 33367;
        QTest::newRow("UHDp29.97 with ePTZ on is 1080p59.94") << true << 29 << 2 << 16683;
        QTest::newRow("1080p25") << true << 8 << 3 << 40000;
    }

    void realisticReplyTakesOneFieldOfTheFormat() {
        QFETCH(bool, realistic);
        QFETCH(int, format);
        QFETCH(int, eptz);
        QFETCH(int, fieldUs);
        vellsim::Options o;
        o.realistic = realistic;
        auto cam = started(o);
        cam->setValue(key::videoFormat, format);
        cam->setValue(key::eptOnOff, eptz);
        RawClient client(m_link);
        // An empty list sends just the probe, confirming that the port answers and that nothing
        // stray is queued before timing starts.
        QCOMPARE(repliesTo(client, {}), QString());
        // A busy machine only adds time: the quickest of a few answers is the camera's own.
        qint64 quickestUs = std::numeric_limits<qint64>::max();
        for (int i = 0; i < 5; ++i) {
            QElapsedTimer clock;
            clock.start();
            client.send("81 09 04 00 FF");
            QCOMPARE(client.readPacket(), QString("90 50 02 FF"));
            quickestUs = std::min(quickestUs, clock.nsecsElapsed() / 1000);
        }
        // Below one and a half fields: a frame where a field is due still fails.
        QVERIFY2(quickestUs >= fieldUs && quickestUs < fieldUs + fieldUs / 2 + 3000,
                 qPrintable(QString("%1 us").arg(quickestUs)));
    }

    void realisticLensTravelsBeforeTheCommandCompletes_data() {
        // "key=value" sets the camera's state, "> packet" is sent and answered first.
        QTest::addColumn<QStringList>("setup");
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("inquiry");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        // travelMs scales with distance: 4096 of the 16384-step optical range takes 4096 / 16384 ×
        // 1500 = 375 ms.
        QTest::addColumn<int>("travelMs");
        const QString zoom = "81 09 04 47 FF";
        // The optical range in 1.5 s, the focus range in 1.5 s.
        QTest::newRow("zoom position") << QStringList{"visca_zoom_value=0"}
                                       << "81 01 04 47 01 00 00 00 FF" << zoom << 0 << 4096 << 375;
        QTest::newRow("focus position in manual focus")
            << QStringList{"visca_focus_auto=3", "visca_focus_value=8192"}
            << "81 01 04 48 0A 00 00 00 FF"
            << "81 09 04 48 FF" << 8192 << 40960 << 858;
        // At the focus row's rate of 32768 steps in 858 ms, the recall's 21808 focus steps take
        // about 571 ms, so the zoom's 8192 steps and 750 ms decide the time.
        QTest::newRow("memory recall: the zoom and the focus, the longer counts")
            << QStringList{"visca_focus_auto=3",      "visca_zoom_value=8192",
                           "visca_focus_value=30000", "> 81 01 04 3F 01 05 FF",
                           "visca_zoom_value=0",      "visca_focus_value=8192"}
            << "81 01 04 3F 02 05 FF" << zoom << 0 << 8192 << 750;
    }

    void realisticLensTravelsBeforeTheCommandCompletes() {
        QFETCH(QStringList, setup);
        QFETCH(QString, command);
        QFETCH(QString, inquiry);
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(int, travelMs);
        vellsim::Options o;
        o.realistic = true;
        auto cam = started(o);
        cam->setValue(key::videoFormat, 19);
        RawClient client(m_link);
        for (const QString& step : setup) {
            // split runs for every step but is only used for the key=value ones; mid(2) strips the
            // "> " marker.
            const QStringList keyValue = step.split('=');
            if (step.startsWith('>'))
                QCOMPARE(repliesTo(client, {step.mid(2)}), ackCompletion);
            else
                cam->setValue(keyValue[0].toStdString(), keyValue[1].toInt());
        }
        QElapsedTimer clock;
        clock.start();
        client.send(command);
        // Only the acknowledgement comes at once; the inquiry sent next must find the lens
        // strictly between its start and its goal.
        QCOMPARE(client.readPacket(), QString("90 41 FF"));
        const int moving = lensOnWire(client, inquiry);
        QVERIFY2(moving > from && moving < to, qPrintable(QString::number(moving)));
        // The completion may take travelMs plus 2 s of slack to arrive, but it must not come
        // sooner than travelMs after the send; after it, the inquiry reads exactly the goal.
        QCOMPARE(client.readPacket(travelMs + 2000), QString("90 51 FF"));
        QVERIFY2(clock.elapsed() >= travelMs, qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(lensOnWire(client, inquiry), to);
    }

    void realisticAutoFocusFollowsTheZoom() {
        vellsim::Options o;
        o.realistic = true;
        auto cam = started(o);
        cam->setValue(key::videoFormat, 19);
        const QString focus = "81 09 04 48 FF";
        RawClient client(m_link);
        // A realistic camera starts with the focus at 8192.
        QCOMPARE(lensOnWire(client, focus), 8192);
        // Half the zoom's way: the subject's focus at 8192 zoom steps is 4096 further.
        client.send("81 01 04 47 02 00 00 00 FF");
        QCOMPARE(client.readPacket(), QString("90 41 FF"));
        const int moving = lensOnWire(client, focus);
        QVERIFY2(moving > 8192 && moving < 12288, qPrintable(QString::number(moving)));
        QCOMPARE(client.readPacket(2000), QString("90 51 FF"));
        // The focus may still be settling when the zoom's completion arrives, hence QTRY for the
        // final 12288, which is 8192 + 4096.
        QTRY_COMPARE(lensOnWire(client, focus), 12288);
    }

    void memoriesKeepAndRestoreValues() {
        auto cam = started();
        RawClient client(m_link);
        // The set packets put zoom at 0x1000, iris at 5 and wb at 3, as the checks after the
        // recall show; the other packets change them, iris to 9.
        const QStringList setValues = {"81 01 04 47 01 00 00 00 FF", "81 01 04 4B 00 00 00 05 FF",
                                       "81 01 04 35 03 FF"};
        const QStringList otherValues = {"81 01 04 47 02 00 00 00 FF", "81 01 04 4B 00 00 00 09 FF",
                                         "81 01 04 35 00 FF"};
        QCOMPARE(repliesTo(client, setValues + QStringList{"81 01 04 3F 01 05 FF"}),
                 QString(ackCompletion + " ").repeated(4).trimmed());
        QCOMPARE(cam->value(vellsim::memoryStoredKey(5)), 1);
        repliesTo(client, otherValues);
        QCOMPARE(repliesTo(client, {"81 01 04 3F 02 05 FF"}), ackCompletion);
        QCOMPARE(zoomOnWire(client), 0x1000);
        QCOMPARE(cam->value(key::iris), 5);
        QCOMPARE(cam->value(key::wb), 3);

        // A cleared memory recalls nothing; the start-up memory goes back to factory values.
        repliesTo(client,
                  otherValues + QStringList{"81 01 04 3F 00 05 FF", "81 01 04 3F 02 05 FF"});
        QCOMPARE(cam->value(vellsim::memoryStoredKey(5)), 0);
        QCOMPARE(cam->value(key::iris), 9);
        repliesTo(client, {"81 01 04 3F 00 7F FF", "81 01 04 3F 02 7F FF"});
        QCOMPARE(cam->value(key::zoom), 0);
        QCOMPARE(cam->value(key::iris), 11);
        QCOMPARE(cam->value(key::wb), 0);
    }

    void restartIsSilentThenComesBackAsItWas() {
        vellsim::Options o;
        o.restartSilenceMs = 300;
        auto cam = started(o);
        RawClient client(m_link);
        // Settings as a user leaves them, and a zoom drive still running.
        repliesTo(client, {"81 01 04 47 02 03 02 08 FF", "81 01 04 35 05 FF", "81 01 04 66 03 FF",
                           "81 01 04 53 04 FF", "81 01 04 38 03 FF", "81 01 04 07 21 FF"});
        // Clearing the record means the count checked below covers only the restart packet and the
        // inquiry.
        cam->clearReceived();
        client.send("81 01 04 19 03 FF");
        QCOMPARE(readPackets(client, 2), ackCompletion);
        // The restart is acknowledged and completed, sets restarting and stops the running zoom
        // drive.
        QCOMPARE(cam->value(key::restarting), 1);
        QCOMPARE(cam->value(key::zoomDrive), 0);
        // This inquiry arrives during the restart: it is recorded but never answered, which the
        // empty repliesTo result below shows once restarting is back to 0.
        client.send("81 09 04 47 FF");
        QTRY_COMPARE(cam->received().size(), size_t(2));
        QTRY_COMPARE(cam->value(key::restarting), 0);
        QCOMPARE(repliesTo(client, {}), QString());
        QCOMPARE(cam->value(key::restartCount), 1);
        const int zoom = zoomOnWire(client);
        // The zoom was set to 0x2328 and driven upward until the restart stopped it, so it lies at
        // or above 0x2328 and below the optical end 0x4000.
        QVERIFY2(zoom >= 0x2328 && zoom < 0x4000, qPrintable(QString::number(zoom)));
        QCOMPARE(cam->value(key::zoom), zoom);
        // wb, flipV, nr and focusAuto keep across the restart the values the setup packets gave
        // them.
        QCOMPARE(cam->value(key::wb), 5);
        QCOMPARE(cam->value(key::flipV), 3);
        QCOMPARE(cam->value(key::nr), 4);
        QCOMPARE(cam->value(key::focusAuto), 3);
    }

    void faultsAndScriptedReplies_data() {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QStringList>("packets");
        QTest::addColumn<QString>("replies");
        // Three inquiries let each fault show on several replies; every row's replies are those
        // read up to the probe's reply after the fault is lifted.
        const QStringList three = {"81 09 04 00 FF", "81 09 04 01 FF", "81 09 04 5B FF"};
        QTest::newRow("error") << "error" << three << "90 60 02 FF 90 60 02 FF 90 60 02 FF";
        QTest::newRow("garbage") << "garbage" << QStringList{"81 01 04 01 02 FF"}
                                 << "90 20 3C FF 90 20 3C FF";
        // Truncated replies lose their FF, so they run together and only the intact probe reply
        // ends the read.
        QTest::newRow("truncate") << "truncate" << three << "90 50 02 90 50 03 90 50 00";
        QTest::newRow("drop every second") << "drop" << three << "90 50 02 FF 90 50 00 FF";
        QTest::newRow("silent") << "silent" << three << "";
        // The first scripted reply replaces the first answer, and the empty second one leaves the
        // second inquiry unanswered; the third inquiry gets its normal reply.
        QTest::newRow("scripted, then normal") << "script" << three << "90 50 7F FF 90 50 00 FF";
    }

    void faultsAndScriptedReplies() {
        QFETCH(QString, setup);
        QFETCH(QStringList, packets);
        QFETCH(QString, replies);
        auto cam = started();
        if (setup == "error")
            cam->setFault(Fault::Error);
        if (setup == "garbage")
            cam->setFault(Fault::Garbage);
        if (setup == "truncate")
            cam->setFault(Fault::Truncate);
        if (setup == "drop")
            cam->setFault(Fault::DropEveryN, 2);
        if (setup == "silent")
            cam->setSilent(true);
        if (setup == "script")
            cam->scriptReplies({{0x90, 0x50, 0x7F, 0xFF}, {}});
        RawClient client(m_link);
        for (const QString& p : packets)
            client.send(p);
        // Faults stay in force until the camera has recorded every packet, so none of these
        // packets is answered after they are lifted.
        QTRY_COMPARE(cam->received().size(), size_t(packets.size()));
        cam->setFault(Fault::None);
        cam->setSilent(false);
        QCOMPARE(repliesTo(client, {}), replies);
    }

    void lateCompletions_data() {
        // Each late entry is prefix=delay with an optional :error, parsed by lateCompletionParse.
        // As the rows show, a command starting with that prefix is acknowledged at once and
        // completed delayMs later.
        QTest::addColumn<QStringList>("late");
        QTest::addColumn<int>("replyDelayMs");
        QTest::addColumn<int>("dropEvery");
        // "> packet" is sent; "< reply" is the next packet to arrive, with "@MS" no sooner than MS
        // after the first send.
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<KeyValues>("after");
        const QString recall = "> 81 01 04 3F 02 05 FF";
        const QString lensInit = "> 81 01 04 19 01 FF";
        const QString power = "> 81 09 04 00 FF";
        const QStringList lateRecall = {"01 04 3F 02=600"};
        const KeyValues none;
        QTest::newRow("recall: an inquiry is answered before the completion")
            << lateRecall << 0 << 0
            << QStringList{recall, power, "< 90 41 FF", "< 90 50 02 FF", "< 90 51 FF @600"} << none;
        QTest::newRow("lens initialisation: a command meanwhile takes socket 2")
            << QStringList{"01041901=600"} << 0 << 0
            << QStringList{lensInit,     "> 81 01 04 47 01 00 00 00 FF",
                           "< 90 41 FF", "< 90 42 FF",
                           "< 90 52 FF", "< 90 51 FF @600"}
            << KeyValues{{key::zoom, 0x1000}, {key::lensInitCount, 1}};
        QTest::newRow("both sockets taken: the command buffer is full, the command not done")
            << QStringList{"01 04 3F 02=600", "01 04 19 01=900"} << 0 << 0
            << QStringList{recall,
                           lensInit,
                           "> 81 01 04 47 01 00 00 00 FF",
                           "< 90 41 FF",
                           "< 90 42 FF",
                           "< 90 60 03 FF",
                           "< 90 51 FF @600",
                           "< 90 52 FF @900"}
            << KeyValues{{key::zoom, 0}, {key::lensInitCount, 1}};
        QTest::newRow("a socket is free again once its completion went")
            << lateRecall << 0 << 0
            << QStringList{recall,       "< 90 41 FF",      recall,
                           "< 90 42 FF", "< 90 51 FF @600", "< 90 52 FF @600",
                           recall,       "< 90 41 FF",      "< 90 51 FF @1200"}
            << none;
        QTest::newRow("a command of another prefix completes at once")
            << lateRecall << 0 << 0 << QStringList{"> 81 01 04 3F 01 05 FF",
                                                   recall,
                                                   "< 90 41 FF",
                                                   "< 90 51 FF",
                                                   "< 90 41 FF",
                                                   "< 90 51 FF @600"}
            << KeyValues{{QString::fromStdString(vellsim::memoryStoredKey(5)), 1}};
        QTest::newRow("late error: the camera stays as it was")
            << QStringList{"01041901=600:41"} << 0 << 0
            << QStringList{lensInit, power, "< 90 41 FF", "< 90 50 02 FF", "< 90 61 41 FF @600"}
            << KeyValues{{key::lensInitCount, 0}};
        QTest::newRow("reply delay: the completion counts from the acknowledgement")
            << lateRecall << 300 << 0
            << QStringList{recall, power, "< 90 41 FF @300", "< 90 50 02 FF @600",
                           "< 90 51 FF @900"}
            << none;
        QTest::newRow("every third reply lost: an answered command still completes")
            << lateRecall << 0 << 3
            << QStringList{recall, power, power, "< 90 41 FF", "< 90 50 02 FF", "< 90 51 FF @600"}
            << none;
        QTest::newRow("every second reply lost: a lost command owes nothing")
            << lateRecall << 0 << 2 << QStringList{power, recall, "< 90 50 02 FF"} << none;
        QTest::newRow("an interface clear leaves the lens travelling")
            << lateRecall << 0 << 0
            << QStringList{recall, "> 81 01 00 01 FF", "< 90 41 FF", "< 90 50 FF",
                           "< 90 51 FF @600"}
            << none;
    }

    void lateCompletions() {
        QFETCH(QStringList, late);
        QFETCH(int, replyDelayMs);
        QFETCH(int, dropEvery);
        QFETCH(QStringList, steps);
        QFETCH(KeyValues, after);
        auto cam = started();
        std::vector<vellsim::LateCompletion> completions;
        for (const QString& text : late) {
            const auto parsed = vellsim::lateCompletionParse(text.toStdString());
            QVERIFY2(parsed, qPrintable(text));
            completions.push_back(*parsed);
        }
        cam->setLateCompletions(completions);
        cam->setReplyDelayMs(replyDelayMs);
        if (dropEvery > 0)
            cam->setFault(Fault::DropEveryN, dropEvery);
        RawClient client(m_link);
        QElapsedTimer clock;
        clock.start();
        for (const QString& step : steps) {
            if (step.startsWith('>')) {
                client.send(step.mid(2));
                continue;
            }
            // A "< reply @MS" step splits into the expected hex and MS; without @, value(1) is
            // empty and toInt gives 0.
            const QStringList parts = step.mid(2).split(" @");
            const int atMs = parts.value(1).toInt();
            // Each wait allows MS plus 2 s; a reply that arrives too early is caught by the
            // elapsed check against the clock started before the first send.
            const QString arrived = client.readPacket(atMs + 2000);
            QVERIFY2(arrived == parts[0], qPrintable(step + ", got: " + arrived));
            QVERIFY2(clock.elapsed() >= atMs,
                     qPrintable(step + ", came after " + QString::number(clock.elapsed())));
        }
        // The faults end only once the camera has seen every packet.
        QTRY_COMPARE(int(cam->received().size()),
                     int(steps.filter(QRegularExpression("^>")).size()));
        // No completion may still be owed, and the final probe must come back with nothing queued
        // ahead of it.
        QCOMPARE(cam->completionsPending(), 0);
        cam->setFault(Fault::None);
        cam->setReplyDelayMs(0);
        QCOMPARE(repliesTo(client, {}), QString());
        for (const auto& [k, v] : after)
            QCOMPARE(cam->value(k.toStdString()), v);
    }

    void lateCompletionText_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("prefix");  // empty: refused
        QTest::addColumn<int>("delayMs");
        QTest::addColumn<int>("errorCode");
        // Spaced and packed hex both parse to the same spaced prefix; errorCode is 0 when no :code
        // is given.
        QTest::newRow("spaced") << "01 04 3F 02=2500"
                                << "01 04 3F 02" << 2500 << 0;
        QTest::newRow("packed, with an error") << "01041901=900:41"
                                               << "01 04 19 01" << 900 << 0x41;
        QTest::newRow("no delay") << "01043F02"
                                  << "" << 0 << 0;
        // An odd digit count, a non-hex digit, a negative delay, error 0, an error above FF and a
        // 15-byte prefix are each refused.
        QTest::newRow("odd digits") << "01043F0=10"
                                    << "" << 0 << 0;
        QTest::newRow("not hex") << "01043G02=10"
                                 << "" << 0 << 0;
        QTest::newRow("negative delay") << "01043F02=-10"
                                        << "" << 0 << 0;
        QTest::newRow("error 0") << "01043F02=10:00"
                                 << "" << 0 << 0;
        QTest::newRow("error beyond a byte") << "01043F02=10:141"
                                             << "" << 0 << 0;
        QTest::newRow("longer than a message") << "01" + QString("00").repeated(14) + "=10"
                                               << "" << 0 << 0;
    }

    void lateCompletionText() {
        QFETCH(QString, text);
        QFETCH(QString, prefix);
        QFETCH(int, delayMs);
        QFETCH(int, errorCode);
        const auto late = vellsim::lateCompletionParse(text.toStdString());
        QCOMPARE(bool(late), !prefix.isEmpty());
        if (!late)
            return;
        QCOMPARE(wireHex(late->prefix), prefix);
        QCOMPARE(late->delayMs, delayMs);
        QCOMPARE(late->errorCode, errorCode);
    }

    void lineSurvivesTheControllerReopening() {
        auto cam = started();
        for (int round = 0; round < 3; ++round) {
            // Each round opens and closes its own client and adds two received packets, its
            // inquiry and the probe, so three rounds make six.
            RawClient client(m_link);
            QCOMPARE(repliesTo(client, {"81 09 04 00 FF"}), QString("90 50 02 FF"));
        }
        // A reply the controller never read is gone when it opens the port again.
        {
            RawClient leaving(m_link);
            // This seventh packet is answered, but the reply is never read before the client
            // closes.
            leaving.send("81 09 04 01 FF");
            QTRY_COMPARE(cam->received().size(), size_t(7));
            // openCount follows the controller side: 1 while leaving exists, and 0 once its
            // destructor has closed the descriptor.
            QTRY_COMPARE(cam->openCount(), 1);
        }
        QTRY_COMPARE(cam->openCount(), 0);
        RawClient next(m_link);
        QCOMPARE(repliesTo(next, {}), QString());
    }

    void unplugThenPlugInOnTheSameLink() {
        auto cam = started();
        cam->setValue(key::zoom, 0x0ABC);
        // The link is a symbolic link to the camera's device; its target is kept to show that
        // plugIn points the link at a different one.
        const QString firstDevice = QFileInfo(m_link).symLinkTarget();
        RawClient before(m_link);
        QCOMPARE(zoomOnWire(before), 0x0ABC);

        cam->unplug();
        QVERIFY(!cam->serving());
        // readPacket is used only to drive fill until it sees the closed line; its result is
        // ignored.
        before.readPacket(2000);
        QVERIFY2(before.hungUp(), "the open port did not see the line close");
        QVERIFY(!QFileInfo::exists(m_link));

        std::string error;
        QVERIFY2(cam->plugIn(&error), error.c_str());
        QVERIFY(cam->serving());
        QCOMPARE(cam->portPath(), m_link.toStdString());
        QVERIFY(QFileInfo(m_link).symLinkTarget() != firstDevice);
        RawClient after(m_link);
        // The zoom set before unplugging is still there after plugIn.
        QCOMPARE(zoomOnWire(after), 0x0ABC);
    }

    void hangUpAfterSoManyPackets() {
        vellsim::Options o;
        // With hangupAfter 2, the probe is the first packet the camera receives and the power
        // inquiry is the second.
        o.hangupAfter = 2;
        auto cam = started(o);
        RawClient client(m_link);
        QCOMPARE(repliesTo(client, {}), QString());
        client.send("81 09 04 00 FF");
        QCOMPARE(client.readPacket(), QString("90 50 02 FF"));
        QVERIFY(!client.hungUp());
        // This read can end only through the hang-up or its 2-second time-out, and hungUp tells
        // which.
        client.readPacket(2000);
        QVERIFY2(client.hungUp(), "the line stayed open after the second packet");
        QVERIFY(!cam->serving());
        QVERIFY(!QFileInfo::exists(m_link));
    }

    void pacedBytesTakeTheirWireTime() {
        vellsim::Options o;
        o.pace = true;
        auto cam = started(o);
        RawClient client(m_link);
        QElapsedTimer timer;
        timer.start();
        QCOMPARE(repliesTo(client, {}), QString());
        // 5 bytes out and 10 back at 10 bits per byte and 9600 baud.
        QVERIFY2(timer.nsecsElapsed() >= 15 * 1041666,
                 qPrintable(QString::number(timer.elapsed())));
    }

    void stateFile_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("error");
        // Comments, blank lines, spaces around the key and the equals sign, and hex values are all
        // accepted, and name sets the camera name.
        QTest::newRow("valid") << "# camera\n\n visca_zoom_value = 0x1000\nname=CAM12\n"
                               << "";
        QTest::newRow("unknown key") << "visca_zoom_value=1\nvisca_zoom=2\n"
                                     << "state.txt:2: unknown key \"visca_zoom\"";
        QTest::newRow("no equals sign") << "# c\n\nvisca_zoom_value 100\n"
                                        << "state.txt:3: expected key=value, got "
                                           "\"visca_zoom_value 100\"";
        QTest::newRow("not a number")
            << "visca_iris_value=f2.8\n"
            << "state.txt:1: value of visca_iris_value is not a whole number: \"f2.8\"";
        QTest::newRow("read-only key") << "memory_3_stored=1\n"
                                       << "state.txt:1: key \"memory_3_stored\" is read-only";
        QTest::newRow("name too long") << "name=TOOLONG\n"
                                       << "state.txt:1: name must be 1 to 5 characters, got "
                                          "\"TOOLONG\"";
    }

    void stateFile() {
        QFETCH(QString, text);
        QFETCH(QString, error);
        const QString path = m_dir.filePath("state.txt");
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text.toUtf8());
        f.close();
        vellsim::Options o;
        o.stateFile = path.toStdString();
        o.linkPath = m_link.toStdString();
        SimCamera cam(o);
        std::string message;
        const bool ok = cam.start(&message);
        // The message names the file by its full path; removing the directory part leaves the
        // state.txt:line: form the rows expect.
        QCOMPARE(QString::fromStdString(message).replace(m_dir.path() + "/", ""), error);
        QCOMPARE(ok, error.isEmpty());
        if (ok) {
            QCOMPARE(cam.value(key::zoom), 0x1000);
            QCOMPARE(cam.name(), std::string("CAM12"));
        } else {
            QVERIFY2(!QFileInfo::exists(m_link), "a camera that failed to start left its link");
        }
    }
};

// QTEST_GUILESS_MAIN creates a QCoreApplication, which is enough for the QTRY waits and timers
// here.
QTEST_GUILESS_MAIN(TestSimCamera)
#include "tst_simcamera.moc"
