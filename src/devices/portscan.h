#pragma once

#include "devices/portdescription.h"

#include <QStringList>

// The device paths named in "prefs/extraPorts", trimmed, without empty entries.
QStringList extraPortPaths();
// The serial ports the system enumerates, in its order.
PortList systemSerialPorts();
// Ports with the FTDI or the receiver's USB identifiers (at most eight, sorted by serial number),
// then the extra ports named in the settings.
PortList normalPortScan(const PortList& systemPorts);
// Every port, enumerated or extra, that answers a VISCA broadcast address set.
PortList deepPortScan(const PortList& systemPorts);
// Sends the broadcast address set and waits briefly for an answer; a busy port is skipped.
bool probePort(const QString& path);
// Empty when the port can be taken exclusively right now, else why not ("does not exist", ...).
QString portOpenProblem(const QString& path);
