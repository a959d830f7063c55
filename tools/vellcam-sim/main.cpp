// vellcam-sim: a simulated VellCam on a pseudo-terminal, for trying the program without a camera.

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "vellcam-sim/simcamera.h"

namespace {

// Printed verbatim for -h and --help. Each option it lists has a branch in parse(), and any
// argument parse() does not recognise ends the program through bad().
const char usage[] =
    "Usage: vellcam-sim [options]\n"
    "Plays a VellCam (camera address 1) on a new pseudo-terminal until SIGINT or SIGTERM.\n"
    "Prints the port to open on the first line of standard output.\n"
    "\n"
    "  --link PATH             keep a symbolic link to the port at PATH (removed on exit)\n"
    "  --pace                  bytes take their 9600-baud time on the wire, both ways\n"
    "  --reply-delay-ms N      wait N ms before each reply\n"
    "  --realistic             answer in a real camera's time: each reply one video field of\n"
    "                          its output format late (after --reply-delay-ms), zoom and focus\n"
    "                          positions and memory recalls complete when the lens arrives,\n"
    "                          automatic focus follows the zoom\n"
    "  --silent                read everything, answer nothing\n"
    "  --fault KIND            error: answer every packet with a syntax error (90 60 02 FF);\n"
    "                          garbage: replies are replaced by an invalid packet;\n"
    "                          truncate: replies lose their terminator;\n"
    "                          drop-every-N: every Nth packet gets no reply\n"
    "  --late-completion P=MS  a command whose message starts with the hex bytes P (01043F02,\n"
    "                          a memory recall) completes MS ms after its acknowledgement, while\n"
    "                          other packets are answered; P=MS:EE sends error EE instead and\n"
    "                          leaves the camera as it was; repeatable\n"
    "  --hangup-after N        close the line after N packets (as an unplugged cable), then exit\n"
    "  --cam-id N              the stored slot number the camera reports (0..7)\n"
    "  --name TEXT             the camera's name, 1 to 5 characters (default VELL)\n"
    "  --state FILE            initial values, lines \"key=value\" (camera message names and\n"
    "                          name, as vellcam-sim(1) lists them), after --cam-id and --name\n"
    "  --restart-silence-ms N  how long a restart keeps the camera silent (default 3000)\n"
    "  --log FILE              append every packet in and out, in hex with a timestamp\n"
    "  -h, --help              this text\n"
    "  --version               the version\n";

// Reports a command-line mistake on standard error with a pointer to --help and exits with status
// 2. This keeps usage errors apart from start-up failures, which make main return 1.
[[noreturn]] void bad(const std::string& what) {
    std::fprintf(stderr, "vellcam-sim: %s\nTry 'vellcam-sim --help'.\n", what.c_str());
    std::exit(2);
}

// Parses text as a base-10 whole number for the named option. Empty text, trailing characters,
// negatives and values over one billion all go to bad(), so a returned int always lies in
// 0..1000000000. For example, in "12ms" strtol stops at 'm', *end is not NUL, and the text is
// rejected.
int number(const char* option, const char* text) {
    char* end = nullptr;
    const long v = std::strtol(text, &end, 10);
    if (*text == '\0' || *end != '\0' || v < 0 || v > 1000000000) {
        bad(std::string(option) + " takes a whole number of 0 or more, got \"" + text + "\"");
    }
    return int(v);
}

// Maps a --fault word onto the options. drop-every-N is matched by its prefix, and the rest of the
// word must be a number of at least 1: "drop-every-3" sets faultEvery to 3, while "drop-every-0"
// and "drop-every-" both end in bad().
void parseFault(const std::string& kind, vellsim::Options& o) {
    const std::string drop = "drop-every-";
    if (kind == "error") {
        o.fault = vellsim::Fault::Error;
    } else if (kind == "garbage") {
        o.fault = vellsim::Fault::Garbage;
    } else if (kind == "truncate") {
        o.fault = vellsim::Fault::Truncate;
    } else if (kind.rfind(drop, 0) == 0) {
        o.fault = vellsim::Fault::DropEveryN;
        o.faultEvery = number("--fault drop-every-N", kind.c_str() + drop.size());
        if (o.faultEvery < 1)
            bad("--fault drop-every-N needs N of 1 or more");
    } else {
        bad("unknown fault \"" + kind + "\" (error, garbage, truncate or drop-every-N)");
    }
}

// Walks argv once, left to right. A repeated option overwrites the earlier value, except
// --late-completion, which appends. --help and --version exit at once, leaving any later arguments
// unchecked.
vellsim::Options parse(int argc, char** argv) {
    vellsim::Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Returns the next argument as this option's value and advances i past it, so the loop
        // does not see the value again as an option. A missing value ends in bad().
        auto arg = [&]() -> const char* {
            if (i + 1 >= argc)
                bad(a + " needs a value");
            return argv[++i];
        };
        if (a == "--help" || a == "-h") {
            std::fputs(usage, stdout);
            std::exit(0);
        } else if (a == "--version") {
            std::printf("vellcam-sim %s\n", VELL_VERSION);
            std::exit(0);
        } else if (a == "--link") {
            o.linkPath = arg();
        } else if (a == "--pace") {
            o.pace = true;
        } else if (a == "--reply-delay-ms") {
            o.replyDelayMs = number("--reply-delay-ms", arg());
        } else if (a == "--realistic") {
            o.realistic = true;
        } else if (a == "--silent") {
            o.silent = true;
        } else if (a == "--fault") {
            parseFault(arg(), o);
        } else if (a == "--late-completion") {
            const std::string text = arg();
            // lateCompletionParse gives an empty optional for any malformed text, and the whole
            // argument is echoed back in the message.
            const auto late = vellsim::lateCompletionParse(text);
            if (!late)
                bad("--late-completion takes PREFIX=MS or PREFIX=MS:EE (hex PREFIX and EE), got "
                    "\"" +
                    text + "\"");
            o.lateCompletions.push_back(*late);
        } else if (a == "--hangup-after") {
            // A count of 0 is refused, so hangupAfter is at least 1 whenever this option is given.
            o.hangupAfter = number("--hangup-after", arg());
            if (o.hangupAfter < 1)
                bad("--hangup-after needs N of 1 or more");
        } else if (a == "--cam-id") {
            o.camId = number("--cam-id", arg());
        } else if (a == "--name") {
            o.name = arg();
        } else if (a == "--state") {
            o.stateFile = arg();
        } else if (a == "--restart-silence-ms") {
            o.restartSilenceMs = number("--restart-silence-ms", arg());
        } else if (a == "--log") {
            o.logFile = arg();
        } else {
            bad("unknown option \"" + a + "\"");
        }
    }
    return o;
}

}  // namespace

// Runs until a stop signal arrives or the line goes down, checking every 250 ms.
int main(int argc, char** argv) {
    const vellsim::Options options = parse(argc, argv);
    // Block the stop signals in every thread; the main thread takes them with sigtimedwait.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    // The mask must be set before the camera starts its I/O thread, because new threads inherit
    // it. A SIGINT that reached an unblocked thread would take its default action and end the
    // process instead of reaching sigtimedwait.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    vellsim::SimCamera camera(options);
    std::string error;
    if (!camera.start(&error)) {
        std::fprintf(stderr, "vellcam-sim: %s\n", error.c_str());
        return 1;
    }
    // The port path is the first line on standard output and is flushed at once, so a script
    // reading through a pipe gets it while the simulator keeps running.
    std::printf("%s\n", camera.portPath().c_str());
    std::fflush(stdout);

    const timespec tick{0, 250 * 1000 * 1000};
    while (camera.serving()) {
        // sigtimedwait returns the signal number for SIGINT or SIGTERM and -1 on timeout, so only
        // a real stop signal breaks the loop.
        if (sigtimedwait(&stopSignals, nullptr, &tick) > 0)
            break;
    }
    // A false serving() here means the line went down by itself, for example after --hangup-after,
    // rather than by a signal. The exit status is 0 in both cases.
    if (!camera.serving())
        std::fprintf(stderr, "vellcam-sim: the line was closed\n");
    // Joins the I/O thread if it still runs and closes the port, which also removes the --link
    // symbolic link if it still points at this terminal.
    camera.stop();
    return 0;
}
