#include "visca/viscapacket.h"

#include "visca/viscalog.h"
#include "visca/viscaresult.h"

namespace {

constexpr uint8_t kTerminator = 0xFF;
constexpr int32_t kInputSize = sizeof(ViscaLink::input);
constexpr uint32_t kWriteAttempts = 3;

// A packet of fewer than two bytes carries no type; whatever stale byte sits at input[1] must
// not decide the exchange.
int32_t typeOfInput(const ViscaLink* link) {
    return link->inputLength >= 2 ? (link->input[1] & 0xF0) : 0;
}

bool endsExchange(int32_t type) {
    return type == ViscaReplyAddress || type == ViscaReplyCompletion || type == ViscaReplyError;
}

uint32_t fail(ViscaLink* link, ViscaFailure failure) {
    link->failure = failure;
    return kViscaFailed;
}

// Every exchange starts with a send: stale input goes, and so does the last exchange's outcome
// (its reply type tells a caller whether this exchange was acknowledged before it failed).
void exchangeStart(ViscaLink* link) {
    portDropInput(link->handle);
    link->failure = ViscaFailureNone;
    link->errorCode = 0;
    link->replyType = 0;
}

// Reads packets until one that is not an acknowledge; its type is left in replyType.
uint32_t readPastAcknowledges(ViscaLink* link) {
    do {
        if (packetRead(link) != kViscaOk) {
            return kViscaFailed;
        }
        link->replyType = typeOfInput(link);
    } while (link->replyType == ViscaReplyAcknowledge);
    return kViscaOk;
}

}  // namespace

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
    return written >= packet->length ? kViscaOk : fail(link, ViscaFailureNotSent);
}

uint32_t packetWrite(ViscaLink* link, const ViscaPacket* packet) {
    exchangeStart(link);
    if (packet->length > sizeof packet->bytes) {
        return fail(link, ViscaFailureNotSent);
    }
    uint32_t written = 0;
    if (portWrite(link->handle, packet->bytes, packet->length, &written) != kViscaOk) {
        return fail(link, ViscaFailureNotSent);
    }
    return written >= packet->length ? kViscaOk : fail(link, ViscaFailureNotSent);
}

uint32_t packetRead(ViscaLink* link) {
    return packetReadWithin(link, 0);
}

uint32_t packetReadWithin(ViscaLink* link, uint32_t byteTimeoutMs) {
    for (int32_t position = 0; position < kInputSize; ++position) {
        uint8_t* byte = &link->input[position];
        const uint32_t read = byteTimeoutMs == 0
                                  ? portRead(link->handle, byte)
                                  : portReadWithin(link->handle, byte, byteTimeoutMs);
        if (read != kViscaOk) {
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

uint32_t replyWait(ViscaLink* link) {
    if (readPastAcknowledges(link) != kViscaOk) {
        return kViscaFailed;
    }
    if (!endsExchange(link->replyType)) {
        viscaLog(ViscaLogDebug, "visca: unexpected reply type 0x%02X",
                 static_cast<unsigned>(link->replyType));
        return fail(link, ViscaFailureBadReply);
    }
    if (link->replyType == ViscaReplyError) {
        link->failure = ViscaFailureErrorReply;
        link->errorCode = link->inputLength >= 4 ? link->input[2] : 0;
    }
    return kViscaOk;
}

uint32_t commandExchange(ViscaLink* link, const ViscaCamera* camera, ViscaPacket* packet) {
    if (packetSend(link, camera, packet) != kViscaOk) {
        return kViscaFailed;
    }
    return replyWait(link);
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
    if (replyWait(link) != kViscaOk) {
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
    if (packetWrite(link, &packet) != kViscaOk) {
        return kViscaFailed;
    }
    if (replyWait(link) != kViscaOk) {
        return kViscaFailed;
    }
    if (link->inputLength != 10) {
        return fail(link, ViscaFailureBadReply);
    }
    const uint8_t* in = link->input;
    camera->vendor = in[2] * 256u + in[3];
    camera->model = in[4] * 256u + in[5];
    camera->romVersion = in[6] * 256u + in[7];
    camera->sockets = in[8];
    return kViscaOk;
}

uint32_t linkProbe(ViscaLink* link, const ViscaCamera* camera, uint32_t byteTimeoutMs) {
    // The power inquiry: short both ways, and every camera answers it, on or in standby.
    ViscaPacket packet{
        {static_cast<uint8_t>(0x80 | camera->address), 0x09, 0x04, 0x00, kTerminator}, 5};
    if (packetWrite(link, &packet) != kViscaOk ||
        packetReadWithin(link, byteTimeoutMs) != kViscaOk) {
        return kViscaFailed;
    }
    // An error reply is an answer too: the camera is there.
    link->replyType = typeOfInput(link);
    return link->replyType == ViscaReplyCompletion || link->replyType == ViscaReplyError
               ? 0
               : fail(link, ViscaFailureBadReply);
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
