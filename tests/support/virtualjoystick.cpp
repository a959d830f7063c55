/*
 * Keeps one virtual joystick's description and its last axis and button values in module state
 * under one mutex, and mirrors them into SDL2 while SDL2 runs. onSdl, registered by install,
 * records each SDL2 start and stop and attaches the joystick at every start while it is plugged.
 * plug and unplug detach and attach at once only while SDL2 runs, and the setters store every
 * value so that a later attach sets it again.
 */
#include "virtualjoystick.h"

#include <SDL.h>

#include <mutex>
#include <vector>

#include "control/sdljoystick.h"

namespace virtualjoystick {

namespace {

std::mutex mutex;
bool plugged = false;
Device device;
std::vector<Sint16> axisValues;
std::vector<Uint8> buttonValues;
// Open while SDL2 runs with the joystick attached.
SDL_Joystick* handle = nullptr;
int index = -1;
int startCount = 0;
bool sdlRunning = false;

// With the mutex held and SDL2 running.
void attach() {
    // The description is zero-initialised, so every field that is not set here stays null or zero.
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_UNKNOWN;
    desc.naxes = Uint16(device.axes);
    desc.nbuttons = Uint16(device.buttons);
    // The name points into the QByteArray held in module state, which stays unchanged until the
    // next plug.
    desc.name = device.name.constData();
    index = SDL_JoystickAttachVirtualEx(&desc);
    // When attaching fails, the index is negative, the handle stays null and both loops are
    // skipped, but the stored values are kept.
    handle = index >= 0 ? SDL_JoystickOpen(index) : nullptr;
    for (int i = 0; handle && i < device.axes; ++i) {
        SDL_JoystickSetVirtualAxis(handle, i, axisValues[size_t(i)]);
    }
    for (int i = 0; handle && i < device.buttons; ++i) {
        SDL_JoystickSetVirtualButton(handle, i, buttonValues[size_t(i)]);
    }
}

void detach() {
    if (handle) {
        SDL_JoystickClose(handle);
        SDL_JoystickDetachVirtual(index);
    }
    handle = nullptr;
    index = -1;
}

void onSdl(bool started) {
    std::lock_guard<std::mutex> lock(mutex);
    sdlRunning = started;
    if (!started) {
        // SDL2 closes and forgets everything as it shuts down.
        handle = nullptr;
        index = -1;
        return;
    }
    if (plugged) {
        // starts() counts only the SDL2 starts that happened with the joystick plugged.
        ++startCount;
        attach();
    }
}

}  // namespace

void install() {
    sdlJoystickHookSet(onSdl);
}

void plug(const Device& newDevice) {
    std::lock_guard<std::mutex> lock(mutex);
    if (sdlRunning) {
        detach();
    }
    plugged = true;
    device = newDevice;
    // A new device begins centred, with axes at 0 and buttons up, and the old values are dropped.
    axisValues.assign(size_t(device.axes), 0);
    buttonValues.assign(size_t(device.buttons), 0);
    if (sdlRunning) {
        attach();
    }
}

void unplug() {
    std::lock_guard<std::mutex> lock(mutex);
    if (sdlRunning) {
        detach();
    }
    plugged = false;
}

bool axisSet(int axis, int value) {
    std::lock_guard<std::mutex> lock(mutex);
    if (!plugged || axis < 0 || axis >= device.axes) {
        return false;
    }
    // The value is stored as Sint16, whose range is -32768 to 32767.
    axisValues[size_t(axis)] = Sint16(value);
    // With no open handle the value is only stored and counted as success; SDL2 returns 0 when the
    // set works.
    return !handle || SDL_JoystickSetVirtualAxis(handle, axis, Sint16(value)) == 0;
}

bool buttonSet(int button, bool down) {
    std::lock_guard<std::mutex> lock(mutex);
    if (!plugged || button < 0 || button >= device.buttons) {
        return false;
    }
    buttonValues[size_t(button)] = down ? 1 : 0;
    return !handle || SDL_JoystickSetVirtualButton(handle, button, down ? 1 : 0) == 0;
}

void eventPush() {
    std::lock_guard<std::mutex> lock(mutex);
    if (!sdlRunning) {
        return;
    }
    // An empty SDL_USEREVENT gives a waiting poll something to return.
    SDL_Event event{};
    event.type = SDL_USEREVENT;
    SDL_PushEvent(&event);
}

int starts() {
    std::lock_guard<std::mutex> lock(mutex);
    return startCount;
}

}  // namespace virtualjoystick
