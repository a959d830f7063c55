/*
 * Runs the VISCA commands and inquiries named by message ids through a device and answers
 * questions about ids from the message table. viscaSet and viscaGet follow one pattern. They check
 * exchangeAllowed without the lock, take the device's recursive lock, check again, and run the
 * exchange through exchangeRun. After the lock is released they report a camera that went quiet
 * through answeringLost. viscaGet reads and fills the device cache, and viscaSetState gives values
 * the form the cache stores.
 */
#include "devices/cameramessages.h"

#include "devices/deviceinterface.h"
#include "devices/devicelog.h"
#include "devices/messagetable.h"
#include "visca/visca.h"
#include "visca/viscaresult.h"

#include <cstdint>
#include <mutex>

uint32_t runInquiry(ViscaLink* l, const ViscaCamera* c, int id, int32_t* v1, int32_t* v2) {
    const MessageRow* row = messageRow(id);
    // An id with no table row fails without touching the link.
    return row ? row->inquiry.run(l, c, v1, v2) : kViscaFailed;
}

int viscaSet(DeviceInterface* device, int id, int val1, int val2) {
    // On a closed device every id except open is accepted and nothing is sent.
    if (!device->isOpen() && id != visca_msg_open)
        return kViscaOk;
    // A refused exchange is recorded as a failed drive note for val1.
    if (!device->exchangeAllowed(id)) {
        device->driveNote(id, val1, false);
        return kViscaFailed;
    }
    uint32_t result = 0;
    bool wentQuiet = false;
    {
        std::lock_guard<std::recursive_mutex> lock(device->m_deviceLock);
        // The exchange that held the lock meanwhile may have found the camera quiet.
        if (!device->exchangeAllowed(id)) {
            device->driveNote(id, val1, false);
            return kViscaFailed;
        }
        // Open and close act on the port directly, not through the table.
        if (id == visca_msg_open) {
            result = device->serialOpen() ? kViscaOk : kViscaFailed;
        } else if (id == visca_msg_close) {
            device->serialClose();
        } else if (const MessageRow* row = messageRow(id); row && row->command.exists()) {
            // Values and the stop can be sent twice; a step or a drive would move twice as far.
            const bool retryable =
                id == visca_zoom_stop ||
                (row->inquiry.exists() && !(id == visca_focus_auto && val1 == viscaFocusToggle));
            // Marked as driving before the exchange runs, whatever its result.
            if (id == visca_zoom_wide_speed || id == visca_zoom_tele_speed)
                device->m_zoomDriving = true;
            result = device->exchangeRun(
                [&] {
                    return row->command.send(&device->m_link, &device->m_camera, uint32_t(val1),
                                             uint32_t(val2));
                },
                retryable, &wentQuiet);
            // Whether the camera sent an error reply is recorded separately from the result.
            device->setNote(id, val1, val2, result,
                            device->m_link.failure == ViscaFailureErrorReply);
        } else {
            logStandardOutput(
                QStringLiteral("** viscaSet - msg not handled error - msg=%1 val1=%2 val2=%3")
                    .arg(id)
                    .arg(val1)
                    .arg(val2));
            // A value the camera only reports is kept as set, without going out.
            if (messageRow(id))
                device->cacheStore(id, viscaSetState(id, val1), val2);
        }
    }
    // Called only after the lock has been released.
    if (wentQuiet)
        device->answeringLost();
    return int(result);
}

int viscaGet(DeviceInterface* device, int id, int& val1, int& val2, bool fromCache) {
    if (!device->isOpen())
        return kViscaFailed;
    // What the cache holds is had without the device lock, which an exchange holds until its
    // reply.
    if (fromCache && device->m_cache.read(id, val1, val2))
        return kViscaOk;
    // A quiet camera is not waited for: its last values are all there is.
    if (!device->exchangeAllowed(id))
        return kViscaFailed;
    uint32_t result = 0;
    bool wentQuiet = false;
    {
        std::lock_guard<std::recursive_mutex> lock(device->m_deviceLock);
        // Checked again because an exchange that held the lock meanwhile may have filled the
        // cache.
        if (fromCache && device->m_cache.read(id, val1, val2))
            return kViscaOk;
        const MessageRow* row = messageRow(id);
        // An id with no table row returns ok and leaves both values and the cache untouched.
        if (!row)
            return kViscaOk;
        if (!device->exchangeAllowed(id))
            return kViscaFailed;
        if (row->inquiry.exists()) {
            int32_t first = val1;
            int32_t second = val2;
            result = device->exchangeRun(
                [&] {
                    return row->inquiry.run(&device->m_link, &device->m_camera, &first, &second);
                },
                true, &wentQuiet);
            if (result == kViscaOk) {
                // The raw first value is normalised before it is returned and stored in the cache.
                val1 = viscaSetState(id, first);
                val2 = second;
            }
        }
        if (result == kViscaOk)
            device->cacheStore(id, val1, val2);
    }
    if (wentQuiet)
        device->answeringLost();
    return int(result);
}

int viscaSetState(int id, int val1) {
    // The position is taken as a signed 16-bit number, so 0xFFFE becomes -2.
    if (id == visca_ept_position)
        return int(int16_t(uint16_t(val1)));
    // A focus toggle is stored as off; every other value is kept as it is.
    return id == visca_focus_auto && val1 == viscaFocusToggle ? viscaOff : val1;
}

QString viscaPresetName(int id) {
    if (const MessageRow* row = messageRow(id); row && row->name)
        return QString::fromLatin1(row->name);
    logStandardOutput(QStringLiteral("viscaPresetName msg not handled=%1").arg(id));
    return QString();
}

bool viscaPresetIncluded(int id) {
    // Open and close are never part of a preset. An id with no table row counts as included.
    if (id == visca_msg_open || id == visca_msg_close)
        return false;
    const MessageRow* row = messageRow(id);
    return row ? row->preset == GlobalPreset::hold : true;
}

bool viscaHasInquiry(int id) {
    const MessageRow* row = messageRow(id);
    return row && row->inquiry.exists();
}

bool viscaSendQueued(int id) {
    const MessageRow* row = messageRow(id);
    return row && row->send == MessageSend::queued;
}

bool viscaRemoteSettable(int id) {
    const MessageRow* row = messageRow(id);
    return row && row->remote == RemoteSet::allowed;
}

int viscaValueCount(int id) {
    const MessageRow* row = messageRow(id);
    return row ? row->values() : 0;
}

int viscaMessageId(const QString& identifierName) {
    // A linear scan over all ids, dereferencing each id's row. The first id with a matching
    // identifier wins.
    for (int id = 0; id < viscaMessageCount; ++id) {
        if (identifierName == QLatin1String(messageRow(id)->identifier))
            return id;
    }
    return visca_msg_none;
}

QString viscaIdentifierName(int id) {
    const MessageRow* row = messageRow(id);
    return row ? QString::fromLatin1(row->identifier) : QString();
}
