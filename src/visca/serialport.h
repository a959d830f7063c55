#pragma once

#include <atomic>
#include <cstdint>

struct ViscaLink;

// An open port's operating-system handle; 0 means no port.
using ViscaPortHandle = std::intptr_t;

// The handle of a descriptor opened elsewhere, such as one end of a socket pair that feeds the
// link recorded bytes (the fuzz targets do).
ViscaPortHandle portHandleOf(int descriptor);

// Every operation returns 0 on success and 255 on failure.

// Opens the port exclusively and applies the fixed 9600 8N1 line settings. On success the handle
// is stored in the link and its interface address set to 0; on failure the handle is left 0 and
// errno tells why.
// The port's UUCP lock file is taken first (see portlock.h) and removed again at close.
uint32_t portOpen(ViscaLink* link, const char* path);
// portOpen for a mere probe: a port that cannot be opened is not logged, errno says why.
uint32_t portOpenQuiet(ViscaLink* link, const char* path);

// 0 when a port was open (it is closed and the handle cleared), 255 when there was none.
uint32_t portClose(ViscaLink* link);

// One byte, waiting at most 2050 ms for it. A line that hangs up fails at once.
uint32_t portRead(ViscaPortHandle handle, uint8_t* byte);
// portRead with a time-out of its own, for a quick look whether anything answers at all.
uint32_t portReadWithin(ViscaPortHandle handle, uint8_t* byte, uint32_t timeoutMs);

// Writes within 500 ms per byte plus 1000 ms. *written receives the count actually written, which
// may be short of length on a time-out even when the call reports success.
uint32_t portWrite(ViscaPortHandle handle, const uint8_t* bytes, uint32_t length,
                   uint32_t* written);

// portWrite with a time-out of its own, for a probe that must not hold anything up.
uint32_t portWriteWithin(ViscaPortHandle handle, const uint8_t* bytes, uint32_t length,
                         uint32_t* written, uint64_t timeoutMs);

// Drops whatever the port received that nobody read, such as a reply that came after its
// exchange gave up waiting.
uint32_t portDropInput(ViscaPortHandle handle);

// Makes a port usable again after a line error.
uint32_t portClearError(ViscaPortHandle handle);

// Whether the line has hung up (the adapter unplugged, the other end of a pseudo-terminal closed)
// or there is no port: nothing will ever come through it again.
bool portHungUp(ViscaPortHandle handle);

// Lets another thread end a thread's waits on its ports at once, so that a worker in the middle of
// a silent camera's time-outs does not hold up the program that is closing it.
class PortWaitBreaker {
public:
    PortWaitBreaker();
    ~PortWaitBreaker();
    PortWaitBreaker(const PortWaitBreaker&) = delete;
    PortWaitBreaker& operator=(const PortWaitBreaker&) = delete;

    // Called on the thread whose waits this breaker ends; the breaker must outlive its use there.
    void applyToThisThread() const;
    // From any thread: every wait of that thread, now and later, fails at once.
    void breakWaits();
    bool broken() const { return m_broken; }

private:
    int m_descriptor;
    // What the descriptor says, readable without a system call.
    std::atomic<bool> m_broken{false};
};

// Sleeps for milliseconds, or less when the calling thread's waits are broken (then false).
bool portPause(uint32_t milliseconds);

// Blocks for microseconds / 1000 whole milliseconds.
void microSleep(uint32_t microseconds);
