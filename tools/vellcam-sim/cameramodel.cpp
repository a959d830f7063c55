/*
 * Simulates a camera on the controller's wire. It turns each packet received into the packets it
 * answers with. answer() checks the header and terminator and handles broadcasts, then sends
 * commands through the rule table to applyRule and inquiries through the inquiry table to
 * encodeReply. Every setting lives in values_, keyed by the key:: names. memories_ holds snapshots
 * of the keys in memoryKeys. Lens motion and the end of a restart are worked out lazily by
 * advance(), which answer, value, setValue and restarting call first. advance() moves zoomLens_
 * and focusLens_ by the time passed since lensTime_, towards a drive end, a goal or the automatic
 * focus target.
 */
#include "vellcam-sim/cameramodel.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "vellcam-sim/simstate.h"

namespace vellsim {

// The rule tables' column types stay outside the anonymous namespace: CameraModel's Rule and
// Inquiry hold them.

// How the value bytes of a command are laid out after its fixed prefix.
enum class Enc {
    None,        // no value bytes
    Byte,        // pp
    ByteByte,    // pp qq
    Pair,        // 0p 0q
    PairPair,    // 0p 0q 0r 0s: two values
    Triple,      // 0p 0q 0r
    Quad,        // 0p 0q 0r 0s
    EptQuads,    // 00 00, then a quad of the signed pan and a quad of the tilt
    SignedPair,  // 0s 0p 0q: sign, magnitude
    Speed,       // one byte: 00 stop, 2p tele, 3p wide
};

// What a matched command does with its decoded values; applyRule switches on it, and only Store
// writes the row's own keys.
enum class Act {
    Store,
    Zoom,
    DZoom,
    Power,
    Focus,
    FocusMode,
    Drive,
    MemoryReset,
    MemorySet,
    MemoryRecall,
    Restart,
    LensInit,
    OnePush,
    RGainReset,
    BGainReset,
};

// How an inquiry reply carries the value(s) after y0 50.
enum class Rep {
    B,     // pp
    B2,    // pp qq
    N4,    // 0p 0q 0r 0s
    N3,    // 0p 0q 0r
    R2,    // 0p 0q
    P2,    // 0p 0q 0r 0s: two values of 8 bits
    T,     // 00 00 0p 0q
    S,     // 00 00 00 0s 0p 0q
    E,     // ss 00, quad pan, quad tilt
    Info,  // vendor, model, ROM version as two bytes each, then sockets
};

namespace {

// Zoom position at the end of the optical range: zoomEnd returns it unless the dzoom value is 4 or
// 2, and focusAutoTarget caps the zoom at it.
constexpr int opticalEnd = 16384;
// Top of the focus range; focus travel rates are this divided by a range time, and focusAutoTarget
// clamps to 0..focusMax.
constexpr int focusMax = 57344;
// The optical range takes this long at speed 0; speed s is (s + 1) times faster.
constexpr double zoomRangeMsAtSpeed0 = 12000.0;
// A realistic lens travels to a zoom position at the fastest drive speed.
constexpr int zoomSpeedMax = 7;
// Automatic focus crosses the whole focus range in this time.
constexpr double focusRangeMs = 300.0;
// A realistic focus lens, driven to a position or by automatic focus, crosses its range in this
// time.
constexpr double focusLensRangeMs = 1500.0;
// A realistic subject's focus position moves with the optical zoom, by this much per zoom step.
constexpr double focusPerZoom = 0.5;

// Error code placed after 0x60 in every error reply this model builds.
constexpr uint8_t syntaxError = 0x02;

// Starting value of each key. values_ is copied from it, and the gain resets read it back.
// setValue writes only keys already in values_, so this table decides which keys exist.
const std::map<std::string, int>& defaults() {
    static const std::map<std::string, int> d = {
        {key::eptOnOff, 3},
        {key::eptPan, 0},
        {key::eptTilt, 0},
        {key::dzoom, 3},
        {key::zoom, 0},
        {key::iris, 11},
        {key::aeMode, 0},
        {key::focus, 8192},
        {key::focusAuto, 2},
        {key::videoFormat, 29},
        {key::colorSpace, 0},
        {key::baudRate, 0},
        {key::delayMode, 0},
        {key::shutter, 6},
        {key::power, 2},
        {key::stabilizer, 3},
        {key::nr, 2},
        {key::nr2d, 2},
        {key::nr3d, 2},
        {key::backlight, 3},
        {key::icr, 3},
        {key::osd, 3},
        {key::flipV, 3},
        {key::flipH, 3},
        {key::colorBar, 0},
        {key::wb, 0},
        {key::gain, 1},
        {key::mute, 3},
        {key::camId, 0},
        {key::spotFocusOn, 3},
        {key::spotFocusX, 7},
        {key::spotFocusY, 7},
        {key::spotAeOn, 3},
        {key::spotAeX, 7},
        {key::spotAeY, 7},
        {key::rGain, 128},
        {key::bGain, 128},
        {key::temperature, 42},
        {key::gammaMode, 0},
        {key::gammaPattern, 256},
        {key::gammaOffset, 0},
        {key::bright, 16},
        {key::userReg0, 0},
        {key::userReg1, 0},
        {key::userReg2, 0},
        {key::expCompOn, 3},
        {key::expComp, 7},
        {key::zoomDrive, 0},
        {key::zoomDriveSpeed, 0},
        {key::focusTarget, 8192},
        {key::restarting, 0},
        {key::restartCount, 0},
        {key::lensInitCount, 0},
        {key::wbOnePushCount, 0},
        {key::infoVendor, 0x0020},
        {key::infoModel, 0x0617},
        {key::infoRomVersion, 0x0110},
        {key::infoSockets, 2},
    };
    // Built once on the first call; the returned reference stays valid for the program's life.
    return d;
}

// The values a memory keeps.
const std::vector<const char*>& memoryKeys() {
    // snapshot copies exactly these keys with at(), so each must be a key of defaults(). A memory
    // set or recall never touches power, video format, the counters, the drive state or the info
    // values.
    static const std::vector<const char*> k = {
        key::eptPan,    key::eptTilt,      key::dzoom,       key::zoom,       key::iris,
        key::aeMode,    key::focus,        key::focusAuto,   key::shutter,    key::stabilizer,
        key::nr,        key::nr2d,         key::nr3d,        key::backlight,  key::icr,
        key::osd,       key::flipV,        key::flipH,       key::colorBar,   key::wb,
        key::gain,      key::mute,         key::spotFocusOn, key::spotFocusX, key::spotFocusY,
        key::spotAeOn,  key::spotAeX,      key::spotAeY,     key::rGain,      key::bGain,
        key::gammaMode, key::gammaPattern, key::gammaOffset, key::bright,     key::expCompOn,
        key::expComp,
    };
    return k;
}

// Zoom steps per millisecond at a drive speed. Speed 0 gives 16384/12000 ≈ 1.37; speed 7 gives
// eight times that, ≈ 10.9, so the whole optical range takes 1.5 s.
double zoomRatePerMs(int speed) {
    return opticalEnd * (speed + 1) / zoomRangeMsAtSpeed0;
}

// Moves a lens position towards the goal by at most step; true once it is there.
bool approach(double& position, int goal, double step) {
    if (std::abs(goal - position) <= step) {
        position = goal;
        return true;
    }
    position += goal > position ? step : -step;
    return false;
}

// Rounded up so that any nonzero distance takes at least 1 ms: one step at ≈ 10.9 per ms gives
// ceil(0.09) = 1.
int msToTravel(int from, int to, double ratePerMs) {
    return int(std::ceil(std::abs(to - from) / ratePerMs));
}

// Splits value into count bytes of 0..15, most significant nibble first: 0x1234 with count 4 gives
// 01 02 03 04. Nibbles above count are dropped.
Bytes nibbles(unsigned value, int count) {
    Bytes out;
    for (int i = count - 1; i >= 0; --i)
        out.push_back(static_cast<uint8_t>((value >> (4 * i)) & 0x0F));
    return out;
}

// The value of count bytes of the form 0x, or nothing when a byte has its high nibble set.
std::optional<int> fromNibbles(const uint8_t* bytes, int count) {
    int v = 0;
    // Accumulates most significant first, the inverse of nibbles: 01 02 03 04 gives 0x1234.
    for (int i = 0; i < count; ++i) {
        if (bytes[i] > 0x0F)
            return std::nullopt;
        v = v * 16 + bytes[i];
    }
    return v;
}

// answerCommand matches only a message that is exactly the prefix plus this many bytes. That
// length check is what lets decode index a[] without checking its size.
int argCount(Enc enc) {
    switch (enc) {
        case Enc::None:
            return 0;
        case Enc::Byte:
            return 1;
        case Enc::Speed:
            return 1;
        case Enc::ByteByte:
            return 2;
        case Enc::Pair:
            return 2;
        case Enc::Triple:
            return 3;
        case Enc::SignedPair:
            return 3;
        case Enc::PairPair:
            return 4;
        case Enc::Quad:
            return 4;
        case Enc::EptQuads:
            return 10;
    }
    // Reached only for a value outside the enumerators.
    return 0;
}

// Decodes the value bytes of a command into one or two values.
std::optional<std::pair<int, int>> decode(Enc enc, const Bytes& a) {
    switch (enc) {
        case Enc::None:
            return std::pair{0, 0};
        case Enc::Byte:
        case Enc::Speed:
            // The raw byte passes through unchanged; for Speed, applyRule's Drive case splits it
            // into stop, direction and speed.
            return std::pair{int(a[0]), 0};
        case Enc::ByteByte:
            return std::pair{int(a[0]), int(a[1])};
        case Enc::Pair:
        case Enc::Triple:
        case Enc::Quad: {
            // a holds exactly argCount bytes here, so the whole argument is one number of 2, 3 or
            // 4 nibbles.
            const auto v = fromNibbles(a.data(), int(a.size()));
            if (!v)
                return std::nullopt;
            return std::pair{*v, 0};
        }
        case Enc::PairPair: {
            const auto x = fromNibbles(a.data(), 2);
            const auto y = fromNibbles(a.data() + 2, 2);
            if (!x || !y)
                return std::nullopt;
            return std::pair{*x, *y};
        }
        case Enc::EptQuads: {
            // Bytes 0 and 1 must be zero; pan is bytes 2..5 and tilt bytes 6..9.
            const auto pan = fromNibbles(a.data() + 2, 4);
            const auto tilt = fromNibbles(a.data() + 6, 4);
            if (a[0] != 0 || a[1] != 0 || !pan || !tilt)
                return std::nullopt;
            // Pan is read back as signed 16-bit (FFFF gives -1, 8000 gives -32768), while tilt
            // stays 0..65535.
            return std::pair{int(int16_t(uint16_t(*pan))), *tilt};
        }
        case Enc::SignedPair: {
            const auto m = fromNibbles(a.data() + 1, 2);
            // The sign byte must be 0 or 1, and 1 means negative: 01 03 02 gives -0x32 = -50.
            if (a[0] > 1 || !m)
                return std::nullopt;
            return std::pair{a[0] ? -*m : *m, 0};
        }
    }
    return std::nullopt;
}

// Concatenates the parts in the order given.
Bytes joined(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

// Builds the value bytes of an inquiry reply. Each form masks v1 and v2 to its width, so a value
// too wide is cut: 0x1234 as R2 gives 03 04. A negative value in N4 comes out as 16-bit two's
// complement.
Bytes encodeReply(Rep rep, int v1, int v2) {
    // Sign byte for S and E: 1 when v1 is negative.
    const Bytes sign = {uint8_t(v1 < 0 ? 1 : 0)};
    switch (rep) {
        case Rep::B:
            return {uint8_t(v1)};
        case Rep::B2:
            return {uint8_t(v1), uint8_t(v2)};
        case Rep::N4:
            return nibbles(unsigned(v1) & 0xFFFF, 4);
        case Rep::N3:
            return nibbles(unsigned(v1) & 0xFFF, 3);
        case Rep::R2:
            return nibbles(unsigned(v1) & 0xFF, 2);
        case Rep::P2:
            return joined({nibbles(unsigned(v1) & 0xFF, 2), nibbles(unsigned(v2) & 0xFF, 2)});
        case Rep::T:
            return joined({{0, 0}, nibbles(unsigned(v1) & 0xFF, 2)});
        case Rep::S:
            // The magnitude follows a separate sign byte: -50 gives 00 00 00 01 03 02.
            return joined({{0, 0, 0}, sign, nibbles(unsigned(std::abs(v1)) & 0xFF, 2)});
        case Rep::E:
            // Pan's sign byte, then pan in 16-bit two's complement, then tilt: pan -1 gives 01 00
            // 0F 0F 0F 0F and then tilt's four nibbles.
            return joined(
                {sign, {0}, nibbles(unsigned(v1) & 0xFFFF, 4), nibbles(unsigned(v2) & 0xFFFF, 4)});
        case Rep::Info:
            // Info replies are built from the info keys in answerInquiry, not here.
            return {};
    }
    return {};
}

}  // namespace

// One command row. A message matches when it starts with prefix and has exactly argCount(enc)
// bytes more. key1 and key2 are read only by Store, and key2 only when it is not null.
struct CameraModel::Rule {
    Bytes prefix;  // message bytes after the header, before the value bytes
    Enc enc;
    Act act;
    const char* key1;
    const char* key2;
};

// One inquiry row: message must equal the whole inquiry, and rep chooses how key1, and key2 when
// set, are encoded after 0x50.
struct CameraModel::Inquiry {
    Bytes message;
    Rep rep;
    const char* key1;
    const char* key2;
};

// The last slot is the start-up memory, filled with the default snapshot; slots 0..15 start empty.
// lensTime_ starts now, so the first advance sees almost no elapsed time.
CameraModel::CameraModel() : values_(defaults()), lensTime_(Clock::now()) {
    memories_.back() = snapshot();
}

std::vector<Bytes> CameraModel::answer(const Bytes& packet) {
    // A packet too short to have both ends, one with no 0xFF terminator, or one whose header lacks
    // bit 7 gets nothing back.
    if (packet.size() < 2 || packet.back() != 0xFF || !(packet[0] & 0x80))
        return {};
    const uint8_t header = packet[0];
    // The message is what lies between the header and the terminator.
    const Bytes message(packet.begin() + 1, packet.end() - 1);
    if (header & 0x08) {
        // Broadcast: the address set passes on the next free address; an interface clear goes on.
        if (message == Bytes{0x30, 0x01})
            return {{0x88, 0x30, 0x02, 0xFF}};
        if (message == Bytes{0x01, 0x00, 0x01})
            return {packet};
        // Any other broadcast gets a syntax error reply with header 0x90.
        return {{0x90, 0x60, syntaxError, 0xFF}};
    }
    // This camera sits at address 1, the header's low three bits.
    if ((header & 0x07) != 1)
        return {};
    // The reply header has bit 7, this camera's address 1 in bits 4..6, and the sender's address
    // (request bits 4..6) in the low bits: request 0x81 gives 0x90.
    const uint8_t reply = uint8_t(0x80 | ((header & 0x07) << 4) | ((header >> 4) & 0x07));
    // Run first so that an inquiry reads the current lens positions and a command starts from
    // them.
    advance();
    // Cleared so that travelMs() describes only this packet; only Zoom, Focus and a memory recall
    // set it again.
    travelMs_ = 0;
    // An interface clear to this camera gets one reply carrying 0x50, without the 0x41 that
    // commands get.
    if (message == Bytes{0x01, 0x00, 0x01})
        return {{reply, 0x50, 0xFF}};
    if (!message.empty() && message[0] == 0x09) {
        // An inquiry that no row matches falls through to the syntax error below.
        if (auto r = answerInquiry(message, reply))
            return {*r};
    } else if (!message.empty() && message[0] == 0x01) {
        return answerCommand(message, reply);
    }
    return {{reply, 0x60, syntaxError, 0xFF}};
}

// Scans the rules in table order and applies the first row whose prefix and exact length match.
std::vector<Bytes> CameraModel::answerCommand(const Bytes& message, uint8_t header) {
    static const std::vector<Rule> rules = {
        {{0x01, 0x7E, 0x06, 0x00}, Enc::Byte, Act::Store, key::eptOnOff, nullptr},
        {{0x01, 0x7E, 0x06, 0x20}, Enc::EptQuads, Act::Store, key::eptPan, key::eptTilt},
        {{0x01, 0x04, 0x06}, Enc::Byte, Act::DZoom, key::dzoom, nullptr},
        {{0x01, 0x04, 0x47}, Enc::Quad, Act::Zoom, key::zoom, nullptr},
        {{0x01, 0x04, 0x4B}, Enc::Quad, Act::Store, key::iris, nullptr},
        {{0x01, 0x04, 0x39}, Enc::Byte, Act::Store, key::aeMode, nullptr},
        {{0x01, 0x04, 0x48}, Enc::Quad, Act::Focus, key::focus, nullptr},
        {{0x01, 0x04, 0x38}, Enc::Byte, Act::FocusMode, key::focusAuto, nullptr},
        {{0x01, 0x04, 0x24, 0x72}, Enc::Pair, Act::Store, key::videoFormat, nullptr},
        {{0x01, 0x04, 0x24, 0x60}, Enc::Pair, Act::Store, key::colorSpace, nullptr},
        {{0x01, 0x04, 0x24, 0x00}, Enc::Pair, Act::Store, key::baudRate, nullptr},
        {{0x01, 0x04, 0x24, 0x75}, Enc::Pair, Act::Store, key::delayMode, nullptr},
        {{0x01, 0x04, 0x19, 0x03}, Enc::None, Act::Restart, nullptr, nullptr},
        {{0x01, 0x04, 0x19, 0x01}, Enc::None, Act::LensInit, nullptr, nullptr},
        {{0x01, 0x04, 0x4A}, Enc::Quad, Act::Store, key::shutter, nullptr},
        {{0x01, 0x04, 0x07}, Enc::Speed, Act::Drive, nullptr, nullptr},
        {{0x01, 0x04, 0x00}, Enc::Byte, Act::Power, key::power, nullptr},
        {{0x01, 0x04, 0x34}, Enc::Byte, Act::Store, key::stabilizer, nullptr},
        {{0x01, 0x04, 0x53}, Enc::Byte, Act::Store, key::nr, nullptr},
        {{0x01, 0x05, 0x53}, Enc::ByteByte, Act::Store, key::nr2d, key::nr3d},
        {{0x01, 0x04, 0x33}, Enc::Byte, Act::Store, key::backlight, nullptr},
        {{0x01, 0x04, 0x01}, Enc::Byte, Act::Store, key::icr, nullptr},
        {{0x01, 0x04, 0x15}, Enc::Byte, Act::Store, key::osd, nullptr},
        {{0x01, 0x04, 0x66}, Enc::Byte, Act::Store, key::flipV, nullptr},
        {{0x01, 0x04, 0x61}, Enc::Byte, Act::Store, key::flipH, nullptr},
        {{0x01, 0x7E, 0x04, 0x7D}, Enc::Byte, Act::Store, key::colorBar, nullptr},
        {{0x01, 0x04, 0x35}, Enc::Byte, Act::Store, key::wb, nullptr},
        {{0x01, 0x04, 0x10, 0x05}, Enc::None, Act::OnePush, nullptr, nullptr},
        {{0x01, 0x04, 0x4C}, Enc::Quad, Act::Store, key::gain, nullptr},
        {{0x01, 0x04, 0x3F, 0x00}, Enc::Byte, Act::MemoryReset, nullptr, nullptr},
        {{0x01, 0x04, 0x3F, 0x01}, Enc::Byte, Act::MemorySet, nullptr, nullptr},
        {{0x01, 0x04, 0x3F, 0x02}, Enc::Byte, Act::MemoryRecall, nullptr, nullptr},
        {{0x01, 0x04, 0x75}, Enc::Byte, Act::Store, key::mute, nullptr},
        {{0x01, 0x04, 0x22}, Enc::Quad, Act::Store, key::camId, nullptr},
        {{0x01, 0x05, 0x08}, Enc::Byte, Act::Store, key::spotFocusOn, nullptr},
        {{0x01, 0x05, 0x68}, Enc::PairPair, Act::Store, key::spotFocusX, key::spotFocusY},
        {{0x01, 0x04, 0x59}, Enc::Byte, Act::Store, key::spotAeOn, nullptr},
        {{0x01, 0x04, 0x29}, Enc::PairPair, Act::Store, key::spotAeX, key::spotAeY},
        {{0x01, 0x04, 0x03, 0x00}, Enc::None, Act::RGainReset, nullptr, nullptr},
        {{0x01, 0x04, 0x04, 0x00}, Enc::None, Act::BGainReset, nullptr, nullptr},
        {{0x01, 0x04, 0x43}, Enc::Quad, Act::Store, key::rGain, nullptr},
        {{0x01, 0x04, 0x44}, Enc::Quad, Act::Store, key::bGain, nullptr},
        {{0x01, 0x04, 0x5B}, Enc::Byte, Act::Store, key::gammaMode, nullptr},
        {{0x01, 0x05, 0x5B}, Enc::Triple, Act::Store, key::gammaPattern, nullptr},
        {{0x01, 0x04, 0x1E, 0x00, 0x00, 0x00},
         Enc::SignedPair,
         Act::Store,
         key::gammaOffset,
         nullptr},
        {{0x01, 0x04, 0x4D}, Enc::Quad, Act::Store, key::bright, nullptr},
        {{0x01, 0x04, 0x23, 0x00}, Enc::Quad, Act::Store, key::userReg0, nullptr},
        {{0x01, 0x04, 0x23, 0x01}, Enc::Quad, Act::Store, key::userReg1, nullptr},
        {{0x01, 0x04, 0x23, 0x02}, Enc::Quad, Act::Store, key::userReg2, nullptr},
        {{0x01, 0x04, 0x3E}, Enc::Byte, Act::Store, key::expCompOn, nullptr},
        {{0x01, 0x04, 0x4E}, Enc::Quad, Act::Store, key::expComp, nullptr},
    };
    for (const Rule& rule : rules) {
        const size_t n = rule.prefix.size();
        if (message.size() != n + size_t(argCount(rule.enc)) ||
            !std::equal(rule.prefix.begin(), rule.prefix.end(), message.begin())) {
            continue;
        }
        // A matched row whose value bytes fail to decode or apply ends the scan with a syntax
        // error; later rows are not tried.
        if (!applyRule(rule, Bytes(message.begin() + long(n), message.end())))
            break;
        // Success returns an acknowledge (0x41) and a completion (0x51) together, even while a
        // realistic lens is still travelling; travelMs() holds that travel time.
        return {{header, 0x41, 0xFF}, {header, 0x51, 0xFF}};
    }
    return {{header, 0x60, syntaxError, 0xFF}};
}

// Returns false when the value bytes do not decode, on a drive byte of another form, or on a
// memory number memorySlot rejects; every other case returns true.
bool CameraModel::applyRule(const Rule& rule, const Bytes& args) {
    const auto v = decode(rule.enc, args);
    if (!v)
        return false;
    const auto [v1, v2] = *v;
    switch (rule.act) {
        case Act::Store:
            // Decoded values are stored without any range check.
            values_[rule.key1] = v1;
            if (rule.key2)
                values_[rule.key2] = v2;
            break;
        case Act::Zoom:
            // A position command cancels a running drive and is capped at zoomEnd for the current
            // digital zoom: 30000 with the default dzoom 3 targets 16384.
            values_[key::zoomDrive] = 0;
            travelMs_ = zoomPlace(std::min(v1, zoomEnd()));
            break;
        case Act::Focus:
            travelMs_ = focusPlace(v1);
            break;
        case Act::DZoom:
            values_[key::dzoom] = v1;
            // Switching the digital zoom pulls the zoom and any goal down to the new end: zoom
            // 20000 drops to 16384 when dzoom goes from 2 back to 3.
            values_[key::zoom] = std::min(values_[key::zoom], zoomEnd());
            if (zoomGoal_)
                zoomGoal_ = std::min(*zoomGoal_, zoomEnd());
            break;
        case Act::Power:
            values_[key::power] = v1;
            // Any power value but 2 stops lens moves, and startDrive refuses to start a drive
            // unless power is 2.
            if (v1 != 2)
                lensStop();
            break;
        case Act::FocusMode:
            // 0x10 switches between automatic and manual; the inquiry answers 2 or 3.
            values_[key::focusAuto] = v1 != 0x10 ? v1 : values_[key::focusAuto] == 2 ? 3 : 2;
            break;
        case Act::Drive:
            // Byte 0 stops the drive and keeps the stored speed. 0x2p drives towards zoomEnd
            // (drive 2) and 0x3p towards 0 (drive 1), with p's low three bits as the speed: 0x25
            // drives tele at speed 5.
            if (v1 == 0) {
                startDrive(0, values_[key::zoomDriveSpeed]);
            } else if ((v1 & 0xF0) == 0x20 || (v1 & 0xF0) == 0x30) {
                startDrive((v1 & 0xF0) == 0x20 ? 2 : 1, v1 & 0x07);
            } else {
                return false;
            }
            break;
        case Act::MemoryReset:
        case Act::MemorySet:
        case Act::MemoryRecall: {
            // Memory numbers 0..15 and startupMemory are accepted; any other number fails the
            // command.
            const int slot = memorySlot(v1);
            if (slot < 0)
                return false;
            if (rule.act == Act::MemorySet) {
                memories_[size_t(slot)] = snapshot();
            } else if (rule.act == Act::MemoryRecall) {
                // Recalling an empty slot changes nothing but still reports success.
                if (memories_[size_t(slot)])
                    recall(*memories_[size_t(slot)]);
            } else if (v1 == startupMemory) {
                // Resetting the start-up memory fills it with a freshly built model's snapshot
                // instead of emptying it, so slot 16 is never empty.
                CameraModel factory;
                memories_[size_t(slot)] = factory.snapshot();
            } else {
                memories_[size_t(slot)].reset();
            }
            break;
        }
        case Act::Restart:
            startRestart();
            break;
        case Act::LensInit:
            lensStop();
            // Stops the lens where it is and counts; no position is changed.
            ++values_[key::lensInitCount];
            break;
        case Act::OnePush:
            // Only counted; no gain value changes.
            ++values_[key::wbOnePushCount];
            break;
        case Act::RGainReset:
            values_[key::rGain] = defaults().at(key::rGain);
            break;
        case Act::BGainReset:
            values_[key::bGain] = defaults().at(key::bGain);
            break;
    }
    return true;
}

// Compares the whole message against each row. It returns nothing when none matches, and answer
// turns that into a syntax error.
std::optional<Bytes> CameraModel::answerInquiry(const Bytes& message, uint8_t header) {
    static const std::vector<Inquiry> inquiries = {
        {{0x09, 0x7E, 0x06, 0x00}, Rep::B, key::eptOnOff, nullptr},
        {{0x09, 0x7E, 0x06, 0x20}, Rep::E, key::eptPan, key::eptTilt},
        {{0x09, 0x04, 0x06}, Rep::B, key::dzoom, nullptr},
        {{0x09, 0x04, 0x47}, Rep::N4, key::zoom, nullptr},
        {{0x09, 0x04, 0x4B}, Rep::N4, key::iris, nullptr},
        {{0x09, 0x04, 0x39}, Rep::B, key::aeMode, nullptr},
        {{0x09, 0x04, 0x48}, Rep::N4, key::focus, nullptr},
        {{0x09, 0x04, 0x38}, Rep::B, key::focusAuto, nullptr},
        {{0x09, 0x04, 0x24, 0x72}, Rep::R2, key::videoFormat, nullptr},
        {{0x09, 0x04, 0x24, 0x60}, Rep::R2, key::colorSpace, nullptr},
        {{0x09, 0x04, 0x24, 0x00}, Rep::R2, key::baudRate, nullptr},
        {{0x09, 0x04, 0x24, 0x75}, Rep::R2, key::delayMode, nullptr},
        {{0x09, 0x04, 0x4A}, Rep::N4, key::shutter, nullptr},
        {{0x09, 0x04, 0x00}, Rep::B, key::power, nullptr},
        {{0x09, 0x04, 0x34}, Rep::B, key::stabilizer, nullptr},
        {{0x09, 0x04, 0x53}, Rep::B, key::nr, nullptr},
        {{0x09, 0x05, 0x53}, Rep::B2, key::nr2d, key::nr3d},
        {{0x09, 0x04, 0x33}, Rep::B, key::backlight, nullptr},
        {{0x09, 0x04, 0x01}, Rep::B, key::icr, nullptr},
        {{0x09, 0x04, 0x15}, Rep::B, key::osd, nullptr},
        {{0x09, 0x04, 0x66}, Rep::B, key::flipV, nullptr},
        {{0x09, 0x04, 0x61}, Rep::B, key::flipH, nullptr},
        {{0x09, 0x7E, 0x04, 0x7D}, Rep::B, key::colorBar, nullptr},
        {{0x09, 0x04, 0x35}, Rep::B, key::wb, nullptr},
        {{0x09, 0x04, 0x4C}, Rep::N4, key::gain, nullptr},
        {{0x09, 0x04, 0x75}, Rep::B, key::mute, nullptr},
        {{0x09, 0x04, 0x22}, Rep::N4, key::camId, nullptr},
        {{0x09, 0x05, 0x08}, Rep::B, key::spotFocusOn, nullptr},
        {{0x09, 0x05, 0x68}, Rep::P2, key::spotFocusX, key::spotFocusY},
        {{0x09, 0x04, 0x59}, Rep::B, key::spotAeOn, nullptr},
        {{0x09, 0x04, 0x29}, Rep::P2, key::spotAeX, key::spotAeY},
        {{0x09, 0x04, 0x43}, Rep::N4, key::rGain, nullptr},
        {{0x09, 0x04, 0x44}, Rep::N4, key::bGain, nullptr},
        {{0x09, 0x04, 0x68}, Rep::T, key::temperature, nullptr},
        {{0x09, 0x04, 0x5B}, Rep::B, key::gammaMode, nullptr},
        {{0x09, 0x05, 0x5B}, Rep::N3, key::gammaPattern, nullptr},
        {{0x09, 0x04, 0x1E}, Rep::S, key::gammaOffset, nullptr},
        {{0x09, 0x04, 0x4D}, Rep::N4, key::bright, nullptr},
        {{0x09, 0x04, 0x23, 0x00}, Rep::N4, key::userReg0, nullptr},
        {{0x09, 0x04, 0x23, 0x01}, Rep::N4, key::userReg1, nullptr},
        {{0x09, 0x04, 0x23, 0x02}, Rep::N4, key::userReg2, nullptr},
        {{0x09, 0x04, 0x3E}, Rep::B, key::expCompOn, nullptr},
        {{0x09, 0x04, 0x4E}, Rep::N4, key::expComp, nullptr},
        {{0x09, 0x00, 0x02}, Rep::Info, nullptr, nullptr},
    };
    for (const Inquiry& inq : inquiries) {
        if (inq.message != message)
            continue;
        Bytes out = {header, 0x50};
        if (inq.rep == Rep::Info) {
            // Vendor, model and ROM version go out high byte first, then the sockets byte: model
            // 0x0617 gives 06 17.
            for (const char* k : {key::infoVendor, key::infoModel, key::infoRomVersion}) {
                out.push_back(uint8_t(values_[k] >> 8));
                out.push_back(uint8_t(values_[k]));
            }
            out.push_back(uint8_t(values_[key::infoSockets]));
        } else {
            // When the row has no second key, 0 stands in for it.
            const Bytes data =
                encodeReply(inq.rep, values_[inq.key1], inq.key2 ? values_[inq.key2] : 0);
            out.insert(out.end(), data.begin(), data.end());
        }
        out.push_back(0xFF);
        return out;
    }
    return std::nullopt;
}

// advance clears the flag once restartUntil_ has passed.
bool CameraModel::restarting() {
    advance();
    return values_[key::restarting] != 0;
}

// Covers the values plus the memory_N_stored keys. It is const, so unlike value() it does not
// advance the lens.
bool CameraModel::hasKey(const std::string& key) const {
    return values_.count(key) > 0 || memoryOfKey(key) >= 0;
}

// Advances first, so lens positions and the restart flag are current. A memory key reads 1 when
// its slot holds a snapshot and 0 when it is empty.
int CameraModel::value(const std::string& key) {
    advance();
    const auto it = values_.find(key);
    if (it != values_.end())
        return it->second;
    const int memory = memoryOfKey(key);
    if (memory < 0)
        return -1;
    return memories_[size_t(memorySlot(memory))] ? 1 : 0;
}

// Memory keys are not in values_, so writing one returns false.
bool CameraModel::setValue(const std::string& key, int value) {
    advance();
    const auto it = values_.find(key);
    if (it == values_.end())
        return false;
    if (key == key::zoomDrive) {
        // Writing zoom_drive starts or stops a drive at the stored speed, under the same power
        // rule as a command. startDrive stores the result, so any value but 1 or 2 becomes 0.
        startDrive(value, values_[key::zoomDriveSpeed]);
    } else if (key == key::zoom || key == key::focus) {
        // A lens placed by hand stays there.
        (key == key::zoom ? zoomGoal_ : focusGoal_).reset();
        // With the goal cleared, advance re-syncs the lens to this value instead of moving it
        // back.
        it->second = value;
    } else if (key == key::restarting) {
        if (value)
            startRestart();
        else
            restartUntil_ = Clock::now();
        values_[key::restarting] = value ? 1 : 0;
    } else {
        it->second = value;
    }
    return true;
}

// Reads five characters packed low byte first: reg0 holds characters 1 and 2, reg1 holds 3 and 4,
// and reg2 holds character 5 with the length in its second byte. reg0 0x4241, reg1 0, reg2 0x0200
// reads "AB".
std::string CameraModel::name() {
    const int r0 = values_[key::userReg0], r1 = values_[key::userReg1];
    const int r2 = values_[key::userReg2];
    const int n = (r2 >> 8) & 0xFF;
    if (n < 1 || n > 5)
        return {};
    const char chars[5] = {char(r0 & 0xFF), char((r0 >> 8) & 0xFF), char(r1 & 0xFF),
                           char((r1 >> 8) & 0xFF), char(r2 & 0xFF)};
    return std::string(chars, size_t(n));
}

bool CameraModel::setName(const std::string& name) {
    if (name.empty() || name.size() > 5)
        return false;
    // Unused bytes stay zero: "AB" writes reg0 0x4241, reg1 0 and reg2 0x0200.
    uint8_t c[5] = {};
    std::copy(name.begin(), name.end(), c);
    values_[key::userReg0] = c[0] | (c[1] << 8);
    values_[key::userReg1] = c[2] | (c[3] << 8);
    values_[key::userReg2] = int(name.size() << 8) | c[4];
    return true;
}

// Moves the lenses over the wall-clock time since the previous call, so motion happens only when
// some entry point runs.
void CameraModel::advance() {
    const auto now = Clock::now();
    if (values_[key::restarting] && now >= restartUntil_)
        values_[key::restarting] = 0;
    const double ms = std::chrono::duration<double, std::milli>(now - lensTime_).count();
    lensTime_ = now;

    // A zoom value that differs from the truncated lens position was written directly, for example
    // by setValue or a DZoom clamp. The lens then jumps there and loses its fraction.
    if (int(zoomLens_) != values_[key::zoom])
        zoomLens_ = values_[key::zoom];
    const int drive = values_[key::zoomDrive];
    // Drive 2 runs to zoomEnd and drive 1 to 0 at the drive speed, and the drive ends on arrival.
    // With no drive, a goal is approached at speed 7.
    if (drive == 1 || drive == 2) {
        const double step = zoomRatePerMs(values_[key::zoomDriveSpeed]) * ms;
        if (approach(zoomLens_, drive == 2 ? zoomEnd() : 0, step))
            values_[key::zoomDrive] = 0;
    } else if (zoomGoal_ && approach(zoomLens_, *zoomGoal_, zoomRatePerMs(zoomSpeedMax) * ms)) {
        zoomGoal_.reset();
    }
    values_[key::zoom] = int(zoomLens_);

    // Also how the default focus of 8192 reaches focusLens_, which starts at 0, on the first call.
    if (int(focusLens_) != values_[key::focus])
        focusLens_ = values_[key::focus];
    // Automatic focus tracks focusAutoTarget on every call and drops any goal. Non-realistic it
    // moves 57344/300 ≈ 191 per ms; realistic ≈ 38 per ms.
    if (values_[key::focusAuto] == 2) {
        focusGoal_.reset();
        const double rangeMs = realistic_ ? focusLensRangeMs : focusRangeMs;
        approach(focusLens_, focusAutoTarget(), focusMax / rangeMs * ms);
    } else if (focusGoal_ && approach(focusLens_, *focusGoal_, focusMax / focusLensRangeMs * ms)) {
        focusGoal_.reset();
    }
    values_[key::focus] = int(focusLens_);
}

// Non-realistic, it returns focusTarget unchanged. Realistic, it adds half the optical zoom:
// target 8192 at zoom 16384 gives 16384, and digital zoom past 16384 adds no more.
int CameraModel::focusAutoTarget() {
    const int target = values_[key::focusTarget];
    if (!realistic_)
        return target;
    // Digital zoom only crops the picture: the optical zoom alone moves the focus.
    const int optical = std::min(values_[key::zoom], opticalEnd);
    return std::clamp(target + int(optical * focusPerZoom), 0, focusMax);
}

// Returns 0 ms when the lens is placed at once. Realistic from 0 to 16384 it gives ceil(16384 /
// 10.92…) = 1500 ms.
int CameraModel::zoomPlace(int position) {
    zoomGoal_.reset();
    if (!realistic_) {
        values_[key::zoom] = position;
        return 0;
    }
    zoomGoal_ = position;
    return msToTravel(values_[key::zoom], position, zoomRatePerMs(zoomSpeedMax));
}

// Non-realistic, the position is stored even under automatic focus, and advance then moves it
// towards the automatic target. Realistic, from 0 to 57344 it takes 1500 ms.
int CameraModel::focusPlace(int position) {
    focusGoal_.reset();
    if (!realistic_) {
        values_[key::focus] = position;
        return 0;
    }
    // Under automatic focus the camera moves the lens itself.
    if (values_[key::focusAuto] == 2)
        return 0;
    focusGoal_ = position;
    return msToTravel(values_[key::focus], position, focusMax / focusLensRangeMs);
}

// Positions stay where advance last left the lens.
void CameraModel::lensStop() {
    values_[key::zoomDrive] = 0;
    zoomGoal_.reset();
    focusGoal_.reset();
}

// Rate from the video format: 59.94 gives 16683 µs and 25 gives 40000 µs.
std::chrono::microseconds CameraModel::fieldTime() {
    // ePTZ turns a UHD output into 1080p at twice the frame rate.
    const bool eptz = values_[key::eptOnOff] == 2;
    double perSecond = 59.94;
    switch (values_[key::videoFormat]) {
        case 4:   // 1080i25
        case 12:  // 720p50
        case 20:  // 1080p50
        case 28:  // PAL
            perSecond = 50;
            break;
        case 6:  // 1080p29.97
            perSecond = 29.97;
            break;
        case 8:  // 1080p25
            perSecond = 25;
            break;
        case 29:  // UHDp29.97
            perSecond = eptz ? 59.94 : 29.97;
            break;
        case 30:  // UHDp25
            perSecond = eptz ? 50 : 25;
            break;
        default:  // 1080i29.97, 720p59.94, 1080p59.94, NTSC, and codes no format has
            break;
    }
    return std::chrono::microseconds(std::lround(1e6 / perSecond));
}

// Upper zoom limit for the current dzoom value: 4 and 2 reach past the optical end, and any other
// value stops at it.
int CameraModel::zoomEnd() {
    switch (values_[key::dzoom]) {
        case 4:
            return 22976;
        case 2:
            return 31424;
        default:
            return opticalEnd;
    }
}

// Speed is kept to 0..7. The drive is stored only when power is 2 and drive is 1 or 2; otherwise
// it becomes 0, though the speed is still stored.
void CameraModel::startDrive(int drive, int speed) {
    // A drive or a stop takes the lens over from a position it was travelling to.
    zoomGoal_.reset();
    values_[key::zoomDriveSpeed] = speed & 0x07;
    values_[key::zoomDrive] = (values_[key::power] == 2 && (drive == 1 || drive == 2)) ? drive : 0;
}

// Silence runs from now for restartSilence_, 3000 ms unless changed. A restart during silence
// extends it and counts again.
void CameraModel::startRestart() {
    restartUntil_ = Clock::now() + restartSilence_;
    values_[key::restarting] = 1;
    ++values_[key::restartCount];
    // A camera keeps what it was set to across a restart; only a lens on the move stops.
    lensStop();
}

// at() throws for a memory key missing from values_; values_ starts from defaults(), which holds
// them all.
std::map<std::string, int> CameraModel::snapshot() const {
    std::map<std::string, int> s;
    for (const char* k : memoryKeys())
        s[k] = values_.at(k);
    return s;
}

void CameraModel::recall(const std::map<std::string, int>& stored) {
    // The current lens positions are kept so that writing the stored values does not make advance
    // jump the lens.
    const int zoom = values_[key::zoom];
    const int focus = values_[key::focus];
    lensStop();
    for (const auto& [k, v] : stored)
        values_[k] = v;
    // Everything else is set at once; the lens travels to where the memory holds it.
    const int zoomTo = std::min(values_[key::zoom], zoomEnd());
    const int focusTo = values_[key::focus];
    values_[key::zoom] = zoom;
    values_[key::focus] = focus;
    // The reported travel is the longer of the two moves; it is 0 when not realistic.
    travelMs_ = std::max(zoomPlace(zoomTo), focusPlace(focusTo));
}

// Checks memories 0..15, then startupMemory, against the key memoryStoredKey gives for each.
int CameraModel::memoryOfKey(const std::string& key) {
    for (int m = 0; m < 16; ++m) {
        if (key == memoryStoredKey(m))
            return m;
    }
    return key == memoryStoredKey(startupMemory) ? startupMemory : -1;
}

// 0..15 map to themselves and startupMemory to 16, the last array slot; any other number gives -1.
int CameraModel::memorySlot(int memory) {
    if (memory >= 0 && memory < 16)
        return memory;
    return memory == startupMemory ? 16 : -1;
}

}  // namespace vellsim
