#pragma once

// State files: the camera's initial values as text, one "key=value" per line. Keys are those of
// simstate.h plus "name" (1 to 5 characters for the name registers). Values are decimal, or hex
// with 0x, optionally negative. Blank lines and lines starting with # are skipped; spaces around
// key and value are ignored.

#include <string>

namespace vellsim {

class CameraModel;

// Applies the file to the model; on the first bad line nothing more is applied and the error
// names the file and the line ("FILE:LINE: ...").
bool applyStateFile(const std::string& path, CameraModel& model, std::string* error);

}  // namespace vellsim
