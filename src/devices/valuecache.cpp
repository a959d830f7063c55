/*
 * Keeps one entry per camera message behind a mutex, checking each id's range before taking the
 * lock so an out-of-range id never touches the array. invalidate clears only the valid flags and
 * keeps the values, while reset also zeroes them.
 */
#include "devices/valuecache.h"

bool ValueCache::read(int id, int& val1, int& val2) const {
    if (id < 0 || id >= viscaMessageCount)
        return false;
    std::lock_guard<std::mutex> lock(m_mutex);
    const Entry& entry = m_entries[id];
    if (!entry.valid)
        return false;
    val1 = entry.val1;
    val2 = entry.val2;
    return true;
}

bool ValueCache::store(int id, int val1, int val2) {
    if (id < 0 || id >= viscaMessageCount)
        return false;
    std::lock_guard<std::mutex> lock(m_mutex);
    Entry& entry = m_entries[id];
    // Example: an entry holding (5, 7) and stored as (5, 9) reports no change for a one-value
    // message, but a change for a two-value one.
    const bool changed =
        !entry.valid || entry.val1 != val1 || (viscaValueCount(id) == 2 && entry.val2 != val2);
    entry = Entry{val1, val2, true};
    return changed;
}

void ValueCache::invalidate() {
    std::lock_guard<std::mutex> lock(m_mutex);
    for (Entry& entry : m_entries)
        entry.valid = false;
}

void ValueCache::invalidate(int id) {
    if (id < 0 || id >= viscaMessageCount)
        return;
    std::lock_guard<std::mutex> lock(m_mutex);
    m_entries[id].valid = false;
}

void ValueCache::reset() {
    std::lock_guard<std::mutex> lock(m_mutex);
    for (Entry& entry : m_entries)
        entry = Entry{};
}
