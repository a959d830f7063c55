#pragma once

#include <cstdint>
#include <functional>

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
    ViscaFailureNotSent,     // addresses or length out of range: nothing was written
    ViscaFailureNoAnswer,    // not a byte within the read time-out, the line hung up, or it
                             // took no bytes
    ViscaFailureBadReply,    // bytes came, but not this exchange's own reply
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
    int32_t failure;     // ViscaFailure of the last exchange
    int32_t errorCode;   // byte 2 of the last error reply (0x02 syntax error, ...)
    int32_t socket;      // the socket the last exchange's acknowledgement named; 0 before one
    int32_t unsettled;   // the last exchange ended without its own reply: drain before the next
    uint32_t timeoutMs;  // how long exchanges wait for a reply; 0 means kViscaReplyTimeoutMs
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
//
// Each exchange takes only its own reply: a command its acknowledgement and then the completion
// or error of the socket that acknowledgement named (or, unacknowledged, a bare completion or an
// error of socket 0), an inquiry only a completion of socket 0 of exactly its reply length. Any
// other packet, such as a completion that came seconds late, is logged and dropped. After an
// exchange that ended without its own reply the line is drained until silent before the next.

// How long an exchange waits for its reply, and after an acknowledgement for the completion.
constexpr uint32_t kViscaReplyTimeoutMs = 2050;

// The camera's reason for an error reply, in words ("syntax error", ...).
const char* viscaErrorText(int32_t errorCode);

// Frames the packet (header, terminator) and writes it, with up to three attempts. Input that
// nobody read is dropped first, so that a reply which came too late cannot answer this packet.
uint32_t packetSend(ViscaLink* link, const ViscaCamera* camera, ViscaPacket* packet);
// Writes an already framed packet once, after dropping unread input as packetSend does.
uint32_t packetWrite(ViscaLink* link, const ViscaPacket* packet);
// Reads one packet, terminator included, into link->input, within the reply time-out.
uint32_t packetRead(ViscaLink* link);
// Waits for the reply of the command just sent: acknowledgements are noted (link->socket), and a
// completion or error of that socket ends the exchange; link->replyType tells which one it was.
uint32_t replyWait(ViscaLink* link);
// Waits for an inquiry's reply: a completion of socket 0 of replyLength bytes, or an error.
uint32_t inquiryReplyWait(ViscaLink* link, int32_t replyLength);
// After a command that was acknowledged and then timed out (a lens that travels for seconds):
// waits up to timeoutMs more for the completion or error of that acknowledgement's socket.
uint32_t completionWait(ViscaLink* link, uint32_t timeoutMs);
// Reads and drops whatever arrives until the line has been silent for silenceMs, for at most
// limitMs in all; the number of bytes dropped.
int32_t lineSettle(ViscaLink* link, uint32_t silenceMs, uint32_t limitMs);
// packetSend, then replyWait.
uint32_t commandExchange(ViscaLink* link, const ViscaCamera* camera, ViscaPacket* packet);

// Takes one reply packet, terminator included.
using ViscaReplySink = std::function<void(const uint8_t* bytes, int32_t length)>;

// Relays a packet that a controller composed (8x ... FF; the camera's address replaces x): each
// of its exchange's own replies goes to `reply` as it arrives, an acknowledgement, then the
// completion or error of its socket; an inquiry's completion of whatever length. Packets other
// than 8x ... FF of at most 32 bytes are not sent.
uint32_t packetRelay(ViscaLink* link, const ViscaCamera* camera, const uint8_t* bytes,
                     uint32_t length, const ViscaReplySink& reply);

// Broadcast address assignment; *cameraCount receives the number of cameras on the line (1..7).
uint32_t addressSet(ViscaLink* link, int32_t* cameraCount);
uint32_t interfaceClear(ViscaLink* link, const ViscaCamera* camera);
// Fills vendor, model, romVersion and sockets.
uint32_t cameraInfoGet(ViscaLink* link, ViscaCamera* camera);

// Whether the camera answers at all: one power inquiry, its reply awaited for timeoutMs. 0 when
// its completion or an error reply came.
uint32_t linkProbe(ViscaLink* link, const ViscaCamera* camera, uint32_t timeoutMs);

// Opens the port and runs the start-up handshake (address set, interface clear, camera
// information). On false the port is closed again and the reason is logged.
bool linkStart(ViscaLink* link, ViscaCamera* camera, const char* path);
