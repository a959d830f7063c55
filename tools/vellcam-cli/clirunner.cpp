/*
 * Carries out a parsed CliRequest and returns the process exit status. It finds the camera either
 * on one port or through a DeviceSet scan, runs the command, and prints either text or compact
 * JSON. run hands preset file and list commands straight to the settings store, and otherwise
 * connects. It answers list from the connection, and runs every other command through runOn as a
 * job of the camera's CameraOperations while a local event loop waits for the result. fail and
 * commandFail print a one-line error on standard error and choose status 1, 2 or 3. A lens move
 * the camera acknowledged but did not complete is followed by completionFollow.
 */
#include "clirunner.h"

#include "devices/cameramessages.h"
#include "devices/deviceinterface.h"
#include "devices/deviceset.h"
#include "devices/portscan.h"
#include "devices/settingsstore.h"
#include "operations/cameraoperations.h"
#include "presets/presetcamera.h"
#include "presets/presetstore.h"
#include "visca/viscaresult.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cstdio>

namespace {

// How long a memory recall or a lens initialisation may move the lens, from its send to its
// completion; the camera acknowledges it at once and completes it when the lens is there.
constexpr int lensTimeMs = 10000;
// The exit status for a command that the camera acknowledged and did not complete in time.
constexpr int exitNotCompleted = 3;

// Only these two messages get the lens time; every other command is judged on the reply timeout.
bool movesLens(int id) {
    return id == visca_mem_recall || id == visca_lens_init;
}

// After a failed command: one that moves the lens and that the camera acknowledged is followed to
// its completion, within the lens time since it was sent. kViscaOk when it completed.
int completionFollow(DeviceInterface* device, int id, const QElapsedTimer& sent) {
    // Follows only a lens move the camera still holds as pending; anything else stays failed. The
    // wait is whatever remains of the 10 s since sending: after 2050 ms it waits 7950 ms, and past
    // 10 s it waits 0.
    if (!movesLens(id) || !device->commandPending())
        return kViscaFailed;
    return device->commandCompletionWait(
        uint32_t(std::max<qint64>(lensTimeMs - sent.elapsed(), 0)));
}

QJsonObject messageJson(int id, int val1, int val2) {
    // val2 is added only for two-value messages, so one-value replies carry no meaningless second
    // value.
    QJsonObject object{{"message", viscaIdentifierName(id)}, {"id", id}, {"val1", val1}};
    if (viscaValueCount(id) == 2)
        object.insert("val2", val2);
    return object;
}

// Why the last exchange for what was asked failed (or, for an error reply, was refused).
QString failureText(DeviceInterface* device, const QString& name) {
    int errorCode = 0;
    const int failure = device->lastFailure(errorCode);
    // The error code is printed as two hex digits after "0x": code 2 gives "0x02".
    switch (failure) {
        case ViscaFailureErrorReply:
            return QStringLiteral("the camera refused %1: %2 (error 0x%3)")
                .arg(name, QString::fromLatin1(viscaErrorText(errorCode)))
                .arg(errorCode, 2, 16, QLatin1Char('0'));
        case ViscaFailureNoAnswer:
            return QStringLiteral("no answer from the camera for %1").arg(name);
        case ViscaFailureBadReply:
            return QStringLiteral("the camera's answer for %1 was malformed").arg(name);
        // Any other kind of failure is worded as the command not being sent.
        default:
            return QStringLiteral("%1 could not be sent to the camera").arg(name);
    }
}

// Why a port gave no camera: another program holds it, or nothing answers there.
QString portFailureText(const QString& path) {
    // An empty problem from portOpenProblem means the port itself is usable, so the failure is put
    // on the camera.
    const QString problem = portOpenProblem(path);
    return problem.isEmpty() ? QStringLiteral("no camera answers on %1").arg(path)
                             : QStringLiteral("port %1 %2").arg(path, problem);
}

// True only for an error reply; it is checked after commands whose call may still report done.
bool refused(DeviceInterface* device) {
    int errorCode = 0;
    return device->lastFailure(errorCode) == ViscaFailureErrorReply;
}

// "NAME VAL1", with " VAL2" appended for two-value messages: value 5 gives "NAME 5".
QString messageText(int id, int val1, int val2) {
    QString text = QStringLiteral("%1 %2").arg(viscaIdentifierName(id)).arg(val1);
    if (viscaValueCount(id) == 2)
        text += QStringLiteral(" %1").arg(val2);
    return text;
}

}  // namespace

CliRunner::CliRunner(const CliRequest& request) : m_request(request) {}

CliRunner::~CliRunner() = default;

// Every error goes to standard error with the program prefix; the default status is 1.
int CliRunner::fail(const QString& message, int status) {
    std::fprintf(stderr, "vellcam-cli: %s\n", qPrintable(message));
    return status;
}

// With nothing pending, failureText gives the reason with status 1. Otherwise the camera
// acknowledged the command, and the message names the time waited with status 3: the lens time for
// lens moves, else kViscaReplyTimeoutMs. 10000 ms prints as "10 s".
int CliRunner::commandFail(DeviceInterface* device, int id, const QString& name) {
    if (!device->commandPending())
        return fail(failureText(device, name));
    const int waitedMs = movesLens(id) ? lensTimeMs : int(kViscaReplyTimeoutMs);
    return fail(QStringLiteral("%1: accepted, not completed within %2 s")
                    .arg(name)
                    .arg(QString::number(waitedMs / 1000.0)),
                exitNotCompleted);
}

// In text mode an empty human string prints nothing, so set, memory and preset recall or store are
// silent on success. Output is flushed at once, so a script sees it before any later wait.
void CliRunner::write(const QString& human, const QJsonValue& json) {
    if (m_request.json) {
        const QJsonDocument document =
            json.isArray() ? QJsonDocument(json.toArray()) : QJsonDocument(json.toObject());
        std::printf("%s\n", document.toJson(QJsonDocument::Compact).constData());
    } else if (!human.isEmpty()) {
        std::printf("%s\n", qPrintable(human));
    }
    std::fflush(stdout);
}

bool CliRunner::connectPort() {
    const QString& path = m_request.portPath;
    // The port is checked before a device is built, so a busy or missing port is reported with its
    // own problem.
    const QString problem = portOpenProblem(path);
    if (!problem.isEmpty()) {
        fail(QStringLiteral("port %1 %2").arg(path, problem));
        return false;
    }
    m_device = std::make_unique<DeviceInterface>(nullptr, PortDescription::fromPath(path));
    // Opening the port and reading the camera is one message with unused values; any nonzero
    // result counts as no camera.
    if (viscaSet(m_device.get(), visca_msg_open, -1, -1) != 0) {
        fail(portFailureText(path));
        return false;
    }
    return true;
}

bool CliRunner::connectScan() {
    m_set = std::make_unique<DeviceSet>();
    // Looking at cameras must not change them; the window alone renumbers them.
    m_set->setCameraIdsWritten(false);
    // A static flag of DeviceInterface, set before the scan so every port probe sees it.
    DeviceInterface::deepScan = m_request.target == CliRequest::Target::DeepScan;
    PortList ports;
    m_set->portScan(ports);
    m_set->deviceSetCreate(ports);
    // The overload with a time limit never waits for events; this one sleeps until the next
    // pop notification arrives.
    while (m_set->installPending())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    // Always true: a scan that found nothing is reported later, by targetDevice or list.
    return true;
}

DeviceInterface* CliRunner::targetDevice() {
    if (m_device)
        return m_device.get();
    DeviceInterface* device = nullptr;
    // An explicit slot is taken as it is, filled or not; an empty slot gets its own message.
    if (m_request.slot >= 0) {
        device = m_set->slotDevice(m_request.slot);
    } else {
        // The first camera that was read; a port that gave none is only the answer when no
        // other port gave one.
        for (int slot = 0; slot < DeviceSet::slotCount; ++slot) {
            DeviceInterface* candidate = m_set->slotDevice(slot);
            // The first filled slot wins unless its port is not open and a later one is: slot 0
            // unopened with slot 2 open picks slot 2, while slot 0 open stays.
            if (candidate && (!device || (!device->isOpen() && candidate->isOpen())))
                device = candidate;
        }
    }
    if (!device) {
        fail(m_request.slot < 0
                 ? noCameraText()
                 : QStringLiteral("camera slot %1 is empty").arg(m_request.slot + 1));
        return nullptr;
    }
    // A device whose port did not open is reported through its port's problem, not as an empty
    // slot.
    if (!device->isOpen()) {
        fail(portFailureText(device->portName()));
        return nullptr;
    }
    return device;
}

QString CliRunner::noCameraText() const {
    // Names the settings file, whose extra ports the scan also tried.
    return QStringLiteral("no camera found on the USB adapters or the extra ports of %1")
        .arg(SettingsStore().fileName());
}

int CliRunner::run() {
    // Preset file and list commands touch no port, so no scan runs for them.
    if (m_request.presetCommand())
        return presets();
    const bool connected =
        m_request.target == CliRequest::Target::Port ? connectPort() : connectScan();
    if (!connected)
        return 1;
    // list reports every found port and needs no single target.
    if (m_request.command == CliRequest::Command::List)
        return list();
    DeviceInterface* device = targetDevice();
    if (!device)
        return 1;
    // The command runs as one job of the camera's operations, where the window's exchanges run,
    // and the client waits for it as a script expects.
    QEventLoop loop;
    int status = 1;
    CameraOperations::of(device)->job([this](DeviceInterface* camera) { return runOn(camera); },
                                      [&loop, &status](int result) {
                                          status = result;
                                          loop.quit();
                                      });
    loop.exec();
    return status;
}

int CliRunner::list() {
    QList<std::pair<int, DeviceInterface*>> cameras;
    if (m_device) {
        // A port given by --port has no slot and shows "-".
        cameras.append({-1, m_device.get()});
    } else {
        for (int slot = 0; slot < DeviceSet::slotCount; ++slot) {
            // A port that gave no camera has no slot: only a camera's own ID places it.
            if (DeviceInterface* device = m_set->slotDevice(slot))
                cameras.append({device->isOpen() ? slot : -1, device});
        }
    }
    if (cameras.isEmpty())
        return fail(noCameraText());
    QStringList lines;
    QJsonArray array;
    for (const auto& [slot, device] : cameras) {
        int cameraId = -1;
        // cameraId starts at -1, which prints as "-" and as JSON null.
        device->valueGet(visca_cam_id, cameraId, true);
        const QString name = device->isOpen() ? device->deviceName(true) : QString();
        // Slots count from 1, as on the window's buttons.
        QJsonObject object{{"port", device->portName()}, {"open", device->isOpen()}};
        // Slots print from 1; a missing slot, name or camera ID becomes JSON null, not -1.
        object.insert("slot", slot < 0 ? QJsonValue() : QJsonValue(slot + 1));
        object.insert("name", device->isOpen() ? QJsonValue(name) : QJsonValue());
        object.insert("cameraId", cameraId < 0 ? QJsonValue() : QJsonValue(cameraId));
        QString shown = name;
        if (!device->isOpen()) {
            // A port another program holds is not a camera that stays silent.
            const QString problem = portOpenProblem(device->portName());
            // Text mode shows the port problem, or "(no answer)", in place of the name.
            shown = problem.isEmpty() ? QStringLiteral("(no answer)")
                                      : QStringLiteral("(port %1)").arg(problem);
            if (!problem.isEmpty())
                object.insert("problem", problem);
        }
        array.append(object);
        // Each line reads slot, port, name and camera ID, two spaces apart.
        lines.append(QStringLiteral("%1  %2  %3  %4")
                         .arg(slot < 0 ? QStringLiteral("-") : QString::number(slot + 1))
                         .arg(device->portName())
                         .arg(shown)
                         .arg(cameraId < 0 ? QStringLiteral("-") : QString::number(cameraId)));
    }
    write(lines.join(QLatin1Char('\n')), array);
    return 0;
}

int CliRunner::presets() {
    QString problem;
    switch (m_request.command) {
        case CliRequest::Command::PresetsExport:
            if (presetFileExport(m_request.text, &problem))
                return 0;
            // A folder the user mistyped is bad input; a disk that fails is not.
            return fail(problem, presetExportFolderExists(m_request.text) ? 1 : 2);
        case CliRequest::Command::PresetsImport:
            // Any import failure is status 2, as bad input.
            return presetFileImport(m_request.text, &problem) ? 0 : fail(problem, 2);
        default:
            break;
    }
    // Listed from the file's object, so the list shows what an export would carry.
    QJsonObject stored;
    presetsToJson(stored);
    QStringList lines;
    QJsonArray array;
    // The Camera bank is not listed: its presets are camera memories.
    for (int type : {Eptz, Global}) {
        for (int n = 0; n < presetCount; ++n) {
            auto member = [&](const char* field) {
                return stored.value(presetKey(type, n, QString::fromLatin1(field)));
            };
            // Unavailable presets are skipped, so the numbering shows gaps, not renumbering.
            if (member("preset_available").toInt() == 0)
                continue;
            const QString name = presetNameShown(type, n);
            // Numbered as the buttons are, and as presets recall and store take them.
            QJsonObject object{{"type", presetTypeName(type)}, {"preset", n + 1}, {"name", name}};
            QString line =
                QStringLiteral("%1 %2 \"%3\"").arg(presetTypeName(type)).arg(n + 1).arg(name);
            // Only ePTZ presets carry a pan and tilt to show.
            if (type == Eptz) {
                const int pan = member("visca_ept_position_pan").toInt();
                const int tilt = member("visca_ept_position_tilt").toInt();
                object.insert("pan", pan);
                object.insert("tilt", tilt);
                line += QStringLiteral(" pan %1 tilt %2").arg(pan).arg(tilt);
            }
            array.append(object);
            lines.append(line);
        }
    }
    write(lines.join(QLatin1Char('\n')), array);
    return 0;
}

int CliRunner::presetOn(DeviceInterface* device) {
    const int bank = m_request.bank;
    const int index = m_request.val1;
    const QString preset = QStringLiteral("%1 preset %2").arg(presetTypeName(bank)).arg(index + 1);
    // A camera memory always holds something; an empty bank preset is a script's slip.
    if (m_request.command == CliRequest::Command::PresetsRecall && bank != Camera &&
        !presetAvailable(bank, index))
        return fail(QStringLiteral("%1 is empty").arg(preset), 2);
    const bool recall = m_request.command == CliRequest::Command::PresetsRecall;
    const int memoryId = recall ? visca_mem_recall : visca_mem_set;
    QElapsedTimer sent;
    sent.start();
    // Recall sends what the window's preset button sends, at once; store saves under the request's
    // name using the device's zoom speed.
    bool done = recall ? presetRecallOn(device, bank, index, PresetSend::Now).recalled
                       : presetStoreOn(device, bank, index, m_request.text, device->zoomSpeed);
    // A camera memory recall still moving after the reply wait is followed to completion within
    // the lens time.
    if (!done && recall && bank == Camera)
        done = completionFollow(device, memoryId, sent) == kViscaOk;
    // A camera that stopped answering is reported first, whatever done says.
    if (!device->isAnswering())
        return fail(QStringLiteral("no answer from the camera for %1").arg(preset));
    // Values a Global recall's camera refuses are skipped, as in the window; a memory is one.
    if (!done || (bank == Camera && refused(device)))
        return bank == Camera || recall
                   ? commandFail(device, bank == Camera ? memoryId : -1, preset)
                   : fail(presetNotStoredText(device, bank, index));
    // Text mode prints nothing on success; JSON numbers the preset from 1.
    write(QString(), QJsonObject{{"bank", presetTypeName(bank)}, {"preset", index + 1}});
    return 0;
}

int CliRunner::runOn(DeviceInterface* device) {
    const int id = m_request.message;
    int val1 = m_request.val1;
    int val2 = m_request.val2;
    switch (m_request.command) {
        case CliRequest::Command::Info: {
            int cameraId = -1;
            int temperature = -1;
            device->valueGet(visca_cam_id, cameraId, false);
            device->valueGet(visca_temperature, temperature, false);
            const ViscaCamera camera = device->cameraInfo();
            const QString name = device->deviceName(false);
            const QJsonObject object{
                {"port", device->portName()},     {"name", name},
                {"cameraId", cameraId},           {"vendor", int(camera.vendor)},
                {"model", int(camera.model)},     {"romVersion", int(camera.romVersion)},
                {"sockets", int(camera.sockets)}, {"temperature", temperature}};
            // Vendor, model and ROM version are printed as 4-digit hex; the JSON gives them as
            // plain integers.
            write(QStringLiteral("port: %1\nname: %2\ncamera ID: %3\nvendor: 0x%4\nmodel: 0x%5\n"
                                 "ROM version: 0x%6\nsockets: %7\ntemperature: %8 C")
                      .arg(device->portName(), name)
                      .arg(cameraId)
                      .arg(camera.vendor, 4, 16, QLatin1Char('0'))
                      .arg(camera.model, 4, 16, QLatin1Char('0'))
                      .arg(camera.romVersion, 4, 16, QLatin1Char('0'))
                      .arg(camera.sockets)
                      .arg(temperature),
                  object);
            return 0;
        }
        case CliRequest::Command::Get:
            // Any nonzero result from viscaGet is a failure with status 1.
            if (viscaGet(device, id, val1, val2, false) != 0)
                return fail(failureText(device, viscaIdentifierName(id)));
            write(messageText(id, val1, val2), messageJson(id, val1, val2));
            return 0;
        case CliRequest::Command::GetAll: {
            QStringList lines;
            QJsonObject object;
            QStringList failures;
            // Every readable message is tried, and a failure is collected instead of stopping the
            // loop. What was read is still printed, then the gathered failures give status 1.
            for (int message = 0; message < viscaMessageCount; ++message) {
                if (!viscaHasInquiry(message))
                    continue;
                int first = -1;
                int second = -1;
                if (viscaGet(device, message, first, second, false) != 0) {
                    failures.append(failureText(device, viscaIdentifierName(message)));
                    continue;
                }
                lines.append(messageText(message, first, second));
                // Two-value messages become a JSON array of both values; others a single number.
                object.insert(viscaIdentifierName(message),
                              viscaValueCount(message) == 2 ? QJsonValue(QJsonArray{first, second})
                                                            : QJsonValue(first));
            }
            write(lines.join(QLatin1Char('\n')), object);
            if (!failures.isEmpty())
                return fail(failures.join(QStringLiteral("; ")));
            return 0;
        }
        case CliRequest::Command::Set:
        case CliRequest::Command::Memory: {
            QElapsedTimer sent;
            sent.start();
            // completionFollow can only rescue a lens move, so another failed set stays failed.
            const bool done = viscaSet(device, id, val1, val2) == kViscaOk ||
                              completionFollow(device, id, sent) == kViscaOk;
            // A refused command still counts as done for the program; a script must hear of it.
            if (!done || refused(device))
                return commandFail(device, id, viscaIdentifierName(id));
            write(QString(), messageJson(id, val1, val2));
            return 0;
        }
        case CliRequest::Command::Name:
        case CliRequest::Command::NameSet: {
            if (m_request.command == CliRequest::Command::NameSet) {
                // The write is judged by a refusal first, then by reading the name back.
                device->deviceNameSet(m_request.text);
                if (refused(device))
                    return fail(
                        failureText(device, QStringLiteral("the name %1").arg(m_request.text)));
            }
            const QString name = device->deviceName(false);
            // A name that reads back different from the one sent counts as not stored.
            if (m_request.command == CliRequest::Command::NameSet && name != m_request.text)
                return fail(
                    QStringLiteral("the camera did not store the name %1").arg(m_request.text));
            write(name, QJsonObject{{"name", name}});
            return 0;
        }
        case CliRequest::Command::PresetsRecall:
        case CliRequest::Command::PresetsStore:
            return presetOn(device);
        // These commands are answered in run before any job, so they only break out to list here.
        case CliRequest::Command::List:
        case CliRequest::Command::PresetsExport:
        case CliRequest::Command::PresetsImport:
        case CliRequest::Command::PresetsList:
            break;
    }
    return list();
}
