#pragma once

#include "devices/portdescription.h"
#include "vellcam-sim/simcamera.h"

#include <QString>

#include <memory>

// Simulated cameras on pseudo-terminals for the device tests and the command-line client's tests.

std::unique_ptr<vellsim::SimCamera> startSim(vellsim::Options options = {});
PortDescription simPort(const vellsim::SimCamera& sim);
// The packet a camera 1 inquiry of the message puts on the wire, or empty without an inquiry.
QString inquiryHex(int id);
