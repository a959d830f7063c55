/*
 * Turns operator actions on one camera into entries of its worker queue. Plain sets go through
 * queueValue or queueSend, and work of several exchanges goes through queueJob or queueRead.
 * Results come back to this object's thread through post as a queued call. The running zoom drive
 * is kept on the device, so toggles, speed changes and position sets can stop or restart it in
 * order. Cached relayed answers are dropped whenever the device reports changed values.
 */
#include "operations/cameraoperations.h"

#include "presets/presetstore.h"

#include "devices/deviceinterface.h"
#include "devices/exposuremode.h"
#include "devices/zoomdrive.h"
#include "visca/viscaresult.h"

namespace {

// Anything but wide, none included, maps to the tele drive message.
int driveMessage(int direction) {
    return direction == zoomdrive::wide ? visca_zoom_wide_speed : visca_zoom_tele_speed;
}

// A fresh read on the worker; fallback when the camera does not give it.
int freshValue(DeviceInterface* device, int id, int fallback) {
    // The read's status is not checked, so the result is whatever viscaGet left in val1, which is
    // fallback if it wrote nothing.
    int val1 = fallback;
    int val2 = -1;
    viscaGet(device, id, val1, val2, false);
    return val1;
}

}  // namespace

// Searches only the device's direct children, so callers going through here share one object per
// device. A new one is parented to the device and is deleted with it.
CameraOperations* CameraOperations::of(DeviceInterface* device) {
    auto* operations = device->findChild<CameraOperations*>(QString(), Qt::FindDirectChildrenOnly);
    return operations ? operations : new CameraOperations(device);
}

CameraOperations::CameraOperations(DeviceInterface* device) : QObject(device), m_device(device) {
    // A value that changed makes the camera's earlier answers stale.
    connect(device, &DeviceInterface::sig_valuesChanged, this, [this] { m_answers.clear(); });
}

// A queued invocation with this object as context runs fn in this object's thread, and Qt drops
// the call if this object is destroyed first. Worker jobs route their results through here for
// that reason.
void CameraOperations::post(std::function<void()> fn) {
    QMetaObject::invokeMethod(this, std::move(fn), Qt::QueuedConnection);
}

void CameraOperations::valueSet(int id, int val1, int val2) {
    m_device->queueValue(id, val1, val2);
}

// A waiting set comes before the cache. Callers here ignore the result and preset val1 to a
// default they treat as unknown.
bool CameraOperations::valueWanted(int id, int& val1, int& val2) const {
    return m_device->setWaiting(id, &val1, &val2) ||
           m_device->valueCached(id, val1, val2) == kViscaOk;
}

void CameraOperations::read(ViscaIds ids, std::function<void(ViscaIds failed)> done) {
    ViscaIds readable = 0;
    for (int id = 0; id < viscaMessageCount; ++id) {
        if ((ids & viscaIdBit(id)) && viscaHasInquiry(id)) {
            readable |= viscaIdBit(id);
        }
    }
    // Only ids with an inquiry are kept. Example: a mask with bits 3 and 4, where only 3 has an
    // inquiry, becomes bit 3 alone. An empty mask, or one identical to a read still waiting, is
    // dropped and its done is never called.
    if (readable == 0 || m_readsWaiting.contains(readable)) {
        return;
    }
    m_readsWaiting.append(readable);
    DeviceInterface* device = m_device;
    // Runs on the worker, reading ids in ascending order; any read not returning kViscaOk sets its
    // bit in failed. The mask leaves m_readsWaiting only back on this thread, so a repeat asked
    // while the read runs is still dropped.
    device->queueRead([this, device, readable, done] {
        ViscaIds failed = 0;
        for (int id = 0; id < viscaMessageCount; ++id) {
            int val1 = 0;
            int val2 = 0;
            if ((readable & viscaIdBit(id)) &&
                viscaGet(device, id, val1, val2, false) != kViscaOk) {
                failed |= viscaIdBit(id);
            }
        }
        post([this, readable, failed, done] {
            m_readsWaiting.removeOne(readable);
            if (done) {
                done(failed);
            }
        });
    });
}

void CameraOperations::driveSend(int direction, int speed, bool positionFirst) {
    // The position read is queued ahead of the drive, so it sees the lens before it moves.
    if (positionFirst) {
        positionRead();
    }
    m_device->queueSend(driveMessage(direction), speed, -1);
    m_device->zoomDriveQueued(direction);
}

void CameraOperations::stopSend(bool positionAfter) {
    // zoomState is cleared at once on this thread, not when the stop is sent.
    m_device->zoomState = zoomdrive::none;
    m_device->queueSend(visca_zoom_stop, 0, -1);
    if (positionAfter) {
        positionRead();
    }
}

void CameraOperations::positionRead() {
    DeviceInterface* device = m_device;
    device->queueJob([device] { freshValue(device, visca_zoom_value, 0); });
}

void CameraOperations::zoomDrive(int direction, int speed) {
    if (direction == zoomdrive::wide || direction == zoomdrive::tele) {
        driveSend(direction, speed, true);
    } else {
        stopSend(true);
    }
}

void CameraOperations::zoomToggle(int direction) {
    const int state = m_device->zoomDriveState();
    if (state == direction) {
        stopSend(true);
        return;
    }
    // Example: while tele runs, wide queues a stop and then a wide drive at zoomSpeed, with no
    // position read either way. A second tele press only stops the drive and reads the position.
    if (state != zoomdrive::none) {
        stopSend(false);
    }
    driveSend(direction, m_device->zoomSpeed, state == zoomdrive::none);
}

void CameraOperations::zoomStopIfDriving() {
    if (m_device->zoomDriveState() != zoomdrive::none) {
        stopSend(false);
    }
}

void CameraOperations::zoomSpeedSet(int speed) {
    // Clamped to 0..speedMax, so 9 becomes 7; a running drive is re-sent in its direction at the
    // new speed, with no position read.
    m_device->zoomSpeed = qBound(0, speed, zoomdrive::speedMax);
    const int state = m_device->zoomDriveState();
    if (state != zoomdrive::none) {
        driveSend(state, m_device->zoomSpeed, false);
    }
}

void CameraOperations::zoomModeSet(int dzoom) {
    valueSet(visca_dzoom, dzoom);
    positionRead();
}

void CameraOperations::zoomPositionSet(int position) {
    // Stopping first keeps a running drive from moving the lens after the position is set.
    zoomStopIfDriving();
    valueSet(visca_zoom_value, position);
}

void CameraOperations::exposureModeSet(int mode, bool viaShutterPriority) {
    int current = -1;
    int unused = -1;
    valueWanted(visca_auto_exp_mode, current, unused);
    // Example: going from full auto to bright sets shutter priority, then bright. If current stays
    // -1 because valueWanted did not fill it, or is already shutter priority, only the target mode
    // is set.
    if (viaShutterPriority && mode == aeModeBright && current != aeModeShutterPriority &&
        current != -1) {
        valueSet(visca_auto_exp_mode, aeModeShutterPriority);
    }
    valueSet(visca_auto_exp_mode, mode);
    // Then what the camera chooses by itself in that mode.
    DeviceInterface* device = m_device;
    // Reads back in a fixed order: shutter, then the mode the camera shows (the requested one by
    // default), then brightness when that is bright or iris otherwise, then gain. Full auto skips
    // the shutter read and the bright or iris read.
    device->queueJob([device, mode] {
        if (mode != aeModeFullAuto) {
            freshValue(device, visca_shutter_value, 0);
        }
        const int shown = freshValue(device, visca_auto_exp_mode, mode);
        if (mode != aeModeFullAuto) {
            freshValue(device, shown == aeModeBright ? visca_bright_value : visca_iris_value, 0);
        }
        freshValue(device, visca_gain, 0);
    });
}

void CameraOperations::focusModeSet(bool automatic) {
    DeviceInterface* device = m_device;
    device->queueJob([device, automatic] {
        // Turning off sends the toggle, not an off value. The read back falls back to viscaOff, so
        // a read that leaves the value alone counts as manual and leads to a focus position read.
        viscaSet(device, visca_focus_auto, automatic ? viscaOn : viscaFocusToggle, -1);
        // The toggle turns automatic focus on in a camera that was in manual focus already.
        if (!automatic && freshValue(device, visca_focus_auto, viscaOff) != viscaOn) {
            freshValue(device, visca_focus_value, 0);
        }
    });
}

bool CameraOperations::focusPush(bool down) {
    if (!down) {
        // A release whose press did not turn focus on does nothing, so autofocus that was already
        // on stays on.
        if (!m_focusPushed) {
            return false;
        }
        m_focusPushed = false;
        // A quiet camera gets manual focus when it is back, or it would refocus by itself.
        m_device->manualFocusOwe();
        focusModeSet(false);
        return true;
    }
    // mode stays viscaOff unless valueWanted fills it, so a focus mode that cannot be told counts
    // as manual and the push turns autofocus on.
    int mode = viscaOff;
    int unused = -1;
    valueWanted(visca_focus_auto, mode, unused);
    m_focusPushed = mode != viscaOn;
    if (m_focusPushed) {
        focusModeSet(true);
    }
    return m_focusPushed;
}

void CameraOperations::nameSet(const QString& name, std::function<void(bool stored)> done) {
    job(
        [name](DeviceInterface* device) {
            device->deviceNameSet(name);
            int errorCode = 0;
            // Success means only that the last failure was not an error reply; it travels to done
            // as 1 or 0.
            return int(device->lastFailure(errorCode) != ViscaFailureErrorReply);
        },
        [done](int stored) {
            if (done) {
                done(stored != 0);
            }
        });
}

void CameraOperations::presetRecall(int type, int index,
                                    std::function<void(const PresetRecallResult&)> done) {
    DeviceInterface* device = m_device;
    // A non-Global recall runs here with PresetSend::Queued, so done is called before anything is
    // sent. A Global recall runs on the worker with PresetSend::Now, and its result comes back
    // through post.
    if (type != Global) {
        const PresetRecallResult result = presetRecallOn(device, type, index, PresetSend::Queued);
        if (done) {
            done(result);
        }
        return;
    }
    device->queueJob([this, device, type, index, done] {
        const PresetRecallResult result = presetRecallOn(device, type, index, PresetSend::Now);
        post([device, result, done] {
            // Only a non-negative zoomSpeed replaces the device's speed.
            if (result.zoomSpeed >= 0) {
                device->zoomSpeed = result.zoomSpeed;
            }
            if (done) {
                done(result);
            }
        });
    });
}

void CameraOperations::presetStore(int type, int index, const QString& name,
                                   std::function<void(const QString& whyNot)> done) {
    DeviceInterface* device = m_device;
    // Captured now on this thread, so the preset stores the speed in effect when the store was
    // asked for, not when the job runs.
    const int zoomSpeed = device->zoomSpeed;
    device->queueJob([this, device, type, index, name, zoomSpeed, done] {
        const QString whyNot = presetStoreOn(device, type, index, name, zoomSpeed)
                                   ? QString()
                                   : presetNotStoredText(device, type, index);
        post([whyNot, done] {
            if (done) {
                done(whyNot);
            }
        });
    });
}

void CameraOperations::job(std::function<int(DeviceInterface*)> work,
                           std::function<void(int)> done) {
    DeviceInterface* device = m_device;
    // If done is given, work's result is posted back to it; without done, the result is dropped
    // and nothing is posted.
    device->queueJob([this, device, work, done] {
        const int result = work(device);
        if (done) {
            post([done, result] { done(result); });
        }
    });
}
