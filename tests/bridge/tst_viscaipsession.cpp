/*
 * Drives viscaip::Session with datagrams written as hex and checks the verdict of each receive()
 * and the bytes sent back. For a datagram judged Execute, the test answers through reply() with
 * the message's sequence number, so the session frames the reply under that number. Other verdicts
 * carry their replies inside the outcome. The table covers sequence order, reset, wrap-around and
 * malformed framing. A separate test checks that a repeated message replays its stored replies
 * instead of being carried out again.
 */
#include "bridge/viscaipsession.h"

#include <QByteArray>
#include <QList>
#include <QTest>

using viscaip::Bytes;
using viscaip::Session;
using Verdict = viscaip::Session::Verdict;

namespace {

// Turns hex text into Bytes; conversation() strips the spaces from its table strings before
// calling this.
Bytes hex(const char* text) {
    const QByteArray bytes = QByteArray::fromHex(QByteArray(text));
    return Bytes(bytes.begin(), bytes.end());
}

// Renders bytes as lowercase hex pairs separated by single spaces, which is the form the replies
// column is written in.
QByteArray shown(const Bytes& bytes) {
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), int(bytes.size())).toHex(' ');
}

const char* const zoomStop = "8101040700ff";

}  // namespace

class TestViscaIpSession : public QObject {
    Q_OBJECT

private slots:
    void conversation_data();
    void conversation();
    void repeatedMessageIsAnsweredAgain();
};

void TestViscaIpSession::conversation_data() {
    // Datagrams one controller sends in turn, each with the verdict and replies expected; a
    // message carried out is answered with its acknowledgement by the test.
    QTest::addColumn<QList<QByteArray>>("datagrams");
    QTest::addColumn<QList<int>>("verdicts");
    QTest::addColumn<QList<QByteArray>>("replies");
    // Acknowledgement for sequence 7. The sequence number occupies the last four header bytes, and
    // the reply echoes it there.
    const QByteArray ack = "01 11 00 03 00 00 00 07 90 41 ff";
    QTest::newRow("command, then the next number")
        << QList<QByteArray>{"010000060000000781010407 00ff", "011000050000000881090447ff"}
        << QList<int>{int(Verdict::Execute), int(Verdict::Execute)}
        << QList<QByteArray>{ack, "01 11 00 03 00 00 00 08 90 41 ff"};
    // Sequence 6 arriving after 7 is not carried out; the session answers it itself, and the reply
    // echoes 6.
    QTest::newRow("a number from behind the latest")
        << QList<QByteArray>{"0100000600000007 8101040700ff", "0100000600000006 8101040700ff"}
        << QList<int>{int(Verdict::Execute), int(Verdict::Answered)}
        << QList<QByteArray>{ack, "02 01 00 02 00 00 00 06 0f 01"};
    // The reset control message clears the remembered sequence, so 2 arriving after 7 is carried
    // out again.
    QTest::newRow("reset, then any number")
        << QList<QByteArray>{"0100000600000007 8101040700ff", "02000001 00000000 01",
                             "0100000600000002 8101040700ff"}
        << QList<int>{int(Verdict::Execute), int(Verdict::Answered), int(Verdict::Execute)}
        << QList<QByteArray>{ack, "02 01 00 01 00 00 00 00 01", "01 11 00 03 00 00 00 02 90 41 ff"};
    // Sequence 0 arriving after 0xFFFFFFFF counts as the next number, not as one from behind.
    QTest::newRow("the number wraps")
        << QList<QByteArray>{"01000006ffffffff 8101040700ff", "0100000600000000 8101040700ff"}
        << QList<int>{int(Verdict::Execute), int(Verdict::Execute)}
        << QList<QByteArray>{"01 11 00 03 ff ff ff ff 90 41 ff",
                             "01 11 00 03 00 00 00 00 90 41 ff"};
    // This row and the ones below it, up to "no payload", are each malformed in one way and all
    // get the same rejection echoing sequence 3. That rejection ends in 02, where the out-of-order
    // rejection above ends in 01. Here the length field says 9 bytes while 6 follow.
    QTest::newRow("length field that does not match")
        << QList<QByteArray>{"0100000900000003 8101040700ff"} << QList<int>{int(Verdict::Answered)}
        << QList<QByteArray>{"02 01 00 02 00 00 00 03 0f 02"};
    QTest::newRow("unknown payload type")
        << QList<QByteArray>{"0300000600000003 8101040700ff"} << QList<int>{int(Verdict::Answered)}
        << QList<QByteArray>{"02 01 00 02 00 00 00 03 0f 02"};
    QTest::newRow("a reply sent to the device")
        << QList<QByteArray>{"0111000300000003 9041ff"} << QList<int>{int(Verdict::Answered)}
        << QList<QByteArray>{"02 01 00 02 00 00 00 03 0f 02"};
    QTest::newRow("unknown control message")
        << QList<QByteArray>{"0200000100000003 02"} << QList<int>{int(Verdict::Answered)}
        << QList<QByteArray>{"02 01 00 02 00 00 00 03 0f 02"};
    QTest::newRow("payload longer than 16 bytes")
        << QList<QByteArray>{"0100001100000003 8101040700ff00000000000000000000ff"}
        << QList<int>{int(Verdict::Answered)} << QList<QByteArray>{"02 01 00 02 00 00 00 03 0f 02"};
    QTest::newRow("no payload") << QList<QByteArray>{"0100000000000003"}
                                << QList<int>{int(Verdict::Answered)}
                                << QList<QByteArray>{"02 01 00 02 00 00 00 03 0f 02"};
    // Seven bytes are too short to hold the sequence number, so nothing can be echoed: the
    // datagram is dropped with no reply, and the empty answer matches the empty expected string.
    QTest::newRow("shorter than a header")
        << QList<QByteArray>{"01000006000000"} << QList<int>{int(Verdict::Dropped)}
        << QList<QByteArray>{""};
}

void TestViscaIpSession::conversation() {
    QFETCH(QList<QByteArray>, datagrams);
    QFETCH(QList<int>, verdicts);
    QFETCH(QList<QByteArray>, replies);
    Session session;
    for (int k = 0; k < datagrams.size(); ++k) {
        const Bytes datagram = hex(datagrams[k].replace(' ', "").constData());
        const Session::Outcome outcome = session.receive(datagram.data(), datagram.size());
        QCOMPARE(int(outcome.verdict), verdicts[k]);
        QByteArray answer;
        // An Execute outcome carries no reply yet, so the test supplies the acknowledgement
        // payload and reply() frames it under the message's sequence.
        if (outcome.verdict == Verdict::Execute)
            answer = shown(session.reply(outcome.message.sequence, hex("9041ff")));
        else if (!outcome.replies.empty())
            answer = shown(outcome.replies.front());
        QCOMPARE(answer, replies[k]);
    }
}

// UDP lost the replies: the same message again gets the same answers and is not carried out twice,
// also when a newer message came in between.
void TestViscaIpSession::repeatedMessageIsAnsweredAgain() {
    Session session;
    const Bytes first = viscaip::frame(viscaip::Command, 40, hex(zoomStop));
    Session::Outcome outcome = session.receive(first.data(), first.size());
    QCOMPARE(outcome.verdict, Verdict::Execute);
    QCOMPARE(outcome.message.payload, hex(zoomStop));
    // Both replies given for 40 are remembered for it. Message 41 then arrives and is carried out,
    // so the session must keep the replies of a message older than the latest.
    const Bytes ack = session.reply(40, hex("9041ff"));
    const Bytes done = session.reply(40, hex("9051ff"));
    const Bytes second = viscaip::frame(viscaip::Inquiry, 41, hex("81090447ff"));
    QCOMPARE(session.receive(second.data(), second.size()).verdict, Verdict::Execute);

    // The identical datagram for 40 now counts as a repeat: the verdict is Answered, and the
    // acknowledgement and completion are replayed in the order they were given.
    outcome = session.receive(first.data(), first.size());
    QCOMPARE(outcome.verdict, Verdict::Answered);
    QCOMPARE(outcome.replies, (std::vector<Bytes>{ack, done}));
}

QTEST_GUILESS_MAIN(TestViscaIpSession)
#include "tst_viscaipsession.moc"
