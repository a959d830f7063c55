/*
 * Creates and tears down the simulator's pseudo-terminal. open() makes a raw 9600-baud pair, keeps
 * a slave descriptor of its own, watches the slave path with inotify, and can point a symbolic
 * link at it. The I/O loop polls activityFd() and calls controllerActivity() to count controller
 * opens and to flush the line after the last close. waitDrained() is used before a deliberate
 * hang-up. close() undoes everything open() set up, and each failure inside open() goes through
 * it.
 */
#include "vellcam-sim/ptyport.h"

#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace vellsim {

namespace {

// Builds the message from the current errno, so it must be called before any other call can change
// errno. It returns false so callers can write return fail(...).
bool fail(std::string* error, const std::string& what) {
    if (error)
        *error = what + ": " + std::strerror(errno);
    return false;
}

}  // namespace

PtyPort::~PtyPort() {
    close();
}

bool PtyPort::open(const std::string& linkPath, std::string* error) {
    close();
    struct stat st {};
    // lstat, not stat: an existing symbolic link, even a dangling one, may be replaced, while a
    // regular file or directory at that path is refused.
    if (!linkPath.empty() && lstat(linkPath.c_str(), &st) == 0 && !S_ISLNK(st.st_mode)) {
        if (error)
            *error = linkPath + " exists and is not a symbolic link; not replacing it";
        return false;
    }
    // The master is non-blocking so the I/O thread's reads and writes never stall, and O_NOCTTY
    // keeps it from becoming the process's controlling terminal.
    master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
    if (master_ < 0)
        return fail(error, "posix_openpt");
    char name[128];
    if (grantpt(master_) != 0 || unlockpt(master_) != 0 ||
        ptsname_r(master_, name, sizeof name) != 0) {
        const bool r = fail(error, "pseudo-terminal set-up");
        close();
        return r;
    }
    device_ = name;
    // This slave descriptor is opened before the inotify watch exists, so it is never counted as a
    // controller open.
    slave_ = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    termios t{};
    if (slave_ < 0 || tcgetattr(slave_, &t) != 0) {
        const bool r = fail(error, "open " + device_);
        close();
        return r;
    }
    cfmakeraw(&t);
    cfsetispeed(&t, B9600);
    cfsetospeed(&t, B9600);
    // CLOCAL ignores modem-control lines and CREAD enables the receiver, as on a serial port with
    // no handshake wiring.
    t.c_cflag |= CLOCAL | CREAD;
    if (tcsetattr(slave_, TCSANOW, &t) != 0) {
        const bool r = fail(error, "raw mode on " + device_);
        close();
        return r;
    }
    // If inotify cannot be set up, watch_ stays -1; poll ignores a negative descriptor, so the
    // port still works, only without counting the controller's opens and closes.
    watch_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (watch_ >= 0 &&
        inotify_add_watch(watch_, name, IN_OPEN | IN_CLOSE_WRITE | IN_CLOSE_NOWRITE) < 0) {
        ::close(watch_);
        watch_ = -1;
    }
    controllerOpens_ = 0;
    if (!linkPath.empty()) {
        // Point the link at the new terminal in one step, so that it never dangles.
        const std::string tmp = linkPath + ".new" + std::to_string(getpid());
        ::unlink(tmp.c_str());
        // rename replaces any existing link at linkPath in one atomic step.
        if (symlink(device_.c_str(), tmp.c_str()) != 0 ||
            rename(tmp.c_str(), linkPath.c_str()) != 0) {
            const bool r = fail(error, "link " + linkPath);
            ::unlink(tmp.c_str());
            close();
            return r;
        }
        link_ = linkPath;
    }
    return true;
}

void PtyPort::waitDrained(int timeoutMs) const {
    // Written bytes reach the slave's input queue a moment after the write, so an empty queue
    // only counts once the bytes have had time to arrive.
    using namespace std::chrono;
    const auto start = steady_clock::now();
    bool arrived = false;
    // A timeout of 1000 ms keeps polling TIOCINQ every millisecond. It returns once bytes have
    // been seen queued and the queue is empty again, or after 20 ms with nothing ever queued. It
    // also stops when TIOCINQ fails or the time runs out.
    int unread = 0;
    while (slave_ >= 0 && ioctl(slave_, TIOCINQ, &unread) == 0 &&
           steady_clock::now() - start < milliseconds(timeoutMs)) {
        arrived = arrived || unread > 0;
        if (unread == 0 && (arrived || steady_clock::now() - start > milliseconds(20)))
            return;
        std::this_thread::sleep_for(milliseconds(1));
    }
}

// Reads all pending inotify events. The buffer is aligned for inotify_event, and each event spans
// its header plus e->len name bytes. A close only lowers a positive count, so a close seen without
// its open cannot drive it below zero. When the count reaches zero, TCIFLUSH discards unread input
// on the slave side and TIOCNXCL clears exclusive mode.
void PtyPort::controllerActivity() {
    alignas(inotify_event) char buf[4096];
    ssize_t n;
    // The watch descriptor is non-blocking, so the loop ends with read failing on EAGAIN once the
    // queue is empty.
    while ((n = read(watch_, buf, sizeof buf)) > 0) {
        for (ssize_t at = 0; at < n;) {
            const auto* e = reinterpret_cast<const inotify_event*>(buf + at);
            if (e->mask & IN_OPEN)
                ++controllerOpens_;
            if ((e->mask & (IN_CLOSE_WRITE | IN_CLOSE_NOWRITE)) && controllerOpens_ > 0 &&
                --controllerOpens_ == 0) {
                tcflush(slave_, TCIFLUSH);
                ioctl(slave_, TIOCNXCL);
            }
            at += ssize_t(sizeof(inotify_event) + e->len);
        }
    }
}

void PtyPort::close() {
    if (!link_.empty()) {
        char target[256];
        // readlink does not NUL-terminate, so exactly n bytes are compared. A link that was
        // repointed elsewhere is left in place.
        const ssize_t n = readlink(link_.c_str(), target, sizeof target - 1);
        if (n > 0 && device_ == std::string(target, size_t(n)))
            ::unlink(link_.c_str());
        link_.clear();
    }
    // Each open makes an inotify instance of its own; the user's few (128) run out otherwise.
    if (watch_ >= 0)
        ::close(watch_);
    if (slave_ >= 0)
        ::close(slave_);
    if (master_ >= 0)
        ::close(master_);
    // Resetting every descriptor to -1 makes close() safe to call again, from the destructor and
    // from each failure path in open().
    watch_ = slave_ = master_ = -1;
    controllerOpens_ = 0;
    device_.clear();
}

}  // namespace vellsim
