#include "control/sdljoystick.h"

#include <SDL.h>

#include <atomic>

#include "control/controllog.h"

namespace {

SdlJoystick* theJoystick = nullptr;
// Read by tests on another thread while the poller counts.
std::atomic<int> eventCount{0};
SdlJoystickHook hook = nullptr;
// Until this many polls have found an event, every axis reads as centred.
constexpr int centredEvents = 10;

}  // namespace

SdlJoystick::SdlJoystick() {
    // SDL2 forgets its hints at every shutdown. Without a window of SDL2's own the joystick must
    // report in the background, and SDL2 must leave the program's SIGINT and SIGTERM alone.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    started = SDL_Init(SDL_INIT_JOYSTICK) == 0;
    if (!started) {
        qCWarning(lcControl) << "SDL_Init failed:" << SDL_GetError();
        return;
    }
    if (hook) {
        hook(true);
    }
}

SdlJoystick::~SdlJoystick() {
    axes.clear();
    buttons.clear();
    if (started && hook) {
        hook(false);
    }
    if (joystickHandle) {
        SDL_JoystickClose(joystickHandle);
    }
    SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
    SDL_Quit();
}

int SdlJoystick::joystickCount() const {
    return started ? SDL_NumJoysticks() : 0;
}

void SdlJoystick::joystickOpen(int index) {
    joystickHandle = SDL_JoystickOpen(index);
}

int SdlJoystick::axisCount() const {
    return SDL_JoystickNumAxes(joystickHandle);
}

int SdlJoystick::buttonCount() const {
    return SDL_JoystickNumButtons(joystickHandle);
}

QString SdlJoystick::joystickName() const {
    return QString::fromLatin1(SDL_JoystickName(joystickHandle));
}

void SdlJoystick::joystickPoll() {
    axes.clear();
    buttons.clear();
    SDL_Event event;
    if (SDL_PollEvent(&event) == 0) {
        return;
    }
    // SDL2 brings the joystick up to date only in a poll that finds its queue empty; events left
    // behind would make the next polls read the joystick as it was.
    while (SDL_PollEvent(&event) != 0) {
    }
    const bool centred = ++eventCount <= centredEvents;
    const int axisTotal = SDL_JoystickNumAxes(joystickHandle);
    for (int i = 0; i < axisTotal; ++i) {
        axes.append(centred ? 0 : SDL_JoystickGetAxis(joystickHandle, i));
    }
    const int buttonTotal = SDL_JoystickNumButtons(joystickHandle);
    for (int i = 0; i < buttonTotal; ++i) {
        buttons.append(SDL_JoystickGetButton(joystickHandle, i) != 0);
    }
}

SdlJoystick* sdlJoystickInstance() {
    if (!theJoystick) {
        theJoystick = new SdlJoystick;
    }
    return theJoystick;
}

void sdlJoystickRelease() {
    delete theJoystick;
    theJoystick = nullptr;
}

int sdlJoystickEventCount() {
    return eventCount;
}

void sdlJoystickHookSet(SdlJoystickHook newHook) {
    hook = newHook;
}
