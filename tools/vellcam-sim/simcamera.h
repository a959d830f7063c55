#pragma once

// The simulated VellCam: plays the camera's side of the VISCA wire on a pseudo-terminal, for tests
// (in-process, on its own thread) and for users without hardware (the vellcam-sim tool).
// It decodes the wire with its own tables, independently of the program's VISCA layer.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vellsim {

enum class Fault {
    None,
    Error,       // every packet is answered with a syntax error (90 60 02 FF)
    Garbage,     // replies are replaced by bytes that are no valid reply
    Truncate,    // replies lose their terminator
    DropEveryN,  // every Nth packet gets no reply at all
};

// A command whose completion comes late, as from a lens that travels before the camera is done.
struct LateCompletion {
    std::vector<uint8_t> prefix;  // message bytes after the header: 01 04 3F 02 a memory recall
    int delayMs = 0;              // from the acknowledgement to the completion
    int errorCode = 0;            // not 0: an error with this code instead, the command not done
};

// "PREFIX=MS" or "PREFIX=MS:EE" (hex bytes, spaces allowed: "01 04 3F 02=2500", "01041901=900:41");
// nothing when the text is not of that form.
std::optional<LateCompletion> lateCompletionParse(const std::string& text);

struct Options {
    bool pace = false;     // bytes take their 9600-baud wire time in both directions
    int replyDelayMs = 0;  // extra delay before each reply
    // Answers in a real camera's time: each reply one video field (or progressive frame) of its
    // output format late, after any reply delay; a zoom or focus position and a memory recall
    // complete once the lens has travelled there at its speed (inquiries meanwhile see it move);
    // automatic focus moves the lens as the zoom changes.
    bool realistic = false;
    bool silent = false;  // read everything, answer nothing
    Fault fault = Fault::None;
    int faultEvery = 0;           // N for Fault::DropEveryN
    int hangupAfter = -1;         // close the line after this many packets received; -1 never
    int camId = 0;                // the stored slot number the camera reports
    std::string name;             // text in the name registers
    std::string stateFile;        // initial values (see SimCamera::loadState)
    std::string logFile;          // every packet in and out, hex, with a timestamp
    std::string linkPath;         // if set, a symbolic link to the port is kept at this path
    int restartSilenceMs = 3000;  // how long the camera is silent after a restart
    // Commands completed late; the first whose prefix a command starts with applies. Meanwhile
    // the camera answers other packets, and a command finds its socket taken.
    std::vector<LateCompletion> lateCompletions;
};

class SimCamera {
public:
    explicit SimCamera(Options options = {});
    ~SimCamera();  // stops serving and removes the link
    SimCamera(const SimCamera&) = delete;
    SimCamera& operator=(const SimCamera&) = delete;

    // Opens a pseudo-terminal in raw mode and serves it on a thread of its own.
    bool start(std::string* error = nullptr);
    void stop();
    // True while the line is up: started or plugged in, and not unplugged, hung up or stopped.
    bool serving() const;

    // How many descriptors the controller holds open on the port, once the camera has seen the
    // opens and closes (promptly, but not within the controller's own call).
    int openCount() const;

    // The port to open: the link path when one was asked for, else the terminal's device path.
    std::string portPath() const;

    // A pulled cable: the line closes (readers see a hang-up) and the link is removed.
    void unplug();
    // Plugged back in: a fresh pseudo-terminal, the link pointed at it, the camera state kept.
    bool plugIn(std::string* error = nullptr);

    // Packets received from the controller, header to terminator, oldest first.
    std::vector<std::vector<uint8_t>> received() const;
    void clearReceived();

    // Reply packets written to the line so far; a test waits on it for a late reply to arrive.
    int repliesSent() const;

    // Raw replies for the next packets received: each element is written as it stands in answer
    // to one packet (an empty element answers nothing), before normal answers resume.
    void scriptReplies(std::vector<std::vector<uint8_t>> replies);

    void setSilent(bool silent);
    void setReplyDelayMs(int ms);
    void setFault(Fault fault, int every = 0);
    void setPace(bool pace);
    void setRealistic(bool realistic);
    // Applies to commands received from now on; completions already owed keep their time.
    void setLateCompletions(std::vector<LateCompletion> late);
    // Late completions (or errors) acknowledged and not yet sent.
    int completionsPending() const;

    // Camera state by key; the keys are listed in simstate.h. Thread-safe.
    int value(const std::string& key) const;
    void setValue(const std::string& key, int value);
    std::string name() const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

}  // namespace vellsim
