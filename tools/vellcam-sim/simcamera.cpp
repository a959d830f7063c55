#include "vellcam-sim/simcamera.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <deque>
#include <mutex>
#include <thread>

#include "vellcam-sim/cameramodel.h"
#include "vellcam-sim/packetlog.h"
#include "vellcam-sim/ptyport.h"
#include "vellcam-sim/simstate.h"
#include "vellcam-sim/statefile.h"

namespace vellsim {

namespace {

using Clock = std::chrono::steady_clock;

// 10 bits per byte at 9600 baud.
constexpr auto byteTime = std::chrono::nanoseconds(1000000000LL * 10 / 9600);
// The longest packet a controller may send, header and terminator included.
constexpr size_t longestPacket = 16;
// While no controller holds the line the master may report a hang-up; look again this often.
constexpr int idleRetryMs = 20;
constexpr int writeTimeoutMs = 500;
// A hang-up lets the controller read the last reply first, as long as it reads within this time.
constexpr int hangupDrainMs = 1000;

}  // namespace

struct SimCamera::Impl {
    explicit Impl(Options o) : options(std::move(o)) {}

    void run();
    bool handle(const Bytes& packet);
    // What the camera sends back for one packet; called with the mutex held.
    std::vector<Bytes> repliesTo(const Bytes& packet);
    bool sleepUntil(Clock::time_point deadline);
    void send(const Bytes& bytes, bool pace);
    bool openLine(std::string* error);
    void closeLine(const std::string& why);

    mutable std::mutex mutex;
    Options options;
    CameraModel model;
    std::vector<Bytes> received;
    std::deque<Bytes> scripted;
    int packetCount = 0;
    std::string path;

    PacketLog log;
    PtyPort port;
    std::thread io;
    int wake[2] = {-1, -1};
    std::atomic<bool> lineUp{false};
    std::atomic<int> repliesSent{0};
    Clock::time_point txFree{};
};

bool SimCamera::Impl::sleepUntil(Clock::time_point deadline) {
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::microseconds>(deadline - Clock::now());
        if (left.count() <= 0)
            return true;
        pollfd p{wake[0], POLLIN, 0};
        // poll counts whole milliseconds; finish a shorter wait by sleeping.
        if (left < std::chrono::milliseconds(2)) {
            std::this_thread::sleep_until(deadline);
            return true;
        }
        if (poll(&p, 1, int(left.count() / 1000)) > 0)
            return false;
    }
}

void SimCamera::Impl::send(const Bytes& bytes, bool pace) {
    const int fd = port.masterFd();
    if (!pace) {
        size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
            if (n > 0) {
                done += size_t(n);
                continue;
            }
            if (n < 0 && errno == EINTR)
                continue;
            pollfd p{fd, POLLOUT, 0};
            if (n < 0 && errno != EAGAIN)
                break;
            if (poll(&p, 1, writeTimeoutMs) <= 0)
                break;
        }
        log.packet("out", bytes);
        ++repliesSent;
        return;
    }
    // Each byte reaches the controller when its last bit has crossed the wire.
    auto slot = std::max(Clock::now(), txFree);
    for (uint8_t b : bytes) {
        slot += byteTime;
        std::this_thread::sleep_until(slot);
        if (write(fd, &b, 1) != 1)
            break;
    }
    txFree = slot;
    log.packet("out", bytes);
    ++repliesSent;
}

std::vector<Bytes> SimCamera::Impl::repliesTo(const Bytes& packet) {
    if (options.silent || model.restarting())
        return {};
    if (!scripted.empty()) {
        const Bytes reply = scripted.front();
        scripted.pop_front();
        return reply.empty() ? std::vector<Bytes>{} : std::vector<Bytes>{reply};
    }
    if (options.fault == Fault::Error)
        return {{0x90, 0x60, 0x02, 0xFF}};
    std::vector<Bytes> replies = model.answer(packet);
    if (options.fault == Fault::Garbage) {
        for (Bytes& r : replies)
            r = {0x90, 0x20, 0x3C, 0xFF};
    } else if (options.fault == Fault::Truncate) {
        for (Bytes& r : replies)
            r.pop_back();
    } else if (options.fault == Fault::DropEveryN && options.faultEvery > 0 &&
               packetCount % options.faultEvery == 0) {
        replies.clear();
    }
    return replies;
}

bool SimCamera::Impl::handle(const Bytes& packet) {
    std::vector<Bytes> replies;
    int delayMs = 0;
    bool pace = false;
    bool hangUp = false;
    {
        std::lock_guard lock(mutex);
        received.push_back(packet);
        ++packetCount;
        log.packet("in", packet);
        pace = options.pace;
        delayMs = options.replyDelayMs;
        hangUp = options.hangupAfter >= 0 && packetCount >= options.hangupAfter;
        replies = repliesTo(packet);
    }
    if (!replies.empty() && delayMs > 0 &&
        !sleepUntil(Clock::now() + std::chrono::milliseconds(delayMs))) {
        return false;
    }
    for (const Bytes& r : replies)
        send(r, pace);
    if (hangUp) {
        port.waitDrained(hangupDrainMs);
        closeLine("hung up after " + std::to_string(packetCount) + " packets");
        return false;
    }
    return true;
}

void SimCamera::Impl::run() {
    Bytes packet;
    bool discarding = false;
    Clock::time_point rxFree{};
    uint8_t chunk[256];
    for (;;) {
        pollfd fds[3] = {
            {port.masterFd(), POLLIN, 0}, {wake[0], POLLIN, 0}, {port.activityFd(), POLLIN, 0}};
        if (poll(fds, 3, -1) < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        if (fds[1].revents)
            return;
        // Before reading: a reopened controller's first packet must not lose its reply to the
        // flush that follows the earlier close.
        if (fds[2].revents)
            port.controllerActivity();
        if (!(fds[0].revents & (POLLIN | POLLHUP | POLLERR)))
            continue;
        const bool readable = fds[0].revents & POLLIN;
        const ssize_t n = readable ? read(fds[0].fd, chunk, sizeof chunk) : -1;
        if (n <= 0) {
            if (readable && n < 0 && (errno == EINTR || errno == EAGAIN))
                continue;
            // No controller on the line (a hang-up seen by the master): wait for one, calmly.
            if (!sleepUntil(Clock::now() + std::chrono::milliseconds(idleRetryMs)))
                return;
            continue;
        }
        const auto now = Clock::now();
        const bool pace = [this] {
            std::lock_guard lock(mutex);
            return options.pace;
        }();
        for (ssize_t i = 0; i < n; ++i) {
            const uint8_t b = chunk[i];
            rxFree = std::max(rxFree, now) + byteTime;
            if (discarding) {
                discarding = b != 0xFF;
                continue;
            }
            packet.push_back(b);
            if (b == 0xFF) {
                if (pace && !sleepUntil(rxFree))
                    return;
                if (!handle(packet))
                    return;
                packet.clear();
            } else if (packet.size() >= longestPacket) {
                log.note("discarding an overlong packet up to its terminator: " + toHex(packet));
                packet.clear();
                discarding = true;
            }
        }
    }
}

bool SimCamera::Impl::openLine(std::string* error) {
    if (!port.open(options.linkPath, error))
        return false;
    {
        std::lock_guard lock(mutex);
        path = options.linkPath.empty() ? port.devicePath() : options.linkPath;
    }
    char drain[64];
    while (read(wake[0], drain, sizeof drain) > 0) {
    }
    lineUp = true;
    log.note("line up on " + port.devicePath());
    io = std::thread([this] { run(); });
    return true;
}

void SimCamera::Impl::closeLine(const std::string& why) {
    lineUp = false;
    log.note(why);
    port.close();
}

SimCamera::SimCamera(Options options) : d(std::make_unique<Impl>(std::move(options))) {}

SimCamera::~SimCamera() {
    stop();
    for (int fd : d->wake) {
        if (fd >= 0)
            close(fd);
    }
}

bool SimCamera::start(std::string* error) {
    if (d->wake[0] >= 0)
        return plugIn(error);
    const Options& o = d->options;
    if (!o.logFile.empty() && !d->log.open(o.logFile, error))
        return false;
    d->model.setRestartSilenceMs(o.restartSilenceMs);
    d->model.setValue(key::camId, o.camId);
    if (!d->model.setName(o.name.empty() ? "VELL" : o.name)) {
        if (error)
            *error = "the name must be 1 to 5 characters, got \"" + o.name + "\"";
        return false;
    }
    if (!o.stateFile.empty() && !applyStateFile(o.stateFile, d->model, error))
        return false;
    if (pipe2(d->wake, O_CLOEXEC | O_NONBLOCK) != 0) {
        if (error)
            *error = "pipe2 failed";
        return false;
    }
    return d->openLine(error);
}

void SimCamera::stop() {
    if (d->io.joinable()) {
        const char b = 1;
        // A full pipe already holds a wake-up, so the result needs no check.
        [[maybe_unused]] const ssize_t n = write(d->wake[1], &b, 1);
        d->io.join();
    }
    if (d->port.isOpen())
        d->closeLine("stopped");
}

bool SimCamera::serving() const {
    return d->lineUp;
}

int SimCamera::openCount() const {
    return d->port.controllerOpens();
}

std::string SimCamera::portPath() const {
    std::lock_guard lock(d->mutex);
    return d->path;
}

void SimCamera::unplug() {
    stop();
}

bool SimCamera::plugIn(std::string* error) {
    if (d->wake[0] < 0)
        return start(error);
    if (d->lineUp)
        return true;
    stop();
    return d->openLine(error);
}

std::vector<std::vector<uint8_t>> SimCamera::received() const {
    std::lock_guard lock(d->mutex);
    return d->received;
}

void SimCamera::clearReceived() {
    std::lock_guard lock(d->mutex);
    d->received.clear();
}

int SimCamera::repliesSent() const {
    return d->repliesSent;
}

void SimCamera::scriptReplies(std::vector<std::vector<uint8_t>> replies) {
    std::lock_guard lock(d->mutex);
    d->scripted.insert(d->scripted.end(), replies.begin(), replies.end());
}

void SimCamera::setSilent(bool silent) {
    std::lock_guard lock(d->mutex);
    d->options.silent = silent;
}

void SimCamera::setReplyDelayMs(int ms) {
    std::lock_guard lock(d->mutex);
    d->options.replyDelayMs = ms;
}

void SimCamera::setFault(Fault fault, int every) {
    std::lock_guard lock(d->mutex);
    d->options.fault = fault;
    d->options.faultEvery = every;
}

void SimCamera::setPace(bool pace) {
    std::lock_guard lock(d->mutex);
    d->options.pace = pace;
}

int SimCamera::value(const std::string& key) const {
    std::lock_guard lock(d->mutex);
    return d->model.value(key);
}

void SimCamera::setValue(const std::string& key, int value) {
    std::lock_guard lock(d->mutex);
    if (!d->model.setValue(key, value)) {
        std::fprintf(stderr, "vellsim: no writable state key \"%s\"\n", key.c_str());
    }
}

std::string SimCamera::name() const {
    std::lock_guard lock(d->mutex);
    return d->model.name();
}

}  // namespace vellsim
