// Arbitrary bytes as a request to the remote control, taken apart the way the server and its
// WebSockets hand requests on: first as a WebSocket command, then as an HTTP request whose lines
// are the method, the path, the Host, Origin and Authorization headers, the announced length and
// the body. A request
// may reach the window's operations only with a slot, bank, preset and values in range; the
// target aborts on anything else. Two bodies as states also go through the event diff.
#include <QJsonDocument>
#include <QList>

#include <cstdint>
#include <cstdlib>

#include "devices/cameramessages.h"
#include "devices/messagevalues.h"
#include "presets/presetstore.h"
#include "remote/remoteapi.h"
#include "remote/remotetarget.h"

namespace {

void require(bool condition) {
    if (!condition) {
        abort();
    }
}

void slotRequire(int slot) {
    require(slot >= 1 && slot <= 8);
}

// Slot 1 is ready, 2 in standby, 3 quiet, the others empty.
RemoteOutcome outcomeOf(int slot) {
    slotRequire(slot);
    return slot == 1   ? RemoteOutcome::Done
           : slot == 2 ? RemoteOutcome::Standby
           : slot == 3 ? RemoteOutcome::Quiet
                       : RemoteOutcome::NoCamera;
}

class CheckingTarget : public RemoteTarget {
public:
    QJsonObject state() override { return {{QStringLiteral("selected"), 1}}; }
    RemoteOutcome select(int slot) override { return outcomeOf(slot); }
    RemoteOutcome zoomDrive(int slot, int direction, int speed, int) override {
        require(direction >= 0 && direction <= 2 && speed >= -1 && speed <= 7);
        return outcomeOf(slot);
    }
    RemoteOutcome zoomPosition(int slot, int position) override {
        require(viscaValueAccepted(visca_zoom_value, 1, position));
        return outcomeOf(slot);
    }
    RemoteOutcome switchSet(int slot, RemoteSwitch, bool, int) override {
        return slot == 1 ? RemoteOutcome::NotSelected : outcomeOf(slot);
    }
    RemoteOutcome values(int slot, QJsonObject* values) override {
        values->insert(QStringLiteral("visca_gain"), 1);
        return outcomeOf(slot);
    }
    RemoteOutcome valuesSet(int slot, const QVector<RemoteValue>& values) override {
        require(!values.isEmpty());
        for (const RemoteValue& value : values) {
            require(remoteValueSettable(value.id));
            require(viscaValueAccepted(value.id, 1, value.val1));
            require(viscaValueCount(value.id) < 2 || viscaValueAccepted(value.id, 2, value.val2));
        }
        return outcomeOf(slot);
    }
    void presetRecall(int type, int index, int slot, Done done) override {
        require(type >= Eptz && type <= Camera && index >= 0 && index < presetCount);
        done(slot == 0 ? RemoteOutcome::PresetEmpty : outcomeOf(slot));
    }
    void presetStore(int type, int index, int slot, const QString& name, Done done) override {
        require(type >= Eptz && type <= Camera && index >= 0 && index < presetCount);
        require(name.size() <= presetNameLengthMax);
        done(slot == 0 ? RemoteOutcome::Failed : outcomeOf(slot));
    }
    void connectionClosed(int) override {}
};

// Every answer is a status a client knows, with a body that says what went wrong.
void replyRequire(const RemoteReply& reply) {
    require(reply.status == 200 || (reply.status >= 400 && reply.status <= 422));
    require(reply.status == 200 || reply.body.value(QStringLiteral("error")).isString());
}

}  // namespace

// Qt 5.15's JSON parser leaks a key's first array or object value when the key comes again; Qt
// has no frame pointers, so only the library can be named (as for the preset file target).
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libQt5Core.so.5\n";
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray input(reinterpret_cast<const char*>(data), int(size));
    CheckingTarget target;
    RemoteRequest socket;
    socket.connection = 1;
    RemoteRequest request;
    RemoteReply reply;
    // Every request is answered once, and this target answers at once.
    int answers = 0;
    auto answered = [&reply, &answers](const RemoteReply& given) {
        reply = given;
        ++answers;
    };
    if (remoteCommandParse(input, socket, &request, &reply)) {
        remoteHandle(request, target, answered);
        require(answers == 1);
    }
    replyRequire(reply);

    const QList<QByteArray> lines = input.split('\n');
    RemoteRequest http;
    http.method = lines.value(0);
    http.path = QString::fromUtf8(lines.value(1));
    http.host = QString::fromUtf8(lines.value(2));
    http.origin = QString::fromUtf8(lines.value(3));
    http.authorization = QString::fromUtf8(lines.value(4));
    http.announcedLength = lines.value(5).toLongLong();
    http.body = lines.mid(6).join('\n');
    RemoteAccess access;
    access.hosts = QStringList{QStringLiteral("localhost"), QStringLiteral("127.0.0.1")};
    access.tokenRequired = !http.method.isEmpty() && http.method[0] == 'P';
    access.token = QStringLiteral("secret");
    // What the headers alone may refuse; what passes reaches the window with a body in bounds.
    reply = remoteAccessCheck(http, access);
    require(reply.status == 0 || (reply.status >= 401 && reply.status <= 405) ||
            reply.status == 413);
    if (reply.status == 0) {
        require(http.body.size() <= remoteBodyLimit && http.announcedLength <= remoteBodyLimit);
        answers = 0;
        remoteHandle(http, target, answered);
        require(answers == 1);
        replyRequire(reply);
    }

    const int half = input.indexOf('\0');
    if (half >= 0) {
        const QJsonObject before = QJsonDocument::fromJson(input.left(half)).object();
        const QJsonObject after = QJsonDocument::fromJson(input.mid(half + 1)).object();
        remoteStateEvents(before, after);
        require(remoteStateEvents(after, after).isEmpty());
    }
    return 0;
}
