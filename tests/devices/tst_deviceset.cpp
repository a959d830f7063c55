/*
 * Qt Test cases for DeviceSet, run against simulated cameras on pseudo-terminals and against
 * hand-built port lists. A Rig starts the simulators and builds a set whose system port list is
 * empty. Its install() runs deviceSetCreate and then pumps events until installPending() clears,
 * because installs finish asynchronously. The tests cover the selected slot read from settings,
 * how portScan filters and orders ports, placement by camera ID, swapping, rescans, single
 * reloads, the deep-scan probe and the release of ports. SettingsStore contents and the static
 * DeviceInterface::deepScan are shared across tests, so init() resets both before each one.
 */
#include "devices/cameramessages.h"
#include "devices/deviceinterface.h"
#include "devices/deviceset.h"
#include "devices/portscan.h"
#include "devices/settingsstore.h"
#include "logcapture.h"
#include "simfixture.h"
#include "vellcam-sim/simstate.h"
#include "wirehex.h"

#include <QSignalSpy>
#include <QString>
#include <QTest>

#include <set>

#include <fcntl.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

using vellsim::SimCamera;

// Registers PortList with the meta-type system so it can serve as a QTest data column in
// normalScan_data.
Q_DECLARE_METATYPE(PortList)

namespace {

// systemLocation is "/dev/" plus the name, so "ttyUSB0" gives "/dev/ttyUSB0". Vendor, product and
// serial feed the scan's filtering and ordering.
PortDescription usbPort(const QString& name, quint16 vendor, quint16 product,
                        const QString& serial) {
    PortDescription port;
    port.portName = name;
    port.systemLocation = QStringLiteral("/dev/") + name;
    port.vendorIdentifier = vendor;
    port.productIdentifier = product;
    port.serialNumber = serial;
    return port;
}

// Keeps list order, so a QCOMPARE against the result checks order as well as membership.
QStringList namesOf(const PortList& ports) {
    QStringList names;
    for (const PortDescription& port : ports)
        names.append(port.portName);
    return names;
}

// Cameras on pseudo-terminals with the camera IDs given, and a device set whose system port list
// is empty so that only these cameras are found.
struct Rig {
    // ports[i] always describes sims[i]; slotOf and the tests index both lists with the same
    // number.
    std::vector<std::unique_ptr<SimCamera>> sims;
    // Parent of the set, so the set belongs to a QObject tree while the Rig lives.
    QObject owner;
    DeviceSet* set = nullptr;
    PortList ports;

    // Returns false at the first simulator that fails to start. Any already started stay in sims
    // and are stopped when the Rig is destroyed.
    bool start(const QList<int>& camIds) {
        for (int camId : camIds) {
            vellsim::Options options;
            options.camId = camId;
            auto sim = startSim(options);
            if (!sim)
                return false;
            ports.append(simPort(*sim));
            sims.push_back(std::move(sim));
        }
        set = new DeviceSet(&owner);
        // With no system ports, each scan sees only the lists the tests pass in.
        set->setSystemPorts([] { return PortList(); });
        return true;
    }

    // Runs the rescan and waits until every camera has reported.
    bool install(const PortList& list) {
        set->deviceSetCreate(list);
        // qWaitFor processes events while polling, which lets the asynchronous installs progress.
        // It returns false if installs are still pending after 15 s.
        return QTest::qWaitFor([this] { return !set->installPending(); }, 15000);
    }

    // Returns -1 when no slot holds that simulator's port, as for a camera left out for lack of a
    // free slot.
    int slotOf(int simIndex) const {
        for (int slot = 0; slot < DeviceSet::slotCount; ++slot) {
            const DeviceInterface* device = set->slotDevice(slot);
            if (device && device->portName() == ports[simIndex].portName)
                return slot;
        }
        return -1;
    }

    // Deletes the set before the simulators are stopped. Deleting a child also removes it from
    // owner, so it is not freed a second time. When a test has already deleted the set and nulled
    // the pointer, this delete does nothing.
    ~Rig() { delete set; }
};

}  // namespace

class TestDeviceSet : public QObject {
    Q_OBJECT

private slots:
    void init();

    void selectedSlotFromSettings_data();
    void selectedSlotFromSettings();
    void normalScan_data();
    void normalScan();
    void placement_data();
    void placement();
    void selectAndSwap();
    void rescanWithoutPorts();
    void rescanKeepsAndReopens();
    void reloadOneKeepsSlot();
    void destroyedWhileReloading();
    void deepScanFindsAnsweringPorts();
    void probeGivesUpWithinItsWaits();
    void onePortOneDevice_data();
    void onePortOneDevice();
    void portChecksLeaveThePortFree_data();
    void portChecksLeaveThePortFree();
    void ninthCameraIsReleased();
};

// Runs before every test function and data row, so stored settings and a deep-scan flag left set
// by an earlier test cannot leak in.
void TestDeviceSet::init() {
    SettingsStore().clear();
    DeviceInterface::deepScan = false;
}

// A valid stored value is used as is (4 gives 4). 12 is clamped to 7. A negative value, a
// non-numeric value or no value gives 0.
void TestDeviceSet::selectedSlotFromSettings_data() {
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<int>("selected");
    QTest::newRow("missing") << QVariant() << 0;
    QTest::newRow("4") << QVariant(4) << 4;
    QTest::newRow("12") << QVariant(12) << 7;
    QTest::newRow("-3") << QVariant(-3) << 0;
    QTest::newRow("text") << QVariant("two") << 0;
}

// Without any ports the current device is the closed placeholder. A zoom set through it returns 0,
// and a get returns 255 and leaves the caller's value at 7.
void TestDeviceSet::selectedSlotFromSettings() {
    QFETCH(QVariant, stored);
    QFETCH(int, selected);
    if (stored.isValid())
        SettingsStore().setValue("prefs/selectedDevice", stored);
    DeviceSet set;
    QCOMPARE(set.selectedSlot(), selected);
    QVERIFY(set.currentDevice());
    QCOMPARE(set.currentDevice(), set.placeholderDevice());
    QVERIFY(!set.currentDevice()->isOpen());
    QCOMPARE(set.deviceCount(), 0);
    QCOMPARE(viscaSet(set.currentDevice(), visca_zoom_value, 100, -1), 0);
    int value = 7;
    QCOMPARE(set.currentDevice()->valueGet(visca_zoom_value, value, false), 255);
    QCOMPARE(value, 7);
}

void TestDeviceSet::normalScan_data() {
    QTest::addColumn<PortList>("system");
    QTest::addColumn<QVariantMap>("settings");
    QTest::addColumn<QStringList>("found");

    // Serials run opposite to names: ttyUSB0 has S8 and ttyUSB8 has S0. The ninth port in system
    // order, ttyUSB8, is dropped. Sorting the rest by serial puts ttyUSB7 (S1) first and ttyUSB0
    // (S8) last.
    const quint16 ftdiV = 0x0403;
    const quint16 ftdiP = 0x6001;
    PortList nine;
    for (int i = 0; i < 9; ++i)
        nine.append(usbPort(QStringLiteral("ttyUSB%1").arg(i), ftdiV, ftdiP,
                            QStringLiteral("S%1").arg(8 - i)));
    QTest::newRow("ninth FTDI port left out, sorted by serial")
        << nine << QVariantMap()
        << QStringList({"ttyUSB7", "ttyUSB6", "ttyUSB5", "ttyUSB4", "ttyUSB3", "ttyUSB2", "ttyUSB1",
                        "ttyUSB0"});

    // Only ttyUSB1 carries both ftdiV and ftdiP. ttyUSB2 shares the vendor but not the product, so
    // it is never listed.
    const PortList mixed = {usbPort("ttyUSB0", 0x1234, 0x5678, "B"),
                            usbPort("ttyACM0", 0x2341, 0x0043, "A"),
                            usbPort("ttyUSB1", ftdiV, ftdiP, "C"), usbPort("ttyS0", 0, 0, ""),
                            usbPort("ttyUSB2", ftdiV, 0x6015, "D")};
    QTest::newRow("other identifiers never listed")
        << mixed << QVariantMap() << QStringList({"ttyUSB1"});
    // A receiver vendor and product pair from settings admits ttyUSB0 as well.
    QTest::newRow("receiver identifiers from the settings")
        << mixed
        << QVariantMap({{"prefs/receiverVendorId", 0x1234}, {"prefs/receiverProductId", 0x5678}})
        << QStringList({"ttyUSB0", "ttyUSB1"});
    QTest::newRow("receiver vendor alone is not enough")
        << mixed << QVariantMap({{"prefs/receiverVendorId", 0x1234}}) << QStringList({"ttyUSB1"});
    // Extra ports follow the enumerated ones in their stored order, not sorted, and the empty
    // entry is skipped.
    QTest::newRow("extra ports after the enumerated ones")
        << mixed
        << QVariantMap({{"prefs/extraPorts", QStringList({"/tmp/cam-b", "", "/tmp/cam-a"})}})
        << QStringList({"ttyUSB1", "/tmp/cam-b", "/tmp/cam-a"});
    // Seven enumerated ports plus two extras would make nine, so only the first extra fits.
    QTest::newRow("extra ports within the limit")
        << nine.mid(0, 7)
        << QVariantMap({{"prefs/extraPorts", QStringList({"/tmp/cam-b", "/tmp/cam-a"})}})
        << QStringList({"ttyUSB6", "ttyUSB5", "ttyUSB4", "ttyUSB3", "ttyUSB2", "ttyUSB1", "ttyUSB0",
                        "/tmp/cam-b"});
    QTest::newRow("no ports") << PortList() << QVariantMap() << QStringList();
}

void TestDeviceSet::normalScan() {
    QFETCH(PortList, system);
    QFETCH(QVariantMap, settings);
    QFETCH(QStringList, found);
    for (auto it = settings.cbegin(); it != settings.cend(); ++it)
        SettingsStore().setValue(it.key(), it.value());
    DeviceSet set;
    set.setSystemPorts([system] { return system; });
    // The list starts with a stale entry that never appears in any expected result, so portScan
    // replaces the list rather than appending to it.
    PortList list = {usbPort("stale", 0, 0, "")};
    set.portScan(list);
    QCOMPARE(namesOf(list), found);
}

// storedIds holds the camera ID each simulator has after install. writeIds controls whether the
// set writes a camera's slot back to it as its ID.
void TestDeviceSet::placement_data() {
    QTest::addColumn<QList<int>>("camIds");
    QTest::addColumn<bool>("missingPort");
    QTest::addColumn<QList<int>>("expectedSlots");
    QTest::addColumn<QList<int>>("storedIds");
    QTest::addColumn<bool>("writeIds");
    QTest::newRow("IDs 2 and 5") << QList<int>({2, 5}) << false << QList<int>({2, 5})
                                 << QList<int>({2, 5}) << true;
    QTest::newRow("two cameras with ID 0")
        << QList<int>({0, 0}) << false << QList<int>({-1, -1}) << QList<int>({-1, -1}) << true;
    // IDs 0 and 1 take their own slots, and ID 9 gets slot 2, the lowest free one. When IDs are
    // written, that camera's stored ID becomes 2.
    QTest::newRow("ID 9 takes the lowest free slot")
        << QList<int>({9, 0, 1}) << false << QList<int>({2, 0, 1}) << QList<int>({2, 0, 1}) << true;
    QTest::newRow("ID 9 placed without writing IDs")
        << QList<int>({9, 0, 1}) << false << QList<int>({2, 0, 1}) << QList<int>({9, 0, 1})
        << false;
    QTest::newRow("eight cameras")
        << QList<int>({7, 6, 5, 4, 3, 2, 1, 0}) << false << QList<int>({7, 6, 5, 4, 3, 2, 1, 0})
        << QList<int>({7, 6, 5, 4, 3, 2, 1, 0}) << true;
    // The missing port still gets a device, closed, in slot 1 next to camera 0.
    QTest::newRow("failed open is placed closed")
        << QList<int>({0}) << true << QList<int>({0}) << QList<int>({0}) << true;
}

void TestDeviceSet::placement() {
    QFETCH(QList<int>, camIds);
    QFETCH(bool, missingPort);
    QFETCH(QList<int>, expectedSlots);
    QFETCH(QList<int>, storedIds);
    QFETCH(bool, writeIds);
    Rig rig;
    QVERIFY(rig.start(camIds));
    rig.set->setCameraIdsWritten(writeIds);
    PortList list = rig.ports;
    if (missingPort)
        list.prepend(PortDescription::fromPath("/dev/vell-no-such-port"));
    QSignalSpy changed(rig.set, &DeviceSet::sig_deviceChanged);
    QVERIFY(rig.install(list));
    // Every listed port yields one device and one change signal, the port that fails to open
    // included.
    QCOMPARE(rig.set->deviceCount(), list.size());
    QCOMPARE(changed.count(), list.size());

    // The winner depends on which camera reports first, so the slots are compared as a set. Each
    // camera must then hold an ID equal to its slot.
    if (camIds == QList<int>({0, 0})) {
        // Whichever reported first keeps 0; the other is moved to 1 and told so.
        const QList<int> taken = {rig.slotOf(0), rig.slotOf(1)};
        QCOMPARE(std::set<int>(taken.begin(), taken.end()), std::set<int>({0, 1}));
        for (int i = 0; i < 2; ++i)
            QCOMPARE(rig.sims[size_t(i)]->value(vellsim::key::camId), taken[i]);
    } else {
        for (int i = 0; i < camIds.size(); ++i) {
            QCOMPARE(rig.slotOf(i), expectedSlots[i]);
            QCOMPARE(rig.sims[size_t(i)]->value(vellsim::key::camId), storedIds[i]);
        }
    }
    if (missingPort) {
        DeviceInterface* closed = rig.set->slotDevice(1);
        QVERIFY(closed);
        QVERIFY(!closed->isOpen());
        QCOMPARE(closed->portName(), QStringLiteral("/dev/vell-no-such-port"));
    }
    // When IDs are written, each open device's cached camera ID equals its slot. When writeIds is
    // false, the loop condition ends the loop before its first pass.
    for (int slot = 0; slot < DeviceSet::slotCount && writeIds; ++slot) {
        if (DeviceInterface* device = rig.set->slotDevice(slot); device && device->isOpen()) {
            int cached = -1;
            QCOMPARE(device->valueCached(visca_cam_id, cached), 0);
            QCOMPARE(cached, slot);
        }
    }
    // The ID-9 camera placed in slot 2 must receive no packet with this prefix. The failing packet
    // is printed.
    if (!writeIds) {
        for (const QString& packet : receivedHex(*rig.sims[0]))
            QVERIFY2(!packet.startsWith("81 01 04 22"), qPrintable(packet));
    }
}

// Cameras with IDs 2 and 6. The cleared settings select slot 0, which is empty, so the placeholder
// stays current after install.
void TestDeviceSet::selectAndSwap() {
    Rig rig;
    QVERIFY(rig.start({2, 6}));
    QVERIFY(rig.install(rig.ports));
    QCOMPARE(rig.set->currentDevice(), rig.set->placeholderDevice());

    // Selecting empty slot 4 lands on slot 2 and stores 2 in settings.
    QCOMPARE(rig.set->deviceSelect(4), 2);
    QCOMPARE(rig.set->currentDevice(), rig.set->slotDevice(2));
    QCOMPARE(SettingsStore().value("prefs/selectedDevice").toInt(), 2);
    QCOMPARE(rig.set->deviceSelect(6), 6);
    QCOMPARE(rig.set->currentDevice()->portName(), rig.ports[1].portName);

    DeviceInterface* six = rig.set->slotDevice(6);
    // Swapping into an empty slot moves the device, and the selection follows it to slot 1.
    rig.set->deviceSwap(6, 1);
    QCOMPARE(rig.set->selectedSlot(), 1);
    QCOMPARE(rig.set->slotDevice(1), six);
    QVERIFY(!rig.set->slotDevice(6));
    QCOMPARE(SettingsStore().value("prefs/selectedDevice").toInt(), 1);

    rig.set->deviceSwap(3, 1);
    QCOMPARE(rig.set->selectedSlot(), 3);
    QCOMPARE(rig.set->currentDevice(), six);
    // A swap that does not touch the selected slot leaves the selection at 3.
    rig.set->deviceSwap(2, 5);
    QCOMPARE(rig.set->selectedSlot(), 3);
    DeviceInterface* two = rig.set->slotDevice(5);
    // Out-of-range slots are clamped: 12 acts as 7, and -4 acts as 0.
    rig.set->deviceSwap(5, 12);
    QCOMPARE(rig.set->slotDevice(7), two);
    rig.set->deviceSwap(-4, 7);
    QCOMPARE(rig.set->slotDevice(0), two);
    QCOMPARE(rig.set->deviceCount(), 2);
}

void TestDeviceSet::rescanWithoutPorts() {
    Rig rig;
    QVERIFY(rig.start({1, 3}));
    QVERIFY(rig.install(rig.ports));
    QCOMPARE(rig.set->deviceCount(), 2);

    QSignalSpy changed(rig.set, &DeviceSet::sig_deviceChanged);
    // An empty list removes both devices and emits one signal per removed device.
    rig.set->deviceSetCreate(PortList());
    QCOMPARE(changed.count(), 2);
    QCOMPARE(rig.set->deviceCount(), 0);
    QVERIFY(!rig.set->installPending());
    QCOMPARE(rig.set->currentDevice(), rig.set->placeholderDevice());
    // The ports were released.
    DeviceInterface device(nullptr, rig.ports[0]);
    QVERIFY(device.serialOpen());

    changed.clear();
    // Clearing a set that is already empty still emits one change signal.
    rig.set->deviceSetCreate(PortList());
    QCOMPARE(changed.count(), 1);
}

// A rescan leaves open devices as they are, a quiet one included, which keeps its slot and comes
// back by its own probe; only new ports are installed.
void TestDeviceSet::rescanKeepsAndReopens() {
    // Three cameras are installed into slots 0 to 2. The fourth port is held back to be new in the
    // rescan.
    Rig rig;
    QVERIFY(rig.start({0, 1, 2, 3}));
    QVERIFY(rig.install({rig.ports[0], rig.ports[1], rig.ports[2]}));
    DeviceInterface* kept = rig.set->slotDevice(1);
    DeviceInterface* quiet = rig.set->slotDevice(2);
    // Silencing the simulator makes a read fail with 255 and marks the device as not answering,
    // while it stays open in its slot.
    rig.sims[2]->setSilent(true);
    int value = 0;
    QCOMPARE(quiet->valueGet(visca_zoom_value, value, false), 255);
    QVERIFY(!quiet->isAnswering());

    LogCapture log;
    rig.sims[1]->clearReceived();
    rig.sims[2]->clearReceived();
    // Port 0 is dropped and ports 1 and 2 are kept without becoming pending. Only port 3 starts
    // installing.
    rig.set->deviceSetCreate({rig.ports[1], rig.ports[2], rig.ports[3]});
    QVERIFY(rig.set->installPending());
    QVERIFY(!rig.set->slotPending(1));
    QVERIFY(!rig.set->slotPending(2));
    rig.set->deviceSetCreate({rig.ports[1], rig.ports[2], rig.ports[3]});
    QCOMPARE(log.matching({"deviceSetCreate"}),
             QStringList({"*** deviceSetCreate parital install - try later"}));
    // The second rescan finds the new port still being installed and makes no second device.
    QTRY_VERIFY(!rig.set->installPending());
    QCOMPARE(rig.set->deviceCount(), 3);
    // Slot 0 is empty because port 0 was left out of the rescan.
    QVERIFY(!rig.set->slotDevice(0));
    QCOMPARE(rig.set->slotDevice(1), kept);
    QCOMPARE(rig.set->slotDevice(2), quiet);
    QVERIFY(rig.set->slotDevice(3)->isOpen());
    // Neither open device was opened again.
    QVERIFY(!receivedHex(*rig.sims[1]).contains("88 30 01 FF"));
    QVERIFY(!receivedHex(*rig.sims[2]).contains("88 30 01 FF"));

    // Once the simulator answers again, the same device object recovers in slot 2 within 10 s
    // without a rescan.
    rig.sims[2]->setSilent(false);
    QTRY_VERIFY_WITH_TIMEOUT(quiet->isAnswering(), 10000);
    QCOMPARE(rig.set->slotDevice(2), quiet);
}

void TestDeviceSet::reloadOneKeepsSlot() {
    Rig rig;
    QVERIFY(rig.start({4}));
    QVERIFY(rig.install(rig.ports));
    QCOMPARE(rig.set->deviceSelect(4), 4);
    DeviceInterface* device = rig.set->currentDevice();

    rig.sims[0]->clearReceived();
    // Reloads the current device. It stays in slot 4 while pending and afterwards is the same
    // object.
    rig.set->deviceReloadOne();
    QVERIFY(rig.set->installPending());
    QCOMPARE(rig.set->slotDevice(4), device);
    QTRY_VERIFY(!rig.set->installPending());
    QCOMPARE(rig.set->slotDevice(4), device);
    // The reloaded camera received the packet that the kept devices in rescanKeepsAndReopens must
    // not.
    QVERIFY(receivedHex(*rig.sims[0]).contains("88 30 01 FF"));

    // A camera whose ID changed meanwhile moves to its new slot and leaves the old one empty.
    rig.sims[0]->setValue(vellsim::key::camId, 6);
    rig.set->deviceReloadOne();
    QTRY_VERIFY(!rig.set->installPending());
    QCOMPARE(rig.set->slotDevice(6), device);
    QVERIFY(!rig.set->slotDevice(4));
    QCOMPARE(rig.set->deviceCount(), 1);

    // Slot 0 is empty and the only device is in slot 6, so selection lands on 6.
    rig.set->deviceSelect(0);
    QCOMPARE(rig.set->selectedSlot(), 6);
    LogCapture log;
    // An argument that matches no device is logged as an error, and nothing else changes.
    rig.set->slot_popNotify(9999);
    QCOMPARE(log.matching({"slot_popHandle"}),
             QStringList({"*** slot_popHandle Error: device not found"}));
}

void TestDeviceSet::destroyedWhileReloading() {
    // A reloading camera is in its slot and pending at once; closing then must free it once.
    Rig rig;
    QVERIFY(rig.start({1}));
    QVERIFY(rig.install(rig.ports));
    QCOMPARE(rig.set->deviceSelect(1), 1);
    // QPointer becomes null when the device is destroyed, which shows the set freed it.
    QPointer<DeviceInterface> device = rig.set->currentDevice();
    rig.set->deviceReloadOne();
    QVERIFY(rig.set->installPending());
    delete rig.set;
    // Prevents ~Rig from deleting the set a second time.
    rig.set = nullptr;
    QVERIFY(device.isNull());
}

void TestDeviceSet::deepScanFindsAnsweringPorts() {
    std::vector<std::unique_ptr<SimCamera>> sims;
    for (int i = 0; i < 3; ++i) {
        sims.push_back(startSim());
        QVERIFY(sims.back());
    }
    // sims[1] stays silent so its probe gets no answer. sims[2] is held open by busy, so probing
    // it fails.
    sims[1]->setSilent(true);
    DeviceInterface busy(nullptr, simPort(*sims[2]));
    QVERIFY(busy.serialOpen());
    QVERIFY(!probePort(QString::fromStdString(sims[2]->portPath())));

    // Its vendor and product pass no filter, so only the deep-scan probe can admit it.
    const PortDescription answering = usbPort("answering", 0x1111, 0x2222, "Z");
    PortDescription enumerated = answering;
    enumerated.systemLocation = QString::fromStdString(sims[0]->portPath());
    SettingsStore().setValue(
        "prefs/extraPorts",
        QStringList({QString::fromStdString(sims[1]->portPath()),
                     QString::fromStdString(sims[2]->portPath()), "/dev/vell-no-such-port"}));
    auto extra = startSim();
    QVERIFY(extra);
    // Appends a fourth extra port that answers, placed after the nonexistent one.
    SettingsStore().setValue("prefs/extraPorts",
                             SettingsStore().value("prefs/extraPorts").toStringList()
                                 << QString::fromStdString(extra->portPath()));

    // DeviceInterface::deepScan is static, so the set created next scans in deep mode.
    DeviceInterface::deepScan = true;
    DeviceSet set;
    set.setSystemPorts([enumerated] {
        return PortList({usbPort("ttyVELLNONE", 0, 0, "A"), enumerated});
    });
    PortList list;
    set.portScan(list);
    // Only answering ports remain. The answering extra port is listed before the enumerated one,
    // and it is named by its path.
    QCOMPARE(namesOf(list), QStringList({QString::fromStdString(extra->portPath()), "answering"}));
    // sims[0] and sims[1] each received exactly one probe packet.
    QCOMPARE(receivedHex(*sims[0]), QStringList({"88 30 01 FF"}));
    QCOMPARE(receivedHex(*sims[1]), QStringList({"88 30 01 FF"}));
    // Resets the flag on success. If a comparison fails it returns early, and init() resets it
    // before the next test.
    DeviceInterface::deepScan = false;
}

void TestDeviceSet::probeGivesUpWithinItsWaits() {
    // A port whose output is held (stopped by flow control) never takes the probe's bytes; the
    // probe must give up after its own short wait, not the link's write time-out of 3 s.
    const int master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    QVERIFY(master >= 0);
    QVERIFY(grantpt(master) == 0 && unlockpt(master) == 0);
    const QString path = QString::fromLocal8Bit(ptsname(master));
    const int slave = open(path.toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    QVERIFY(slave >= 0);
    // TCOOFF suspends output on the slave, so writes to it do not complete.
    QCOMPARE(tcflow(slave, TCOOFF), 0);
    QElapsedTimer timer;
    timer.start();
    // The time is read before the descriptors are closed, so closing cannot shorten what is
    // measured.
    QVERIFY(!probePort(path));
    const qint64 elapsed = timer.elapsed();
    close(slave);
    close(master);
    QVERIFY2(elapsed < 1000, qPrintable(QString::number(elapsed)));
}

// Three ways one physical port can appear under more than one entry.
void TestDeviceSet::onePortOneDevice_data() {
    QTest::addColumn<QString>("extraKind");
    QTest::newRow("extra port listed twice") << "twice";
    QTest::newRow("extra port that is also enumerated") << "enumerated";
    QTest::newRow("extra port linking to an enumerated port") << "link";
}

void TestDeviceSet::onePortOneDevice() {
    QFETCH(QString, extraKind);
    auto sim = startSim();
    QVERIFY(sim);
    const QString device = QString::fromStdString(sim->portPath());
    QTemporaryDir dir;
    const QString link = dir.filePath(QStringLiteral("cam0"));
    // Symlink in a temporary directory pointing at the simulator's device. It is removed with the
    // directory.
    QVERIFY(QFile::link(device, link));

    PortDescription enumerated = usbPort("ttyUSB7", 0x0403, 0x6001, "S1");
    enumerated.systemLocation = device;
    // In the "twice" row no port is enumerated, so the duplicate exists only among the extra
    // ports.
    const PortList system =
        extraKind == QLatin1String("twice") ? PortList() : PortList({enumerated});
    const QString extra = extraKind == QLatin1String("link") ? link : device;
    SettingsStore().setValue("prefs/extraPorts", QStringList({extra, extra}));
    DeviceSet set;
    set.setSystemPorts([system] { return system; });
    // Both scan modes must collapse the duplicates to a single entry.
    for (bool deep : {false, true}) {
        DeviceInterface::deepScan = deep;
        PortList list;
        set.portScan(list);
        QCOMPARE(list.size(), 1);
    }
    DeviceInterface::deepScan = false;

    // Across scans too: the device made for one name keeps the port when it is listed by another.
    const PortList first = {PortDescription::fromPath(extra)};
    // Lists the same port under a second name: the link when nothing is enumerated, otherwise the
    // enumerated port. The third list carries both names at once.
    const PortList second = system.isEmpty() ? PortList({PortDescription::fromPath(link)}) : system;
    // Each of the three lists must leave one open device in slot 0.
    for (const PortList& ports : {first, second, first + second}) {
        set.deviceSetCreate(ports);
        QTRY_VERIFY(!set.installPending());
        QCOMPARE(set.deviceCount(), 1);
        QVERIFY(set.slotDevice(0)->isOpen());
    }
}

void TestDeviceSet::portChecksLeaveThePortFree_data() {
    QTest::addColumn<bool>("probe");
    QTest::newRow("open problem check") << false;
    QTest::newRow("deep scan probe") << true;
}

void TestDeviceSet::portChecksLeaveThePortFree() {
    // A pseudo-terminal keeps its exclusive flag past the last close, and the flag shuts every
    // later opener but root out; root runs these tests, so look at the flag itself.
    QFETCH(bool, probe);
    const int master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    QVERIFY(master >= 0);
    QVERIFY(grantpt(master) == 0 && unlockpt(master) == 0);
    const QString path = QString::fromLocal8Bit(ptsname(master));
    // Each check is expected to end with no problem reported: probePort finds no answer on a bare
    // pseudo-terminal, and portOpenProblem returns an empty string.
    if (probe)
        QVERIFY(!probePort(path));
    else
        QCOMPARE(portOpenProblem(path), QString());
    const int slave = open(path.toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    int exclusive = -1;
    // Reads the exclusive flag from a fresh descriptor. If the slave fails to open, asked stays
    // -1. The comparisons come only after both descriptors are closed, so a failure does not leak
    // them.
    const int asked = slave >= 0 ? ioctl(slave, TIOCGEXCL, &exclusive) : -1;
    if (slave >= 0)
        close(slave);
    close(master);
    QCOMPARE(asked, 0);
    QCOMPARE(exclusive, 0);
}

void TestDeviceSet::ninthCameraIsReleased() {
    Rig rig;
    // Nine cameras where ID 3 appears twice. After IDs 0 to 7 fill all eight slots, one ID-3
    // camera has nowhere to go.
    QVERIFY(rig.start({0, 1, 2, 3, 4, 5, 6, 7, 3}));
    LogCapture log;
    QVERIFY(rig.install(rig.ports));
    QCOMPARE(rig.set->deviceCount(), 8);
    QCOMPARE(log.matching({"no free camera slot"}).size(), 1);
    // Of the two cameras with ID 3 the later to report is left out: its port is free for another
    // program, and its stored camera ID is left alone.
    QCOMPARE(std::set<int>({rig.slotOf(3), rig.slotOf(8)}), std::set<int>({-1, 3}));
    // Picks the simulator that was left out, whichever it is.
    const int left = rig.slotOf(3) < 0 ? 3 : 8;
    DeviceInterface device(nullptr, rig.ports[left]);
    // The left-out camera's port can be opened again, so the set did not keep it.
    QVERIFY(device.serialOpen());
    QCOMPARE(rig.sims[size_t(left)]->value(vellsim::key::camId), 3);
}

// Creates a QCoreApplication without a GUI, which provides the event loop that the waits in these
// tests rely on.
QTEST_GUILESS_MAIN(TestDeviceSet)
#include "tst_deviceset.moc"
