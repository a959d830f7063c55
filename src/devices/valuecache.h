#pragma once

#include "devices/cameramessages.h"

#include <mutex>

// The last values sent to or read from a camera, one entry per camera message. Its own short lock
// lets the status line read an entry while a worker holds the device lock through a slow exchange.
class ValueCache {
public:
    // False, leaving the outputs alone, when id is out of range or its entry is not valid.
    bool read(int id, int& val1, int& val2) const;
    // True when the entry changed as a reader sees it: it was not valid, or held another value (a
    // second value counts only for the messages that carry one).
    bool store(int id, int val1, int val2);
    void invalidate();
    void invalidate(int id);
    // Every entry back to (0, 0, not valid).
    void reset();

private:
    struct Entry {
        int val1 = 0;
        int val2 = 0;
        bool valid = false;
    };

    mutable std::mutex m_mutex;
    Entry m_entries[viscaMessageCount];
};
