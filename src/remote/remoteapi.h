#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QVector>

#include <atomic>
#include <functional>
#include <memory>

class RemoteTarget;

// The largest request body, or WebSocket message, that is read.
constexpr int remoteBodyLimit = 64 * 1024;

// When a WebSocket last sent a message (clock milliseconds) and whether it is still open: written
// on the server's thread, read on the window's without a lock.
struct RemoteSocketLife {
    std::atomic<qint64> heardMs{0};
    std::atomic<bool> open{true};
};

// One request as the server received it, or as a WebSocket message names it.
struct RemoteRequest {
    QByteArray method;
    QString path;
    QString query;
    QString host;
    QString origin;
    QString authorization;
    QByteArray body;
    // What the Content-Length header announced, before the body is read.
    qint64 announcedLength = 0;
    // The WebSocket it came through; 0 and none for plain HTTP.
    int connection = 0;
    std::shared_ptr<const RemoteSocketLife> life;
};

struct RemoteReply {
    int status = 200;
    QJsonObject body;
};

// Who may talk to the server: the names the Host header may carry and the token, when one is
// needed.
struct RemoteAccess {
    QStringList hosts;
    bool tokenRequired = false;
    QString token;
};

// The refusal of a request that may not reach the window (403 host or origin, 401 token, 404 path,
// 405 method, 413 too large), from its headers alone; status 0 when it may.
RemoteReply remoteAccessCheck(const RemoteRequest& request, const RemoteAccess& access);
// Answers an API request through the target, on the target's thread: at once, or for a preset
// that a camera's worker recalls or stores, once it has. Nothing reaches the target before the
// whole request is checked.
void remoteHandle(const RemoteRequest& request, RemoteTarget& target,
                  const std::function<void(const RemoteReply&)>& answer);
// A WebSocket message {"method": ..., "path": ..., "body": {...}} as a request of the connection;
// false with the error reply when it is not one.
bool remoteCommandParse(const QByteArray& message, const RemoteRequest& socket,
                        RemoteRequest* request, RemoteReply* error);
// The answer to a WebSocket message: {"status": N, "body": {...}}.
QByteArray remoteReplyMessage(const RemoteReply& reply);
QByteArray remoteJson(const QJsonObject& object);

// The events that lead from one state (as RemoteTarget::state gives it) to the next.
QVector<QJsonObject> remoteStateEvents(const QJsonObject& before, const QJsonObject& after);

// "eptz", "global", "camera" for a preset bank, and back (-1 for an unknown name).
QString remoteBankName(int type);
int remoteBankOf(const QString& name);
// The camera messages whose values the interface may set.
bool remoteValueSettable(int id);
