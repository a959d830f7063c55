#pragma once

#include "clirequest.h"

#include <QJsonValue>

#include <memory>

class DeviceInterface;
class DeviceSet;

// Finds the camera(s) a request names, runs its command and writes the answer; the exit status
// is 0 on success, 1 when a port, camera or file fails, 2 for a preset file that is bad input, 3
// for a command accepted and not completed.
class CliRunner {
public:
    explicit CliRunner(const CliRequest& request);
    ~CliRunner();

    int run();

private:
    bool connectPort();
    bool connectScan();
    DeviceInterface* targetDevice();
    // A scan that found no port at all, naming where it looked.
    QString noCameraText() const;
    int runOn(DeviceInterface* device);
    int list();
    int presets();
    // Recalls or stores a preset of a bank on the camera, through the window's own functions.
    int presetOn(DeviceInterface* device);
    // Writes the human text, or the JSON value when --json was given.
    void write(const QString& human, const QJsonValue& json);
    // Writes the one-line error; the exit status is 1 (a port, camera or file failed) or 2 (bad
    // input).
    int fail(const QString& message, int status = 1);
    // fail for the command id sent under the name: "accepted, not completed" when the camera
    // acknowledged it and gave no completion, else why it failed.
    int commandFail(DeviceInterface* device, int id, const QString& name);

    CliRequest m_request;
    std::unique_ptr<DeviceSet> m_set;
    std::unique_ptr<DeviceInterface> m_device;
};
