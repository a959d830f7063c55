/*
 * Builds port records either from Qt's enumeration or from a bare path. It derives the path to
 * open and the device node behind it. It also decides whether two records name one port, which the
 * scans rely on to drop duplicates.
 */
#include "devices/portdescription.h"

#include <QFileInfo>
#include <QSerialPortInfo>

PortDescription PortDescription::fromInfo(const QSerialPortInfo& info) {
    PortDescription port;
    port.portName = info.portName();
    port.systemLocation = info.systemLocation();
    // An absent identifier is stored as 0, which samePort reads as a port without USB identifiers.
    port.vendorIdentifier = info.hasVendorIdentifier() ? info.vendorIdentifier() : 0;
    port.productIdentifier = info.hasProductIdentifier() ? info.productIdentifier() : 0;
    port.serialNumber = info.serialNumber();
    return port;
}

PortDescription PortDescription::fromPath(const QString& path) {
    PortDescription port;
    port.portName = path;
    port.systemLocation = path;
    return port;
}

QString PortDescription::path() const {
    if (!systemLocation.isEmpty())
        return systemLocation;
    // A name without a leading slash is taken as a node under /dev, so "ttyUSB0" gives
    // "/dev/ttyUSB0".
    return portName.startsWith(QLatin1Char('/')) ? portName : QStringLiteral("/dev/") + portName;
}

QString PortDescription::devicePath() const {
    const QString resolved = QFileInfo(path()).canonicalFilePath();
    // canonicalFilePath is empty when the file does not exist, hence the fallback to the
    // unresolved path.
    return resolved.isEmpty() ? path() : resolved;
}

bool PortDescription::samePort(const PortDescription& other) const {
    const bool sameIdentifiers =
        vendorIdentifier == other.vendorIdentifier && productIdentifier == other.productIdentifier;
    if (portName == other.portName && sameIdentifiers)
        return true;
    const bool identified = vendorIdentifier != 0 || productIdentifier != 0;
    const bool otherIdentified = other.vendorIdentifier != 0 || other.productIdentifier != 0;
    // A path record from fromPath (0, 0) matches an enumerated adapter that resolves to the same
    // node. Two records with differing nonzero identifiers never match, even on one node.
    const bool identifiersAgree = sameIdentifiers || !identified || !otherIdentified;
    return identifiersAgree && devicePath() == other.devicePath();
}
