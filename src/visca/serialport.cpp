#include "visca/serialport.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "style/clock.h"
#include "visca/portlock.h"
#include "visca/viscalog.h"
#include "visca/viscapacket.h"
#include "visca/viscaresult.h"

namespace {

// One byte per read means there is never a gap between two bytes of one read, so the 100 ms
// read-interval time-out has nothing to act on; only the total time-outs apply.
constexpr uint64_t kReadTotalPerByteMs = 50;
constexpr uint64_t kReadTotalConstantMs = 2000;
constexpr uint64_t kWriteTotalPerByteMs = 500;
constexpr uint64_t kWriteTotalConstantMs = 1000;

// A handle is the descriptor plus one, so that a zeroed link never names descriptor 0.
int descriptorOf(ViscaPortHandle handle) {
    return static_cast<int>(handle - 1);
}

const char* errorText(int error, char* buffer, size_t size) {
    return strerror_r(error, buffer, size);
}

enum class Wait { Ready, TimedOut, Gone, Failed, Ended };

// The calling thread's wait breaker: once broken, every port wait of the thread ends at once.
thread_local const PortWaitBreaker* threadBreaker = nullptr;
thread_local int threadWaitEnd = -1;

// ppoll rather than poll: its nanosecond time-out keeps the wait from adding up to a
// millisecond per byte on top of the wire time.
Wait waitUntil(int descriptor, short events, uint64_t deadlineUs) {
    for (;;) {
        const uint64_t now = clockMicroseconds();
        if (now >= deadlineUs) {
            return Wait::TimedOut;
        }
        const uint64_t left = deadlineUs - now;
        const timespec timeout{static_cast<time_t>(left / 1000000),
                               static_cast<long>(left % 1000000) * 1000};
        pollfd fds[2] = {{descriptor, events, 0}, {threadWaitEnd, POLLIN, 0}};
        const pollfd& port = fds[0];
        const int ready = ppoll(fds, threadWaitEnd >= 0 ? 2 : 1, &timeout, nullptr);
        if (ready < 0) {
            if (errno == EINTR) {
                continue;
            }
            return Wait::Failed;
        }
        if (ready == 0) {
            continue;
        }
        if (fds[1].revents != 0) {
            return Wait::Ended;
        }
        if (port.revents & events) {
            return Wait::Ready;
        }
        if (port.revents & (POLLHUP | POLLERR)) {
            return Wait::Gone;
        }
        return Wait::Failed;
    }
}

// Waits as waitUntil does and logs why the wait ended when the port is not ready.
Wait waitFor(int descriptor, short events, uint64_t deadlineUs, const char* what) {
    const Wait result = waitUntil(descriptor, events, deadlineUs);
    switch (result) {
        case Wait::Ready:
            break;
        case Wait::TimedOut:
            viscaLog(ViscaLogDebug, "serial %s timed out", what);
            break;
        case Wait::Gone:
            viscaLog(ViscaLogDebug, "serial device gone (hang-up) during %s", what);
            break;
        case Wait::Failed:
            viscaLog(ViscaLogDebug, "serial %s wait failed", what);
            break;
        case Wait::Ended:
            viscaLog(ViscaLogDebug, "serial %s given up: the port's user is closing", what);
            break;
    }
    return result;
}

// True, and logged, when a read or write call failed for another reason than "not now".
bool callFailed(ssize_t count, const char* what) {
    if (count >= 0 || errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK) {
        return false;
    }
    char buffer[128];
    viscaLog(ViscaLogDebug, "serial %s failed: %s", what, errorText(errno, buffer, sizeof buffer));
    return true;
}

uint32_t failOpen(int descriptor, const char* path, const char* what) {
    const int error = errno;
    char buffer[128];
    viscaLog(ViscaLogWarning, "serial device %s: %s failed: %s", path, what,
             errorText(error, buffer, sizeof buffer));
    ioctl(descriptor, TIOCNXCL);
    close(descriptor);
    portLockRelease(path);
    errno = error;
    return kViscaFailed;
}

void logOpenError(const char* path, int error) {
    char buffer[128];
    switch (error) {
        case EACCES:
        case EPERM:
            viscaLog(ViscaLogWarning,
                     "serial device %s: permission denied; add the user to the dialout group or "
                     "install the udev rule for the camera adapter",
                     path);
            break;
        case EBUSY:
            viscaLog(ViscaLogWarning, "serial device %s is in use by another program", path);
            break;
        default:
            viscaLog(ViscaLogWarning, "serial device %s: cannot open: %s", path,
                     errorText(error, buffer, sizeof buffer));
            break;
    }
}

// The device a descriptor has open, for finding its lock file again at close.
bool descriptorPath(int descriptor, char* path, size_t size) {
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", descriptor);
    const ssize_t length = readlink(link, path, size - 1);
    if (length <= 0) {
        return false;
    }
    path[length] = '\0';
    // An unplugged adapter's node is gone; its lock still carries the old name.
    const char deleted[] = " (deleted)";
    const size_t suffix = sizeof deleted - 1;
    if (size_t(length) > suffix && std::strcmp(path + length - suffix, deleted) == 0) {
        path[length - suffix] = '\0';
    }
    return true;
}

// How the fixed line settings map onto termios:
// - 9600 baud, 8 data bits, no parity, 1 stop bit, binary mode: cfmakeraw, cfsetspeed, CS8 with
//   PARENB and CSTOPB cleared; raw mode never translates or discards a byte, so NUL discarding
//   and parity-error replacement (PARMRK, INPCK) are off as well.
// - CTS output flow control off: CRTSCTS cleared. DSR output flow control has no termios
//   counterpart and is never on.
// - XON/XOFF in both directions off: IXON, IXOFF and IXANY cleared.
// - DTR and RTS held off: dropped with TIOCMBIC after the settings, and HUPCL cleared so that
//   closing does not toggle them. CLOCAL ignores the modem lines, CREAD enables the receiver.
// - Abort on error: a POSIX terminal has no latched error state; each read or write reports its
//   own failure, so the error reset has nothing to clear.
// - Driver buffers of 4 bytes: the terminal layer's buffers have a fixed size; no counterpart.
//   Reads take one byte per call regardless, so nothing is buffered on our side.
// - Time-outs: VMIN = VTIME = 0 and the descriptor non-blocking; every read and write waits
//   with ppoll against a monotonic deadline instead, because VTIME counts in 100 ms steps.
void applyLineSettings(int descriptor, termios* settings, const char* path) {
    cfmakeraw(settings);
    cfsetspeed(settings, B9600);
    settings->c_cflag &= ~(CSIZE | PARENB | CSTOPB | CRTSCTS | HUPCL);
    settings->c_cflag |= CS8 | CLOCAL | CREAD;
    settings->c_iflag &= ~(IXON | IXOFF | IXANY | INPCK | PARMRK | IGNPAR);
    settings->c_cc[VMIN] = 0;
    settings->c_cc[VTIME] = 0;
    char buffer[128];
    if (tcsetattr(descriptor, TCSANOW, settings) != 0) {
        viscaLog(ViscaLogWarning, "serial device %s: line settings refused: %s", path,
                 errorText(errno, buffer, sizeof buffer));
    }
    const int lines = TIOCM_DTR | TIOCM_RTS;
    if (ioctl(descriptor, TIOCMBIC, &lines) != 0 && errno != ENOTTY && errno != EINVAL) {
        viscaLog(ViscaLogWarning, "serial device %s: cannot drop DTR and RTS: %s", path,
                 errorText(errno, buffer, sizeof buffer));
    }
}

// A refusal is logged with its reason (permission, busy, ...) unless the caller only probes.
uint32_t openPort(ViscaLink* link, const char* path, bool reportRefusal) {
    link->handle = 0;
    // The lock file comes first: opening a serial port raises DTR and RTS, which would disturb
    // a program that already has the line.
    int32_t holder = 0;
    if (portLockTake(path, &holder) != kViscaOk) {
        errno = EBUSY;
        return kViscaFailed;
    }
    const int descriptor = open(path, O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
    if (descriptor < 0) {
        const int error = errno;
        if (reportRefusal) {
            logOpenError(path, error);
        }
        portLockRelease(path);
        errno = error;
        return kViscaFailed;
    }
    // TIOCEXCL never stops root and leaves a window between open and ioctl; the lock closes both.
    if (flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EWOULDBLOCK) {
            if (reportRefusal) {
                logOpenError(path, EBUSY);
            }
            close(descriptor);
            portLockRelease(path);
            errno = EWOULDBLOCK;
            return kViscaFailed;
        }
        return failOpen(descriptor, path, "lock");
    }
    if (ioctl(descriptor, TIOCEXCL) != 0) {
        return failOpen(descriptor, path, "exclusive access");
    }
    termios settings;
    if (tcgetattr(descriptor, &settings) != 0) {
        return failOpen(descriptor, path, "reading the line settings");
    }
    applyLineSettings(descriptor, &settings, path);
    // Bytes left in the driver from an earlier session would be taken for the first reply.
    tcflush(descriptor, TCIOFLUSH);
    link->handle = portHandleOf(descriptor);
    link->interfaceAddress = 0;
    return kViscaOk;
}

}  // namespace

ViscaPortHandle portHandleOf(int descriptor) {
    return static_cast<ViscaPortHandle>(descriptor) + 1;
}

uint32_t portOpen(ViscaLink* link, const char* path) {
    return openPort(link, path, true);
}

uint32_t portOpenQuiet(ViscaLink* link, const char* path) {
    return openPort(link, path, false);
}

uint32_t portClose(ViscaLink* link) {
    if (link->handle == 0) {
        return kViscaFailed;
    }
    const int descriptor = descriptorOf(link->handle);
    link->handle = 0;
    char path[PATH_MAX];
    if (descriptorPath(descriptor, path, sizeof path)) {
        portLockRelease(path);
    }
    // A pseudo-terminal outlives its slave's last close and would keep refusing non-root openers.
    ioctl(descriptor, TIOCNXCL);
    close(descriptor);
    return kViscaOk;
}

uint32_t portDropInput(ViscaPortHandle handle) {
    if (handle == 0) {
        return kViscaFailed;
    }
    return tcflush(descriptorOf(handle), TCIFLUSH) == 0 ? kViscaOk : kViscaFailed;
}

uint32_t portRead(ViscaPortHandle handle, uint8_t* byte) {
    return portReadWithin(handle, byte, kReadTotalPerByteMs + kReadTotalConstantMs);
}

uint32_t portReadWithin(ViscaPortHandle handle, uint8_t* byte, uint32_t timeoutMs) {
    if (handle == 0) {
        return kViscaFailed;
    }
    const int descriptor = descriptorOf(handle);
    const uint64_t deadline = clockMicroseconds() + uint64_t(timeoutMs) * 1000;
    // With VMIN = VTIME = 0 a read returns 0 both when nothing is waiting and when the line has
    // hung up; only after the port reported itself readable does 0 mean the device is gone.
    bool readable = false;
    for (;;) {
        const ssize_t count = read(descriptor, byte, 1);
        if (count == 1) {
            return kViscaOk;
        }
        if (count == 0 && readable) {
            viscaLog(ViscaLogDebug, "serial device gone (end of file)");
            return kViscaFailed;
        }
        if (callFailed(count, "read")) {
            return kViscaFailed;
        }
        if (waitFor(descriptor, POLLIN, deadline, "read") != Wait::Ready) {
            return kViscaFailed;
        }
        readable = true;
    }
}

uint32_t portWrite(ViscaPortHandle handle, const uint8_t* bytes, uint32_t length,
                   uint32_t* written) {
    return portWriteWithin(handle, bytes, length, written,
                           kWriteTotalPerByteMs * length + kWriteTotalConstantMs);
}

uint32_t portWriteWithin(ViscaPortHandle handle, const uint8_t* bytes, uint32_t length,
                         uint32_t* written, uint64_t timeoutMs) {
    *written = 0;
    // Nothing new goes to a camera whose port's user is closing.
    if (handle == 0 || (threadBreaker != nullptr && threadBreaker->broken())) {
        return kViscaFailed;
    }
    const int descriptor = descriptorOf(handle);
    const uint64_t deadline = clockMicroseconds() + timeoutMs * 1000;
    while (*written < length) {
        const ssize_t count = write(descriptor, bytes + *written, length - *written);
        if (count > 0) {
            *written += static_cast<uint32_t>(count);
            continue;
        }
        if (callFailed(count, "write")) {
            return kViscaFailed;
        }
        const Wait wait = waitFor(descriptor, POLLOUT, deadline, "write");
        if (wait == Wait::TimedOut) {
            // Reported as Windows reports a write that ran out of time: success, short count.
            return kViscaOk;
        }
        if (wait != Wait::Ready) {
            return kViscaFailed;
        }
    }
    return kViscaOk;
}

uint32_t portClearError(ViscaPortHandle handle) {
    // Terminals latch no error (see applyLineSettings); only check that the port is still there.
    if (handle == 0) {
        return kViscaFailed;
    }
    termios settings;
    return tcgetattr(descriptorOf(handle), &settings) == 0 ? kViscaOk : kViscaFailed;
}

bool portHungUp(ViscaPortHandle handle) {
    if (handle == 0) {
        return true;
    }
    // A hung-up line also reports itself readable; only the hang-up flags tell.
    pollfd port{descriptorOf(handle), POLLIN, 0};
    return poll(&port, 1, 0) > 0 && (port.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
}

PortWaitBreaker::PortWaitBreaker() : m_descriptor(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

PortWaitBreaker::~PortWaitBreaker() {
    if (m_descriptor >= 0) {
        close(m_descriptor);
    }
}

void PortWaitBreaker::applyToThisThread() const {
    threadBreaker = this;
    threadWaitEnd = m_descriptor;
}

void PortWaitBreaker::breakWaits() {
    m_broken = true;
    if (m_descriptor >= 0) {
        const uint64_t one = 1;
        const ssize_t written = write(m_descriptor, &one, sizeof one);
        (void)written;  // a counter that is already set stays set
    }
}

bool portPause(uint32_t milliseconds) {
    if (threadWaitEnd < 0) {
        microSleep(milliseconds * 1000);
        return true;
    }
    pollfd end{threadWaitEnd, POLLIN, 0};
    return poll(&end, 1, int(milliseconds)) == 0;
}

void microSleep(uint32_t microseconds) {
    const uint32_t milliseconds = microseconds / 1000;
    if (milliseconds == 0) {
        return;
    }
    timespec left{static_cast<time_t>(milliseconds / 1000),
                  static_cast<long>(milliseconds % 1000) * 1000000};
    while (nanosleep(&left, &left) != 0 && errno == EINTR) {
    }
}
