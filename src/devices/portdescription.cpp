#include "devices/portdescription.h"

#include <QSerialPortInfo>

PortDescription PortDescription::fromInfo(const QSerialPortInfo& info) {
    PortDescription port;
    port.portName = info.portName();
    port.systemLocation = info.systemLocation();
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
    return portName.startsWith(QLatin1Char('/')) ? portName : QStringLiteral("/dev/") + portName;
}
