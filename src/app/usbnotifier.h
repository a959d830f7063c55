#pragma once

#include <QObject>
#include <QStringList>

class QFileSystemWatcher;
class QSocketNotifier;
class QTimer;
struct udev;
struct udev_monitor;

// Tells the main window that a USB device came or went. Uses a udev monitor where it can (the
// "udev" source where udevd runs, the raw "kernel" source where it does not) and otherwise compares
// the serial port list once a second. The extra ports of the settings (pseudo-terminals, adapters
// the system does not list) send no USB events, so their appearing and vanishing counts as well.
class UsbNotifier : public QObject {
    Q_OBJECT
public:
    explicit UsbNotifier(QObject* parent = nullptr);
    ~UsbNotifier() override;

    // "udev", "kernel" or "ports": where the events come from.
    QString source() const { return eventSource; }

signals:
    void sig_usbDeviceChanged();

private:
    bool monitorStart(const char* name);
    void monitorStop();
    void monitorDrain();
    void portsCompare();
    void extraPortsWatch();
    void extraPortsCompare();

    udev* udevContext = nullptr;
    udev_monitor* monitor = nullptr;
    QSocketNotifier* socketNotifier = nullptr;
    QTimer* portTimer = nullptr;
    QStringList knownPorts;
    QFileSystemWatcher* extraWatcher = nullptr;
    QStringList extraPaths;
    QStringList presentExtraPorts;
    QString eventSource;
};
