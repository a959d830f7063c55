#pragma once

#include <QList>
#include <QString>

class QSerialPortInfo;

// What the program knows of a camera's serial port. QSerialPortInfo cannot describe a port the
// system does not enumerate (a pseudo-terminal named in the settings), so this record stands in
// for it with the same fields.
struct PortDescription {
    QString portName;
    QString systemLocation;
    quint16 vendorIdentifier = 0;
    quint16 productIdentifier = 0;
    QString serialNumber;

    static PortDescription fromInfo(const QSerialPortInfo& info);
    // A device path that the system does not enumerate; its path is also its name.
    static PortDescription fromPath(const QString& path);

    // The path to open: the system location, or the device node named after the port.
    QString path() const;
    // The device node that path leads to, symbolic links resolved; path() when it leads nowhere.
    QString devicePath() const;
    // The same port: the same name and USB identifiers, or the same device node reached by
    // another name (an extra port that is also enumerated, or a link to one) without USB
    // identifiers that tell two adapters apart.
    bool samePort(const PortDescription& other) const;
};

using PortList = QList<PortDescription>;
