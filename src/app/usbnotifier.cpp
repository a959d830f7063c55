/*
 * Emits sig_usbDeviceChanged when USB devices come or go, using the one source chosen at
 * construction: a udev netlink monitor fed by udevd, else the kernel's own events, else a
 * one-second comparison of the serial port list. Separately, a file system watcher on the folders
 * of the extra port paths reports when any of those paths appears or vanishes. eventSource records
 * the chosen source, and monitorStop releases notifier, monitor and context, also after a partial
 * start.
 */
#include "app/usbnotifier.h"

#include <libudev.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QSerialPortInfo>
#include <QSocketNotifier>
#include <QTimer>

#include "app/applog.h"
#include "devices/portscan.h"

namespace {

QStringList existingPaths(const QStringList& paths) {
    QStringList present;
    for (const QString& path : paths) {
        if (QFileInfo::exists(path)) {
            present << path;
        }
    }
    return present;
}

QStringList serialPortList() {
    QStringList ports;
    const auto infos = QSerialPortInfo::availablePorts();
    for (const QSerialPortInfo& info : infos) {
        ports << info.systemLocation();
    }
    // Sorted, so portsCompare sees a change only when the set of ports differs, not their order.
    ports.sort();
    return ports;
}

}  // namespace

UsbNotifier::UsbNotifier(QObject* parent) : QObject(parent) {
    extraPortsWatch();
    // Without udevd (containers) its control socket is absent and only the kernel's own events
    // come.
    const bool udevdRuns = QFile::exists(QStringLiteral("/run/udev/control"));
    // If the chosen monitor fails, polling follows; the other monitor name is not tried.
    if (monitorStart(udevdRuns ? "udev" : "kernel")) {
        return;
    }
    eventSource = QStringLiteral("ports");
    knownPorts = serialPortList();
    portTimer = new QTimer(this);
    connect(portTimer, &QTimer::timeout, this, &UsbNotifier::portsCompare);
    portTimer->start(1000);
    qCInfo(lcApp) << "USB hot-plug: no udev monitor, comparing the serial port list every second";
}

UsbNotifier::~UsbNotifier() {
    monitorStop();
}

bool UsbNotifier::monitorStart(const char* name) {
    udevContext = udev_new();
    if (udevContext) {
        monitor = udev_monitor_new_from_netlink(udevContext, name);
    }
    // On any failing step monitorStop releases whatever was made, leaving all three members null.
    if (!monitor ||
        udev_monitor_filter_add_match_subsystem_devtype(monitor, "usb", "usb_device") < 0 ||
        udev_monitor_enable_receiving(monitor) < 0) {
        qCWarning(lcApp) << "USB hot-plug: cannot listen to" << name << "events";
        monitorStop();
        return false;
    }
    eventSource = QString::fromLatin1(name);
    socketNotifier = new QSocketNotifier(udev_monitor_get_fd(monitor), QSocketNotifier::Read, this);
    connect(socketNotifier, &QSocketNotifier::activated, this, &UsbNotifier::monitorDrain);
    qCInfo(lcApp) << "USB hot-plug: listening to" << name << "events";
    return true;
}

void UsbNotifier::monitorStop() {
    delete socketNotifier;
    socketNotifier = nullptr;
    if (monitor) {
        udev_monitor_unref(monitor);
        monitor = nullptr;
    }
    if (udevContext) {
        udev_unref(udevContext);
        udevContext = nullptr;
    }
}

void UsbNotifier::monitorDrain() {
    // The socket is non-blocking; read until it is empty so one wake-up never leaves events behind.
    while (udev_device* device = udev_monitor_receive_device(monitor)) {
        const char* action = udev_device_get_action(device);
        // Only add and remove count; any other action is dropped.
        if (action && (qstrcmp(action, "add") == 0 || qstrcmp(action, "remove") == 0)) {
            qCDebug(lcApp) << "USB" << action << udev_device_get_syspath(device);
            emit sig_usbDeviceChanged();
        }
        // Each received device is released whether it counted or not.
        udev_device_unref(device);
    }
}

void UsbNotifier::portsCompare() {
    QStringList ports = serialPortList();
    if (ports != knownPorts) {
        knownPorts = ports;
        emit sig_usbDeviceChanged();
    }
}

void UsbNotifier::extraPortsWatch() {
    extraPaths = extraPortPaths();
    QStringList folders;
    for (const QString& path : qAsConst(extraPaths)) {
        const QString folder = QFileInfo(path).absolutePath();
        // Each folder is watched once and only if it exists; paths in a missing folder are never
        // watched.
        if (!folders.contains(folder) && QFileInfo(folder).isDir()) {
            folders << folder;
        }
    }
    if (folders.isEmpty()) {
        return;
    }
    presentExtraPorts = existingPaths(extraPaths);
    extraWatcher = new QFileSystemWatcher(folders, this);
    connect(extraWatcher, &QFileSystemWatcher::directoryChanged, this,
            &UsbNotifier::extraPortsCompare);
}

void UsbNotifier::extraPortsCompare() {
    // The folder may be busy with other files (/tmp); only the named ports matter.
    QStringList present = existingPaths(extraPaths);
    // Both lists keep the order of extraPaths, so they compare equal exactly when the same paths
    // exist.
    if (present != presentExtraPorts) {
        presentExtraPorts = present;
        qCDebug(lcApp) << "extra ports present:" << presentExtraPorts;
        emit sig_usbDeviceChanged();
    }
}
