#include "vellcam-sim/simcamera.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <charconv>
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
// How long an unpaced write waits for room in the master's buffer before abandoning the rest of a
// reply.
constexpr int writeTimeoutMs = 500;
// A hang-up lets the controller read the last reply first, as long as it reads within this time.
constexpr int hangupDrainMs = 1000;
// The error a command gets while every socket holds a command not yet completed.
constexpr uint8_t commandBufferFull = 0x03;

// The whole text as a number of 0 or more in the base, or nothing.
std::optional<int> wholeNumber(const std::string& text, int base) {
    // from_chars takes a minus sign.
    if (text.empty() || !std::isxdigit(static_cast<unsigned char>(text[0])))
        return std::nullopt;
    // An out-of-range value makes from_chars report an error, so, for example, "99999999999" in
    // base 10 gives nothing. In base 10 a leading hex letter passes the isxdigit check, but
    // from_chars then converts nothing and fails.
    int value = 0;
    const char* end = text.data() + text.size();
    const auto [at, problem] = std::from_chars(text.data(), end, value, base);
    if (problem != std::errc() || at != end)
        return std::nullopt;
    return value;
}

}  // namespace

// Splits at the first '='. "01043F02=500:41" gives the prefix bytes 01 04 3F 02, a delay of 500 ms
// and error code 0x41. The prefix may hold at most 14 bytes, which is 28 hex digits.
std::optional<LateCompletion> lateCompletionParse(const std::string& text) {
    const size_t equals = text.find('=');
    if (equals == std::string::npos)
        return std::nullopt;
    std::string hex = text.substr(0, equals);
    // Spaces are dropped, so "01 04 3F 02" is read the same as "01043F02".
    hex.erase(std::remove(hex.begin(), hex.end(), ' '), hex.end());
    // A message fills at most the longest packet less its header and terminator.
    if (hex.empty() || hex.size() % 2 != 0 || hex.size() > 2 * (longestPacket - 2))
        return std::nullopt;
    LateCompletion late;
    for (size_t i = 0; i < hex.size(); i += 2) {
        const auto byte = wholeNumber(hex.substr(i, 2), 16);
        if (!byte)
            return std::nullopt;
        late.prefix.push_back(uint8_t(*byte));
    }
    const std::string rest = text.substr(equals + 1);
    const size_t colon = rest.find(':');
    // With no colon, colon is npos and substr takes all of rest as the delay.
    const auto delay = wholeNumber(rest.substr(0, colon), 10);
    if (!delay)
        return std::nullopt;
    late.delayMs = *delay;
    if (colon != std::string::npos) {
        const std::string code = rest.substr(colon + 1);
        const auto error = wholeNumber(code, 16);
        // Zero is refused because an errorCode of 0 means "no error" in commandAnswer, and more
        // than two hex digits would not fit in a byte, so "00" and "100" both fail.
        if (code.size() > 2 || !error || *error == 0)
            return std::nullopt;
        late.errorCode = *error;
    }
    return late;
}

// Holds all simulator state behind the SimCamera handle. options, model, received, scripted, owed,
// packetCount and path are guarded by mutex and shared with the public methods. txFree is touched
// only by send() on the I/O thread.
struct SimCamera::Impl {
    explicit Impl(Options o) : options(std::move(o)) { model.setRealistic(options.realistic); }

    // What the camera sends back for one packet.
    struct Answer {
        Answer() = default;
        explicit Answer(std::vector<Bytes> now) : replies(std::move(now)) {}
        std::vector<Bytes> replies;  // after the reply delay
        Bytes late;                  // lateMs after them, from the socket; empty for none
        int lateMs = 0;
        // The socket number carried by the late reply. Once the reply is filed in owed, that
        // socket stays busy until the reply is sent.
        int socket = 0;
    };
    // A completion or error the camera still owes for an acknowledged command.
    struct Owed {
        // handle() inserts entries in ascending due order, so sendDue() and msUntilDue() only ever
        // look at the front.
        Clock::time_point due;
        Bytes reply;
        int socket;
    };

    void run();
    bool handle(const Bytes& packet);
    // The next three are called with the mutex held.
    Answer answerTo(const Bytes& packet);
    Answer commandAnswer(const Bytes& packet);
    // The lowest socket holding no command, or 0 when every one does.
    int freeSocket();
    bool sleepUntil(Clock::time_point deadline);
    // sleepUntil, sending what falls due meanwhile.
    bool waitUntil(Clock::time_point deadline);
    void sendDue();
    // Milliseconds until the next owed reply is due, -1 for none.
    int msUntilDue();
    void send(const Bytes& bytes, bool pace);
    bool openLine(std::string* error);
    void closeLine(const std::string& why);

    mutable std::mutex mutex;
    Options options;
    CameraModel model;
    // Every packet handled, in order, kept for received(); only clearReceived() empties it.
    std::vector<Bytes> received;
    // Replies queued by scriptReplies(). Each packet consumes one before the model is asked, and
    // an empty entry means that packet gets no reply.
    std::deque<Bytes> scripted;
    std::vector<Owed> owed;  // the soonest due first
    // Counts every packet handled since construction, answered or not, and is not reset when the
    // line is reopened. It drives --hangup-after and drop-every-N.
    int packetCount = 0;
    std::string path;

    PacketLog log;
    PtyPort port;
    std::thread io;
    // Self-pipe. A byte written by stop() ends run() and cuts short any poll-based wait in
    // sleepUntil(). openLine() drains it first so a stale byte cannot stop the new thread at once.
    int wake[2] = {-1, -1};
    std::atomic<bool> lineUp{false};
    std::atomic<int> repliesSent{0};
    // The time the last paced byte finishes crossing the wire. Later paced replies start after it,
    // so consecutive replies never overlap.
    Clock::time_point txFree{};
};

// Returns false as soon as a wake-up byte arrives and true once the deadline passes. With 5.7 ms
// left it polls for 5 ms, then finishes the last 0.7 ms with sleep_until, which cannot be
// interrupted.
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

// Unpaced writes retry on EINTR and wait up to writeTimeoutMs for room on EAGAIN. Any other error,
// or a timeout, ends the loop, and the reply is logged and counted either way.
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

// Sleeps toward deadline in steps that end at the next owed reply, sending each reply as it falls
// due, so late completions keep going out during a reply delay or an idle wait. It returns false
// when woken to stop.
bool SimCamera::Impl::waitUntil(Clock::time_point deadline) {
    for (;;) {
        const int dueMs = msUntilDue();
        const auto next = dueMs < 0
                              ? deadline
                              : std::min(deadline, Clock::now() + std::chrono::milliseconds(dueMs));
        if (!sleepUntil(next))
            return false;
        sendDue();
        if (Clock::now() >= deadline)
            return true;
    }
}

int SimCamera::Impl::msUntilDue() {
    std::lock_guard lock(mutex);
    if (owed.empty())
        return -1;
    // ceil makes a reply due in 0.3 ms give 1 rather than 0, so poll does not spin. Overdue
    // entries clamp to 0 and poll returns at once.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(owed.front().due - Clock::now());
    return int(std::max<long long>(left.count(), 0));
}

// Removes overdue entries one at a time under the lock and sends each outside it, so a paced write
// does not block the public methods.
void SimCamera::Impl::sendDue() {
    for (;;) {
        Bytes reply;
        bool pace = false;
        {
            std::lock_guard lock(mutex);
            if (owed.empty() || owed.front().due > Clock::now())
                return;
            reply = std::move(owed.front().reply);
            owed.erase(owed.begin());
            // A camera that answers nothing loses what it owed.
            if (options.silent || model.restarting())
                continue;
            pace = options.pace;
        }
        send(reply, pace);
    }
}

int SimCamera::Impl::freeSocket() {
    // The socket count is the model's infoSockets value clamped to 1..15; for example, 2 allows
    // sockets 1 and 2. A socket is busy while any owed entry carries its number.
    const int sockets = std::clamp(model.value(key::infoSockets), 1, 15);
    for (int socket = 1; socket <= sockets; ++socket) {
        if (std::none_of(owed.begin(), owed.end(),
                         [socket](const Owed& o) { return o.socket == socket; }))
            return socket;
    }
    return 0;
}

// Only a command answered by exactly two replies, the first three bytes long with 0x4 in the high
// nibble of its second byte, gets a socket. Both replies then carry that socket number, and the
// second is held back by the matching --late-completion delay or by the model's travel time. With
// no free socket the model is rolled back and the command gets the buffer-full error instead.
SimCamera::Impl::Answer SimCamera::Impl::commandAnswer(const Bytes& packet) {
    const auto late =
        std::find_if(options.lateCompletions.begin(), options.lateCompletions.end(),
                     [&packet](const LateCompletion& l) {
                         // A prefix is compared with the bytes after the header byte, and the +2
                         // leaves room for the header and terminator. For example, prefix 01043F02
                         // matches a packet xx 01 04 3F 02 ... FF.
                         return packet.size() >= l.prefix.size() + 2 &&
                                std::equal(l.prefix.begin(), l.prefix.end(), packet.begin() + 1);
                     });
    const bool isLate = late != options.lateCompletions.end();
    const int socket = freeSocket();
    // A command the camera does not carry out leaves it as it was.
    std::optional<CameraModel> before;
    // The model is copied before answering only when the command might have to be undone: when no
    // socket is free, or when a matched late completion injects an error.
    if (socket == 0 || (isLate && late->errorCode != 0))
        before = model;
    Answer answer(model.answer(packet));
    std::vector<Bytes>& replies = answer.replies;
    // Any other answer, including inquiry replies and model errors, passes through with no socket
    // and no late reply.
    if (replies.size() != 2 || replies[0].size() != 3 || (replies[0][1] & 0xF0) != 0x40)
        return answer;
    const uint8_t header = replies[0][0];
    if (socket == 0) {
        model = *before;
        return Answer({Bytes{header, 0x60, commandBufferFull, 0xFF}});
    }
    replies[0][1] = uint8_t(0x40 | socket);
    replies[1][1] = uint8_t(0x50 | socket);
    // A lens that travels completes the command once it arrives, unless told otherwise.
    const int lateMs = isLate ? late->delayMs : model.travelMs();
    // With no matching --late-completion and a travel time of 0, both replies go out together
    // right away.
    if (!isLate && lateMs == 0)
        return answer;
    if (isLate && late->errorCode != 0) {
        model = *before;
        // The error reply keeps the socket in its low nibble, and the model returns to its state
        // before the command.
        replies[1] = {header, uint8_t(0x60 | socket), uint8_t(late->errorCode), 0xFF};
    }
    answer.late = replies.back();
    replies.pop_back();
    answer.lateMs = lateMs;
    answer.socket = socket;
    return answer;
}

// Picks a reply in priority order: silence or a restart gives none, then a scripted reply, then
// the error fault, then the model through commandAnswer. drop-every-N then discards the whole
// answer when packetCount is a multiple of N; with N=3, packets 3, 6 and 9 go unanswered.
// commandAnswer has already run by then, so the model state still changes.
SimCamera::Impl::Answer SimCamera::Impl::answerTo(const Bytes& packet) {
    if (options.silent || model.restarting())
        return {};
    if (!scripted.empty()) {
        const Bytes reply = scripted.front();
        scripted.pop_front();
        return Answer(reply.empty() ? std::vector<Bytes>{} : std::vector<Bytes>{reply});
    }
    if (options.fault == Fault::Error)
        return Answer({Bytes{0x90, 0x60, 0x02, 0xFF}});
    Answer answer = commandAnswer(packet);
    if (options.fault == Fault::DropEveryN && options.faultEvery > 0 &&
        packetCount % options.faultEvery == 0) {
        return {};
    }
    // Applied to the immediate replies and to the held-back late reply alike: garbage swaps each
    // one for a fixed invalid packet, and truncate removes its last byte.
    auto spoil = [this](Bytes& reply) {
        if (options.fault == Fault::Garbage)
            reply = {0x90, 0x20, 0x3C, 0xFF};
        else if (options.fault == Fault::Truncate)
            reply.pop_back();
    };
    for (Bytes& r : answer.replies)
        spoil(r);
    if (!answer.late.empty())
        spoil(answer.late);
    return answer;
}

// Records the packet and builds its answer under the lock, then waits outside the lock for the
// reply delay, plus one field time when realistic. It sends the replies and files any late reply
// in owed by due time. It returns false to end run() when stopped during the wait, or after the
// --hangup-after count, in which case it closes the line.
bool SimCamera::Impl::handle(const Bytes& packet) {
    Answer answer;
    std::chrono::microseconds delay{};
    bool pace = false;
    bool hangUp = false;
    {
        std::lock_guard lock(mutex);
        received.push_back(packet);
        ++packetCount;
        log.packet("in", packet);
        pace = options.pace;
        delay = std::chrono::milliseconds(options.replyDelayMs);
        if (options.realistic)
            delay += model.fieldTime();
        // With --hangup-after 5 the fifth packet is still answered in full before the line closes.
        hangUp = options.hangupAfter >= 0 && packetCount >= options.hangupAfter;
        answer = answerTo(packet);
    }
    // The delay applies only when there is something to send, and waitUntil() keeps sending owed
    // replies while it waits.
    if (!answer.replies.empty() && delay.count() > 0 && !waitUntil(Clock::now() + delay)) {
        return false;
    }
    for (const Bytes& r : answer.replies)
        send(r, pace);
    if (!answer.late.empty()) {
        // The late reply's due time counts from after the immediate replies have been written.
        const Owed late{Clock::now() + std::chrono::milliseconds(answer.lateMs),
                        std::move(answer.late), answer.socket};
        std::lock_guard lock(mutex);
        // upper_bound puts entries with equal due times after the existing ones, so they go out in
        // the order they were filed.
        owed.insert(std::upper_bound(owed.begin(), owed.end(), late,
                                     [](const Owed& a, const Owed& b) { return a.due < b.due; }),
                    late);
    }
    if (hangUp) {
        // Waiting for the controller to read first means the final reply is not lost when both
        // ends close.
        port.waitDrained(hangupDrainMs);
        closeLine("hung up after " + std::to_string(packetCount) + " packets");
        return false;
    }
    return true;
}

// The I/O thread's loop. It polls the master, the wake pipe and the inotify descriptor, with a
// timeout that ends when the next owed reply falls due, and sends what is due. It then reads bytes
// and assembles packets. A packet ends at 0xFF; one that reaches 16 bytes without a terminator is
// logged and dropped, together with everything up to the next 0xFF.
void SimCamera::Impl::run() {
    Bytes packet;
    bool discarding = false;
    Clock::time_point rxFree{};
    uint8_t chunk[256];
    for (;;) {
        pollfd fds[3] = {
            {port.masterFd(), POLLIN, 0}, {wake[0], POLLIN, 0}, {port.activityFd(), POLLIN, 0}};
        // msUntilDue() returns -1 when nothing is owed, which makes poll wait with no timeout.
        if (poll(fds, 3, msUntilDue()) < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        // Any wake-up byte ends the thread. The byte stays in the pipe until openLine() drains it.
        if (fds[1].revents)
            return;
        sendDue();
        // Before reading: a reopened controller's first packet must not lose its reply to the
        // flush that follows the earlier close.
        if (fds[2].revents)
            port.controllerActivity();
        if (!(fds[0].revents & (POLLIN | POLLHUP | POLLERR)))
            continue;
        const bool readable = fds[0].revents & POLLIN;
        // A POLLHUP or POLLERR without POLLIN skips the read and falls into the idle wait below.
        const ssize_t n = readable ? read(fds[0].fd, chunk, sizeof chunk) : -1;
        if (n <= 0) {
            if (readable && n < 0 && (errno == EINTR || errno == EAGAIN))
                continue;
            // No controller on the line (a hang-up seen by the master): wait for one, calmly.
            if (!waitUntil(Clock::now() + std::chrono::milliseconds(idleRetryMs)))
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
            // Models the arrival time of incoming bytes: each byte lands one byteTime after the
            // later of the previous byte's arrival and the read time. With --pace, a packet is
            // handled only once its last byte would have crossed the wire.
            rxFree = std::max(rxFree, now) + byteTime;
            if (discarding) {
                // The terminator that ends discard mode is dropped too, and the byte after it
                // starts a fresh packet.
                discarding = b != 0xFF;
                continue;
            }
            packet.push_back(b);
            if (b == 0xFF) {
                if (pace && !waitUntil(rxFree))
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

// Opens a fresh port, records the path to report (the link if one was given), drops replies owed
// on the previous line, drains the wake pipe and starts the I/O thread. lineUp is set before the
// thread starts, so serving() is true from the first moment.
bool SimCamera::Impl::openLine(std::string* error) {
    if (!port.open(options.linkPath, error))
        return false;
    {
        std::lock_guard lock(mutex);
        path = options.linkPath.empty() ? port.devicePath() : options.linkPath;
        owed.clear();
    }
    char drain[64];
    while (read(wake[0], drain, sizeof drain) > 0) {
    }
    lineUp = true;
    log.note("line up on " + port.devicePath());
    io = std::thread([this] { run(); });
    return true;
}

// Called from the I/O thread on a hang-up, or from stop() after the thread has been joined. Owed
// replies are dropped and lineUp cleared before the port closes.
void SimCamera::Impl::closeLine(const std::string& why) {
    {
        std::lock_guard lock(mutex);
        owed.clear();
    }
    lineUp = false;
    log.note(why);
    port.close();
}

SimCamera::SimCamera(Options options) : d(std::make_unique<Impl>(std::move(options))) {}

// The wake pipe outlives each line and is closed only here, after stop() has joined the thread.
SimCamera::~SimCamera() {
    stop();
    for (int fd : d->wake) {
        if (fd >= 0)
            close(fd);
    }
}

// A second call acts as plugIn(). The first call opens the log, then sets the restart silence,
// camera id, name and state file in that order, so the state file can override --cam-id and
// --name. It then makes the wake pipe and opens the line.
bool SimCamera::start(std::string* error) {
    if (d->wake[0] >= 0)
        return plugIn(error);
    const Options& o = d->options;
    if (!o.logFile.empty() && !d->log.open(o.logFile, error))
        return false;
    d->model.setRestartSilenceMs(o.restartSilenceMs);
    d->model.setValue(key::camId, o.camId);
    // An empty name falls back to "VELL". A false result from setName is reported as breaking the
    // 1-to-5-character rule.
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
    // The thread is joinable only while the one started by openLine() has not been joined. The
    // wake byte makes run() return, and join() waits for that.
    if (d->io.joinable()) {
        const char b = 1;
        // A full pipe already holds a wake-up, so the result needs no check.
        [[maybe_unused]] const ssize_t n = write(d->wake[1], &b, 1);
        d->io.join();
    }
    // A port that is still open means the thread ended without closeLine(), so the line is closed
    // here; after a hang-up the port is already closed.
    if (d->port.isOpen())
        d->closeLine("stopped");
}

// False after a hang-up or a stop, until plugIn() opens a new line.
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

// Before start() it simply starts, and while the line is up it does nothing. Otherwise stop()
// joins the finished I/O thread, and openLine() drains the wake byte that stop() just wrote before
// starting a new thread.
bool SimCamera::plugIn(std::string* error) {
    if (d->wake[0] < 0)
        return start(error);
    if (d->lineUp)
        return true;
    stop();
    return d->openLine(error);
}

// Returns a copy, so the caller can use it while the I/O thread keeps appending.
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

// Appends to any replies still queued; each later packet consumes one, in order.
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

// every matters only for Fault::DropEveryN, and answerTo() ignores it unless it is above 0.
void SimCamera::setFault(Fault fault, int every) {
    std::lock_guard lock(d->mutex);
    d->options.fault = fault;
    d->options.faultEvery = every;
}

void SimCamera::setPace(bool pace) {
    std::lock_guard lock(d->mutex);
    d->options.pace = pace;
}

// Keeps the option, which adds field time to each reply delay, in step with the model's own
// setting.
void SimCamera::setRealistic(bool realistic) {
    std::lock_guard lock(d->mutex);
    d->options.realistic = realistic;
    d->model.setRealistic(realistic);
}

// Replaces the whole list. Packets handled afterward use the new list; replies already owed keep
// their due times.
void SimCamera::setLateCompletions(std::vector<LateCompletion> late) {
    std::lock_guard lock(d->mutex);
    d->options.lateCompletions = std::move(late);
}

// Counts owed replies, including any that will be dropped unsent because the camera is silent or
// restarting when they fall due.
int SimCamera::completionsPending() const {
    std::lock_guard lock(d->mutex);
    return int(d->owed.size());
}

int SimCamera::value(const std::string& key) const {
    std::lock_guard lock(d->mutex);
    return d->model.value(key);
}

// An unknown or unwritable key is reported on standard error and otherwise ignored; the caller
// gets no result.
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
