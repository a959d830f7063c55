/*
 * Finds a free pair of local port ranges for the VISCA over IP bridge, starts the rig's simulated
 * cameras, writes the bridge settings and only then opens the window, so the window starts with
 * the bridge on those ports. It also frames VISCA bytes as bridge datagrams for the benchmarks
 * that send them.
 */
#include "bridgebench.h"

#include <QHostAddress>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QUdpSocket>

#include <cstdio>

#include "devices/deviceset.h"
#include "devices/settingsstore.h"
#include "startuprig.h"

namespace {

// Slot k needs udpBase + k and tcpBase + k; each socket closes at the end of its iteration, so
// this only says the ports were free when checked.
bool portsFree(int udpBase, int tcpBase) {
    for (int slot = 0; slot < DeviceSet::slotCount; ++slot) {
        QUdpSocket udp;
        QTcpServer tcp;
        if (!udp.bind(QHostAddress::LocalHost, quint16(udpBase + slot)) ||
            !tcp.listen(QHostAddress::LocalHost, quint16(tcpBase + slot))) {
            return false;
        }
    }
    return true;
}

}  // namespace

BridgePorts bridgeWindowStart(StartupRig& rig) {
    BridgePorts ports;
    do {
        // The UDP base falls in 20000 to 39999 and the TCP base sits 20000 above it; for example
        // UDP 23456 gives TCP 43456.
        ports.udp = quint16(20000 + QRandomGenerator::global()->bounded(20000));
        ports.tcp = quint16(ports.udp + 20000);
    } while (!portsFree(ports.udp, ports.tcp));
    // The cameras' start writes the settings store afresh.
    if (!rig.camerasStart()) {
        std::fprintf(stderr, "the simulated cameras did not start\n");
        return {};
    }
    SettingsStore settings;
    settings.setValue(QStringLiteral("bridge/enabled"), true);
    settings.setValue(QStringLiteral("bridge/udpPort"), ports.udp);
    settings.setValue(QStringLiteral("bridge/tcpPort"), ports.tcp);
    if (rig.windowStartConnected(60000) < 0) {
        std::fprintf(stderr, "the window did not connect\n");
        return {};
    }
    return ports;
}

QByteArray bridgeDatagram(const QByteArray& visca, quint32 sequence) {
    // The second byte decides the kind: 81 09 04 47 FF is an inquiry, and anything shorter than
    // two bytes counts as a command.
    const bool inquiry = visca.size() > 1 && visca.at(1) == 0x09;
    QByteArray datagram;
    // The header is 01, then 10 for an inquiry or 00 for a command, then 00 and the payload
    // length, then the sequence in four bytes, most significant first; sequence 258 gives 00 00 01
    // 02.
    datagram.append(char(0x01)).append(char(inquiry ? 0x10 : 0x00));
    datagram.append(char(0x00)).append(char(visca.size()));
    for (int shift = 24; shift >= 0; shift -= 8) {
        datagram.append(char((sequence >> shift) & 0xFF));
    }
    return datagram + visca;
}
