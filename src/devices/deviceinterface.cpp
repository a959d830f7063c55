#include "devices/deviceinterface.h"

#include "devices/cameramessages.h"
#include "devices/devicelog.h"
#include "devices/messagedecode.h"
#include "devices/settingsstore.h"
#include "devices/viscaqueuethread.h"
#include "style/clock.h"
#include "visca/serialport.h"
#include "visca/viscaresult.h"

#include <QFileInfo>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <iterator>

namespace {
std::atomic<int> nextDeviceId{0};
std::atomic<QThread*> exchangeForbiddenThread{nullptr};
const QString badName = QStringLiteral("Cam ?");
constexpr int maxNameLength = 5;
}  // namespace

bool DeviceInterface::deepScan = false;

DeviceInterface::DeviceInterface(QObject* parent, const PortDescription& port)
    : QObject(parent), m_port(port), m_deviceId(nextDeviceId++) {
    installViscaLogHook();
    resetState();
    m_worker = new ViscaQueueThread(this);
    m_worker->start();
}

DeviceInterface::~DeviceInterface() {
    {
        std::lock_guard<std::mutex> lock(m_queueLock);
        m_setQueue.clear();
        m_getQueue.clear();
        m_worker->m_stop = true;
        m_queueCondition.notify_all();
    }
    // A worker inside a silent camera's open or probe gives up its wait at once.
    m_waitBreaker.breakWaits();
    m_worker->wait();
    // QThread::wait synchronises through futexes that the race checker cannot see; the worker's
    // last act is to release the queue lock, so taking it here orders its end before the delete.
    { std::lock_guard<std::mutex> lock(m_queueLock); }
    delete m_worker;
    zoomSpeed = 0;
    zoomState = zoomdrive::none;
    serialClose();
}

void DeviceInterface::resetState() {
    std::lock_guard<std::recursive_mutex> lock(m_deviceLock);
    m_link = ViscaLink{};
    m_camera = ViscaCamera{};
    m_cache.reset();
    m_open = false;
    m_answering = true;
    m_rereading = false;
}

bool DeviceInterface::serialOpen() {
    std::lock_guard<std::recursive_mutex> lock(m_deviceLock);
    if (isOpen())
        serialClose();
    const QByteArray path = m_port.path().toLocal8Bit();
    bool started = linkStart(&m_link, &m_camera, path.constData());
    // No second attempt once the device is being removed: the program may be quitting.
    if (!started && portPause(500)) {
        qCDebug(lcDevices) << "serialOpen fail - retry number" << 1;
        started = linkStart(&m_link, &m_camera, path.constData());
    }
    m_open = m_link.handle != 0;
    // The open talked to the camera: the idle check counts from here, not from the epoch.
    m_lastExchangeMs = clockMilliseconds();
    // A camera reopened by a rescan starts afresh, whatever its last link did.
    m_answering = true;
    m_rereading = false;
    return started;
}

void DeviceInterface::serialClose() {
    std::lock_guard<std::recursive_mutex> lock(m_deviceLock);
    if (!isOpen())
        return;
    ViscaLink taken{};
    taken.handle = m_link.handle;
    resetState();
    portClose(&taken);
}

bool DeviceInterface::isOpen() const {
    return m_open;
}

QString DeviceInterface::portName() const {
    return m_port.portName;
}

bool DeviceInterface::samePort(const PortDescription& other) const {
    return m_port.samePort(other);
}

int DeviceInterface::queueSet(int id, int val1, int val2) {
    if (!exchangeAllowed(id))
        return kViscaFailed;
    {
        std::lock_guard<std::mutex> lock(m_queueLock);
        // A waiting set takes the new values only where no ordered entry lies behind it: a zoom
        // position must not overtake the drive that came between its two values.
        auto waiting = m_setQueue.rbegin();
        while (waiting != m_setQueue.rend() && !waiting->ordered && waiting->id != id)
            ++waiting;
        if (waiting != m_setQueue.rend() && !waiting->ordered) {
            waiting->val1 = val1;
            waiting->val2 = val2;
        } else {
            m_setQueue.push_back({id, val1, val2});
        }
    }
    m_queueCondition.notify_all();
    return kViscaOk;
}

void DeviceInterface::queueSend(int id, int val1, int val2, bool latestWins) {
    {
        std::lock_guard<std::mutex> lock(m_queueLock);
        const size_t n = m_setQueue.size();
        auto sameSend = [id](const QueueEntry& entry) {
            return entry.ordered && !entry.job && entry.id == id;
        };
        if (latestWins && n >= 2 && sameSend(m_setQueue[n - 1]) && sameSend(m_setQueue[n - 2])) {
            m_setQueue.back().val1 = val1;
            m_setQueue.back().val2 = val2;
        } else {
            m_setQueue.push_back({id, val1, val2, true});
        }
    }
    m_queueCondition.notify_all();
}

int DeviceInterface::queueValue(int id, int val1, int val2) {
    if (viscaSendQueued(id))
        return queueSet(id, val1, val2);
    queueSend(id, val1, val2, viscaHasInquiry(id));
    return kViscaOk;
}

void DeviceInterface::queueJob(std::function<void()> job) {
    {
        std::lock_guard<std::mutex> lock(m_queueLock);
        m_setQueue.push_back({visca_msg_none, 0, 0, true, std::move(job)});
    }
    m_queueCondition.notify_all();
}

void DeviceInterface::queueRead(std::function<void()> job) {
    {
        std::lock_guard<std::mutex> lock(m_queueLock);
        m_setQueue.push_back({visca_msg_none, 0, 0, true, std::move(job), true});
    }
    m_queueCondition.notify_all();
}

void DeviceInterface::queueStop(std::function<void()> job) {
    {
        std::lock_guard<std::mutex> lock(m_queueLock);
        auto at = m_setQueue.end();
        while (at != m_setQueue.begin() && std::prev(at)->readOnly)
            --at;
        m_setQueue.insert(at, {visca_msg_none, 0, 0, true, std::move(job)});
    }
    m_queueCondition.notify_all();
}

bool DeviceInterface::queueIdle() {
    std::lock_guard<std::mutex> lock(m_queueLock);
    return m_setQueue.empty() && m_getQueue.empty() && !m_workerBusy;
}

bool DeviceInterface::setWaiting(int id, int* val1, int* val2) {
    std::lock_guard<std::mutex> lock(m_queueLock);
    const QueueEntry* found = m_running.id == id && !m_running.job ? &m_running : nullptr;
    for (const QueueEntry& entry : m_setQueue) {
        if (entry.id == id && !entry.job)
            found = &entry;
    }
    if (found && val1)
        *val1 = found->val1;
    if (found && val2)
        *val2 = found->val2;
    return found != nullptr;
}

void DeviceInterface::exchangeThreadForbid(QThread* thread) {
    exchangeForbiddenThread = thread;
}

void DeviceInterface::exchangeThreadCheck() {
    const QThread* forbidden = exchangeForbiddenThread;
    if (forbidden && QThread::currentThread() == forbidden)
        qFatal("a camera exchange was started on the window's thread");
}

void DeviceInterface::cacheStore(int id, int val1, int val2) {
    if (!m_cache.store(id, val1, val2))
        return;
    m_changedIds.fetch_or(viscaIdBit(id));
    if (QThread::currentThread() != m_worker)
        valuesTell();
}

void DeviceInterface::valuesTell() {
    // One delivery at a time; changes made meanwhile ride along with it.
    if (m_changedIds.load() != 0 && !m_tellPosted.exchange(true))
        QMetaObject::invokeMethod(this, &DeviceInterface::valuesDeliver, Qt::QueuedConnection);
}

void DeviceInterface::valuesDeliver() {
    m_tellPosted = false;
    const ViscaIds ids = m_changedIds.exchange(0);
    if (ids != 0)
        emit sig_valuesChanged(ids);
}

bool DeviceInterface::exchangeAllowed(int id) const {
    return m_answering || id < 0 || id >= viscaMessageCount ||
           (m_rereading && QThread::currentThread() == m_worker);
}

bool DeviceInterface::quietMark() {
    m_zoomDriveEnded = true;
    m_rereading = false;
    return m_answering.exchange(false);
}

void DeviceInterface::driveNote(int id, int val1, bool done) {
    if (id == visca_zoom_wide_speed || id == visca_zoom_tele_speed) {
        m_zoomDriveEnded = !done;
    } else if (id == visca_mem_recall || id == visca_lens_init || id == visca_zoom_value ||
               id == visca_reset || (id == visca_power && val1 != viscaOn)) {
        m_zoomDriveEnded = true;
        if (done)
            m_zoomDriving = false;
    } else if (id == visca_zoom_stop && done) {
        m_zoomDriving = false;
    } else if (id == visca_focus_auto && (done || val1 != viscaFocusToggle)) {
        m_manualFocusOwed = false;
    }
}

uint32_t DeviceInterface::exchangeRun(const std::function<uint32_t()>& exchange, bool retryable,
                                      bool* wentQuiet) {
    exchangeThreadCheck();
    const uint64_t start = clockMilliseconds();
    uint32_t result = exchange();
    if (result == kViscaOk) {
        const uint32_t took = uint32_t(clockMilliseconds() - start);
        m_replyMs = std::max(took, m_replyMs - m_replyMs / 8);
    }
    // A device being removed broke off the wait; its camera did not go quiet.
    if (m_waitBreaker.broken()) {
        *wentQuiet = false;
        return result;
    }
    const bool missed = result != kViscaOk && m_link.replyType != ViscaReplyAcknowledge &&
                        (m_link.failure == ViscaFailureNoAnswer ||
                         (retryable && m_link.failure == ViscaFailureBadReply));
    bool answeredProbe = false;
    if (missed) {
        m_link.timeoutMs = confirmTimeoutMs();
        if (retryable) {
            qCDebug(lcDevices).noquote()
                << "camera on" << portName() << "missed a reply, asked again";
            result = exchange();
        } else {
            const ViscaLink missedLink = m_link;
            answeredProbe = linkProbe(&m_link, &m_camera, m_link.timeoutMs) == kViscaOk;
            if (answeredProbe) {
                // The camera is there; the command's own outcome is what callers are told.
                m_link.failure = missedLink.failure;
                m_link.errorCode = missedLink.errorCode;
                m_link.replyType = missedLink.replyType;
            }
        }
        m_link.timeoutMs = 0;
    }
    m_lastExchangeMs = clockMilliseconds();
    // Not a byte came back; an acknowledged command that then timed out is a slow camera.
    const bool silent = result != kViscaOk && !answeredProbe &&
                        m_link.failure == ViscaFailureNoAnswer &&
                        m_link.replyType != ViscaReplyAcknowledge;
    *wentQuiet = silent && quietMark();
    return result;
}

uint32_t DeviceInterface::confirmTimeoutMs() const {
    constexpr uint32_t shortest = 300;
    return std::clamp(3 * m_replyMs + 250, shortest, kViscaReplyTimeoutMs);
}

void DeviceInterface::answeringLost() {
    {
        std::lock_guard<std::mutex> lock(m_queueLock);
        // Ordered entries stay: each fails at once while the camera is quiet, as a set sent
        // directly would, and a stop among them still notes that the drive it ends is owed.
        m_setQueue.erase(std::remove_if(m_setQueue.begin(), m_setQueue.end(),
                                        [](const QueueEntry& entry) {
                                            return !entry.ordered && entry.id >= 0 &&
                                                   entry.id < viscaMessageCount;
                                        }),
                         m_setQueue.end());
    }
    qCWarning(lcDevices).noquote() << "camera on" << portName() << "is not answering";
    emit sig_answeringChanged(false);
    // The worker starts probing.
    m_queueCondition.notify_all();
}

bool DeviceInterface::probe() {
    std::lock_guard<std::recursive_mutex> lock(m_deviceLock);
    if (!isOpen() || m_answering)
        return false;
    if (linkProbe(&m_link, &m_camera, kViscaReplyTimeoutMs) == kViscaOk) {
        // A camera that comes back may first answer what it was sent while it stalled; once the
        // line has been silent for a few of its reply times, a second answer is its own.
        constexpr uint32_t settleLimitMs = 5000;
        lineSettle(&m_link, confirmTimeoutMs(), settleLimitMs);
        return linkProbe(&m_link, &m_camera, kViscaReplyTimeoutMs) == kViscaOk;
    }
    if (!portHungUp(m_link.handle))
        return false;
    // The line is gone, and its camera may be back on the same path (a receiver plugged in again,
    // a simulated camera restarted on its link); still held, the device tries the port afresh.
    ViscaLink gone{};
    gone.handle = m_link.handle;
    portClose(&gone);
    m_link = ViscaLink{};
    // Not before its node is back: the open would only say again, every second, that it is gone.
    if (!QFileInfo::exists(m_port.path()))
        return false;
    const QByteArray path = m_port.path().toLocal8Bit();
    if (!linkStart(&m_link, &m_camera, path.constData()))
        return false;
    qCInfo(lcDevices).noquote() << "camera on" << portName() << "opened again";
    return true;
}

void DeviceInterface::idleAsk(uint64_t idleMs) {
    // Held across the check and the exchange: an exchange that ended while the worker waited for
    // the lock keeps its outcome (lastFailure, a completion still owed) for its caller.
    std::lock_guard<std::recursive_mutex> lock(m_deviceLock);
    if (!m_answering || clockMilliseconds() < m_lastExchangeMs + idleMs)
        return;
    // The temperature: short, and a value the camera changes by itself.
    int temperature = 0;
    int unused = 0;
    viscaGet(this, visca_temperature, temperature, unused, false);
}

void DeviceInterface::manualFocusOwe() {
    if (!m_answering)
        m_manualFocusOwed = true;
}

void DeviceInterface::returnStart() {
    m_rereading = true;
    // A drive that was running when the camera went quiet would run to the lens's end.
    if (m_zoomDriving) {
        qCInfo(lcDevices).noquote() << "camera on" << portName() << "is told to stop its zoom";
        viscaSet(this, visca_zoom_stop, 0, -1);
    }
    // A camera left in automatic focus would refocus under the operator's hands. Manual focus is
    // sent as the toggle code, so only to a camera that says it is in automatic focus.
    int focusMode = 0;
    int unused = 0;
    if (m_manualFocusOwed && viscaGet(this, visca_focus_auto, focusMode, unused, false) == 0 &&
        focusMode == viscaOn) {
        qCInfo(lcDevices).noquote() << "camera on" << portName() << "is set to manual focus";
        viscaSet(this, visca_focus_auto, viscaFocusToggle, -1);
    }
}

void DeviceInterface::setNote(int id, int val1, int val2, uint32_t result, bool refused) {
    driveNote(id, val1, result == kViscaOk && !refused);
    if (refused)
        m_cache.invalidate(id);
    else if (result == kViscaOk)
        cacheStore(id, viscaSetState(id, val1), val2);
}

int DeviceInterface::relay(const uint8_t* bytes, uint32_t length, const ViscaReplySink& reply) {
    if (!isOpen() || !m_answering)
        return kViscaFailed;
    DecodedSet set;
    const bool decoded = viscaCommandDecode(bytes, length, &set);
    uint32_t result = kViscaFailed;
    bool wentQuiet = false;
    {
        std::lock_guard<std::recursive_mutex> lock(m_deviceLock);
        if (!m_answering)
            return kViscaFailed;
        if (set.id == visca_zoom_wide_speed || set.id == visca_zoom_tele_speed)
            m_zoomDriving = true;
        // Never sent twice: the controller's own retry is its business.
        result = exchangeRun([&] { return packetRelay(&m_link, &m_camera, bytes, length, reply); },
                             false, &wentQuiet);
        if (decoded)
            setNote(set.id, set.val1, set.val2, result, m_link.failure == ViscaFailureErrorReply);
    }
    if (wentQuiet)
        answeringLost();
    return int(result);
}

int DeviceInterface::queueGet(int id, int argument) {
    {
        std::lock_guard<std::mutex> lock(m_queueLock);
        m_getQueue.push_back({id, argument, 0});
    }
    m_queueCondition.notify_all();
    return kViscaOk;
}

int DeviceInterface::queueLength() {
    std::lock_guard<std::mutex> lock(m_queueLock);
    return int(m_setQueue.size() + m_getQueue.size());
}

int DeviceInterface::valueGet(int id, int& val1, bool fromCache) {
    int val2 = -1;
    return viscaGet(this, id, val1, val2, fromCache);
}

int DeviceInterface::valueCached(int id, int& val1) const {
    int val2 = 0;
    return valueCached(id, val1, val2);
}

int DeviceInterface::valueCached(int id, int& val1, int& val2) const {
    return m_cache.read(id, val1, val2) ? kViscaOk : kViscaFailed;
}

void DeviceInterface::cacheInvalidate() {
    m_cache.invalidate();
}

void DeviceInterface::cacheRefresh() {
    {
        std::lock_guard<std::mutex> lock(m_queueLock);
        // Emptied in turn on the worker (taking the device lock here would wait out the exchange
        // running now, and a camera recall runs until its lens has arrived), and in the reads' own
        // queue: a worker already running reads goes on with these before it turns to its sets.
        m_getQueue.push_back({visca_msg_none, 0, 0, false, [this] { m_cache.invalidate(); }});
    }
    // The name registers are among them: nothing is read on the calling thread.
    for (int id = 0; id < viscaMessageCount; ++id)
        queueGet(id, -1);
}

QString DeviceInterface::deviceName(bool fromCache) {
    int r0 = 0;
    int r1 = 0;
    int r2 = 0;
    valueGet(visca_user_reg_0, r0, fromCache);
    valueGet(visca_user_reg_1, r1, fromCache);
    const int result = valueGet(visca_user_reg_2, r2, fromCache);
    return result == kViscaFailed ? badName : nameOf(r0, r1, r2);
}

QString DeviceInterface::deviceNameCached() const {
    int r0 = 0;
    int r1 = 0;
    int r2 = 0;
    valueCached(visca_user_reg_0, r0);
    valueCached(visca_user_reg_1, r1);
    return valueCached(visca_user_reg_2, r2) == kViscaFailed ? badName : nameOf(r0, r1, r2);
}

QString DeviceInterface::nameOf(int r0, int r1, int r2) {
    const int length = (r2 >> 8) & 0xFF;
    if (length < 1 || length > maxNameLength)
        return badName;
    const char characters[maxNameLength] = {char(r0 & 0xFF), char((r0 >> 8) & 0xFF),
                                            char(r1 & 0xFF), char((r1 >> 8) & 0xFF),
                                            char(r2 & 0xFF)};
    QString name;
    for (int i = 0; i < length; ++i) {
        const unsigned char c = static_cast<unsigned char>(characters[i]);
        if (c < 0x21 || c > 0x7E)
            return badName;
        name += QLatin1Char(char(c));
    }
    return name;
}

void DeviceInterface::deviceNameSet(const QString& name) {
    QString text = name;
    if (text.isEmpty() || text.size() > maxNameLength) {
        text = badName;
        qCDebug(lcDevices) << "deviceNameSet - Bad Name";
    }
    const QByteArray bytes = text.toLatin1();
    auto at = [&bytes](int i) {
        return i < bytes.size() ? int(static_cast<unsigned char>(bytes[i])) : 0;
    };
    const int wanted[3] = {at(0) + 256 * at(1), at(2) + 256 * at(3), 256 * bytes.size() + at(4)};
    int current[3] = {0, 0, 0};
    for (int reg = 2; reg >= 0; --reg)
        valueGet(visca_user_reg_0 + reg, current[reg], true);
    // Held across the writes, so that lastFailure still tells a caller why the name stopped.
    std::lock_guard<std::recursive_mutex> lock(m_deviceLock);
    for (int reg = 2; reg >= 0; --reg) {
        if (wanted[reg] == current[reg])
            continue;
        // Once the camera refuses a register, the rest would mix two names' halves; stop.
        int errorCode = 0;
        if (viscaSet(this, visca_user_reg_0 + reg, wanted[reg], -1) != kViscaOk ||
            lastFailure(errorCode) == ViscaFailureErrorReply)
            return;
    }
}

bool DeviceInterface::flipVState() {
    int value = viscaOff;
    // A cached flip is read without waiting for the device lock: the ePTZ pane converts every
    // position of a drag while the worker holds that lock through a slow exchange.
    if (valueCached(visca_flipv, value) != kViscaOk) {
        valueGet(visca_flipv, value, true);
    }
    return value == viscaOff;
}

void DeviceInterface::flipVSet(bool flipped) {
    viscaSet(this, visca_flipv, viscaOnOff(!flipped), -1);
}

int DeviceInterface::storedZoomSpeed() {
    // A value from elsewhere outside the camera's speeds would make the jog strip and the wire
    // disagree.
    return qBound(0, SettingsStore().value(QStringLiteral("prefs/camZoomSpeed"), 0).toInt(),
                  zoomdrive::speedMax);
}

void DeviceInterface::devicePrefsLoad() {
    SettingsStore settings;
    zoomSpeed = storedZoomSpeed();
    // Stored as a bool; an older integer value reads the same way (non-zero is true).
    deepScan = settings.value(QStringLiteral("prefs/deepScan"), 0).toBool();
}

void DeviceInterface::devicePrefsSave() {
    SettingsStore settings;
    settings.setValue(QStringLiteral("prefs/camZoomSpeed"), zoomSpeed);
    settings.setValue(QStringLiteral("prefs/deepScan"), deepScan);
}

ViscaCamera DeviceInterface::cameraInfo() const {
    std::lock_guard<std::recursive_mutex> lock(m_deviceLock);
    return m_camera;
}

int DeviceInterface::lastFailure(int& errorCode) const {
    std::lock_guard<std::recursive_mutex> lock(m_deviceLock);
    errorCode = m_link.errorCode;
    return m_link.failure;
}

bool DeviceInterface::commandPending() const {
    std::lock_guard<std::recursive_mutex> lock(m_deviceLock);
    return m_link.failure == ViscaFailureNoAnswer && m_link.replyType == ViscaReplyAcknowledge;
}

int DeviceInterface::commandCompletionWait(uint32_t timeoutMs) {
    std::lock_guard<std::recursive_mutex> lock(m_deviceLock);
    if (!isOpen())
        return kViscaFailed;
    const uint32_t result = completionWait(&m_link, timeoutMs);
    m_lastExchangeMs = clockMilliseconds();
    return int(result);
}
