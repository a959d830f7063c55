#include <QHostAddress>
#include <QHostInfo>
#include <QJsonArray>
#include <QLabel>
#include <QLoggingCategory>
#include <QMessageBox>
#include <QNetworkInterface>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTimer>

#include <map>

#include "app/applog.h"
#include "app/mainwindow.h"
#include "devices/cameramessages.h"
#include "devices/deviceinterface.h"
#include "devices/deviceset.h"
#include "devices/settingsstore.h"
#include "devices/zoomdrive.h"
#include "operations/cameraoperations.h"
#include "panes/panecamera.h"
#include "presets/presetcamera.h"
#include "presets/presetgroup.h"
#include "presets/presetstore.h"
#include "remote/remoteapi.h"
#include "remote/remotecontrol.h"
#include "remote/remoteserver.h"
#include "remote/remotetarget.h"
#include "style/clock.h"
#include "style/kezmenu.h"
#include "visca/viscaresult.h"

namespace {

const QString enabledKey = QStringLiteral("remote/enabled");
const QString addressKey = QStringLiteral("remote/address");
const QString portKey = QStringLiteral("remote/port");
const QString tokenKey = QStringLiteral("remote/token");
const QString defaultAddress = QStringLiteral("127.0.0.1");
constexpr int defaultPort = 8787;
// A WebSocket that holds a zoom drive or a push must send something this often (the page repeats
// a sign of life four times a second); a silent one loses what it held.
constexpr int holdSilenceMs = 1000;
constexpr int holdWatchMs = 250;
// A camera that is not selected has no pane to follow it: while clients ask about it, what it
// moves by itself is read again this often, for this long after the last request.
constexpr int followPeriodMs = 500;
constexpr qint64 followTimeMs = 5000;

// The names a browser on this machine or the network may use for it.
QStringList hostNames(const QString& address) {
    QStringList names = {QStringLiteral("localhost"), QStringLiteral("127.0.0.1"),
                         QStringLiteral("[::1]"), address.toLower()};
    const QString machine = QHostInfo::localHostName().toLower();
    if (!machine.isEmpty()) {
        names << machine << machine + QStringLiteral(".local");
    }
    for (const QHostAddress& own : QNetworkInterface::allAddresses()) {
        names << (own.protocol() == QAbstractSocket::IPv6Protocol
                      ? QStringLiteral("[%1]").arg(own.toString().section(QLatin1Char('%'), 0, 0))
                      : own.toString());
    }
    return names;
}

QString addressOf(const SettingsStore& settings) {
    return settings.value(addressKey, defaultAddress).toString().trimmed();
}

bool tokenNeeded(const QString& address) {
    return !QHostAddress(address).isLoopback();
}

QString tokenGenerate() {
    QByteArray bytes(16, 0);
    for (char& byte : bytes) {
        byte = char(QRandomGenerator::system()->bounded(256));
    }
    return QString::fromLatin1(bytes.toHex());
}

QJsonValue cachedValue(DeviceInterface* device, int id) {
    int val1 = 0;
    int val2 = 0;
    if (device->valueCached(id, val1, val2) != kViscaOk) {
        return QJsonValue::Null;
    }
    return viscaValueCount(id) == 2 ? QJsonValue(QJsonArray{val1, val2}) : QJsonValue(val1);
}

}  // namespace

// The window's operations for the remote control: selection and the window's own switches as its
// buttons do them, everything else through the cameras' operations and value caches, and the
// presets through the window's preset group, so that the window, its cache and the presets stay
// one truth.
class RemoteWindowTarget : public QObject, public RemoteTarget {
public:
    RemoteWindowTarget(MainWindow* window, DeviceSet* devices, PresetGroup* presets,
                       PaneCamera* cameraPane)
        : QObject(window),
          window(window),
          devices(devices),
          presets(presets),
          cameraPane(cameraPane) {
        holdTimer.setInterval(holdWatchMs);
        connect(&holdTimer, &QTimer::timeout, this, &RemoteWindowTarget::holdsWatch);
        // Whatever changed the state, the clients learn it once the events of this turn are in.
        eventTimer.setSingleShot(true);
        connect(&eventTimer, &QTimer::timeout, this, &RemoteWindowTarget::eventsSend);
        connect(devices, &DeviceSet::sig_valuesChanged, this, &RemoteWindowTarget::eventsDue);
        connect(devices, &DeviceSet::sig_deviceChanged, this, &RemoteWindowTarget::eventsDue);
        connect(devices, &DeviceSet::sig_answeringChanged, this, &RemoteWindowTarget::eventsDue);
        connect(window, &MainWindow::sig_cameraSelected, this, &RemoteWindowTarget::eventsDue);
        connect(window, &MainWindow::sig_presetRecalled, this, [this](int type, int index) {
            presetEventSend(QStringLiteral("presetRecalled"), type, index);
        });
        connect(window, &MainWindow::sig_presetStored, this, [this](int type, int index) {
            presetEventSend(QStringLiteral("presetStored"), type, index);
        });
        connect(window, &MainWindow::sig_presetShown, this, [this] {
            presetsChanged = true;
            eventsDue();
        });
        followTimer.setInterval(followPeriodMs);
        connect(&followTimer, &QTimer::timeout, this, &RemoteWindowTarget::followedRead);
    }

    void serverSet(RemoteServer* server) {
        this->server = server;
        connect(server, &RemoteServer::sig_clientsChanged, this,
                &RemoteWindowTarget::clientsChanged);
    }

    // Before the server goes: what its clients held ends on the wire, and nothing here calls it
    // again.
    void serverClear() {
        if (!server) {
            return;
        }
        for (int connection : holders()) {
            holdsRelease(connection);
        }
        holdTimer.stop();
        eventTimer.stop();
        disconnect(server, nullptr, this, nullptr);
        server = nullptr;
    }

    QJsonObject state() override { return stateBuilt(true); }

    // The preset banks come from the settings store; the events read them again only after a
    // preset changed.
    QJsonObject stateBuilt(bool presetsRead) {
        const int selected = devices->deviceCount() > 0 ? devices->selectedSlot() + 1 : 0;
        QJsonArray slotList;
        for (int k = 1; k <= DeviceSet::slotCount; ++k) {
            DeviceInterface* device = devices->slotDevice(k - 1);
            const bool present = device && device->isOpen();
            int cameraId = -1;
            int power = 0;
            if (present) {
                device->valueCached(visca_cam_id, cameraId);
                device->valueCached(visca_power, power);
            }
            slotList.append(QJsonObject{
                {QStringLiteral("slot"), k},
                {QStringLiteral("present"), present},
                {QStringLiteral("name"), device ? device->deviceNameCached() : QString()},
                {QStringLiteral("cameraId"), cameraId >= 0 ? QJsonValue(cameraId) : QJsonValue()},
                {QStringLiteral("answering"), present && device->isAnswering()},
                {QStringLiteral("standby"), present && power == viscaOff},
                {QStringLiteral("selected"), k == selected},
            });
        }
        QJsonObject values;
        if (selected > 0) {
            RemoteWindowTarget::values(selected, &values);
        }
        if (presetsRead || presetBanks.isEmpty()) {
            presetBanks = banksRead();
        }
        return {
            {QStringLiteral("slots"), slotList},
            {QStringLiteral("selected"), selected > 0 ? QJsonValue(selected) : QJsonValue()},
            {QStringLiteral("values"), values},
            {QStringLiteral("presets"),
             QJsonObject{{QStringLiteral("bank"), remoteBankName(window->presetType)},
                         {QStringLiteral("banks"), presetBanks}}},
        };
    }

    RemoteOutcome select(int slot) override {
        DeviceInterface* device = devices->slotDevice(slot - 1);
        if (!device || !device->isOpen()) {
            return RemoteOutcome::NoCamera;
        }
        window->cameraChoose(slot - 1);
        return RemoteOutcome::Done;
    }

    RemoteOutcome zoomDrive(int slot, int direction, int speed, int connection) override {
        DeviceInterface* device = nullptr;
        const RemoteOutcome outcome = readyDevice(slot, &device);
        if (outcome != RemoteOutcome::Done) {
            return outcome;
        }
        zoomOwners.erase(slot);
        follow(slot);
        if (direction != zoomdrive::none && connection != 0) {
            zoomOwners[slot] = connection;
            holdTimer.start();
        }
        CameraOperations::of(device)->zoomDrive(direction, speed < 0 ? device->zoomSpeed : speed);
        return RemoteOutcome::Done;
    }

    RemoteOutcome zoomPosition(int slot, int position) override {
        DeviceInterface* device = nullptr;
        const RemoteOutcome outcome = readyDevice(slot, &device);
        if (outcome != RemoteOutcome::Done) {
            return outcome;
        }
        zoomOwners.erase(slot);
        CameraOperations::of(device)->zoomPositionSet(position);
        return RemoteOutcome::Done;
    }

    // The window's AUTO buttons and the Space key's push, which act on the selected camera.
    RemoteOutcome switchSet(int slot, RemoteSwitch which, bool on, int connection) override {
        DeviceInterface* device = nullptr;
        RemoteOutcome outcome = readyDevice(slot, &device);
        // Letting go of a push is always allowed: it ends what a press began.
        if (outcome != RemoteOutcome::Done && !(which == RemoteSwitch::FocusPush && !on)) {
            return outcome;
        }
        if (!isSelected(slot)) {
            return RemoteOutcome::NotSelected;
        }
        switch (which) {
            case RemoteSwitch::FocusAuto:
                cameraPane->slot_focusAuto(on);
                break;
            case RemoteSwitch::ExposureAuto:
                cameraPane->slot_apertAuto(on);
                break;
            case RemoteSwitch::FocusPush:
                focusPushOwner = on ? connection : 0;
                if (focusPushOwner != 0) {
                    holdTimer.start();
                }
                cameraPane->slot_focusAutoPush(on);
                break;
        }
        return RemoteOutcome::Done;
    }

    RemoteOutcome values(int slot, QJsonObject* values) override {
        DeviceInterface* device = devices->slotDevice(slot - 1);
        if (!device || !device->isOpen()) {
            return RemoteOutcome::NoCamera;
        }
        follow(slot);
        // Only what the cache holds: reading the state never waits for a camera.
        for (int id = 0; id < viscaMessageCount; ++id) {
            if (viscaHasInquiry(id)) {
                values->insert(viscaIdentifierName(id), cachedValue(device, id));
            }
        }
        return RemoteOutcome::Done;
    }

    // Every value goes to the camera's worker queue as the panes send theirs; the panes show
    // them from the cache once they are sent.
    RemoteOutcome valuesSet(int slot, const QVector<RemoteValue>& values) override {
        DeviceInterface* device = nullptr;
        const RemoteOutcome outcome = readyDevice(slot, &device);
        if (outcome != RemoteOutcome::Done) {
            return outcome;
        }
        CameraOperations* camera = CameraOperations::of(device);
        for (const RemoteValue& value : values) {
            if (value.id == visca_zoom_value) {
                zoomPosition(slot, value.val1);
            } else {
                camera->valueSet(value.id, value.val1, value.val2);
            }
        }
        return RemoteOutcome::Done;
    }

    void presetRecall(int type, int index, int slot, Done done) override {
        const RemoteOutcome outcome = presetCamera(slot);
        if (outcome != RemoteOutcome::Done) {
            done(outcome);
        } else if (type != Camera && !presetAvailable(type, index)) {
            done(RemoteOutcome::PresetEmpty);
        } else if (!presets->presetRecallInBank(type, index, outcomeDone(done))) {
            done(RemoteOutcome::Failed);
        }
    }

    void presetStore(int type, int index, int slot, const QString& name, Done done) override {
        const RemoteOutcome outcome = presetCamera(slot);
        if (outcome != RemoteOutcome::Done) {
            done(outcome);
        } else if (!presets->presetStoreInBank(type, index, name, outcomeDone(done))) {
            done(RemoteOutcome::Failed);
        }
    }

    void connectionClosed(int connection) override { holdsRelease(connection); }

    bool settling() const override { return window->camerasSettling(); }

    // Ends the zoom drives and the push that a WebSocket started.
    void holdsRelease(int connection) {
        for (auto it = zoomOwners.begin(); it != zoomOwners.end();) {
            const int slot = it->first;
            if (it->second != connection) {
                ++it;
                continue;
            }
            it = zoomOwners.erase(it);
            DeviceInterface* device = devices->slotDevice(slot - 1);
            if (device && device->isOpen() && device->zoomDriveState() != zoomdrive::none) {
                CameraOperations::of(device)->zoomDrive(zoomdrive::none, 0);
            }
        }
        if (focusPushOwner == connection) {
            focusPushOwner = 0;
            cameraPane->slot_focusAutoPush(false);
        }
    }

    void presetEventSend(const QString& event, int type, int index) {
        presetsChanged = true;
        eventSend({{QStringLiteral("event"), event},
                   {QStringLiteral("bank"), remoteBankName(type)},
                   {QStringLiteral("n"), index + 1}});
        eventsDue();
    }

private:
    static QJsonObject banksRead() {
        QJsonObject banks;
        SettingsStore settings;
        for (int type = Eptz; type <= Camera; ++type) {
            QJsonArray list;
            for (int index = 0; index < presetCount; ++index) {
                const bool stored = type == Camera || presetAvailable(type, index);
                // A cleared preset keeps its old name in the store, but holds nothing it names.
                const QString name =
                    type == Camera || !stored
                        ? QString()
                        : settings.value(presetKey(type, index, QStringLiteral("preset_name")))
                              .toString();
                list.append(QJsonObject{
                    {QStringLiteral("n"), index + 1},
                    {QStringLiteral("name"), name},
                    {QStringLiteral("stored"), stored},
                });
            }
            banks.insert(remoteBankName(type), list);
        }
        return banks;
    }

    static PresetGroup::Outcome outcomeDone(const Done& done) {
        return
            [done](bool carried) { done(carried ? RemoteOutcome::Done : RemoteOutcome::Failed); };
    }

    bool isSelected(int slot) const {
        return devices->deviceCount() > 0 && devices->selectedSlot() == slot - 1;
    }

    // The slot's camera when it can take a command now; for the selected one this also waits out
    // a rescan, as the window's controls do.
    RemoteOutcome readyDevice(int slot, DeviceInterface** device) {
        *device = devices->slotDevice(slot - 1);
        const CameraCondition condition =
            isSelected(slot) ? window->cameraCondition() : cameraConditionOf(*device);
        switch (condition) {
            case CameraCondition::Ready:
                return RemoteOutcome::Done;
            case CameraCondition::Standby:
                return RemoteOutcome::Standby;
            case CameraCondition::Quiet:
                return RemoteOutcome::Quiet;
            case CameraCondition::Missing:
                break;
        }
        return RemoteOutcome::NoCamera;
    }

    // A preset acts on the selected camera: the slot named is selected first.
    RemoteOutcome presetCamera(int slot) {
        if (slot > 0) {
            const RemoteOutcome selected = select(slot);
            if (selected != RemoteOutcome::Done) {
                return selected;
            }
        }
        DeviceInterface* device = nullptr;
        return readyDevice(devices->selectedSlot() + 1, &device);
    }

    // Keeps a camera that is not selected followed for a while: its values are read again now
    // and every follow period.
    void follow(int slot) {
        if (isSelected(slot)) {
            return;
        }
        const bool followed = followedUntil.count(slot) > 0;
        followedUntil[slot] = qint64(clockMilliseconds()) + followTimeMs;
        if (!followed) {
            followedRead();
        }
        // Restarting would postpone the next read for as long as a client asks faster than it.
        if (!followTimer.isActive()) {
            followTimer.start();
        }
    }

    // What the followed cameras move by themselves (and the zoom, which a drive moves) is read on
    // their workers; the answers land in their caches, where requests and events read them. A
    // camera with work still queued is left to it.
    void followedRead() {
        const qint64 now = qint64(clockMilliseconds());
        for (auto it = followedUntil.begin(); it != followedUntil.end();) {
            DeviceInterface* device = devices->slotDevice(it->first - 1);
            if (now > it->second || !device || isSelected(it->first)) {
                it = followedUntil.erase(it);
                continue;
            }
            if (device->isOpen() && device->isAnswering() && device->queueLength() == 0) {
                ViscaIds ids = viscaIdBit(visca_zoom_value);
                for (int id : selfMovedValues(device)) {
                    ids |= viscaIdBit(id);
                }
                CameraOperations::of(device)->read(ids, {});
            }
            ++it;
        }
        if (followedUntil.empty()) {
            followTimer.stop();
        }
    }

    // A drive or push held over a WebSocket needs the socket to keep talking. A tablet that
    // dropped off the network stops sending, and what it held ends within a second, long before
    // the socket itself is given up.
    void holdsWatch() {
        for (int connection : holders()) {
            const qint64 silence = server ? server->silenceMs(connection) : -1;
            if (silence < 0 || silence > holdSilenceMs) {
                qCInfo(lcRemote) << "remote socket" << connection << "silent for" << silence
                                 << "ms: its zoom drive or push ends";
                holdsRelease(connection);
            }
        }
        if (zoomOwners.empty() && focusPushOwner == 0) {
            holdTimer.stop();
        }
    }

    // The WebSockets that hold a zoom drive or a push.
    std::vector<int> holders() const {
        std::vector<int> connections;
        for (const auto& owner : zoomOwners) {
            connections.push_back(owner.second);
        }
        if (focusPushOwner != 0) {
            connections.push_back(focusPushOwner);
        }
        return connections;
    }

    void clientsChanged(int count) {
        if (!server) {
            return;
        }
        listening = count > 0;
        if (listening) {
            lastState = state();
        }
    }

    void eventSend(const QJsonObject& event) {
        if (server) {
            server->broadcast(remoteJson(event));
        }
    }

    // Several changes of one turn of the event loop become one look at the state.
    void eventsDue() {
        if (listening && !eventTimer.isActive()) {
            eventTimer.start(0);
        }
    }

    void eventsSend() {
        if (!listening) {
            return;
        }
        QJsonObject now = stateBuilt(presetsChanged);
        presetsChanged = false;
        for (const QJsonObject& event : remoteStateEvents(lastState, now)) {
            eventSend(event);
        }
        lastState = std::move(now);
    }

    MainWindow* window;
    DeviceSet* devices;
    PresetGroup* presets;
    PaneCamera* cameraPane;
    RemoteServer* server = nullptr;
    QTimer eventTimer;
    QTimer holdTimer;
    bool listening = false;
    QTimer followTimer;
    // Slots of cameras that are not selected, followed until a time of clockMilliseconds.
    std::map<int, qint64> followedUntil;
    QJsonObject lastState;
    QJsonObject presetBanks;
    bool presetsChanged = false;
    // The WebSocket that started each slot's running zoom drive.
    std::map<int, int> zoomOwners;
    int focusPushOwner = 0;
};

RemoteControl::RemoteControl(MainWindow* window, DeviceSet* devices, PresetGroup* presets,
                             PaneCamera* cameraPane)
    : QObject(window), window(window), devices(devices), presets(presets), cameraPane(cameraPane) {}

RemoteControl::~RemoteControl() {
    stop();
}

void RemoteControl::stop() {
    if (target) {
        target->serverClear();
    }
    delete server;
    server = nullptr;
}

bool RemoteControl::running() const {
    return server && server->isRunning();
}

QString RemoteControl::apply() {
    stop();
    SettingsStore settings;
    if (!settings.value(enabledKey, false).toBool()) {
        return QString();
    }
    if (!target) {
        target = new RemoteWindowTarget(window, devices, presets, cameraPane);
    }
    const QString address = addressOf(settings);
    RemoteAccess access;
    access.hosts = hostNames(address);
    // Anyone on the network could reach any other address: it needs the token.
    access.tokenRequired = tokenNeeded(address);
    if (access.tokenRequired) {
        access.token = token(false);
    }
    server = new RemoteServer(target, access, this);
    target->serverSet(server);
    QString problem;
    if (!server->start(address, settings.value(portKey, defaultPort).toInt(), &problem)) {
        qCWarning(lcApp) << "remote control not started:" << problem;
        stop();
        return QStringLiteral("Remote control not started: %1").arg(problem);
    }
    return statusText();
}

QString RemoteControl::statusText() const {
    if (!server) {
        return QString();
    }
    return QStringLiteral("Remote control at http://%1:%2/")
        .arg(addressOf(SettingsStore()))
        .arg(server->port());
}

QString RemoteControl::toggle() {
    SettingsStore().setValue(enabledKey, !server);
    return apply();
}

void RemoteControl::menuAdd(KezMenu* menu) const {
    menu->addItem(QStringLiteral("Remote Control"), menuRemote)->setToolTip(statusText());
    menu->setToolTipsVisible(true);
    menu->setCheckedByData(menuRemote, running());
    if (tokenNeeded(addressOf(SettingsStore()))) {
        menu->addItem(QStringLiteral("Show Remote Token..."), menuTokenShow);
        menu->addItem(QStringLiteral("New Remote Token..."), menuTokenNew);
    }
}

QString RemoteControl::menuChosen(int entry) {
    switch (entry) {
        case menuRemote:
            return toggle();
        case menuTokenShow:
            tokenShow(token(false), false);
            return QString();
        case menuTokenNew: {
            const QString made = token(true);
            // Clients that hold the old token are refused from now on.
            const QString status = running() ? apply() : QString();
            tokenShow(made, true);
            return status;
        }
        default:
            return QString();
    }
}

QString RemoteControl::token(bool renew) {
    SettingsStore settings;
    // The settings file holds the token: only its owner may read it.
    settings.ownerOnly();
    QString value = settings.value(tokenKey).toString();
    if (value.isEmpty() || renew) {
        value = tokenGenerate();
        settings.setValue(tokenKey, value);
    }
    return value;
}

void RemoteControl::tokenShow(const QString& value, bool renewed) {
    QMessageBox box(
        QMessageBox::Information, QStringLiteral("Remote Control"),
        QStringLiteral("%1Clients on other machines send it as "
                       "\"Authorization: Bearer TOKEN\", or type it into the page "
                       "once:\n\n%2")
            .arg(renewed ? QStringLiteral("A new token replaces the old one. ") : QString(), value),
        QMessageBox::Ok, window);
    box.setTextInteractionFlags(Qt::TextSelectableByMouse);
    box.exec();
}
