#pragma once

#include "bridge/viscaipsession.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QTcpServer>
#include <QUdpSocket>

#include <map>

class BridgeServer;
class QHostAddress;
class QTcpSocket;

// One slot's two listeners: UDP with the 8-byte header (one conversation per controller address
// and port) and plain VISCA over TCP (packets framed by their FF terminator).
class BridgeListener : public QObject {
    Q_OBJECT
public:
    BridgeListener(BridgeServer* server, int slot);
    // False with the reason when either port cannot be had.
    bool listen(const QHostAddress& address, quint16 udpPort, quint16 tcpPort, QString* problem);

private:
    void datagramsRead();
    void connectionsTake();
    void streamRead(QTcpSocket* socket);

    BridgeServer* m_server;
    int m_slot;
    // Before the sockets: a connection closed as they go still finds its entry.
    std::map<QString, viscaip::Session> m_sessions;
    // What each connection sent after its last complete packet.
    QHash<QTcpSocket*, QByteArray> m_streams;
    QUdpSocket m_udp;
    QTcpServer m_tcp;
};
