#pragma once

class DeviceInterface;

// What a camera can do now: take commands, only be woken from standby, nothing while it does not
// answer, or there is none (no device, or one whose port did not open).
enum class CameraCondition { Ready, Standby, Quiet, Missing };

// From the device's answering state and its cached power; never asks the camera.
CameraCondition cameraConditionOf(const DeviceInterface* device);
