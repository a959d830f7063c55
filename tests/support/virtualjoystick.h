#pragma once

#include <QByteArray>

// A USB joystick made of SDL2's virtual joysticks. SDL2 forgets virtual joysticks whenever it
// shuts down, so the plugged-in joystick is attached again, with the values it had, each time
// the program starts SDL2 (through sdlJoystickHookSet); a rescan therefore finds it as it finds
// a real one. Safe to call from any thread.
namespace virtualjoystick {

struct Device {
    QByteArray name = "Virtual Joystick";
    int axes = 4;
    int buttons = 16;
};

// Call once before the program first starts SDL2.
void install();
// Present from now on: attached at once when SDL2 runs, and at every later start; all axes
// centred, all buttons up.
void plug(const Device& device);
// Pulled out: detached at once, and absent from later starts.
void unplug();
// The joystick's values; they take effect at the next SDL2 event poll. False without a joystick.
bool axisSet(int axis, int value);
bool buttonSet(int button, bool down);
// An SDL2 event that is no joystick change, so a poll finds one.
void eventPush();
// How many times SDL2 has started with the joystick plugged in.
int starts();

}  // namespace virtualjoystick
