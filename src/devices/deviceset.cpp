#include "devices/deviceset.h"

#include <QSet>
#include <QVector>

#include "devices/cameramessages.h"
#include "devices/deviceinterface.h"
#include "devices/devicelog.h"
#include "devices/portscan.h"
#include "devices/settingsstore.h"
#include "visca/viscaresult.h"

namespace {
const QString selectedKey = QStringLiteral("prefs/selectedDevice");
const char* const partialInstall = "*** deviceSetCreate parital install - try later";
}  // namespace

DeviceSet::DeviceSet(QObject* parent) : QObject(parent), m_systemPorts(systemSerialPorts) {
    m_placeholderDevice = new DeviceInterface(parent, PortDescription{});
    m_selected = qBound(0, SettingsStore().value(selectedKey, 0).toInt(), slotCount - 1);
}

DeviceSet::~DeviceSet() {
    // Devices still installing belong to the set as much as the placed ones; without a parent
    // (a command-line client) nothing else would release their ports. A reloading device is
    // both in its slot and pending, so each is deleted once.
    QSet<DeviceInterface*> owned(m_pendingDevices.begin(), m_pendingDevices.end());
    owned.unite(QSet<DeviceInterface*>(m_unplacedDevices.begin(), m_unplacedDevices.end()));
    for (DeviceInterface*& device : m_cameraSlots) {
        if (device)
            owned.insert(device);
        device = nullptr;
    }
    qDeleteAll(owned);
    delete m_placeholderDevice;
}

DeviceInterface* DeviceSet::currentDevice() const {
    DeviceInterface* device = slotDevice(m_selected);
    return device ? device : m_placeholderDevice;
}

DeviceInterface* DeviceSet::slotDevice(int slot) const {
    return slot >= 0 && slot < slotCount ? m_cameraSlots[slot] : nullptr;
}

int DeviceSet::deviceCount() const {
    return int(std::count_if(std::begin(m_cameraSlots), std::end(m_cameraSlots),
                             [](DeviceInterface* device) { return device != nullptr; }));
}

int DeviceSet::deviceSelect(int slot) {
    if (slotDevice(slot)) {
        m_selected = slot;
    } else {
        const auto* filled =
            std::find_if(std::begin(m_cameraSlots), std::end(m_cameraSlots),
                         [](DeviceInterface* device) { return device != nullptr; });
        m_selected =
            filled == std::end(m_cameraSlots) ? 0 : int(filled - std::begin(m_cameraSlots));
    }
    storeSelected();
    return m_selected;
}

void DeviceSet::deviceSwap(int a, int b) {
    a = qBound(0, a, slotCount - 1);
    b = qBound(0, b, slotCount - 1);
    std::swap(m_cameraSlots[a], m_cameraSlots[b]);
    if (m_selected == a)
        m_selected = b;
    else if (m_selected == b)
        m_selected = a;
    storeSelected();
}

bool DeviceSet::installPending() const {
    return !m_pendingDevices.isEmpty() || !m_unplacedDevices.isEmpty() || !m_idWrites.isEmpty();
}

bool DeviceSet::slotPending(int slot) const {
    DeviceInterface* device = slotDevice(slot);
    return device ? m_pendingDevices.contains(device) : installPending();
}

void DeviceSet::storeSelected() {
    SettingsStore().setValue(selectedKey, m_selected);
}

void DeviceSet::setSystemPorts(std::function<PortList()> source) {
    m_systemPorts = std::move(source);
}

void DeviceSet::portScan(PortList& list) {
    const PortList system = m_systemPorts();
    list = DeviceInterface::deepScan ? deepPortScan(system) : normalPortScan(system);
}

void DeviceSet::queueInstall(DeviceInterface* device, bool open) {
    if (open) {
        device->queueSet(visca_msg_open, -1, -1);
        device->cacheRefresh();
    }
    if (!m_pendingDevices.contains(device))
        m_pendingDevices.append(device);
    device->queueGet(visca_msg_pop, device->deviceId());
}

DeviceInterface* DeviceSet::createDevice(const PortDescription& port) {
    auto* device = new DeviceInterface(parent(), port);
    device->zoomSpeed = DeviceInterface::storedZoomSpeed();
    connect(device, &DeviceInterface::sig_popNotify, this, &DeviceSet::slot_popNotify,
            Qt::QueuedConnection);
    // Queued also from the window's own thread: an exchange deep inside a pane notices it.
    connect(device, &DeviceInterface::sig_answeringChanged, this, &DeviceSet::sig_answeringChanged,
            Qt::QueuedConnection);
    connect(device, &DeviceInterface::sig_valuesChanged, this,
            [this, device](quint64 ids) { emit sig_valuesChanged(device, ids); });
    return device;
}

void DeviceSet::deviceSetCreate(const PortList& ports) {
    if (installPending())
        qCDebug(lcDevices) << partialInstall;
    if (ports.isEmpty())
        emit sig_deviceChanged();

    QVector<bool> portTaken(ports.size(), false);
    bool removed = false;
    for (DeviceInterface*& device : m_cameraSlots) {
        if (!device)
            continue;
        const auto match =
            std::find_if(ports.begin(), ports.end(),
                         [device](const PortDescription& port) { return device->samePort(port); });
        if (match == ports.end()) {
            // Deleting breaks the worker's waits first; closing here would wait out its exchange.
            m_unplacedDevices.removeAll(device);
            m_pendingDevices.removeAll(device);
            m_idWrites.removeAll(device);
            delete device;
            device = nullptr;
            removed = true;
            continue;
        }
        portTaken[int(match - ports.begin())] = true;
        // An open device keeps its slot and its link: a quiet one is left to its probe, which
        // brings it back when it answers. Only a device whose open failed is installed again.
        if (!device->isOpen()) {
            DeviceInterface* closed = device;
            device = nullptr;
            queueInstall(closed, true);
        }
    }

    // A port whose device is placed or still installing (or was just made for an earlier entry
    // naming the same port) keeps it; a second device could not open the port.
    for (int i = 0; i < ports.size(); ++i) {
        QList<DeviceInterface*> held = m_pendingDevices + m_unplacedDevices;
        std::copy_if(std::begin(m_cameraSlots), std::end(m_cameraSlots), std::back_inserter(held),
                     [](DeviceInterface* device) { return device != nullptr; });
        const bool served = std::any_of(held.begin(), held.end(), [&](DeviceInterface* device) {
            return device->samePort(ports[i]);
        });
        if (!portTaken[i] && !served)
            queueInstall(createDevice(ports[i]), true);
    }

    // Nothing to wait for: the window learns at once that the rescan is over.
    if (removed || (!ports.isEmpty() && !installPending()))
        emit sig_deviceChanged();
}

void DeviceSet::deviceSetClose() {
    if (installPending())
        qCDebug(lcDevices) << partialInstall;
    for (DeviceInterface* device : m_cameraSlots) {
        if (device)
            device->serialClose();
    }
}

void DeviceSet::deviceReloadOne() {
    deviceReload(currentDevice());
}

void DeviceSet::deviceReload(DeviceInterface* device) {
    if (!device || std::find(std::begin(m_cameraSlots), std::end(m_cameraSlots), device) ==
                       std::end(m_cameraSlots))
        return;
    queueInstall(device, true);
}

void DeviceSet::slot_popNotify(int cookie) {
    const auto found =
        std::find_if(m_pendingDevices.begin(), m_pendingDevices.end(),
                     [cookie](DeviceInterface* device) { return device->deviceId() == cookie; });
    if (found == m_pendingDevices.end()) {
        qCDebug(lcDevices) << "*** slot_popHandle Error: device not found";
        return;
    }
    // The camera ID is read afresh by the device's worker; the device stays pending meanwhile.
    DeviceInterface* device = *found;
    device->queueJob([this, device, cookie] {
        int id = -1;
        int unused = -1;
        const int result = viscaGet(device, visca_cam_id, id, unused, false);
        QMetaObject::invokeMethod(
            this, [this, cookie, result, id] { popPlace(cookie, result, id); },
            Qt::QueuedConnection);
    });
}

void DeviceSet::popPlace(int deviceId, int result, int cameraId) {
    // A rescan may have dropped the device while its ID was read.
    const auto found = std::find_if(
        m_pendingDevices.begin(), m_pendingDevices.end(),
        [deviceId](DeviceInterface* device) { return device->deviceId() == deviceId; });
    if (found == m_pendingDevices.end())
        return;
    DeviceInterface* device = *found;
    m_pendingDevices.erase(found);

    for (DeviceInterface*& slot : m_cameraSlots) {
        if (slot == device)
            slot = nullptr;
    }
    if (result != kViscaOk || cameraId < 0 || cameraId >= slotCount || m_cameraSlots[cameraId])
        m_unplacedDevices.append(device);
    else
        m_cameraSlots[cameraId] = device;

    if (m_pendingDevices.isEmpty() && !placeUnplaced())
        return;
    emit sig_deviceChanged();
}

bool DeviceSet::placeUnplaced() {
    for (DeviceInterface* device : std::as_const(m_unplacedDevices)) {
        DeviceInterface** free =
            std::find(std::begin(m_cameraSlots), std::end(m_cameraSlots), nullptr);
        if (free == std::end(m_cameraSlots)) {
            // More cameras than slots (a deep scan can find them): release the port for others.
            qCDebug(lcDevices) << "no free camera slot for the camera on" << device->portName();
            delete device;
            continue;
        }
        const int slot = int(free - std::begin(m_cameraSlots));
        *free = device;
        if (!m_cameraIdsWritten)
            continue;
        m_idWrites.append(device);
        const int deviceId = device->deviceId();
        device->queueJob([this, device, slot, deviceId] {
            viscaSet(device, visca_cam_id, slot, -1);
            QMetaObject::invokeMethod(
                this, [this, deviceId] { idWritten(deviceId); }, Qt::QueuedConnection);
        });
    }
    m_unplacedDevices.clear();
    return m_idWrites.isEmpty();
}

void DeviceSet::idWritten(int deviceId) {
    const auto written = std::find_if(
        m_idWrites.begin(), m_idWrites.end(),
        [deviceId](DeviceInterface* device) { return device->deviceId() == deviceId; });
    if (written == m_idWrites.end())
        return;
    m_idWrites.erase(written);
    if (m_idWrites.isEmpty() && m_pendingDevices.isEmpty())
        emit sig_deviceChanged();
}
