/*
 * Relays packets from a remote controller to the selected camera through the device's worker
 * queues and hands each reply back through the caller's RelayReply callbacks. relay() refuses a
 * packet when the device is closed, not answering or in standby; a packet the standby camera still
 * takes is let through. An inquiry asked again within answerFreshMs is answered from m_answers. A
 * zoom, focus or pan-tilt packet may replace the same kind of drive that waits unstarted, so its
 * callers share one send. relayQueue() builds the job that marks the RelayWaiting started under
 * its mutex, sends the packet and posts every reply to all gathered callbacks. A last posted step
 * answers notExecutable() when the camera gave nothing, and stores completed inquiry answers for
 * reuse.
 */
#include "operations/cameraoperations.h"

#include "devices/deviceinterface.h"
#include "devices/zoomdrive.h"
#include "style/clock.h"
#include "visca/viscaresult.h"

#include <mutex>

namespace {

// An answer older than this is asked of the camera again.
constexpr quint64 answerFreshMs = 100;

// The kinds driveOf() tells apart; noDrive marks every packet that is not a zoom, focus or
// pan-tilt drive, and such a packet is never merged with another.
enum DriveKind { noDrive, zoomKind, focusKind, panTiltKind };

// What driveOf() found in one packet; the defaults stand for a packet that starts or stops
// nothing.
struct Drive {
    int kind = noDrive;
    bool moving = false;
    // For the zoom: zoomdrive::wide, tele or none (a stop).
    int zoomDirection = zoomdrive::none;
};

// The cast to uint8_t keeps bytes from 0x80 up comparable with the unsigned constants, since
// QByteArray::at() returns a char that may be signed.
uint8_t byteAt(const QByteArray& packet, int index) {
    return uint8_t(packet.at(index));
}

// Matches message against the packet from byte 1 onward, so byte 0 (the 8x byte of the shapes
// below) is never compared. For example, 81 01 04 07 02 FF starts with {01, 04, 07}, but a
// two-byte packet never matches a three-byte message.
bool startsWith(const QByteArray& packet, std::initializer_list<uint8_t> message) {
    int at = 1;
    for (uint8_t byte : message) {
        // The size test comes first so that at() is never asked for a byte past the end.
        if (at >= packet.size() || byteAt(packet, at++) != byte) {
            return false;
        }
    }
    return true;
}

// Which drive a packet starts or stops: zoom and focus 8x 01 04 07/08 pp FF (00 stops), pan and
// tilt 8x 01 06 01 vv ww 0p 0q FF (03 03 stops).
Drive driveOf(const QByteArray& packet) {
    Drive drive;
    // Zoom and focus packets are exactly six bytes; the same header at any other length is left as
    // no drive.
    if (packet.size() == 6 &&
        (startsWith(packet, {0x01, 0x04, 0x07}) || startsWith(packet, {0x01, 0x04, 0x08}))) {
        // Byte 4 is the pp of the shape: 00 stops, and anything else moves.
        const uint8_t how = byteAt(packet, 4);
        drive.kind = byteAt(packet, 3) == 0x07 ? zoomKind : focusKind;
        drive.moving = how != 0x00;
        // Both the fixed-speed bytes and the variable-speed bytes set a direction: 0x02 or 0x25
        // gives tele, 0x03 or 0x35 gives wide. A focus packet gets a direction too, but only the
        // zoom branch in relay() reads it.
        if (how == 0x02 || (how & 0xF0) == 0x20) {
            drive.zoomDirection = zoomdrive::tele;
        } else if (how == 0x03 || (how & 0xF0) == 0x30) {
            drive.zoomDirection = zoomdrive::wide;
        }
    } else if (packet.size() == 9 && startsWith(packet, {0x01, 0x06, 0x01})) {
        drive.kind = panTiltKind;
        // Bytes 6 and 7 are the 0p 0q of the shape; only 03 03 counts as a stop, whatever bytes 4
        // and 5 hold.
        drive.moving = !(byteAt(packet, 6) == 0x03 && byteAt(packet, 7) == 0x03);
    }
    return drive;
}

// Byte 1 equal to 0x09 marks an inquiry; a packet of two bytes or fewer is never treated as one.
bool isInquiry(const QByteArray& packet) {
    return packet.size() > 2 && byteAt(packet, 1) == 0x09;
}

// A camera in standby takes only its power switch, and tells whether it is on.
bool standbyTakes(const QByteArray& packet) {
    // Matches both the power set and the power inquiry, so a camera in standby can still be
    // switched on and asked for its power state.
    return startsWith(packet, {0x01, 0x04, 0x00}) || startsWith(packet, {0x09, 0x04, 0x00});
}

}  // namespace

// One packet waiting in a device queue, together with every callback that should receive its
// replies. Once the job sets started, relay() no longer replaces the packet or adds callbacks, and
// opens a new entry instead.
struct CameraOperations::RelayWaiting {
    std::mutex lock;
    QByteArray packet;
    QList<RelayReply> replies;
    bool started = false;
};

// The fixed four-byte reply given both when relay() refuses a packet and when the camera returns
// nothing.
QByteArray CameraOperations::notExecutable() {
    return QByteArray("\x90\x61\x41\xFF", 4);
}

void CameraOperations::relay(const QByteArray& packet, const RelayReply& reply) {
    int power = viscaOn;
    // power starts at viscaOn, so a power value that was never cached does not count as standby.
    const bool standby = m_device->valueCached(visca_power, power) == kViscaOk && power != viscaOn;
    if (!m_device->isOpen() || !m_device->isAnswering() || (standby && !standbyTakes(packet))) {
        reply(notExecutable());
        return;
    }
    const bool inquiry = isInquiry(packet);
    if (inquiry) {
        // The cache key is the whole inquiry packet, byte for byte.
        const auto answer = m_answers.constFind(packet);
        if (answer != m_answers.constEnd() &&
            clockMilliseconds() - answer->second <= answerFreshMs) {
            ++m_inquiriesHere;
            for (const QByteArray& bytes : answer->first) {
                reply(bytes);
            }
            return;
        }
    }
    const Drive drive = driveOf(packet);
    // The device learns of a zoom drive when it is queued, not when it reaches the wire; a zoom
    // stop clears zoomState right away.
    if (drive.kind == zoomKind) {
        if (drive.moving) {
            m_device->zoomDriveQueued(drive.zoomDirection);
        } else {
            m_device->zoomState = zoomdrive::none;
        }
    }
    if (drive.kind != noDrive) {
        // The latest of a kind takes the place of a drive still waiting, a stop too: it reaches
        // the wire sooner and nothing is dropped that would still matter.
        const std::shared_ptr<RelayWaiting> waiting =
            drive.moving ? m_drivesWaiting.value(drive.kind) : m_drivesWaiting.take(drive.kind);
        if (waiting) {
            std::lock_guard<std::mutex> lock(waiting->lock);
            // An entry the job has already taken is left alone; the packet then falls through and
            // is queued on its own.
            if (!waiting->started) {
                waiting->packet = packet;
                // The older caller keeps its callback, so both callers receive the replies to the
                // one packet that is sent.
                waiting->replies.append(reply);
                return;
            }
        }
    }
    auto waiting = std::make_shared<RelayWaiting>();
    waiting->packet = packet;
    waiting->replies.append(reply);
    // Only moving drives are registered. A stop that found nothing to replace is queued on its
    // own, and no later packet can overwrite it.
    if (drive.moving) {
        m_drivesWaiting.insert(drive.kind, waiting);
    }
    relayQueue(waiting, inquiry, drive.kind != noDrive && !drive.moving);
}

void CameraOperations::relayQueue(const std::shared_ptr<RelayWaiting>& waiting, bool inquiry,
                                  bool stop) {
    // The job keeps the device it was queued on, even if the selected camera changes before it
    // runs.
    DeviceInterface* device = m_device;
    auto job = [this, device, waiting, inquiry] {
        QByteArray packet;
        QList<RelayReply> replies;
        {
            std::lock_guard<std::mutex> lock(waiting->lock);
            // Setting started under the lock closes the entry, so relay() cannot change packet or
            // replies after the copies below are taken.
            waiting->started = true;
            packet = waiting->packet;
            // Copies are taken under the lock so that the send itself runs without holding the
            // mutex.
            replies = waiting->replies;
        }
        QList<QByteArray> given;
        const int result =
            device->relay(reinterpret_cast<const uint8_t*>(packet.constData()),
                          uint32_t(packet.size()), [&](const uint8_t* bytes, int32_t length) {
                              const QByteArray one(reinterpret_cast<const char*>(bytes), length);
                              given.append(one);
                              post([replies, one] {
                                  for (const RelayReply& reply : replies) {
                                      reply(one);
                                  }
                              });
                          });
        // The answer's time is taken after the send returns, and m_answers freshness is measured
        // from it.
        const quint64 at = clockMilliseconds();
        post([this, packet, replies, given, result, inquiry, at] {
            if (given.isEmpty()) {
                // No controller waits out a time-out for a camera that gave nothing.
                for (const RelayReply& reply : replies) {
                    reply(notExecutable());
                }
                return;
            }
            // Only when the last reply's second byte has high nibble 5 is the exchange treated as
            // completed; given is known to be non-empty here.
            const bool completed = (uint8_t(given.last().at(1)) & 0xF0) == 0x50;
            // Only inquiries that succeeded and completed are cached, so a failed or unfinished
            // answer is never replayed.
            if (inquiry && result == kViscaOk && completed) {
                ++m_inquiriesByCamera;
                m_answers.insert(packet, {given, at});
            }
        });
    };
    // Inquiries, drive stops and all other packets go to three separate device queues.
    if (inquiry) {
        device->queueRead(job);
    } else if (stop) {
        device->queueStop(job);
    } else {
        device->queueJob(job);
    }
}
