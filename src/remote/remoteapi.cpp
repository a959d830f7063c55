/*
 * Turns remote HTTP and WebSocket requests into calls on the program's RemoteTarget and its
 * answers into JSON replies with HTTP statuses. remoteAccessCheck runs first and checks host,
 * origin, token, route and body size. remoteHandle routes the method and path to an operation,
 * validates the body fully, then makes one target call and maps the RemoteOutcome to a status and
 * text. Preset recalls and stores answer through a callback the target calls when done; every
 * other request is answered before remoteHandle returns. WebSocket text messages are parsed into
 * the same request form, and two state snapshots are diffed into the events pushed to clients.
 */
#include "remote/remoteapi.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QUrl>
#include <QUrlQuery>

#include <cmath>

#include "devices/cameramessages.h"
#include "devices/messagevalues.h"
#include "presets/presetstore.h"
#include "remote/remotetarget.h"

namespace {

// Every API path starts with this; routing splits the rest on '/'.
const QString apiRoot = QStringLiteral("/api/v1/");
const QString eventsPath = QStringLiteral("/api/v1/events");
// Indexed by PresetType value (Eptz 0, Global 1, Camera 2), and these are the bank names used in
// paths and events.
const QString bankNames[] = {QStringLiteral("eptz"), QStringLiteral("global"),
                             QStringLiteral("camera")};
// Highest zoom drive speed a request may give; the error texts below spell out this same 0 to 7
// range.
constexpr int zoomSpeedMax = 7;

// The text goes under "error" in details, overwriting any "error" key details already had.
RemoteReply error(int status, const QString& text, QJsonObject details = {}) {
    details.insert(QStringLiteral("error"), text);
    return {status, details};
}

// Adds "ok": true to the body, with status 200.
RemoteReply done(QJsonObject body = {}) {
    body.insert(QStringLiteral("ok"), true);
    return {200, body};
}

// A whole number within int's range, as JSON carries it.
bool integerOf(const QJsonValue& value, int* number) {
    if (!value.isDouble()) {
        return false;
    }
    const double d = value.toDouble();
    if (std::floor(d) != d || d < -2147483648.0 || d > 2147483647.0) {
        return false;
    }
    *number = int(d);
    return true;
}

// 1 to 8 from a path segment or body field; 0 for anything else.
int slotNumberOf(const QString& text) {
    bool ok = false;
    const int slot = text.toInt(&ok);
    return ok && text == QString::number(slot) && slot >= 1 && slot <= 8 ? slot : 0;
}

// Slot 0 stands for the selected camera and changes only the wording. Only Done uses body; Failed,
// and any value not listed, falls through to the last line.
RemoteReply outcomeReply(RemoteOutcome outcome, int slot, QJsonObject body = {}) {
    const QString camera = slot > 0 ? QStringLiteral("the camera in slot %1").arg(slot)
                                    : QStringLiteral("the selected camera");
    switch (outcome) {
        case RemoteOutcome::Done:
            return done(body);
        case RemoteOutcome::NoCamera:
            return error(409, slot > 0 ? QStringLiteral("no camera in slot %1").arg(slot)
                                       : QStringLiteral("no camera in the selected slot"));
        case RemoteOutcome::Quiet:
            return error(409, camera + QStringLiteral(" is not answering"));
        case RemoteOutcome::Standby:
            return error(409, camera + QStringLiteral(" is in standby"));
        case RemoteOutcome::PresetEmpty:
            return error(404, QStringLiteral("the preset holds nothing to recall"));
        case RemoteOutcome::NotSelected:
            return error(
                409,
                QStringLiteral("slot %1 is not the selected camera; select it first").arg(slot));
        case RemoteOutcome::Failed:
            break;
    }
    return error(409, camera + QStringLiteral(" did not do it"));
}

// The request's body as an object; an empty body is an empty object.
bool bodyObject(const RemoteRequest& request, QJsonObject* object, RemoteReply* reply) {
    if (request.body.trimmed().isEmpty()) {
        *object = {};
        return true;
    }
    QJsonParseError parseError{};
    const QJsonDocument document = QJsonDocument::fromJson(request.body, &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        *reply = error(400, QStringLiteral("the body is not JSON: %1 at offset %2")
                                .arg(parseError.errorString())
                                .arg(parseError.offset));
        return false;
    }
    if (!document.isObject()) {
        *reply = error(400, QStringLiteral("the body is not a JSON object"));
        return false;
    }
    *object = document.object();
    return true;
}

// A 405 that names the methods the path does take.
RemoteReply methodRefused(const RemoteRequest& request, const QString& allowed) {
    return error(405, QStringLiteral("%1 is not allowed here; use %2")
                          .arg(QString::fromLatin1(request.method), allowed));
}

// A 422 whose details repeat the field's name and the range text, so a client can show which field
// and what it takes.
RemoteReply rangeError(const QString& name, int id, int which, int value) {
    return error(422,
                 QStringLiteral("%1 takes %2, not %3")
                     .arg(name, viscaValueRangeText(id, which), QString::number(value)),
                 {{QStringLiteral("name"), name},
                  {QStringLiteral("range"), viscaValueRangeText(id, which)}});
}

// The optional "slot" of a body: 0 when absent; false with the reply when it is not a slot.
bool optionalSlot(const QJsonObject& body, int* slot, RemoteReply* reply) {
    *slot = 0;
    const QJsonValue value = body.value(QStringLiteral("slot"));
    if (value.isUndefined()) {
        return true;
    }
    int number = 0;
    if (!integerOf(value, &number)) {
        *reply = error(400, QStringLiteral("\"slot\" must be a number from 1 to 8"));
        return false;
    }
    if (number < 1 || number > 8) {
        *reply = error(404, QStringLiteral("there is no slot %1; slots are 1 to 8").arg(number));
        return false;
    }
    *slot = number;
    return true;
}

// The body and its optional "slot".
bool bodyWithSlot(const RemoteRequest& request, QJsonObject* body, int* slot, RemoteReply* reply) {
    // Short-circuits, so a body that is not JSON never reaches the slot check.
    return bodyObject(request, body, reply) && optionalSlot(*body, slot, reply);
}

RemoteReply selectRequest(const RemoteRequest& request, RemoteTarget& target) {
    QJsonObject body;
    RemoteReply reply;
    int slot = 0;
    if (!bodyWithSlot(request, &body, &slot, &reply)) {
        return reply;
    }
    // Selecting needs an explicit slot, because 0 here means the body gave none.
    if (slot == 0) {
        return error(400, QStringLiteral("the body needs \"slot\": 1 to 8"));
    }
    return outcomeReply(target.select(slot), slot);
}

RemoteReply zoomRequest(const RemoteRequest& request, int slot, RemoteTarget& target) {
    QJsonObject body;
    RemoteReply reply;
    if (!bodyObject(request, &body, &reply)) {
        return reply;
    }
    const QJsonValue drive = body.value(QStringLiteral("drive"));
    const QJsonValue position = body.value(QStringLiteral("position"));
    // Exactly one of the two: a body with both, or with neither, is refused with 400.
    if (drive.isUndefined() == position.isUndefined()) {
        return error(400, QStringLiteral("the body needs either \"drive\" or \"position\""));
    }
    if (!position.isUndefined()) {
        int value = 0;
        if (!integerOf(position, &value)) {
            return error(400, QStringLiteral("\"position\" must be a whole number"));
        }
        // The position has to be a value the zoom message takes as its first number.
        if (!viscaValueAccepted(visca_zoom_value, 1, value)) {
            return rangeError(QStringLiteral("position"), visca_zoom_value, 1, value);
        }
        return outcomeReply(target.zoomPosition(slot, value), slot);
    }
    // The index in this list is the direction passed on: stop 0, wide 1, tele 2.
    static const QStringList drives = {QStringLiteral("stop"), QStringLiteral("wide"),
                                       QStringLiteral("tele")};
    const int direction = drives.indexOf(drive.toString());
    if (!drive.isString() || direction < 0) {
        return error(400, QStringLiteral("\"drive\" must be \"tele\", \"wide\" or \"stop\""));
    }
    // Stays -1 when the body gives no speed, so the target can tell an absent speed from speed 0.
    int speed = -1;
    const QJsonValue speedValue = body.value(QStringLiteral("speed"));
    if (!speedValue.isUndefined()) {
        if (!integerOf(speedValue, &speed)) {
            return error(400, QStringLiteral("\"speed\" must be a whole number"));
        }
        if (speed < 0 || speed > zoomSpeedMax) {
            return error(422, QStringLiteral("speed takes 0 to 7, not %1").arg(speed),
                         {{QStringLiteral("name"), QStringLiteral("speed")},
                          {QStringLiteral("range"), QStringLiteral("0 to 7")}});
        }
    }
    // The connection goes with the drive request, so the target knows which connection the drive
    // came from.
    return outcomeReply(target.zoomDrive(slot, direction, speed, request.connection), slot);
}

RemoteReply switchRequest(const RemoteRequest& request, int slot, RemoteTarget& target) {
    QJsonObject body;
    RemoteReply reply;
    if (!bodyObject(request, &body, &reply)) {
        return reply;
    }
    static const std::pair<QString, RemoteSwitch> names[] = {
        {QStringLiteral("focus"), RemoteSwitch::FocusAuto},
        {QStringLiteral("exposure"), RemoteSwitch::ExposureAuto},
        {QStringLiteral("focusPush"), RemoteSwitch::FocusPush}};
    // Exactly one key whose value is a bool: {"focus": true, "exposure": false} and {"focus": 1}
    // are both refused with 400.
    if (body.size() != 1 || !body.constBegin().value().isBool()) {
        return error(400, QStringLiteral("the body needs one of \"focus\", \"exposure\" or "
                                         "\"focusPush\" with true or false"));
    }
    // Looks the one key up in the known names; an unknown key with a bool value falls through to
    // 404.
    for (const auto& [name, which] : names) {
        if (body.contains(name)) {
            return outcomeReply(
                target.switchSet(slot, which, body.value(name).toBool(), request.connection), slot);
        }
    }
    return error(404, QStringLiteral("%1 is not a switch").arg(body.constBegin().key()));
}

// Every value of the body checked before any is sent, so that one bad value changes nothing.
RemoteReply valuesSetRequest(const RemoteRequest& request, int slot, RemoteTarget& target) {
    QJsonObject body;
    RemoteReply reply;
    if (!bodyObject(request, &body, &reply)) {
        return reply;
    }
    if (body.isEmpty()) {
        return error(400, QStringLiteral("the body names no value"));
    }
    QVector<RemoteValue> values;
    for (auto it = body.constBegin(); it != body.constEnd(); ++it) {
        const QString name = it.key();
        // A name with no message, or one whose message cannot be set remotely, stops the whole
        // request with 404.
        const int id = viscaMessageId(name);
        if (id < 0 || !remoteValueSettable(id)) {
            return error(404, QStringLiteral("%1 is not a value that can be set").arg(name),
                         {{QStringLiteral("name"), name}});
        }
        const int count = viscaValueCount(id);
        // val2 starts at -1 and stays so for a one-value message; fields lets the range loop reach
        // val1 and val2 by which.
        RemoteValue value{id, 0, -1};
        int* fields[] = {&value.val1, &value.val2};
        const QJsonArray pair = it.value().toArray();
        // A one-value message needs a bare whole number and a two-value one an array of exactly
        // two. Example: [5, 10] for a one-value message, or 5 for a two-value one, gives 400.
        const bool formed = count == 1 ? integerOf(it.value(), &value.val1)
                                       : it.value().isArray() && pair.size() == 2 &&
                                             integerOf(pair[0], &value.val1) &&
                                             integerOf(pair[1], &value.val2);
        if (!formed) {
            return error(400,
                         count == 1
                             ? QStringLiteral("%1 must be a whole number").arg(name)
                             : QStringLiteral("%1 must be two whole numbers [a, b]").arg(name),
                         {{QStringLiteral("name"), name}});
        }
        // Each number is checked against its own position's range, val1 as which 1 and val2 as
        // which 2.
        for (int which = 1; which <= count; ++which) {
            if (!viscaValueAccepted(id, which, *fields[which - 1])) {
                return rangeError(name, id, which, *fields[which - 1]);
            }
        }
        values.append(value);
    }
    // Values reach the target only after every key has passed, in the object's key order.
    return outcomeReply(target.valuesSet(slot, values), slot);
}

// What a request's method and path name, found from the request line alone.
enum class Operation {
    State,
    Alive,
    Select,
    Events,
    Zoom,
    Switch,
    ValuesGet,
    ValuesSet,
    PresetRecall,
    PresetStore,
};

// The operation a path names. slot is 0 when the path has none. type and the zero-based index are
// set only for preset paths.
struct Route {
    Operation operation = Operation::State;
    int slot = 0;
    int type = 0;
    int index = 0;
};

bool methodIs(const RemoteRequest& request, const char* method, RemoteReply* reply) {
    // The method is compared byte for byte, so "post" is refused with 405.
    if (request.method == method) {
        return true;
    }
    *reply = methodRefused(request, QString::fromLatin1(method));
    return false;
}

// Always false, with a 404 naming the path.
bool pathRefused(const RemoteRequest& request, RemoteReply* reply) {
    *reply = error(404, QStringLiteral("no such path: %1").arg(request.path));
    return false;
}

// cameras/{slot}/zoom, cameras/{slot}/auto or cameras/{slot}/values
bool cameraRoute(const RemoteRequest& request, const QStringList& parts, Route* route,
                 RemoteReply* reply) {
    static const QStringList operations = {QStringLiteral("zoom"), QStringLiteral("auto"),
                                           QStringLiteral("values")};
    if (parts.size() != 3 || !operations.contains(parts[2])) {
        return pathRefused(request, reply);
    }
    route->slot = slotNumberOf(parts[1]);
    if (route->slot == 0) {
        *reply = error(404, QStringLiteral("there is no slot %1; slots are 1 to 8").arg(parts[1]));
        return false;
    }
    if (parts[2] == QLatin1String("zoom")) {
        route->operation = Operation::Zoom;
        return methodIs(request, "POST", reply);
    }
    if (parts[2] == QLatin1String("auto")) {
        route->operation = Operation::Switch;
        return methodIs(request, "POST", reply);
    }
    // The values path takes GET to read and PUT to set; the operation is set before the method
    // check but is not used after a refusal.
    route->operation = request.method == "GET" ? Operation::ValuesGet : Operation::ValuesSet;
    if (request.method != "GET" && request.method != "PUT") {
        *reply = methodRefused(request, QStringLiteral("GET or PUT"));
        return false;
    }
    return true;
}

// presets/{bank}/{n}/recall or presets/{bank}/{n}/store
bool presetRoute(const RemoteRequest& request, const QStringList& parts, Route* route,
                 RemoteReply* reply) {
    // Example: presets/global/3/recall gives PresetRecall, type 1 and index 2.
    const bool recall = parts.size() == 4 && parts[3] == QLatin1String("recall");
    if (parts.size() != 4 || (!recall && parts[3] != QLatin1String("store"))) {
        return pathRefused(request, reply);
    }
    route->operation = recall ? Operation::PresetRecall : Operation::PresetStore;
    route->type = remoteBankOf(parts[1]);
    if (route->type < 0) {
        *reply = error(404, QStringLiteral("there is no preset bank %1; banks are eptz, global "
                                           "and camera")
                                .arg(parts[1]));
        return false;
    }
    bool ok = false;
    const int number = parts[2].toInt(&ok);
    // Like slot numbers, the number must be written plainly, so "03" or "+3" gets 404.
    if (!ok || parts[2] != QString::number(number) || number < 1 || number > presetCount) {
        *reply =
            error(404, QStringLiteral("there is no preset %1; presets are 1 to 16").arg(parts[2]));
        return false;
    }
    route->index = number - 1;
    return methodIs(request, "POST", reply);
}

// The operation of an API request; false with the refusal (404, 405) when there is none.
bool routeOf(const RemoteRequest& request, Route* route, RemoteReply* reply) {
    if (!request.path.startsWith(apiRoot)) {
        return pathRefused(request, reply);
    }
    // A trailing slash leaves an empty last part, so "state/" has two parts and is refused as no
    // such path; "/api/v1/" alone has an empty head.
    const QStringList parts = request.path.mid(apiRoot.size()).split(QLatin1Char('/'));
    const QString& head = parts[0];
    static const std::pair<QString, Operation> single[] = {
        {QStringLiteral("state"), Operation::State},
        {QStringLiteral("alive"), Operation::Alive},
        {QStringLiteral("select"), Operation::Select},
        {QStringLiteral("events"), Operation::Events},
    };
    for (const auto& [name, operation] : single) {
        if (head == name && parts.size() == 1) {
            route->operation = operation;
            // Events is passed through with any method and is refused as a plain request in
            // requestAnswer. Select takes POST and the rest GET.
            return operation == Operation::Events ||
                   methodIs(request, operation == Operation::Select ? "POST" : "GET", reply);
        }
    }
    if (head == QLatin1String("cameras")) {
        return cameraRoute(request, parts, route, reply);
    }
    if (head == QLatin1String("presets")) {
        return presetRoute(request, parts, route, reply);
    }
    return pathRefused(request, reply);
}

// Body errors are answered at once. Otherwise the answer goes through the target's done callback
// with the outcome mapped as for the other requests. A recall ignores "name".
void presetRequest(const RemoteRequest& request, const Route& route, RemoteTarget& target,
                   const std::function<void(const RemoteReply&)>& answer) {
    QJsonObject body;
    RemoteReply reply;
    int slot = 0;
    if (!bodyWithSlot(request, &body, &slot, &reply)) {
        answer(reply);
        return;
    }
    const RemoteTarget::Done done = [answer, slot](RemoteOutcome outcome) {
        answer(outcomeReply(outcome, slot));
    };
    if (route.operation == Operation::PresetRecall) {
        target.presetRecall(route.type, route.index, slot, done);
        return;
    }
    const QJsonValue name = body.value(QStringLiteral("name"));
    // An absent name is allowed and stores as an empty one, which shows as untitled.
    if (!name.isUndefined() && !name.isString()) {
        answer(error(400, QStringLiteral("\"name\" must be a text")));
        return;
    }
    // Length is counted in UTF-16 units; the range text of the details matches
    // presetNameLengthMax.
    if (name.toString().size() > presetNameLengthMax) {
        answer(error(
            422,
            QStringLiteral("a preset name takes at most %1 characters").arg(presetNameLengthMax),
            {{QStringLiteral("name"), QStringLiteral("name")},
             {QStringLiteral("range"), QStringLiteral("0 to 64 characters")}}));
        return;
    }
    target.presetStore(route.type, route.index, slot, name.toString(), done);
}

// Lowercases and trims, then drops a port and a trailing dot before comparing exactly with the
// list. Examples: "LocalHost:8080" gives "localhost", "[::1]:80" gives "[::1]", and "[::1]" is
// kept, since its last colon comes before the bracket.
bool hostAllowed(const QString& host, const QStringList& hosts) {
    QString name = host.trimmed().toLower();
    // The port after the name, or after an IPv6 address in brackets.
    const int colon = name.lastIndexOf(QLatin1Char(':'));
    if (colon > name.lastIndexOf(QLatin1Char(']'))) {
        name.truncate(colon);
    }
    if (name.endsWith(QLatin1Char('.'))) {
        name.chop(1);
    }
    return !name.isEmpty() && hosts.contains(name);
}

// Compares every character, so that the time taken does not tell how much of a guess was right.
bool tokenMatches(const QString& given, const QString& token) {
    const QByteArray a = given.toUtf8();
    const QByteArray b = token.toUtf8();
    // Differing lengths already make this nonzero. The modulo keeps b's index in range when given
    // is longer. Example: given "ab" and token "abc" gives 2 ^ 3 = 1, no match.
    int difference = a.size() ^ b.size();
    for (int i = 0; i < a.size(); ++i) {
        difference |= a[i] ^ b[i % qMax(1, b.size())];
    }
    // An empty token matches nothing, even an empty given.
    return difference == 0 && !b.isEmpty();
}

// First element whose key reads as index; an element without the key reads as 0. An empty object
// comes back when none matches, so a new element always differs.
QJsonObject byKey(const QJsonArray& array, const QString& key, int index) {
    for (const QJsonValue& value : array) {
        if (value.toObject().value(key).toInt() == index) {
            return value.toObject();
        }
    }
    return {};
}

}  // namespace

QString remoteBankName(int type) {
    // Empty for any number outside the three banks.
    return type >= Eptz && type <= Camera ? bankNames[type] : QString();
}

int remoteBankOf(const QString& name) {
    // Case-sensitive: "Global" gets -1, and -1 means no such bank.
    for (int type = Eptz; type <= Camera; ++type) {
        if (bankNames[type] == name) {
            return type;
        }
    }
    return -1;
}

bool remoteValueSettable(int id) {
    return viscaRemoteSettable(id);
}

// Status 0 means go ahead. The checks run in order (host, origin, the page, token, route, size),
// and the first refusal is returned.
RemoteReply remoteAccessCheck(const RemoteRequest& request, const RemoteAccess& access) {
    if (!hostAllowed(request.host, access.hosts)) {
        return error(403,
                     QStringLiteral("the host name %1 is not one of this machine's")
                         .arg(request.host.isEmpty() ? QStringLiteral("(none)") : request.host));
    }
    // A page from elsewhere may send requests in the operator's browser; only our own page may.
    if (!request.origin.isEmpty()) {
        const QUrl origin(request.origin);
        if (origin.scheme() != QLatin1String("http") ||
            origin.authority().toLower() != request.host.trimmed().toLower()) {
            return error(
                403,
                QStringLiteral("requests from other sites (%1) are refused").arg(request.origin));
        }
    }
    // The page at "/" needs no token, though it still had to pass the host and origin checks.
    const bool page = request.method == "GET" && request.path == QLatin1String("/");
    if (page) {
        return {0, {}};
    }
    if (access.tokenRequired) {
        const QString bearer = QStringLiteral("Bearer ");
        QString given;
        if (request.authorization.startsWith(bearer)) {
            // Only the Authorization header counts when it is there; the query token is read only
            // when the header is absent and the path is the events path.
            given = request.authorization.mid(bearer.size()).trimmed();
        } else if (request.path == eventsPath) {
            // A browser cannot give a WebSocket a header of its own.
            given = QUrlQuery(request.query).queryItemValue(QStringLiteral("token"));
        }
        if (!tokenMatches(given, access.token)) {
            return error(401, given.isEmpty() ? QStringLiteral("this address needs the token: "
                                                               "Authorization: Bearer TOKEN")
                                              : QStringLiteral("the token is wrong"));
        }
    }
    Route route;
    RemoteReply refusal;
    // Routing is checked before the size, so an unknown path or wrong method gets its 404 or 405
    // even with a large body.
    if (!routeOf(request, &route, &refusal)) {
        return refusal;
    }
    // Either a larger announced length or a larger received body is refused, whichever is bigger.
    if (qMax(request.announcedLength, qint64(request.body.size())) > remoteBodyLimit) {
        return error(413, QStringLiteral("the body is larger than %1 bytes").arg(remoteBodyLimit));
    }
    return {0, {}};
}

namespace {

// Every request but a preset's, answered at once.
RemoteReply requestAnswer(const RemoteRequest& request, const Route& route, RemoteTarget& target) {
    // Each case here answers before returning, with no callback.
    switch (route.operation) {
        case Operation::State:
            return {200, target.state()};
        // Only an answer: a WebSocket's sign of life while it holds a zoom or a push, and a check
        // that the program is there.
        case Operation::Alive:
            return {200, QJsonObject{}};
        case Operation::Select:
            return selectRequest(request, target);
        case Operation::Events:
            return error(400, QStringLiteral("%1 is a WebSocket").arg(eventsPath));
        case Operation::Zoom:
            return zoomRequest(request, route.slot, target);
        case Operation::Switch:
            return switchRequest(request, route.slot, target);
        case Operation::ValuesGet: {
            QJsonObject values;
            const RemoteOutcome outcome = target.values(route.slot, &values);
            // The values go into the reply only when the outcome is Done, since only Done uses the
            // body.
            return outcomeReply(outcome, route.slot, {{QStringLiteral("values"), values}});
        }
        case Operation::ValuesSet:
            return valuesSetRequest(request, route.slot, target);
        case Operation::PresetRecall:
        case Operation::PresetStore:
            // remoteHandle sends preset operations to presetRequest, so these never answer from
            // here.
            break;
    }
    return error(404, QStringLiteral("no such path: %1").arg(request.path));
}

}  // namespace

// Does not check access; remoteAccessCheck has to pass first. Route refusals and all non-preset
// requests are answered once before returning.
void remoteHandle(const RemoteRequest& request, RemoteTarget& target,
                  const std::function<void(const RemoteReply&)>& answer) {
    Route route;
    RemoteReply reply;
    if (!routeOf(request, &route, &reply)) {
        answer(reply);
    } else if (route.operation == Operation::PresetRecall ||
               route.operation == Operation::PresetStore) {
        presetRequest(request, route, target, answer);
    } else {
        answer(requestAnswer(request, route, target));
    }
}

bool remoteCommandParse(const QByteArray& message, const RemoteRequest& socket,
                        RemoteRequest* request, RemoteReply* reply) {
    // The limit applies to the whole message, before any parsing.
    if (message.size() > remoteBodyLimit) {
        *reply =
            error(413, QStringLiteral("the message is larger than %1 bytes").arg(remoteBodyLimit));
        return false;
    }
    QJsonParseError parseError{};
    const QJsonDocument document = QJsonDocument::fromJson(message, &parseError);
    // On a parse failure this object is empty; the check below catches the failure through
    // parseError.
    const QJsonObject command = document.object();
    const QJsonValue method = command.value(QStringLiteral("method"));
    const QJsonValue path = command.value(QStringLiteral("path"));
    const QJsonValue body = command.value(QStringLiteral("body"));
    if (parseError.error != QJsonParseError::NoError || !document.isObject() ||
        !method.isString() || !path.isString() || !(body.isUndefined() || body.isObject())) {
        *reply = error(400, QStringLiteral("a message is {\"method\": \"POST\", \"path\": "
                                           "\"/api/v1/...\", \"body\": {...}}"));
        return false;
    }
    *request = socket;
    request->method = method.toString().toLatin1();
    const QString target = path.toString();
    const int question = target.indexOf(QLatin1Char('?'));
    // Split at the first '?': "/api/v1/events?token=x" gives the path "/api/v1/events" and the
    // query "token=x".
    request->path = question < 0 ? target : target.left(question);
    request->query = question < 0 ? QString() : target.mid(question + 1);
    // An absent body becomes an empty one, which bodyObject reads as an empty object.
    request->body = body.isObject() ? QJsonDocument(body.toObject()).toJson(QJsonDocument::Compact)
                                    : QByteArray();
    return true;
}

QByteArray remoteJson(const QJsonObject& object) {
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

QByteArray remoteReplyMessage(const RemoteReply& reply) {
    // The WebSocket form of a reply: its HTTP status and body in one object.
    return remoteJson(
        {{QStringLiteral("status"), reply.status}, {QStringLiteral("body"), reply.body}});
}

// Diffs two state snapshots into events, in this order: one per changed slot, the selected camera,
// changed values, the bank shown, then one per changed preset. Slots and presets missing from
// after give no event.
QVector<QJsonObject> remoteStateEvents(const QJsonObject& before, const QJsonObject& after) {
    QVector<QJsonObject> events;
    const QString event = QStringLiteral("event");
    const QString slotKey = QStringLiteral("slot");
    const QJsonArray slotsBefore = before.value(QStringLiteral("slots")).toArray();
    for (const QJsonValue& value : after.value(QStringLiteral("slots")).toArray()) {
        const QJsonObject slot = value.toObject();
        // Slots are matched by their number, so a slot that appears or changes in after gives a
        // "slot" event with its whole new object.
        if (byKey(slotsBefore, slotKey, slot.value(slotKey).toInt()) != slot) {
            events.append({{event, QStringLiteral("slot")}, {slotKey, slot}});
        }
    }
    const QString selectedKey = QStringLiteral("selected");
    const QJsonValue selected = after.value(selectedKey);
    const bool sameCamera = before.value(selectedKey) == selected;
    if (!sameCamera) {
        events.append({{event, selectedKey}, {slotKey, selected}});
    }
    const QJsonObject valuesBefore = before.value(QStringLiteral("values")).toObject();
    const QJsonObject valuesAfter = after.value(QStringLiteral("values")).toObject();
    QJsonObject changed;
    for (auto it = valuesAfter.constBegin(); it != valuesAfter.constEnd(); ++it) {
        // When the selected camera changed, every value is sent, since before's values were
        // another camera's. Otherwise only values that differ are sent, e.g. zoom 1 to 2.
        if (!sameCamera || valuesBefore.value(it.key()) != it.value()) {
            changed.insert(it.key(), it.value());
        }
    }
    if (!changed.isEmpty()) {
        events.append({{event, QStringLiteral("values")},
                       {slotKey, selected},
                       {QStringLiteral("values"), changed}});
    }
    const QJsonObject presetsBefore = before.value(QStringLiteral("presets")).toObject();
    const QJsonObject presetsAfter = after.value(QStringLiteral("presets")).toObject();
    const QString bankKey = QStringLiteral("bank");
    if (presetsBefore.value(bankKey) != presetsAfter.value(bankKey)) {
        events.append({{event, bankKey}, {bankKey, presetsAfter.value(bankKey)}});
    }
    const QJsonObject banksBefore = presetsBefore.value(QStringLiteral("banks")).toObject();
    const QJsonObject banksAfter = presetsAfter.value(QStringLiteral("banks")).toObject();
    for (auto bank = banksAfter.constBegin(); bank != banksAfter.constEnd(); ++bank) {
        const QJsonArray old = banksBefore.value(bank.key()).toArray();
        for (const QJsonValue& value : bank.value().toArray()) {
            // Presets are matched by "n" within their bank, and a changed one is sent whole with
            // its bank's name.
            const QJsonObject preset = value.toObject();
            if (byKey(old, QStringLiteral("n"), preset.value(QStringLiteral("n")).toInt()) !=
                preset) {
                events.append({{event, QStringLiteral("preset")},
                               {bankKey, bank.key()},
                               {QStringLiteral("preset"), preset}});
            }
        }
    }
    return events;
}
