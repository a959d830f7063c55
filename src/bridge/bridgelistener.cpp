/*
 * Serves one camera slot over UDP and TCP. Each admitted controller's packet goes to
 * BridgeServer::handle along with a callback that sends the answer back. A UDP datagram first
 * passes through the viscaip::Session kept for its sender's address and port, which frames replies
 * and decides whether the payload runs at all. TCP bytes are cut into packets at each FF byte, and
 * the unfinished tail is kept per socket. Answers can come after the listener or socket is gone,
 * so each callback checks a QPointer first.
 */
#include "bridge/bridgelistener.h"

#include "bridge/bridgeaccess.h"
#include "bridge/bridgeserver.h"

#include <QNetworkDatagram>
#include <QPointer>
#include <QTcpSocket>

namespace {

// No VISCA packet is longer: bytes beyond it without a terminator are no packet.
constexpr int packetLongest = 32;
// A connection that lets this much of its replies pile up does not read them: it is closed.
constexpr qint64 outboxLimit = 64 * 1024;
// Conversations kept; the oldest goes when a further controller port appears.
constexpr size_t sessionsKept = 64;

}  // namespace

BridgeListener::BridgeListener(BridgeServer* server, int slot)
    : QObject(server), m_server(server), m_slot(slot), m_udp(this), m_tcp(this) {
    connect(&m_udp, &QUdpSocket::readyRead, this, &BridgeListener::datagramsRead);
    connect(&m_tcp, &QTcpServer::newConnection, this, &BridgeListener::connectionsTake);
}

bool BridgeListener::listen(const QHostAddress& address, quint16 udpPort, quint16 tcpPort,
                            QString* problem) {
    // UDP is bound first. If the TCP port then fails, the UDP socket stays bound until the
    // listener is deleted, which BridgeServer::apply does through stop().
    if (!m_udp.bind(address, udpPort)) {
        *problem = QStringLiteral("UDP port %1: %2").arg(udpPort).arg(m_udp.errorString());
        return false;
    }
    if (!m_tcp.listen(address, tcpPort)) {
        *problem = QStringLiteral("TCP port %1: %2").arg(tcpPort).arg(m_tcp.errorString());
        return false;
    }
    return true;
}

void BridgeListener::datagramsRead() {
    while (m_udp.hasPendingDatagrams()) {
        const QNetworkDatagram datagram = m_udp.receiveDatagram();
        const QHostAddress sender = datagram.senderAddress();
        const quint16 port = quint16(datagram.senderPort());
        // A refused datagram is dropped without any reply, and no session is made for it.
        if (!m_server->access()->admits(sender)) {
            continue;
        }
        const QString key = QStringLiteral("%1 %2").arg(sender.toString()).arg(port);
        // When the map is full and a new key arrives, the entry removed is the map's first key,
        // which is the smallest key in string order.
        if (m_sessions.find(key) == m_sessions.end() && m_sessions.size() >= sessionsKept) {
            m_sessions.erase(m_sessions.begin());
        }
        const QByteArray data = datagram.data();
        viscaip::Session::Outcome outcome = m_sessions[key].receive(
            reinterpret_cast<const uint8_t*>(data.constData()), size_t(data.size()));
        // The session's own replies (errors, a reset acknowledgement, replies resent for a
        // repeated number) are sent before anything runs.
        for (const viscaip::Bytes& reply : outcome.replies) {
            m_udp.writeDatagram(reinterpret_cast<const char*>(reply.data()), qint64(reply.size()),
                                sender, port);
        }
        // Only a new, valid message reaches the camera.
        if (outcome.verdict != viscaip::Session::Verdict::Execute) {
            continue;
        }
        const uint32_t sequence = outcome.message.sequence;
        const viscaip::Bytes& payload = outcome.message.payload;
        // stop() deletes listeners, so the answer may come after this object is gone. The session
        // is looked up again by key because it may have been dropped or replaced in the meantime.
        QPointer<BridgeListener> self(this);
        m_server->handle(
            m_slot, QByteArray(reinterpret_cast<const char*>(payload.data()), int(payload.size())),
            [self, key, sequence, sender, port](const QByteArray& visca) {
                if (!self) {
                    return;
                }
                const auto session = self->m_sessions.find(key);
                if (session == self->m_sessions.end()) {
                    return;
                }
                const viscaip::Bytes framed =
                    session->second.reply(sequence, viscaip::Bytes(visca.begin(), visca.end()));
                self->m_udp.writeDatagram(reinterpret_cast<const char*>(framed.data()),
                                          qint64(framed.size()), sender, port);
            });
    }
}

void BridgeListener::connectionsTake() {
    while (QTcpSocket* socket = m_tcp.nextPendingConnection()) {
        if (!m_server->access()->admits(socket->peerAddress())) {
            // A refused connection is aborted at once, with nothing read or written.
            socket->abort();
            socket->deleteLater();
            continue;
        }
        // Replies are a few bytes each and a controller waits for every one.
        socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        m_streams.insert(socket, QByteArray());
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { streamRead(socket); });
        // The entry is removed on disconnect, so m_streams holds only live sockets.
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            m_streams.remove(socket);
            socket->deleteLater();
        });
    }
}

void BridgeListener::streamRead(QTcpSocket* socket) {
    // The stored tail and the new bytes are joined before cutting. For example, 2 stored bytes
    // plus 4 new ones, with an FF at index 4, give one 5-byte packet and leave 1 byte for next
    // time.
    QByteArray stream = m_streams.value(socket) + socket->readAll();
    QList<QByteArray> packets;
    int end = 0;
    while ((end = stream.indexOf(char(0xFF))) >= 0) {
        packets.append(stream.left(end + 1));
        stream.remove(0, end + 1);
    }
    // Kept before any answer goes: a reply may close the connection.
    m_streams.insert(socket, stream.size() > packetLongest ? QByteArray() : stream);
    QPointer<QTcpSocket> peer(socket);
    for (const QByteArray& packet : qAsConst(packets)) {
        m_server->handle(m_slot, packet, [peer](const QByteArray& reply) {
            if (!peer || peer->state() != QAbstractSocket::ConnectedState) {
                return;
            }
            // Once more than 64 KiB of replies are waiting unsent, the connection is aborted
            // instead of written to.
            if (peer->bytesToWrite() > outboxLimit) {
                peer->abort();
                return;
            }
            peer->write(reply);
        });
    }
}
