#include "visca/viscapacket.h"

#include <algorithm>
#include <cstdio>

#include "style/clock.h"
#include "visca/viscalog.h"
#include "visca/viscaresult.h"

namespace {

constexpr uint8_t kTerminator = 0xFF;
constexpr int32_t kInputSize = sizeof(ViscaLink::input);
constexpr uint32_t kWriteAttempts = 3;
// A reply's bytes follow each other within a byte time (about 1 ms at 9600 baud); ten of them
// without a byte means whatever was still on its way has arrived.
constexpr uint32_t kDrainSilenceMs = 10;
// A line that never falls silent (a camera sending garbage) must not hold the exchange for long.
constexpr uint32_t kDrainLimitMs = 250;

// What an exchange takes as its own reply.
enum class Expect { Command, Inquiry, Address };

// A packet of fewer than two bytes carries no type; whatever stale byte sits at input[1] must
// not decide the exchange.
int32_t typeOfInput(const ViscaLink* link) {
    return link->inputLength >= 2 ? (link->input[1] & 0xF0) : 0;
}

int32_t socketOfInput(const ViscaLink* link) {
    return link->inputLength >= 2 ? (link->input[1] & 0x0F) : -1;
}

uint32_t fail(ViscaLink* link, ViscaFailure failure) {
    link->failure = failure;
    return kViscaFailed;
}

uint32_t replyTimeoutOf(const ViscaLink* link) {
    return link->timeoutMs != 0 ? link->timeoutMs : kViscaReplyTimeoutMs;
}

uint64_t deadlineIn(uint32_t timeoutMs) {
    return clockMicroseconds() + uint64_t(timeoutMs) * 1000;
}

// Throws away what is still arriving from an exchange that ended without its own reply (a late
// completion, the rest of a reply cut short), then whatever sits unread in the driver.
void drain(ViscaLink* link) {
    if (link->unsettled != 0) {
        link->unsettled = 0;
        lineSettle(link, kDrainSilenceMs, kDrainLimitMs);
    }
    portDropInput(link->handle);
}

// Every exchange starts with a send: stale input goes, and so does the last exchange's outcome
// (its reply type tells a caller whether this exchange was acknowledged before it failed).
void exchangeStart(ViscaLink* link) {
    drain(link);
    link->failure = ViscaFailureNone;
    link->errorCode = 0;
    link->replyType = 0;
    link->socket = 0;
}

// Reads one packet, each byte waiting no later than the deadline.
uint32_t packetReadBy(ViscaLink* link, uint64_t deadlineUs) {
    for (int32_t position = 0; position < kInputSize; ++position) {
        const uint64_t now = clockMicroseconds();
        const uint64_t leftMs = deadlineUs > now ? (deadlineUs - now + 999) / 1000 : 0;
        if (leftMs == 0 ||
            portReadWithin(link->handle, &link->input[position], uint32_t(leftMs)) != kViscaOk) {
            return fail(link, ViscaFailureNoAnswer);
        }
        if (link->input[position] == kTerminator) {
            link->inputLength = position + 1;
            return kViscaOk;
        }
    }
    viscaLog(ViscaLogDebug, "visca: reply longer than %d bytes", static_cast<int>(kInputSize));
    return fail(link, ViscaFailureBadReply);
}

void logDropped(const ViscaLink* link) {
    char text[3 * 12 + 4] = {};
    int used = 0;
    const int32_t shown = link->inputLength < 12 ? link->inputLength : 12;
    for (int32_t k = 0; k < shown; ++k) {
        used += std::snprintf(text + used, sizeof text - size_t(used), k ? " %02X" : "%02X",
                              static_cast<unsigned>(link->input[k]));
    }
    viscaLog(ViscaLogDebug, "visca: dropped a packet that is not this exchange's reply: %s%s", text,
             link->inputLength > shown ? " ..." : "");
}

// Whether the packet in link->input looks like a reply of some exchange, this one or another.
bool replyForm(const ViscaLink* link) {
    const int32_t type = typeOfInput(link);
    return (link->input[0] & 0x80) != 0 &&
           (type == ViscaReplyAddress || type == ViscaReplyAcknowledge ||
            type == ViscaReplyCompletion || type == ViscaReplyError);
}

// Whether the packet in link->input belongs to the exchange; an acknowledgement is noted and
// leaves *ended false.
bool ownReply(ViscaLink* link, Expect expect, int32_t replyLength, bool* ended) {
    const int32_t type = typeOfInput(link);
    const int32_t socket = socketOfInput(link);
    *ended = true;
    switch (expect) {
        case Expect::Address:
            return type == ViscaReplyAddress;
        case Expect::Inquiry:
            return socket == 0 && ((type == ViscaReplyCompletion &&
                                    (replyLength == 0 || link->inputLength == replyLength)) ||
                                   (type == ViscaReplyError && link->inputLength == 4));
        case Expect::Command:
            break;
    }
    if (type == ViscaReplyAcknowledge && socket != 0) {
        // The latest acknowledgement is this exchange's: one left over from before comes first.
        link->socket = socket;
        *ended = false;
        return true;
    }
    if (link->socket != 0) {
        return socket == link->socket && (type == ViscaReplyCompletion ||
                                          (type == ViscaReplyError && link->inputLength == 4));
    }
    // Unacknowledged: a refusal (syntax error, buffer full) or a bare completion (interface
    // clear); an inquiry's late reply carries data and is longer.
    return socket == 0 && ((type == ViscaReplyCompletion && link->inputLength == 3) ||
                           (type == ViscaReplyError && link->inputLength == 4));
}

// Reads until the exchange's own reply ends it, dropping every other packet, within the reply
// time-out (counted again from an acknowledgement). Each of the exchange's own packets, the
// acknowledgement included, goes to `own` when one is given.
uint32_t awaitReply(ViscaLink* link, Expect expect, int32_t replyLength, uint32_t timeoutMs,
                    const ViscaReplySink* own = nullptr) {
    uint64_t deadline = deadlineIn(timeoutMs);
    bool strayed = false;
    for (;;) {
        if (packetReadBy(link, deadline) != kViscaOk) {
            // Bytes came, just not the reply: the camera is there.
            if (strayed && link->failure == ViscaFailureNoAnswer) {
                link->failure = ViscaFailureBadReply;
            }
            link->unsettled = 1;
            return kViscaFailed;
        }
        bool ended = true;
        if (!ownReply(link, expect, replyLength, &ended)) {
            logDropped(link);
            // No exchange has a reply like this one: the line is corrupt, waiting cannot help.
            if (!replyForm(link)) {
                link->unsettled = 1;
                return fail(link, ViscaFailureBadReply);
            }
            strayed = true;
            continue;
        }
        link->replyType = typeOfInput(link);
        if (own != nullptr) {
            (*own)(link->input, link->inputLength);
        }
        if (!ended) {
            deadline = deadlineIn(replyTimeoutOf(link));
            continue;
        }
        if (link->replyType == ViscaReplyError) {
            link->failure = ViscaFailureErrorReply;
            link->errorCode = link->input[2];
        }
        return kViscaOk;
    }
}

}  // namespace

int32_t lineSettle(ViscaLink* link, uint32_t silenceMs, uint32_t limitMs) {
    const uint64_t limit = deadlineIn(limitMs);
    uint8_t byte = 0;
    int32_t dropped = 0;
    while (clockMicroseconds() < limit &&
           portReadWithin(link->handle, &byte, silenceMs) == kViscaOk) {
        ++dropped;
    }
    if (dropped > 0) {
        viscaLog(ViscaLogDebug, "visca: dropped %d late bytes", static_cast<int>(dropped));
    }
    return dropped;
}

const char* viscaErrorText(int32_t errorCode) {
    switch (errorCode) {
        case 0x01:
            return "message length error";
        case 0x02:
            return "syntax error";
        case 0x03:
            return "command buffer full";
        case 0x04:
            return "command cancelled";
        case 0x05:
            return "no socket";
        case 0x41:
            return "command not executable";
        default:
            return "unknown error";
    }
}

uint32_t packetSend(ViscaLink* link, const ViscaCamera* camera, ViscaPacket* packet) {
    exchangeStart(link);
    // Negative values are refused too: shifted into the header they would corrupt it.
    if (link->interfaceAddress < 0 || link->interfaceAddress > 7 || camera->address < 0 ||
        camera->address > 7 || link->broadcast < 0 || link->broadcast > 1) {
        return fail(link, ViscaFailureNotSent);
    }
    // Room for the terminator; the builders never come near it.
    if (packet->length == 0 || packet->length >= sizeof packet->bytes) {
        return fail(link, ViscaFailureNotSent);
    }
    uint8_t header = 0x80 | static_cast<uint8_t>(link->interfaceAddress << 4);
    if (link->broadcast > 0) {
        header = (header | static_cast<uint8_t>(link->broadcast << 3)) & 0xF8;
    } else {
        header |= static_cast<uint8_t>(camera->address);
    }
    packet->bytes[0] = header;
    packet->bytes[packet->length] = kTerminator;
    packet->length += 1;

    uint32_t written = 0;
    for (uint32_t attempt = 0; attempt < kWriteAttempts; ++attempt) {
        if (attempt > 0) {
            portClearError(link->handle);
        }
        if (portWrite(link->handle, packet->bytes, packet->length, &written) == kViscaOk) {
            break;
        }
    }
    // A line that takes no bytes (hung up, unplugged) answers nothing.
    return written >= packet->length ? kViscaOk : fail(link, ViscaFailureNoAnswer);
}

uint32_t packetWrite(ViscaLink* link, const ViscaPacket* packet) {
    exchangeStart(link);
    if (packet->length > sizeof packet->bytes) {
        return fail(link, ViscaFailureNotSent);
    }
    uint32_t written = 0;
    if (portWrite(link->handle, packet->bytes, packet->length, &written) != kViscaOk ||
        written < packet->length) {
        return fail(link, ViscaFailureNoAnswer);
    }
    return kViscaOk;
}

uint32_t packetRead(ViscaLink* link) {
    return packetReadBy(link, deadlineIn(kViscaReplyTimeoutMs));
}

uint32_t replyWait(ViscaLink* link) {
    return awaitReply(link, Expect::Command, 0, replyTimeoutOf(link));
}

uint32_t inquiryReplyWait(ViscaLink* link, int32_t replyLength) {
    return awaitReply(link, Expect::Inquiry, replyLength, replyTimeoutOf(link));
}

uint32_t completionWait(ViscaLink* link, uint32_t timeoutMs) {
    if (link->socket == 0 || link->replyType != ViscaReplyAcknowledge) {
        return fail(link, ViscaFailureNoAnswer);
    }
    link->failure = ViscaFailureNone;
    link->unsettled = 0;
    return awaitReply(link, Expect::Command, 0, timeoutMs);
}

uint32_t commandExchange(ViscaLink* link, const ViscaCamera* camera, ViscaPacket* packet) {
    if (packetSend(link, camera, packet) != kViscaOk) {
        return kViscaFailed;
    }
    return replyWait(link);
}

uint32_t packetRelay(ViscaLink* link, const ViscaCamera* camera, const uint8_t* bytes,
                     uint32_t length, const ViscaReplySink& reply) {
    ViscaPacket packet{};
    if (length < 3 || length > sizeof packet.bytes || (bytes[0] & 0xF0) != 0x80 ||
        bytes[length - 1] != kTerminator) {
        exchangeStart(link);
        return fail(link, ViscaFailureNotSent);
    }
    std::copy(bytes, bytes + length, packet.bytes);
    packet.length = length;
    packet.bytes[0] = static_cast<uint8_t>(0x80 | camera->address);
    if (packetWrite(link, &packet) != kViscaOk) {
        return kViscaFailed;
    }
    const Expect expect = bytes[1] == 0x09 ? Expect::Inquiry : Expect::Command;
    return awaitReply(link, expect, 0, replyTimeoutOf(link), &reply);
}

uint32_t addressSet(ViscaLink* link, int32_t* cameraCount) {
    const int32_t broadcast = link->broadcast;
    link->broadcast = 1;
    const ViscaCamera everyone{};
    ViscaPacket packet{{0, 0x30, 0x01}, 3};
    const uint32_t sent = packetSend(link, &everyone, &packet);
    link->broadcast = broadcast;
    if (sent != kViscaOk) {
        return kViscaFailed;
    }
    if (awaitReply(link, Expect::Address, 0, replyTimeoutOf(link)) != kViscaOk) {
        return kViscaFailed;
    }
    if (link->inputLength % 4 != 0) {
        return fail(link, ViscaFailureBadReply);
    }
    // In the reply 88 30 0n FF, n is the next free address.
    const int32_t count = link->input[link->inputLength - 2] - 1;
    *cameraCount = count;
    return count >= 1 && count <= 7 ? kViscaOk : fail(link, ViscaFailureBadReply);
}

uint32_t interfaceClear(ViscaLink* link, const ViscaCamera* camera) {
    ViscaPacket packet{{0, 0x01, 0x00, 0x01}, 4};
    return commandExchange(link, camera, &packet);
}

uint32_t cameraInfoGet(ViscaLink* link, ViscaCamera* camera) {
    ViscaPacket packet{
        {static_cast<uint8_t>(0x80 | camera->address), 0x09, 0x00, 0x02, kTerminator}, 5};
    if (packetWrite(link, &packet) != kViscaOk || inquiryReplyWait(link, 10) != kViscaOk) {
        return kViscaFailed;
    }
    if (link->replyType != ViscaReplyCompletion) {
        return fail(link, ViscaFailureBadReply);
    }
    const uint8_t* in = link->input;
    camera->vendor = in[2] * 256u + in[3];
    camera->model = in[4] * 256u + in[5];
    camera->romVersion = in[6] * 256u + in[7];
    camera->sockets = in[8];
    return kViscaOk;
}

uint32_t linkProbe(ViscaLink* link, const ViscaCamera* camera, uint32_t timeoutMs) {
    // The power inquiry: short both ways, and every camera answers it, on or in standby.
    ViscaPacket packet{
        {static_cast<uint8_t>(0x80 | camera->address), 0x09, 0x04, 0x00, kTerminator}, 5};
    if (packetWrite(link, &packet) != kViscaOk) {
        return kViscaFailed;
    }
    // An error reply is an answer too: the camera is there.
    return awaitReply(link, Expect::Inquiry, 4, timeoutMs);
}

bool linkStart(ViscaLink* link, ViscaCamera* camera, const char* path) {
    if (portOpen(link, path) != kViscaOk) {
        viscaLog(ViscaLogDebug, "visca-cli: unable to open serial device %s", path);
        return false;
    }
    link->broadcast = 0;
    int32_t cameraCount = 0;
    if (addressSet(link, &cameraCount) != kViscaOk && addressSet(link, &cameraCount) != kViscaOk) {
        viscaLog(ViscaLogDebug, "visca-cli: unable to set address");
        portClose(link);
        return false;
    }
    camera->address = 1;
    if (interfaceClear(link, camera) != kViscaOk) {
        viscaLog(ViscaLogDebug, "visca-cli: unable to clear interface");
        portClose(link);
        return false;
    }
    if (cameraInfoGet(link, camera) != kViscaOk) {
        viscaLog(ViscaLogDebug, "visca-cli: unable to get camera infos");
        portClose(link);
        return false;
    }
    return true;
}
