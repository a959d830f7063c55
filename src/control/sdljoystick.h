#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include <SDL_joystick.h>

// The joystick as SDL2's joystick subsystem shows it: one opened device whose axes and buttons
// are read on each poll that finds an SDL2 event. Knows nothing of operations.
class SdlJoystick : public QObject {
    Q_OBJECT
public:
    SdlJoystick();
    ~SdlJoystick() override;

    int joystickCount() const;
    int axisCount() const;
    int buttonCount() const;
    QString joystickName() const;
    // Takes the pending SDL2 events; with any, fills axes and buttons from the device, else
    // leaves both empty.
    void joystickPoll();

    QList<int> axes;
    QList<bool> buttons;
    SDL_Joystick* joystickHandle = nullptr;

public slots:
    void joystickOpen(int index);

private:
    bool started = false;
};

// The one instance of the process, created (and SDL2 started) on first use.
SdlJoystick* sdlJoystickInstance();
// Closes the joystick and shuts SDL2 down; the next sdlJoystickInstance() starts it anew.
void sdlJoystickRelease();
// Polls that found an SDL2 event since the process started; never reset.
int sdlJoystickEventCount();

// Called with true right after SDL2 has started and with false just before it shuts down. SDL2
// forgets its virtual joysticks at every shutdown, so tests plug theirs in again through this.
using SdlJoystickHook = void (*)(bool started);
void sdlJoystickHookSet(SdlJoystickHook hook);
