/*
 * Ranks the checks: a missing or closed device first, then one that is not answering, then the
 * cached power. Power starts as on here, so only a cached off value gives Standby.
 */
#include "devices/cameracondition.h"

#include "devices/cameramessages.h"
#include "devices/deviceinterface.h"

CameraCondition cameraConditionOf(const DeviceInterface* device) {
    if (!device || !device->isOpen())
        return CameraCondition::Missing;
    if (!device->isAnswering())
        return CameraCondition::Quiet;
    int power = viscaOn;
    device->valueCached(visca_power, power);
    return power == viscaOff ? CameraCondition::Standby : CameraCondition::Ready;
}
