#pragma once

#include "devices/portdescription.h"
#include "vellcam-sim/simcamera.h"

#include <QStringList>

#include <memory>

// Simulated cameras on pseudo-terminals, the wire as hex text, and a capture of the log, shared
// by the device tests and the command-line client's tests.

std::unique_ptr<vellsim::SimCamera> startSim(vellsim::Options options = {});
PortDescription simPort(const vellsim::SimCamera& sim);
QString hex(const std::vector<uint8_t>& bytes);
QStringList receivedHex(const vellsim::SimCamera& sim);
// The packet a camera 1 inquiry of the message puts on the wire, or empty without an inquiry.
QString inquiryHex(int id);

// Collects every log message while it lives; safe to fill from any thread.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    QStringList lines() const;
    // The lines that contain one of the texts, in the order they were logged.
    QStringList matching(const QStringList& texts) const;

private:
    static void handler(QtMsgType type, const QMessageLogContext& context, const QString& message);
    QStringList m_lines;
};
