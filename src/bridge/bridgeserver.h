#pragma once

#include "operations/cameraoperations.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>

#include <memory>

class BridgeAccess;
class BridgeListener;
class DeviceInterface;
class DeviceSet;
class KezMenu;

// VISCA over IP for the cameras of the slots, as the settings say ("bridge/enabled",
// "bridge/address", "bridge/udpPort", "bridge/tcpPort", "bridge/allow"): slot N answers UDP with
// the 8-byte header on udpPort + N - 1 and plain VISCA over TCP on tcpPort + N - 1. Every socket
// lives on the window's thread without ever waiting; what a controller sends goes on its camera's
// queue, in order with the window's own operations.
class BridgeServer : public QObject {
    Q_OBJECT
public:
    // Stopped by its owner while the devices are still there; deleted, it only closes its ports.
    explicit BridgeServer(DeviceSet* devices, QObject* parent = nullptr);
    ~BridgeServer() override;

    // Starts or stops the listeners as the settings say; what the window shows: why they did not
    // start, that they listen beyond this machine, or nothing.
    QString apply();
    // Switches the bridge on or off and stores the choice.
    QString toggle();
    // A zoom that a controller left driving is stopped; the listeners close.
    void stop();
    bool running() const { return !m_listeners.isEmpty(); }
    // The ports of each slot, one line each.
    static QString portsText();

    // The window menu's switch; its data is menuBridge.
    static constexpr int menuBridge = 14;
    void menuAdd(KezMenu* menu) const;
    // Said by the slot button of a camera a controller drove in the last few seconds; else empty.
    QString drivenText(DeviceInterface* device) const;

    // One packet a controller of a slot sent: answered here (the broadcasts and the baud rate,
    // which would cut the window's line), or relayed to the slot's camera.
    void handle(int slot, const QByteArray& packet, const CameraOperations::RelayReply& reply);
    BridgeAccess* access() const { return m_access.get(); }

signals:
    // A camera was first driven by a controller, or was not for a while: what its slot button
    // says changed.
    void sig_driven();

private:
    DeviceSet* m_devices;
    std::unique_ptr<BridgeAccess> m_access;
    QList<BridgeListener*> m_listeners;
    // When a controller last sent each camera a command (clock milliseconds).
    QHash<DeviceInterface*, quint64> m_drivenAt;
    // Runs out when the last command was sent longer ago than a slot button says so.
    QTimer m_drivenTimer;
};
