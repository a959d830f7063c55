#pragma once

#include "devices/cameramessages.h"

#include <atomic>
#include <mutex>

// The last values sent to or read from a camera, one entry per camera message. Its own short lock
// lets the status line read an entry while a worker holds the device lock through a slow exchange.
class ValueCache {
public:
    // False, leaving the outputs alone, when id is out of range or its entry is not valid.
    bool read(int id, int& val1, int& val2) const;
    void store(int id, int val1, int val2);
    void invalidate();
    void invalidate(int id);
    // Every entry back to (0, 0, not valid).
    void reset();
    // Grows with every change of an entry, so a reader can tell cheaply that nothing changed.
    unsigned changeCount() const { return m_changes.load(std::memory_order_relaxed); }

private:
    struct Entry {
        int val1 = 0;
        int val2 = 0;
        bool valid = false;
    };

    mutable std::mutex m_mutex;
    Entry m_entries[viscaMessageCount];
    std::atomic<unsigned> m_changes{0};
};
