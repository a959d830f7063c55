#pragma once

#include "devices/portdescription.h"

#include <QObject>

#include <functional>

class DeviceInterface;

// The eight camera slots: scans the ports, makes one device per camera, places each in the slot
// its camera ID names and hands out the current device (a never-opened placeholder when empty).
class DeviceSet : public QObject {
    Q_OBJECT

public:
    static constexpr int slotCount = 8;

    explicit DeviceSet(QObject* parent = nullptr);
    ~DeviceSet() override;

    DeviceInterface* currentDevice() const;
    // The device of a slot, or null when the slot is empty or out of range.
    DeviceInterface* slotDevice(int slot) const;
    DeviceInterface* placeholderDevice() const { return m_placeholderDevice; }
    int selectedSlot() const { return m_selected; }
    int deviceCount() const;
    int deviceSelect(int slot);
    void deviceSwap(int a, int b);
    bool installPending() const;
    // Whether the slot's camera is being installed: its own device, or any device while the slot
    // is empty (the camera it waits for may land there).
    bool slotPending(int slot) const;

    void portScan(PortList& list);
    // Makes devices for new ports, drops those of ports that are gone and installs again the ones
    // whose open failed; an open device stays as it is, in its slot.
    void deviceSetCreate(const PortList& ports);
    void deviceSetClose();
    void deviceReloadOne();
    // Opens and reads one camera of the set again; nothing for a device the set no longer holds.
    void deviceReload(DeviceInterface* device);

    // Whether a camera placed in a free slot gets that slot written back as its camera ID (the
    // window's rule, and the default); a client that only looks at cameras leaves them as found.
    void setCameraIdsWritten(bool written) { m_cameraIdsWritten = written; }

    // Where the scans take the system's port list from; tests hand in their own.
    void setSystemPorts(std::function<PortList()> source);

public slots:
    void slot_popNotify(int cookie);

signals:
    void sig_deviceChanged();
    // A camera stopped answering, or answers again with its values re-read.
    void sig_answeringChanged();
    // Cached values of a camera changed (ViscaIds), as its device tells them.
    void sig_valuesChanged(DeviceInterface* device, quint64 ids);

private:
    void storeSelected();
    DeviceInterface* createDevice(const PortDescription& port);
    // Queues the open and full read when asked, then the pop notification that places the device.
    void queueInstall(DeviceInterface* device, bool open);
    // The camera ID read afresh on the worker has come back: the device takes its slot.
    void popPlace(int deviceId, int result, int cameraId);
    // False when the slots are written first; sig_deviceChanged comes once they are.
    bool placeUnplaced();
    void idWritten(int deviceId);

    int m_selected = 0;
    DeviceInterface* m_cameraSlots[slotCount] = {};
    QList<DeviceInterface*> m_pendingDevices;
    QList<DeviceInterface*> m_unplacedDevices;
    // Placed in a free slot, with that slot on its way to the camera as its camera ID.
    QList<DeviceInterface*> m_idWrites;
    DeviceInterface* m_placeholderDevice = nullptr;
    std::function<PortList()> m_systemPorts;
    bool m_cameraIdsWritten = true;
};
