#pragma once

// A controller's side of the wire for the simulated camera's tests: raw termios, 9600 baud, and
// packets written and read as hex text ("81 09 04 47 FF"). Independent of src/visca.

#include <QByteArray>
#include <QString>

class RawClient {
public:
    explicit RawClient(const QString& path);
    ~RawClient();
    RawClient(const RawClient&) = delete;
    RawClient& operator=(const RawClient&) = delete;

    bool isOpen() const { return m_fd >= 0; }
    bool send(const QString& hex);
    // Bytes up to and including the next terminator, or what came before the time-out.
    QString readPacket(int timeoutMs = 2000);
    // Reads until the bytes received end with the given hex text; returns everything read.
    QString readThrough(const QString& endHex, int timeoutMs = 2000);
    // True once a read saw the line close (the camera end went away).
    bool hungUp() const { return m_hungUp; }

private:
    bool fill(int timeoutMs);

    int m_fd = -1;
    QByteArray m_pending;
    bool m_hungUp = false;
};
