// Arbitrary datagrams from one controller into a VISCA-over-IP session: each input byte k gives the
// length of the next datagram, taken from the bytes after it. Whatever comes, a message to carry
// out is a whole header with 1 to 16 payload bytes, and every reply is a framed datagram whose
// length field tells its payload's size.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "bridge/viscaipsession.h"

namespace {

void require(bool condition) {
    if (!condition) {
        std::abort();
    }
}

void requireFramed(const viscaip::Bytes& datagram) {
    require(datagram.size() > viscaip::kHeaderSize);
    require(size_t(datagram[2] << 8 | datagram[3]) == datagram.size() - viscaip::kHeaderSize);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    viscaip::Session session;
    size_t at = 0;
    while (at < size) {
        const size_t length = data[at++] % 32;
        const size_t taken = length < size - at ? length : size - at;
        const viscaip::Session::Outcome outcome = session.receive(data + at, taken);
        at += taken;
        for (const viscaip::Bytes& reply : outcome.replies)
            requireFramed(reply);
        if (outcome.verdict == viscaip::Session::Verdict::Execute) {
            const size_t payload = outcome.message.payload.size();
            require(taken == viscaip::kHeaderSize + payload);
            require(payload >= 1 && payload <= viscaip::kMaxPayload);
            requireFramed(session.reply(outcome.message.sequence, outcome.message.payload));
        }
    }
    return 0;
}
