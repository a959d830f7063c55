#pragma once

#include <cstdint>

#include "visca/serialport.h"

// One outgoing packet. The builder writes the message from bytes[1] and sets length to 1 + its
// byte count; packetSend fills in the header and appends the terminator.
struct ViscaPacket {
    uint8_t bytes[32];
    uint32_t length;
};

// How the last exchange on a link went wrong. An error reply still ends its exchange with
// success, so callers that must tell a refusal from a silent camera look here.
enum ViscaFailure : int32_t {
    ViscaFailureNone = 0,
    ViscaFailureNotSent,     // addresses out of range, or the write failed
    ViscaFailureNoAnswer,    // nothing within the read time-out, or the line hung up
    ViscaFailureBadReply,    // a reply of an unexpected type or size
    ViscaFailureErrorReply,  // the camera refused; errorCode holds its reason
};

// The controller side of one serial line, with the last packet read from it.
struct ViscaLink {
    ViscaPortHandle handle;
    int32_t interfaceAddress;
    int32_t broadcast;
    uint8_t input[1024];
    int32_t inputLength;
    int32_t replyType;
    int32_t failure;    // ViscaFailure of the last exchange
    int32_t errorCode;  // byte 2 of the last error reply (0x02 syntax error, ...)
};

// The camera at the other end of a link.
struct ViscaCamera {
    int32_t address;
    uint32_t vendor;
    uint32_t model;
    uint32_t romVersion;
    uint32_t sockets;
};

// Reply types: byte 1 of a camera packet AND 0xF0.
enum ViscaReplyType : int32_t {
    ViscaReplyAddress = 0x30,
    ViscaReplyAcknowledge = 0x40,
    ViscaReplyCompletion = 0x50,
    ViscaReplyError = 0x60,
};

// Every operation returns 0 on success and 255 on failure, except linkStart.

// The camera's reason for an error reply, in words ("syntax error", ...).
const char* viscaErrorText(int32_t errorCode);

// Frames the packet (header, terminator) and writes it, with up to three attempts. Input that
// nobody read is dropped first, so that a reply which came too late cannot answer this packet.
uint32_t packetSend(ViscaLink* link, const ViscaCamera* camera, ViscaPacket* packet);
// Writes an already framed packet once, after dropping unread input as packetSend does.
uint32_t packetWrite(ViscaLink* link, const ViscaPacket* packet);
// Reads one packet, terminator included, into link->input.
uint32_t packetRead(ViscaLink* link);
// packetRead with a time-out of its own for each byte; 0 means the port's own.
uint32_t packetReadWithin(ViscaLink* link, uint32_t byteTimeoutMs);
// Reads packets, skipping acknowledges, until a completion, error or address reply ends the
// exchange; link->replyType tells which one it was.
uint32_t replyWait(ViscaLink* link);
// packetSend, then replyWait.
uint32_t commandExchange(ViscaLink* link, const ViscaCamera* camera, ViscaPacket* packet);

// Broadcast address assignment; *cameraCount receives the number of cameras on the line (1..7).
uint32_t addressSet(ViscaLink* link, int32_t* cameraCount);
uint32_t interfaceClear(ViscaLink* link, const ViscaCamera* camera);
// Fills vendor, model, romVersion and sockets.
uint32_t cameraInfoGet(ViscaLink* link, ViscaCamera* camera);

// Whether the camera answers at all: one power inquiry, its reply awaited for byteTimeoutMs per
// byte rather than the full read time-out. 0 when a completion or an error reply came.
uint32_t linkProbe(ViscaLink* link, const ViscaCamera* camera, uint32_t byteTimeoutMs);

// Opens the port and runs the start-up handshake (address set, interface clear, camera
// information). On false the port is closed again and the reason is logged.
bool linkStart(ViscaLink* link, ViscaCamera* camera, const char* path);
