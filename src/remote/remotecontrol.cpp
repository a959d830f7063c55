#include <QFile>
#include <QHostAddress>
#include <QHostInfo>
#include <QJsonArray>
#include <QLabel>
#include <QLoggingCategory>
#include <QMessageBox>
#include <QNetworkInterface>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSettings>
#include <QTimer>

#include <map>

#include "app/applog.h"
#include "app/mainwindow.h"
#include "devices/cameramessages.h"
#include "devices/deviceinterface.h"
#include "devices/deviceset.h"
#include "devices/zoomdrive.h"
#include "panes/panecamera.h"
#include "presets/presetcamera.h"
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
// How often the connected clients learn what changed, whatever changed it. A tick that finds
// nothing changed costs a few reads.
constexpr int eventPeriodMs = 100;
// A WebSocket that holds a zoom drive or a push must send something this often (the page repeats
// a sign of life four times a second); a silent one loses what it held.
constexpr int holdSilenceMs = 1000;
constexpr int holdWatchMs = 250;
// How often a refresh waits for queued values to reach the camera.
constexpr int queueWatchMs = 20;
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

QString addressOf(const QSettings& settings) {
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

// The window's operations for the remote control: the same slots, panes and preset operations as
// its own buttons and keys, so that the window, its cache and the presets stay one truth.
class RemoteWindowTarget : public QObject, public RemoteTarget {
public:
    explicit RemoteWindowTarget(MainWindow* window) : QObject(window), window(window) {
        eventTimer.setInterval(eventPeriodMs);
        connect(&eventTimer, &QTimer::timeout, this, &RemoteWindowTarget::eventsSend);
        refreshTimer.setInterval(queueWatchMs);
        connect(&refreshTimer, &QTimer::timeout, this, &RemoteWindowTarget::refreshWhenSent);
        holdTimer.setInterval(holdWatchMs);
        connect(&holdTimer, &QTimer::timeout, this, &RemoteWindowTarget::holdsWatch);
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

    // The preset banks come from the settings store; the events read them again only now and
    // then, or after a preset changed.
    QJsonObject stateBuilt(bool presetsRead) {
        DeviceSet* set = window->deviceSet;
        const int selected = set->deviceCount() > 0 ? set->selectedSlot() + 1 : 0;
        QJsonArray slotList;
        for (int k = 1; k <= DeviceSet::slotCount; ++k) {
            DeviceInterface* device = set->slotDevice(k - 1);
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
                {QStringLiteral("name"), device ? window->cameraButtons[k - 1]->text() : QString()},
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
        DeviceInterface* device = window->deviceSet->slotDevice(slot - 1);
        if (!device || !device->isOpen()) {
            return RemoteOutcome::NoCamera;
        }
        window->cameraButtons[slot - 1]->click();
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
        zoomDriveSend(slot, device, direction, speed < 0 ? device->zoomSpeed : speed);
        return RemoteOutcome::Done;
    }

    RemoteOutcome zoomPosition(int slot, int position) override {
        DeviceInterface* device = nullptr;
        const RemoteOutcome outcome = readyDevice(slot, &device);
        if (outcome != RemoteOutcome::Done) {
            return outcome;
        }
        zoomOwners.erase(slot);
        if (isSelected(slot)) {
            window->zoomTargetPane()->slot_zoomValue(position);
            refreshTimer.start();
        } else {
            if (device->zoomDriveState() != zoomdrive::none) {
                zoomDriveSend(slot, device, 0, 0);
            }
            device->queueSet(visca_zoom_value, position, -1);
        }
        return RemoteOutcome::Done;
    }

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
        PaneCamera* pane = window->paneCamera;
        switch (which) {
            case RemoteSwitch::FocusAuto:
                pane->slot_focusAuto(on);
                break;
            case RemoteSwitch::ExposureAuto:
                pane->slot_apertAuto(on);
                break;
            case RemoteSwitch::FocusPush:
                focusPushOwner = on ? connection : 0;
                if (focusPushOwner != 0) {
                    holdTimer.start();
                }
                pane->slot_focusAutoPush(on);
                break;
        }
        window->uiSync(true);
        return RemoteOutcome::Done;
    }

    RemoteOutcome values(int slot, QJsonObject* values) override {
        DeviceInterface* device = window->deviceSet->slotDevice(slot - 1);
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

    // Every value goes through the camera's worker queue, as the panes' sliders send theirs; the
    // panes show them from the cache once they are sent.
    RemoteOutcome valuesSet(int slot, const QVector<RemoteValue>& values) override {
        DeviceInterface* device = nullptr;
        const RemoteOutcome outcome = readyDevice(slot, &device);
        if (outcome != RemoteOutcome::Done) {
            return outcome;
        }
        for (const RemoteValue& value : values) {
            if (value.id == visca_zoom_value) {
                zoomPosition(slot, value.val1);
            } else {
                device->queueSet(value.id, value.val1, value.val2);
            }
        }
        if (isSelected(slot)) {
            refreshTimer.start();
        }
        return RemoteOutcome::Done;
    }

    RemoteOutcome presetRecall(int type, int index, int slot) override {
        const RemoteOutcome outcome = presetCamera(slot);
        if (outcome != RemoteOutcome::Done) {
            return outcome;
        }
        if (type != Camera && !presetAvailable(type, index)) {
            return RemoteOutcome::PresetEmpty;
        }
        return window->presetRecallInBank(type, index) ? RemoteOutcome::Done
                                                       : RemoteOutcome::Failed;
    }

    RemoteOutcome presetStore(int type, int index, int slot, const QString& name) override {
        const RemoteOutcome outcome = presetCamera(slot);
        if (outcome != RemoteOutcome::Done) {
            return outcome;
        }
        return window->presetStoreInBank(type, index, name) ? RemoteOutcome::Done
                                                            : RemoteOutcome::Failed;
    }

    void connectionClosed(int connection) override { holdsRelease(connection); }

    bool settling() const override {
        return window->rescanActive || window->deviceSet->installPending() ||
               !window->reloadCamera.isNull();
    }

    // Ends the zoom drives and the push that a WebSocket started.
    void holdsRelease(int connection) {
        for (auto it = zoomOwners.begin(); it != zoomOwners.end();) {
            const int slot = it->first;
            if (it->second != connection) {
                ++it;
                continue;
            }
            it = zoomOwners.erase(it);
            DeviceInterface* device = window->deviceSet->slotDevice(slot - 1);
            if (device && device->isOpen() && device->zoomDriveState() != zoomdrive::none) {
                zoomDriveSend(slot, device, 0, 0);
            }
        }
        if (focusPushOwner == connection) {
            focusPushOwner = 0;
            window->paneCamera->slot_focusAutoPush(false);
        }
    }

    // A preset's name or stored state may have changed: the next tick reads the banks again.
    void presetsChangedNote() { presetsChanged = true; }

    void presetEventSend(const QString& event, int type, int index) {
        presetsChanged = true;
        eventSend({{QStringLiteral("event"), event},
                   {QStringLiteral("bank"), remoteBankName(type)},
                   {QStringLiteral("n"), index + 1}});
    }

private:
    static QJsonObject banksRead() {
        QJsonObject banks;
        QSettings settings;
        for (int type = Eptz; type <= Camera; ++type) {
            QJsonArray presets;
            for (int index = 0; index < presetCount; ++index) {
                const bool stored = type == Camera || presetAvailable(type, index);
                // A cleared preset keeps its old name in the store, but holds nothing it names.
                const QString name =
                    type == Camera || !stored
                        ? QString()
                        : settings.value(presetKey(type, index, QStringLiteral("preset_name")))
                              .toString();
                presets.append(QJsonObject{
                    {QStringLiteral("n"), index + 1},
                    {QStringLiteral("name"), name},
                    {QStringLiteral("stored"), stored},
                });
            }
            banks.insert(remoteBankName(type), presets);
        }
        return banks;
    }

    bool isSelected(int slot) const {
        return window->deviceSet->deviceCount() > 0 &&
               window->deviceSet->selectedSlot() == slot - 1;
    }

    // The slot's camera when it can take a command now; for the selected one this also waits out
    // a rescan, as the window's controls do.
    RemoteOutcome readyDevice(int slot, DeviceInterface** device) {
        *device = window->deviceSet->slotDevice(slot - 1);
        const MainWindow::CameraCondition condition =
            isSelected(slot) ? window->cameraCondition() : MainWindow::deviceCondition(*device);
        switch (condition) {
            case MainWindow::CameraCondition::Ready:
                return RemoteOutcome::Done;
            case MainWindow::CameraCondition::Standby:
                return RemoteOutcome::Standby;
            case MainWindow::CameraCondition::Quiet:
                return RemoteOutcome::Quiet;
            case MainWindow::CameraCondition::Missing:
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
        return readyDevice(window->deviceSet->selectedSlot() + 1, &device);
    }

    // The selected camera's drive goes through the pane that the keys drive; another camera's
    // is sent as the pane sends it, since no pane shows it.
    void zoomDriveSend(int slot, DeviceInterface* device, int direction, int speed) {
        if (isSelected(slot)) {
            window->zoomTargetPane()->slot_zoomState(speed, direction);
            return;
        }
        if (direction == 0) {
            viscaSet(device, visca_zoom_stop, 0, -1);
        } else {
            viscaSet(device, direction == 1 ? visca_zoom_wide_speed : visca_zoom_tele_speed, speed,
                     -1);
        }
        device->zoomState = direction;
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

    // What the followed cameras move by themselves (and the zoom, which a drive moves) goes onto
    // their workers' queues; the answers land in their caches, where requests and events read
    // them. A camera with work still queued is left to it.
    void followedRead() {
        const qint64 now = qint64(clockMilliseconds());
        for (auto it = followedUntil.begin(); it != followedUntil.end();) {
            DeviceInterface* device = window->deviceSet->slotDevice(it->first - 1);
            if (now > it->second || !device || isSelected(it->first)) {
                it = followedUntil.erase(it);
                continue;
            }
            if (device->isOpen() && device->isAnswering() && device->queueLength() == 0) {
                QVector<int> ids = selfMovedValues(device);
                ids << visca_zoom_value;
                for (int id : qAsConst(ids)) {
                    device->queueGet(id, -1);
                }
            }
            ++it;
        }
        if (followedUntil.empty()) {
            followTimer.stop();
        }
    }

    // Queued values reach the cache only when the worker sent them; the panes show them then.
    void refreshWhenSent() {
        if (window->deviceSet->currentDevice()->queueLength() == 0) {
            refreshTimer.stop();
            window->uiSync(true);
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
        if (count > 0 && !eventTimer.isActive()) {
            lastSignature = signatureRead();
            lastState = state();
            eventTimer.start();
        } else if (count == 0) {
            eventTimer.stop();
        }
    }

    void eventSend(const QJsonObject& event) {
        if (server) {
            server->broadcast(remoteJson(event));
        }
    }

    // Everything the state is built from, read without building it.
    struct Signature {
        std::vector<quint64> numbers;
        QStringList names;
        bool operator==(const Signature& other) const {
            return numbers == other.numbers && names == other.names;
        }
    };

    Signature signatureRead() const {
        const DeviceSet* set = window->deviceSet;
        Signature signature;
        signature.numbers = {quint64(set->deviceCount() > 0 ? set->selectedSlot() + 1 : 0),
                             quint64(window->presetType)};
        for (int k = 0; k < DeviceSet::slotCount; ++k) {
            DeviceInterface* device = set->slotDevice(k);
            signature.numbers.push_back(quintptr(device));
            if (device) {
                signature.numbers.insert(signature.numbers.end(),
                                         {quint64(device->isOpen()), quint64(device->isAnswering()),
                                          device->cacheChangeCount()});
                signature.names << window->cameraButtons[k]->text();
            }
        }
        return signature;
    }

    void eventsSend() {
        Signature signature = signatureRead();
        if (signature == lastSignature && !presetsChanged) {
            return;
        }
        lastSignature = std::move(signature);
        QJsonObject now = stateBuilt(presetsChanged);
        presetsChanged = false;
        for (const QJsonObject& event : remoteStateEvents(lastState, now)) {
            eventSend(event);
        }
        lastState = std::move(now);
    }

    MainWindow* window;
    RemoteServer* server = nullptr;
    QTimer eventTimer;
    QTimer refreshTimer;
    QTimer holdTimer;
    QTimer followTimer;
    // Slots of cameras that are not selected, followed until a time of clockMilliseconds.
    std::map<int, qint64> followedUntil;
    Signature lastSignature;
    QJsonObject lastState;
    QJsonObject presetBanks;
    bool presetsChanged = false;
    // The WebSocket that started each slot's running zoom drive.
    std::map<int, int> zoomOwners;
    int focusPushOwner = 0;
};

RemoteControl::RemoteControl(MainWindow* window) : QObject(window), window(window) {}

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
    QSettings settings;
    if (!settings.value(enabledKey, false).toBool()) {
        return QString();
    }
    if (!target) {
        target = new RemoteWindowTarget(window);
        connect(window, &MainWindow::sig_presetRecalled, target, [this](int type, int index) {
            target->presetEventSend(QStringLiteral("presetRecalled"), type, index);
        });
        connect(window, &MainWindow::sig_presetStored, target, [this](int type, int index) {
            target->presetEventSend(QStringLiteral("presetStored"), type, index);
        });
        connect(window, &MainWindow::sig_presetShown, target,
                &RemoteWindowTarget::presetsChangedNote);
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
        .arg(addressOf(QSettings()))
        .arg(server->port());
}

QString RemoteControl::toggle() {
    QSettings().setValue(enabledKey, !server);
    return apply();
}

void RemoteControl::menuAdd(KezMenu* menu) const {
    menu->addItem(QStringLiteral("Remote Control"), menuRemote)->setToolTip(statusText());
    menu->setToolTipsVisible(true);
    menu->setCheckedByData(menuRemote, running());
    if (tokenNeeded(addressOf(QSettings()))) {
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
    QSettings settings;
    QString value = settings.value(tokenKey).toString();
    if (value.isEmpty() || renew) {
        value = tokenGenerate();
        settings.setValue(tokenKey, value);
    }
    // The settings file holds the token: only its owner may read it. A rewrite keeps the mode.
    settings.sync();
    QFile::setPermissions(settings.fileName(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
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
