#pragma once

#include <QObject>
#include <QString>

class MainWindow;
class RemoteServer;
class RemoteWindowTarget;

// The window's remote control: the server and the window's side of it, started and stopped as the
// settings say ("remote/enabled", "remote/address", "remote/port", "remote/token").
class RemoteControl : public QObject {
    Q_OBJECT
public:
    explicit RemoteControl(MainWindow* window);
    ~RemoteControl() override;

    // Starts or stops the server as the settings say; what the window shows of it, or nothing
    // while it is off.
    QString apply();
    // Switches it on or off and stores the choice.
    QString toggle();
    // Requests still on their way find no server to answer them.
    void stop();
    bool running() const;
    // Where it listens, and its token when one is needed; empty while it is off.
    QString statusText() const;

private:
    MainWindow* window;
    RemoteWindowTarget* target = nullptr;
    RemoteServer* server = nullptr;
};
