#pragma once

#include <QByteArray>
#include <QtGlobal>

class QString;
class StartupRig;

// Where slot 1 answers VISCA over IP.
struct BridgePorts {
    quint16 udp = 0;
    quint16 tcp = 0;
};

// Starts the rig's cameras and its window with VISCA over IP on, on ports nobody holds; zero
// ports (said on standard error) when the window did not connect.
BridgePorts bridgeWindowStart(StartupRig& rig);

// A datagram with the header: a VISCA command or inquiry (by its second byte) and its number.
QByteArray bridgeDatagram(const QByteArray& visca, quint32 sequence);
