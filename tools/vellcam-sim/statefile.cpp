/*
 * Reads a state file into a CameraModel line by line. Each line is trimmed, and blank and # lines
 * are skipped. The rest is split at the first '=' into a key and a value. The key "name" goes to
 * the model's name setter; every other key must be known to the model and take a whole number. The
 * first failing line stops the read, and the lines applied before it stay in the model.
 */
#include "vellcam-sim/statefile.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "vellcam-sim/cameramodel.h"

namespace vellsim {

namespace {

// Strips spaces, tabs and carriage returns at both ends, so "  zoom = 5\r" becomes "zoom = 5". A
// line holding only those characters yields an empty string.
std::string trimmed(const std::string& s) {
    const auto b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos)
        return {};
    return s.substr(b, s.find_last_not_of(" \t\r") - b + 1);
}

// The error of one line, or empty when the line was applied.
std::string applyLine(const std::string& text, CameraModel& model) {
    const auto eq = text.find('=');
    if (eq == std::string::npos)
        return "expected key=value, got \"" + text + "\"";
    const std::string k = trimmed(text.substr(0, eq));
    const std::string v = trimmed(text.substr(eq + 1));
    if (k == "name") {
        if (!model.setName(v))
            return "name must be 1 to 5 characters, got \"" + v + "\"";
        return {};
    }
    if (!model.hasKey(k))
        return "unknown key \"" + k + "\"";
    // strtol sets errno only on overflow, so a stale ERANGE left by an earlier call must be
    // cleared first.
    errno = 0;
    char* end = nullptr;
    // Base 0 reads "0x1F" as 31 and a leading 0 as octal, so "010" gives 8.
    const long n = std::strtol(v.c_str(), &end, 0);
    // strtol returns 0 for "" without error, hence the empty check. A trailing character such as
    // "5x" leaves end on 'x'. The bounds reject values that fit a 64-bit long but not an int.
    if (v.empty() || *end != '\0' || errno == ERANGE || n < INT32_MIN || n > INT32_MAX) {
        return "value of " + k + " is not a whole number: \"" + v + "\"";
    }
    if (!model.setValue(k, int(n)))
        return "key \"" + k + "\" is read-only";
    return {};
}

}  // namespace

bool applyStateFile(const std::string& path, CameraModel& model, std::string* error) {
    std::ifstream in(path);
    if (!in) {
        if (error)
            *error = path + ": cannot open state file: " + std::strerror(errno);
        return false;
    }
    std::string raw;
    // The count advances on skipped lines too, so the number in an error matches the line in the
    // file.
    for (int number = 1; std::getline(in, raw); ++number) {
        const std::string text = trimmed(raw);
        if (text.empty() || text[0] == '#')
            continue;
        const std::string problem = applyLine(text, model);
        if (!problem.empty()) {
            if (error)
                *error = path + ":" + std::to_string(number) + ": " + problem;
            return false;
        }
    }
    return true;
}

}  // namespace vellsim
