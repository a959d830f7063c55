/*
 * Finds the serial ports that may hold cameras and explains why a port cannot be opened. The
 * normal scan keeps enumerated ports with accepted USB identifiers, then adds the paths from the
 * settings. The deep scan instead probes every enumerated or extra port. Both scans pass through
 * appendNew, so a port reached under two names is listed once. portOpenProblem maps the errno of a
 * failed open to a text and, for a busy port, names the process holding it.
 */
#include "devices/portscan.h"

#include "devices/devicelog.h"
#include "devices/settingsstore.h"
#include "visca/portlock.h"
#include "visca/serialport.h"
#include "visca/viscapacket.h"
#include "visca/viscaresult.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSerialPortInfo>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

constexpr int normalScanLimit = 8;
constexpr int probeWaitMs = 100;
// The adapter identifiers the normal scan accepts regardless of the settings.
constexpr quint16 ftdiVendor = 0x0403;
constexpr quint16 ftdiProduct = 0x6001;
// Set when the program is built for a known receiver; the settings can still name another.
constexpr int builtInReceiverVendor = VELL_RECEIVER_VENDOR_ID;
constexpr int builtInReceiverProduct = VELL_RECEIVER_PRODUCT_ID;

// The process that has the device open: the one its lock file names, else the first process of
// ours with a descriptor on it (other users' descriptors are hidden from us).
qint64 portHolderPid(const QString& path) {
    // A nonzero lock-file holder is taken as is, without searching /proc.
    if (const int32_t locked = portLockHolder(path.toLocal8Bit().constData())) {
        return locked;
    }
    // Each descriptor link names the file it opened, so it is compared with the resolved node, not
    // the possibly symbolic path.
    const QString device = QFileInfo(path).canonicalFilePath();
    const QStringList processes = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs);
    for (const QString& process : processes) {
        bool number = false;
        const qint64 pid = process.toLongLong(&number);
        // Entries under /proc that are not process numbers are skipped.
        if (!number) {
            continue;
        }
        const QDir fds(QStringLiteral("/proc/%1/fd").arg(process));
        // System is needed because the descriptor entries are links to device nodes and other
        // special files.
        const QStringList entries = fds.entryList(QDir::System | QDir::NoDotAndDotDot);
        for (const QString& fd : entries) {
            if (QFile::symLinkTarget(fds.filePath(fd)) == device) {
                return pid;
            }
        }
    }
    // No holder found; portHolderText turns this into empty text.
    return 0;
}

QString portHolderText(const QString& path) {
    const qint64 pid = portHolderPid(path);
    if (pid == 0) {
        return QString();
    }
    QFile comm(QStringLiteral("/proc/%1/comm").arg(pid));
    const QString name = comm.open(QIODevice::ReadOnly)
                             ? QString::fromLocal8Bit(comm.readAll()).trimmed()
                             : QString();
    // The text is appended to "is in use by another program", hence the leading colon, as in ":
    // PID 1234 (name)".
    return name.isEmpty() ? QStringLiteral(": PID %1").arg(pid)
                          : QStringLiteral(": PID %1 (%2)").arg(pid).arg(name);
}

PortList extraPorts() {
    PortList ports;
    const QStringList paths = extraPortPaths();
    for (const QString& path : paths)
        ports.append(PortDescription::fromPath(path));
    return ports;
}

// Appends the port unless the list already holds it under this or another name.
void appendNew(PortList& ports, const PortDescription& port) {
    const bool listed = std::any_of(ports.begin(), ports.end(),
                                    [&](const PortDescription& p) { return p.samePort(port); });
    if (!listed)
        ports.append(port);
}

void sortBySerialNumber(PortList& ports) {
    std::stable_sort(ports.begin(), ports.end(),
                     [](const PortDescription& a, const PortDescription& b) {
                         // The sort is stable, so ports with equal serial numbers keep their
                         // order. Empty serial numbers sort first.
                         return a.serialNumber < b.serialNumber;
                     });
}

}  // namespace

QStringList extraPortPaths() {
    QStringList paths;
    const QStringList stored =
        SettingsStore().value(QStringLiteral("prefs/extraPorts")).toStringList();
    for (const QString& path : stored) {
        if (!path.trimmed().isEmpty())
            paths.append(path.trimmed());
    }
    return paths;
}

PortList systemSerialPorts() {
    PortList ports;
    const auto infos = QSerialPortInfo::availablePorts();
    for (const QSerialPortInfo& info : infos)
        ports.append(PortDescription::fromInfo(info));
    return ports;
}

PortList normalPortScan(const PortList& systemPorts) {
    SettingsStore settings;
    const int receiverVendor =
        settings.value(QStringLiteral("prefs/receiverVendorId"), builtInReceiverVendor).toInt();
    const int receiverProduct =
        settings.value(QStringLiteral("prefs/receiverProductId"), builtInReceiverProduct).toInt();
    // The receiver's identifiers count only when both are nonzero, so a setting of 0 for either
    // turns that match off.
    auto accepted = [&](const PortDescription& port) {
        if (port.vendorIdentifier == ftdiVendor && port.productIdentifier == ftdiProduct)
            return true;
        return receiverVendor != 0 && receiverProduct != 0 &&
               port.vendorIdentifier == receiverVendor && port.productIdentifier == receiverProduct;
    };

    PortList ports;
    for (const PortDescription& port : systemPorts) {
        // The limit applies in system order before sorting, so the first eight accepted ports are
        // the ones kept. Extra ports only fill the slots left over.
        if (ports.size() == normalScanLimit)
            break;
        if (accepted(port))
            appendNew(ports, port);
    }
    sortBySerialNumber(ports);
    // Extras are added after the sort and keep the order they have in the settings.
    const PortList extras = extraPorts();
    for (const PortDescription& port : extras) {
        if (ports.size() == normalScanLimit)
            break;
        appendNew(ports, port);
    }
    return ports;
}

PortList deepPortScan(const PortList& systemPorts) {
    PortList candidates;
    // Enumerated ports come first, so an extra path that reaches the same port is dropped in
    // favour of the record that carries identifiers.
    for (const PortDescription& port : systemPorts + extraPorts())
        appendNew(candidates, port);
    PortList ports;
    for (const PortDescription& port : std::as_const(candidates)) {
        // Ports are probed one after another, each for up to two waits of probeWaitMs.
        if (probePort(port.path()))
            ports.append(port);
    }
    sortBySerialNumber(ports);
    return ports;
}

bool probePort(const QString& path) {
    // The link's own open (exclusive, lock file, line settings, stale input dropped), but quiet:
    // most ports of a deep scan are not cameras, and their refusals are no user's concern.
    ViscaLink link{};
    if (portOpenQuiet(&link, path.toLocal8Bit().constData()) != kViscaOk) {
        // errno is read straight after the failed open, before logging can change it.
        const char* reason = strerror(errno);
        qCDebug(lcDevices) << "deep scan: cannot open" << path << "-" << reason;
        return false;
    }
    const uint8_t addressSet[] = {0x88, 0x30, 0x01, 0xFF};
    uint32_t written = 0;
    uint8_t first = 0;
    // Only the first byte of the reply is checked, against 0x88. A short write, a silent port or
    // any other byte counts as no camera.
    const bool answered = portWriteWithin(link.handle, addressSet, sizeof addressSet, &written,
                                          probeWaitMs) == kViscaOk &&
                          written == sizeof addressSet &&
                          portReadWithin(link.handle, &first, probeWaitMs) == kViscaOk &&
                          first == 0x88;
    // The port is closed whether or not it answered, so a later open by the link is not refused.
    portClose(&link);
    return answered;
}

QString portOpenProblem(const QString& path) {
    // Called before any device exists; the link's reason for a refusal belongs in our log too.
    installViscaLogHook();
    ViscaLink link{};
    if (portOpen(&link, path.toLocal8Bit().constData()) == kViscaOk) {
        portClose(&link);
        return QString();
    }
    // The reason comes from errno as the failed portOpen left it.
    switch (errno) {
        case ENOENT:
        case ENODEV:
        case ENXIO:
            return QStringLiteral("does not exist");
        // Both codes mean another holder has the port; the text names it when /proc or its lock
        // file reveals one.
        case EWOULDBLOCK:
        case EBUSY:
            return QStringLiteral("is in use by another program") + portHolderText(path);
        case EACCES:
        case EPERM:
            return QStringLiteral(
                "cannot be opened for lack of permission (the dialout group grants it)");
        default:
            // Any other error is reported in the system's own words.
            return QString::fromLocal8Bit(strerror(errno));
    }
}
