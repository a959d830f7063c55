#include "presets/presetcamera.h"

#include <QPair>
#include <QVector>

#include "devices/cameramessages.h"
#include "devices/deviceinterface.h"
#include "devices/exposuremode.h"
#include "devices/messagevalues.h"
#include "devices/settingsstore.h"
#include "devices/zoomdrive.h"
#include "presets/presetlog.h"
#include "presets/presetstore.h"
#include "visca/viscaresult.h"

namespace {

QString globalKey(int index, const QString& field) {
    return presetKey(Global, index, field);
}

QString eptzKey(int index, const char* word) {
    return presetKey(Eptz, index, QStringLiteral("visca_ept_position_%1").arg(QLatin1String(word)));
}

// Sets the exposure mode a Global preset holds before its values, since the mode decides which
// of them the camera takes; true when the preset's mode is to be shown.
bool globalExposureModeSet(DeviceInterface* device, int index, int* mode) {
    const QString modeKey = globalKey(index, QStringLiteral("visca_auto_exp_mode_val1"));
    const QVariant storedMode = SettingsStore().value(modeKey);
    const int stored = storedMode.toInt();
    // As in the replay, a mode the snapshot never read is left as the camera has it.
    if (!storedMode.isValid() || !viscaValueAccepted(visca_auto_exp_mode, 1, stored)) {
        qCDebug(lcPresets) << "Preset holds no exposure mode:" << modeKey;
        return false;
    }
    *mode = stored;
    int current = -1;
    device->valueGet(visca_auto_exp_mode, current, true);
    if (stored == aeModeBright) {
        // Bright is reached through shutter priority; the replay then sets bright itself.
        if (current != -1 && current != aeModeFullAuto && current != aeModeShutterPriority &&
            current != aeModeBright) {
            viscaSet(device, visca_auto_exp_mode, aeModeShutterPriority, -1);
        }
        return true;
    }
    if (current != stored && current != -1) {
        viscaSet(device, visca_auto_exp_mode, stored, -1);
        return true;
    }
    return false;
}

// The order of a replay: identifier order, but the focus mode before the focus position, which
// automatic focus would otherwise take back at once.
const QVector<int>& replayOrder() {
    static const QVector<int> order = [] {
        QVector<int> ids = globalPresetMessages();
        ids.removeOne(visca_focus_auto);
        ids.insert(ids.indexOf(visca_focus_value), visca_focus_auto);
        return ids;
    }();
    return order;
}

bool globalReplay(DeviceInterface* device, int index, const QVector<int>& selfMoved,
                  int* zoomSpeed) {
    SettingsStore settings;
    // Like every other value, a zoom speed the preset lacks is left as it is.
    const QString speedKey = globalKey(index, QStringLiteral("zoom_speed_val1"));
    if (settings.contains(speedKey)) {
        *zoomSpeed = qBound(0, settings.value(speedKey).toInt(), zoomdrive::speedMax);
    }
    for (int id : replayOrder()) {
        const bool twoValues = viscaValueCount(id) == 2;
        const QString key1 = globalKey(index, viscaPresetName(id) + QStringLiteral("_val1"));
        const QString key2 = globalKey(index, viscaPresetName(id) + QStringLiteral("_val2"));
        // A value the snapshot never read is left as the camera has it, rather than zeroed.
        if (!settings.contains(key1) || (twoValues && !settings.contains(key2))) {
            continue;
        }
        // Snapshots stored before the cache held the focus state may hold the toggle code.
        const int stored1 = viscaSetState(id, settings.value(key1, 0).toInt());
        const int stored2 = settings.value(key2, 0).toInt();
        // Stores that imported the fillers of older preset files hold codes no camera takes.
        if (!viscaValueAccepted(id, 1, stored1) || !viscaValueAccepted(id, 2, stored2)) {
            qCDebug(lcPresets).noquote() << "Preset value left out:" << key1 << stored1;
            continue;
        }
        int current1 = 0;
        int current2 = 0;
        viscaGet(device, id, current1, current2, !selfMoved.contains(id));
        // One-value messages keep whatever second value the last read or set left in the cache.
        if (stored1 != current1 || (twoValues && stored2 != current2)) {
            // Error replies go on; a camera that does not answer would hold every later value.
            if (viscaSet(device, id, stored1, stored2) != kViscaOk && !device->isAnswering()) {
                qCWarning(lcPresets).noquote() << "Global recall stopped at" << viscaPresetName(id)
                                               << ": the camera is not answering";
                return false;
            }
        }
    }
    return true;
}

PresetRecallResult globalRecall(DeviceInterface* device, int index) {
    PresetRecallResult result;
    if (!presetAvailable(Global, index)) {
        qCDebug(lcPresets) << "Preset not set: ignore";
        return result;
    }
    // Taken before the exposure step changes the mode they depend on.
    const QVector<int> selfMoved = selfMovedValues(device);
    result.exposureModeSet = globalExposureModeSet(device, index, &result.exposureMode);
    globalReplay(device, index, selfMoved, &result.zoomSpeed);
    result.recalled = true;
    return result;
}

bool snapshotLost(int id) {
    qCWarning(lcPresets).noquote()
        << "Preset not stored: the camera did not answer for" << viscaPresetName(id);
    return false;
}

int messageSend(DeviceInterface* device, PresetSend send, int id, int val1, int val2) {
    return send == PresetSend::Now ? viscaSet(device, id, val1, val2)
                                   : device->queueValue(id, val1, val2);
}

PresetRecallResult eptzRecall(DeviceInterface* device, int index, PresetSend send) {
    PresetRecallResult result;
    if (!presetAvailable(Eptz, index)) {
        return result;
    }
    if (!device->isAnswering()) {
        qCWarning(lcPresets) << "ePTZ recall not sent: the camera is not answering";
        return result;
    }
    int currentPan = 0;
    int currentTilt = 0;
    if (send == PresetSend::Now) {
        viscaGet(device, visca_ept_position, currentPan, currentTilt, true);
    } else {
        device->valueCached(visca_ept_position, currentPan, currentTilt);
    }
    SettingsStore settings;
    // Presets stored before the cache kept one form may hold the pan word unsigned.
    result.pan = viscaSetState(visca_ept_position,
                               settings.value(eptzKey(index, "pan"), currentPan).toInt());
    result.tilt = settings.value(eptzKey(index, "tilt"), currentTilt).toInt();
    result.recalled = true;
    if (result.pan != currentPan || result.tilt != currentTilt) {
        result.eptzMoved =
            messageSend(device, send, visca_ept_position, result.pan, result.tilt) == kViscaOk;
        result.recalled = result.eptzMoved;
    }
    return result;
}

}  // namespace

QVector<int> selfMovedValues(DeviceInterface* device) {
    QVector<int> ids;
    // The cache alone, never the camera: the remote's follow asks on the window's thread. A mode
    // never read counts as one that moves the values.
    int focusMode = -1;
    device->valueCached(visca_focus_auto, focusMode);
    if (focusMode != viscaOff) {
        ids << visca_focus_value;
    }
    int exposureMode = -1;
    device->valueCached(visca_auto_exp_mode, exposureMode);
    if (exposureMode != aeModeManual) {
        ids << visca_iris_value << visca_shutter_value << visca_gain;
    }
    return ids;
}

PresetRecallResult presetRecallOn(DeviceInterface* device, int type, int index, PresetSend send) {
    switch (type) {
        case Eptz:
            return eptzRecall(device, index, send);
        case Global:
            return globalRecall(device, index);
        default: {
            PresetRecallResult result;
            result.recalled = device->isOpen() &&
                              messageSend(device, send, visca_mem_recall, index, -1) == kViscaOk;
            return result;
        }
    }
}

bool presetStoreOn(DeviceInterface* device, int type, int index, const QString& name,
                   int zoomSpeed) {
    if (type != Eptz && type != Global) {
        return device->isOpen() && viscaSet(device, visca_mem_set, index, -1) == kViscaOk;
    }
    const bool wasAvailable = presetAvailable(type, index);
    if (type == Global) {
        if (!presetGlobalSnapshot(device, index, zoomSpeed)) {
            return false;
        }
    } else {
        int pan = 0;
        int tilt = 0;
        if (!presetEptzPositionRead(device, pan, tilt)) {
            return false;
        }
        presetEptzPositionStore(index, pan, tilt);
    }
    if (!name.isEmpty() || !wasAvailable) {
        presetNameStore(type, index, name);
    }
    return true;
}

QString presetNotStoredText(DeviceInterface* device, int type, int index) {
    const QString preset =
        QStringLiteral("%1 preset %2 not stored: ").arg(presetTypeName(type)).arg(index + 1);
    if (!device->isOpen()) {
        return preset + QStringLiteral("no camera");
    }
    return preset + (device->isAnswering() ? QStringLiteral("its values could not be read")
                                           : QStringLiteral("the camera did not answer"));
}

bool presetGlobalSnapshot(DeviceInterface* device, int index, int zoomSpeed) {
    // With no camera there is nothing to snapshot; a stored preset would replay nothing.
    if (!device->isOpen() || !device->isAnswering()) {
        qCDebug(lcPresets) << "Preset not stored: no camera answers";
        return false;
    }
    // Everything is read before anything is written: a camera lost half-way must not leave the
    // preset a mix of two snapshots.
    QVector<QPair<QString, int>> values;
    auto read = [&](int id, bool both) {
        int val1 = 0;
        int val2 = 0;
        if (viscaGet(device, id, val1, val2, true) == kViscaOk) {
            values.append({viscaPresetName(id) + QStringLiteral("_val1"), val1});
            if (both) {
                values.append({viscaPresetName(id) + QStringLiteral("_val2"), val2});
            }
            return true;
        }
        // A value the camera refuses is left out of the preset; any other failure loses it.
        int errorCode = 0;
        return device->isAnswering() && device->lastFailure(errorCode) == ViscaFailureErrorReply;
    };
    for (int id : {visca_video_format, visca_color_space, visca_delay_mode}) {
        if (!read(id, false)) {
            return snapshotLost(id);
        }
    }
    for (int id : globalPresetMessages()) {
        if (!read(id, true)) {
            return snapshotLost(id);
        }
    }
    if (values.isEmpty()) {
        qCDebug(lcPresets) << "Preset not stored: the camera refused every value";
        return false;
    }
    values.append({QStringLiteral("zoom_speed_val1"), zoomSpeed});
    presetValuesReplace(Global, index, values);
    return true;
}

bool presetEptzPositionRead(DeviceInterface* device, int& pan, int& tilt) {
    // A position that cannot be read would store the frame's centre as if it were one.
    if (viscaGet(device, visca_ept_position, pan, tilt, true) != kViscaOk) {
        qCDebug(lcPresets) << "Preset not stored: the ePTZ position cannot be read";
        return false;
    }
    return true;
}

void presetEptzPositionStore(int index, int pan, int tilt) {
    presetValuesReplace(Eptz, index,
                        {{QStringLiteral("visca_ept_position_pan"), pan},
                         {QStringLiteral("visca_ept_position_tilt"), tilt}});
    qCDebug(lcPresets) << eptzKey(index, "pan") << pan;
    qCDebug(lcPresets) << eptzKey(index, "tilt") << tilt;
}

void presetNameStore(int type, int index, const QString& name) {
    SettingsStore settings;
    settings.setValue(
        presetKey(type, index, QStringLiteral("preset_name")),
        name.isEmpty() ? QString::fromLatin1(presetUntitled) : name.left(presetNameLengthMax));
    presetAvailableSet(type, index, true);
}
