// Arbitrary bytes as the camera's side of the line, read by the link's own framing and decoding
// through a socket in place of the serial port. The first byte picks the exchange: an inquiry of
// a camera message, the address set or the camera information. A failed exchange must leave the
// caller's values alone; a decoded one must stay within a 16-bit word, negative where the reply
// carries a sign flag.
#include <sys/socket.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "devices/cameramessages.h"
#include "visca/serialport.h"
#include "visca/viscapacket.h"

namespace {

constexpr int32_t untouched = -123456;

void require(bool condition) {
    if (!condition) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) {
        return 0;
    }
    int ends[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) {
        return 0;
    }
    // The camera says all it has at once and then falls silent, so no read waits out a time-out.
    const ssize_t fed = write(ends[1], data + 1, size - 1);
    shutdown(ends[1], SHUT_WR);
    if (fed == ssize_t(size - 1)) {
        ViscaLink link{};
        link.handle = portHandleOf(ends[0]);
        ViscaCamera camera{};
        camera.address = 1;
        const int choice = data[0] % (viscaMessageCount + 2);
        if (choice == viscaMessageCount) {
            int32_t cameras = untouched;
            if (addressSet(&link, &cameras) == 0) {
                require(cameras >= 1 && cameras <= 7);
            }
        } else if (choice == viscaMessageCount + 1) {
            cameraInfoGet(&link, &camera);
        } else if (viscaHasInquiry(choice)) {
            int32_t v1 = untouched;
            int32_t v2 = untouched;
            if (runInquiry(&link, &camera, choice, &v1, &v2) != 0) {
                require(v1 == untouched && v2 == untouched);
            } else {
                require(v1 >= -0x10000 && v1 <= 0xFFFF);
                require(v2 == untouched || (v2 >= -0x10000 && v2 <= 0xFFFF));
            }
        }
        require(link.inputLength >= 0 && link.inputLength <= int32_t(sizeof link.input));
    }
    close(ends[0]);
    close(ends[1]);
    return 0;
}
