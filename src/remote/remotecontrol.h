#pragma once

#include <QObject>
#include <QString>

class DeviceSet;
class KezMenu;
class MainWindow;
class PaneCamera;
class PresetGroup;
class RemoteServer;
class RemoteWindowTarget;

// The window's remote control: the server and the window's side of it, started and stopped as the
// settings say ("remote/enabled", "remote/address", "remote/port", "remote/token").
class RemoteControl : public QObject {
    Q_OBJECT
public:
    // The cameras, the preset row and the Camera pane (whose AUTO switches the interface has) are
    // the window's, which the control lives with.
    RemoteControl(MainWindow* window, DeviceSet* devices, PresetGroup* presets,
                  PaneCamera* cameraPane);
    ~RemoteControl() override;

    // Starts or stops the server as the settings say; what the window shows of it, or nothing
    // while it is off.
    QString apply();
    // Switches it on or off and stores the choice.
    QString toggle();
    // Requests still on their way find no server to answer them.
    void stop();
    bool running() const;
    // Where it listens; empty while it is off.
    QString statusText() const;

    // Its entries of the window's menu: the switch, and while the address needs a token, showing
    // it and making a new one. The data of the entries are menuRemote and the two after it.
    static constexpr int menuRemote = 11;
    static constexpr int menuTokenShow = 12;
    static constexpr int menuTokenNew = 13;
    void menuAdd(KezMenu* menu) const;
    // What the window shows after one of them was chosen; empty for nothing.
    QString menuChosen(int entry);

private:
    // The token from the settings, made anew when there is none or when asked to.
    static QString token(bool renew);
    void tokenShow(const QString& value, bool renewed);

    MainWindow* window;
    DeviceSet* devices;
    PresetGroup* presets;
    PaneCamera* cameraPane;
    RemoteWindowTarget* target = nullptr;
    RemoteServer* server = nullptr;
};
