/*
 * Keeps UUCP lock files for serial ports. The lock path comes from the base name of the device's
 * resolved path. A lock is created by linking a fully written temporary file into place, and an
 * existing lock is judged by the PID written inside it. portLockTake retries when the lock
 * vanishes or is stale, and fails while a live or unnamed holder remains. It takes the port
 * without any lock file when the directory cannot be written. portLockHolder reports live holders
 * only, and portLockRelease removes a file only when it names this process.
 */
#include "visca/portlock.h"

#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "visca/viscalog.h"
#include "visca/viscaresult.h"

namespace {

// Bounds the retries when other processes keep removing or replacing the lock between its creation
// and its reading.
constexpr int kTakeAttempts = 3;

enum class Create { Taken, Exists, Unusable };

// The variable is read on every call, so a change to it applies to the next lock operation.
const char* lockDirectory() {
    const char* chosen = std::getenv("VELL_LOCK_DIR");
    if (chosen && *chosen) {
        return chosen;
    }
    struct stat status;
    if (stat("/run/lock", &status) == 0 && S_ISDIR(status.st_mode)) {
        return "/run/lock";
    }
    return "/var/lock";
}

// False when the name does not fit or the path names no device.
bool lockPathOf(const char* devicePath, char* lockPath, size_t size) {
    char resolved[PATH_MAX];
    // When realpath fails, the path is used as given. A path ending in '/' has an empty base name
    // and gets no lock.
    const char* device = realpath(devicePath, resolved) ? resolved : devicePath;
    const char* slash = std::strrchr(device, '/');
    const char* base = slash ? slash + 1 : device;
    if (*base == '\0') {
        return false;
    }
    // For example, /dev/serial/by-id/cam linking to /dev/ttyUSB0 gives /run/lock/LCK..ttyUSB0.
    // snprintf returns the untruncated length, so a length not below size means the name was cut.
    const int length = std::snprintf(lockPath, size, "%s/LCK..%s", lockDirectory(), base);
    return length > 0 && static_cast<size_t>(length) < size;
}

// The PID in a lock file, as ten right-aligned digits and a newline; -1 when the file is gone,
// 0 when it holds no number.
pid_t lockHolder(const char* lockPath) {
    // O_NOFOLLOW refuses a symbolic link in the lock's place. Any open error other than ENOENT is
    // reported as an unnamed holder (0), not as a missing file.
    const int descriptor = open(lockPath, O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (descriptor < 0) {
        return errno == ENOENT ? -1 : 0;
    }
    char text[32];
    // One byte is kept for the terminator; a longer file is read only in part.
    const ssize_t count = read(descriptor, text, sizeof text - 1);
    close(descriptor);
    if (count <= 0) {
        return 0;
    }
    text[count] = '\0';
    char* end = nullptr;
    const long pid = std::strtol(text, &end, 10);
    // Leading whitespace is skipped by strtol, and trailing spaces and newlines are accepted. So "
    // 1234\n" gives 1234, while "12ab" or text without digits gives 0.
    while (*end == ' ' || *end == '\n') {
        ++end;
    }
    return pid > 0 && pid <= INT32_MAX && end != text && *end == '\0' ? static_cast<pid_t>(pid) : 0;
}

bool alive(pid_t pid) {
    // Signal 0 only checks that the process exists. EPERM means it exists under another user, so
    // it still counts as alive.
    return kill(pid, 0) == 0 || errno == EPERM;
}

// Writes the lock under a temporary name and links it into place, so that no reader ever sees
// a lock file without its PID.
Create createLock(const char* lockPath) {
    // The temporary file sits in the lock directory itself, so link() stays within one file
    // system.
    char temporary[PATH_MAX];
    const int length =
        std::snprintf(temporary, sizeof temporary, "%s/LTMP.XXXXXX", lockDirectory());
    if (length <= 0 || static_cast<size_t>(length) >= sizeof temporary) {
        return Create::Unusable;
    }
    const int descriptor = mkostemp(temporary, O_CLOEXEC);
    if (descriptor < 0) {
        return Create::Unusable;
    }
    char text[16];
    // For example, PID 4321 is written as six spaces, the digits and a newline: 11 bytes.
    const int textLength = std::snprintf(text, sizeof text, "%10d\n", static_cast<int>(getpid()));
    const bool written = fchmod(descriptor, 0644) == 0 &&
                         write(descriptor, text, static_cast<size_t>(textLength)) == textLength;
    close(descriptor);
    // link() fails with EEXIST rather than replacing an existing lock, which makes creation
    // exclusive. errno is saved before unlink can change it.
    const int linked = written ? link(temporary, lockPath) : -1;
    const int error = errno;
    unlink(temporary);
    if (linked == 0) {
        return Create::Taken;
    }
    // Only EEXIST after a complete write counts as a held lock; any other failure marks the
    // directory unusable.
    return written && error == EEXIST ? Create::Exists : Create::Unusable;
}

// Remembers only the most recently reported directory, under a mutex. Repeated failures in one
// directory log once, but alternating directories log each time.
void reportUnusable(const char* directory) {
    static std::mutex mutex;
    static char reported[PATH_MAX];
    std::lock_guard<std::mutex> lock(mutex);
    if (std::strncmp(reported, directory, sizeof reported) == 0) {
        return;
    }
    std::snprintf(reported, sizeof reported, "%s", directory);
    viscaLog(ViscaLogWarning,
             "serial lock directory %s is not writable; ports are opened without lock files",
             directory);
}

}  // namespace

uint32_t portLockTake(const char* devicePath, int32_t* holder) {
    *holder = 0;
    char lockPath[PATH_MAX];
    // A device path that yields no lock name is opened without a lock and reported as success.
    if (!lockPathOf(devicePath, lockPath, sizeof lockPath)) {
        return kViscaOk;
    }
    for (int attempt = 0; attempt < kTakeAttempts; ++attempt) {
        switch (createLock(lockPath)) {
            case Create::Taken:
                return kViscaOk;
            case Create::Unusable:
                reportUnusable(lockDirectory());
                return kViscaOk;
            case Create::Exists:
                break;
        }
        // A lock that vanished (-1) is retried at once; an unreadable or malformed one (0) is
        // treated as held.
        const pid_t pid = lockHolder(lockPath);
        if (pid < 0) {
            continue;
        }
        if (pid > 0 && !alive(pid)) {
            viscaLog(ViscaLogDebug, "removing the stale lock file %s of PID %d", lockPath,
                     static_cast<int>(pid));
            // After removal the loop competes for the lock again. If another process links it
            // first, the next turn sees Exists and judges that holder.
            unlink(lockPath);
            continue;
        }
        *holder = pid;
        if (pid > 0) {
            viscaLog(ViscaLogWarning,
                     "serial device %s is in use by another program: PID %d holds its lock file %s",
                     devicePath, static_cast<int>(pid), lockPath);
        } else {
            viscaLog(ViscaLogWarning,
                     "serial device %s: its lock file %s names no process; remove the file if no "
                     "program uses the port",
                     devicePath, lockPath);
        }
        return kViscaFailed;
    }
    // Reached only when all three attempts ended with a vanished or stale lock.
    viscaLog(ViscaLogWarning, "serial device %s: its lock file %s keeps changing", devicePath,
             lockPath);
    return kViscaFailed;
}

int32_t portLockHolder(const char* devicePath) {
    char lockPath[PATH_MAX];
    if (!lockPathOf(devicePath, lockPath, sizeof lockPath)) {
        return 0;
    }
    const pid_t pid = lockHolder(lockPath);
    // A PID whose process is gone is reported as 0, like no lock at all.
    return pid > 0 && alive(pid) ? static_cast<int32_t>(pid) : 0;
}

void portLockRelease(const char* devicePath) {
    char lockPath[PATH_MAX];
    // The file is removed only when the PID read back from it is this process's own, so a lock
    // taken over by another process stays.
    if (lockPathOf(devicePath, lockPath, sizeof lockPath) && lockHolder(lockPath) == getpid()) {
        unlink(lockPath);
    }
}
