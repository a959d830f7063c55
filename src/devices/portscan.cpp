#include "devices/portscan.h"

#include <QSerialPortInfo>
#include <QSettings>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace {

constexpr int normalScanLimit = 8;
constexpr int probeWaitMs = 100;
constexpr quint16 ftdiVendor = 0x0403;
constexpr quint16 ftdiProduct = 0x6001;

PortList extraPorts() {
    PortList ports;
    const QStringList paths = QSettings().value(QStringLiteral("prefs/extraPorts")).toStringList();
    for (const QString& path : paths) {
        if (!path.trimmed().isEmpty())
            ports.append(PortDescription::fromPath(path.trimmed()));
    }
    return ports;
}

void sortBySerialNumber(PortList& ports) {
    std::stable_sort(ports.begin(), ports.end(),
                     [](const PortDescription& a, const PortDescription& b) {
                         return a.serialNumber < b.serialNumber;
                     });
}

bool waitFor(int descriptor, short events) {
    pollfd entry{descriptor, events, 0};
    int ready = 0;
    do {
        ready = poll(&entry, 1, probeWaitMs);
    } while (ready < 0 && errno == EINTR);
    return ready > 0 && (entry.revents & events) != 0;
}

// Raw 9600 8N1 without flow control, as the camera link itself uses.
bool applyLineSettings(int descriptor) {
    termios settings{};
    if (tcgetattr(descriptor, &settings) != 0)
        return false;
    cfmakeraw(&settings);
    cfsetispeed(&settings, B9600);
    cfsetospeed(&settings, B9600);
    settings.c_cflag &= ~(CSTOPB | PARENB | CRTSCTS | HUPCL);
    settings.c_cflag |= CLOCAL | CREAD | CS8;
    settings.c_iflag &= ~(IXON | IXOFF | IXANY);
    settings.c_cc[VMIN] = 0;
    settings.c_cc[VTIME] = 0;
    return tcsetattr(descriptor, TCSANOW, &settings) == 0;
}

// Opens the port exclusively, as the camera link does: -1 with errno set when it is missing or
// taken.
int openExclusive(const QString& path) {
    const int descriptor =
        open(path.toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
    if (descriptor < 0)
        return -1;
    if (flock(descriptor, LOCK_EX | LOCK_NB) != 0 || ioctl(descriptor, TIOCEXCL) != 0) {
        const int error = errno;
        close(descriptor);
        errno = error;
        return -1;
    }
    return descriptor;
}

bool probeOpenPort(int descriptor) {
    if (!applyLineSettings(descriptor))
        return false;
    const unsigned char addressSet[] = {0x88, 0x30, 0x01, 0xFF};
    if (!waitFor(descriptor, POLLOUT) ||
        write(descriptor, addressSet, sizeof addressSet) != sizeof addressSet)
        return false;
    if (!waitFor(descriptor, POLLIN))
        return false;
    unsigned char reply[32] = {};
    return read(descriptor, reply, sizeof reply) > 0 && reply[0] == 0x88;
}

}  // namespace

PortList systemSerialPorts() {
    PortList ports;
    const auto infos = QSerialPortInfo::availablePorts();
    for (const QSerialPortInfo& info : infos)
        ports.append(PortDescription::fromInfo(info));
    return ports;
}

PortList normalPortScan(const PortList& systemPorts) {
    QSettings settings;
    const int receiverVendor = settings.value(QStringLiteral("prefs/receiverVendorId"), 0).toInt();
    const int receiverProduct =
        settings.value(QStringLiteral("prefs/receiverProductId"), 0).toInt();
    auto accepted = [&](const PortDescription& port) {
        if (port.vendorIdentifier == ftdiVendor && port.productIdentifier == ftdiProduct)
            return true;
        return receiverVendor != 0 && receiverProduct != 0 &&
               port.vendorIdentifier == receiverVendor && port.productIdentifier == receiverProduct;
    };

    PortList ports;
    for (const PortDescription& port : systemPorts) {
        if (ports.size() == normalScanLimit)
            break;
        if (accepted(port))
            ports.append(port);
    }
    sortBySerialNumber(ports);
    const PortList extras = extraPorts();
    for (const PortDescription& port : extras) {
        if (ports.size() == normalScanLimit)
            break;
        ports.append(port);
    }
    return ports;
}

PortList deepPortScan(const PortList& systemPorts) {
    PortList ports;
    for (const PortDescription& port : systemPorts + extraPorts()) {
        if (probePort(port.path()))
            ports.append(port);
    }
    sortBySerialNumber(ports);
    return ports;
}

bool probePort(const QString& path) {
    const int descriptor = openExclusive(path);
    if (descriptor < 0)
        return false;
    const bool answered = probeOpenPort(descriptor);
    close(descriptor);
    return answered;
}

QString portOpenProblem(const QString& path) {
    const int descriptor = openExclusive(path);
    if (descriptor >= 0) {
        close(descriptor);
        return QString();
    }
    switch (errno) {
        case ENOENT:
        case ENODEV:
        case ENXIO:
            return QStringLiteral("does not exist");
        case EWOULDBLOCK:
        case EBUSY:
            return QStringLiteral("is in use by another program");
        case EACCES:
        case EPERM:
            return QStringLiteral(
                "cannot be opened for lack of permission (the dialout group grants it)");
        default:
            return QString::fromLocal8Bit(strerror(errno));
    }
}
