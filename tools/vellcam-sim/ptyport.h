#pragma once

// The camera's end of a pseudo-terminal: the master side it serves, a slave descriptor of its own
// that keeps the line up while the controller closes and reopens its side, and an optional
// symbolic link to the slave's path.

#include <atomic>
#include <string>

namespace vellsim {

class PtyPort {
public:
    PtyPort() = default;
    ~PtyPort();
    PtyPort(const PtyPort&) = delete;
    PtyPort& operator=(const PtyPort&) = delete;

    // A fresh pseudo-terminal in raw mode at 9600 baud, its master non-blocking; the link (if a
    // path is given) is pointed at it, replacing an earlier link but never any other file.
    bool open(const std::string& linkPath, std::string* error);
    // Closes both ends (the controller's reads then see a hang-up) and removes the link if it
    // still points at this terminal.
    void close();

    // Waits until the controller has read everything written to it, at most timeoutMs.
    void waitDrained(int timeoutMs) const;

    // Readable when a controller opens or closes the terminal; then call controllerActivity().
    int activityFd() const { return watch_; }
    // Counts the controller's opens and closes. After its last close, unread replies and its
    // exclusive-use claim are dropped, as a real adapter's close drops them; a pseudo-terminal
    // would keep both, and a non-root controller could then never open the port again.
    void controllerActivity();
    // The controller's descriptors open on the terminal, as far as controllerActivity() has seen.
    int controllerOpens() const { return controllerOpens_; }

    bool isOpen() const { return master_ >= 0; }
    int masterFd() const { return master_; }
    const std::string& devicePath() const { return device_; }

private:
    int master_ = -1;
    int slave_ = -1;
    int watch_ = -1;
    std::atomic<int> controllerOpens_{0};
    std::string device_;
    std::string link_;
};

}  // namespace vellsim
