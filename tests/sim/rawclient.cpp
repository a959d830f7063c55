/*
 * Opens a serial device raw at 9600 baud and keeps received bytes in m_pending between calls,
 * handing them back as hex text. fill polls once and appends at most 256 bytes. readPacket and
 * readThrough call fill until their condition holds, the line hangs up or the deadline passes.
 */
#include "rawclient.h"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <QDeadlineTimer>
#include <cerrno>

#include "wirehex.h"

RawClient::RawClient(const QString& path) {
    m_fd = ::open(path.toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    termios t{};
    if (m_fd < 0 || tcgetattr(m_fd, &t) != 0)
        return;
    cfmakeraw(&t);
    cfsetispeed(&t, B9600);
    cfsetospeed(&t, B9600);
    t.c_cflag |= CLOCAL | CREAD;
    // With VMIN and VTIME at zero a read returns whatever is there at once, so all waiting is done
    // by poll in fill.
    t.c_cc[VMIN] = 0;
    t.c_cc[VTIME] = 0;
    tcsetattr(m_fd, TCSANOW, &t);
}

RawClient::~RawClient() {
    if (m_fd >= 0)
        ::close(m_fd);
}

bool RawClient::send(const QString& hex) {
    const QByteArray bytes = wireBytes(hex);
    return m_fd >= 0 && ::write(m_fd, bytes.constData(), size_t(bytes.size())) == bytes.size();
}

bool RawClient::fill(int timeoutMs) {
    pollfd p{m_fd, POLLIN, 0};
    if (m_fd < 0 || poll(&p, 1, timeoutMs) <= 0)
        return false;
    char buf[256];
    const ssize_t n = ::read(m_fd, buf, sizeof buf);
    if (n > 0) {
        m_pending.append(buf, int(n));
        return true;
    }
    // A zero read, a hard error or POLLHUP/POLLERR marks the line closed, which ends the wait
    // loops in both readers.
    if (n == 0 || (errno != EAGAIN && errno != EINTR) || (p.revents & (POLLHUP | POLLERR))) {
        m_hungUp = true;
    }
    return false;
}

QString RawClient::readPacket(int timeoutMs) {
    const QDeadlineTimer deadline(timeoutMs);
    while (!m_pending.contains('\xFF') && !m_hungUp && !deadline.hasExpired()) {
        fill(int(deadline.remainingTime()));
    }
    const int end = m_pending.indexOf('\xFF');
    // With no terminator by the deadline, the whole buffer is returned and cleared, possibly
    // empty.
    const QByteArray packet = end < 0 ? m_pending : m_pending.left(end + 1);
    m_pending.remove(0, packet.size());
    return wireHex(packet);
}

QString RawClient::readThrough(const QString& endHex, int timeoutMs) {
    const QByteArray end = wireBytes(endHex);
    const QDeadlineTimer deadline(timeoutMs);
    while (!m_pending.endsWith(end) && !m_hungUp && !deadline.hasExpired()) {
        fill(int(deadline.remainingTime()));
    }
    const QByteArray all = m_pending;
    m_pending.clear();
    return wireHex(all);
}
