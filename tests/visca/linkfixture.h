#pragma once

#include <QString>
#include <QStringList>

#include <memory>

#include "vellcam-sim/simcamera.h"
#include "visca/viscapacket.h"

// Routes the link layer's lines into Qt's log, where a LogCapture sees them.
void viscaLogToQt();

// A simulated camera on a pseudo-terminal and a link with its port open, addressed to camera 1.
class LinkFixture {
public:
    explicit LinkFixture(vellsim::Options options = {});
    ~LinkFixture();

    // Starts the camera and opens its port; false with error() set when either fails.
    bool start();
    QString error() const { return m_error; }

    vellsim::SimCamera& sim() { return m_sim; }
    // The packets the camera received since the last call, each as hex, oldest first.
    QStringList takeReceived();
    // The next reply of the camera, as hex; an empty text answers nothing.
    void script(const QStringList& replies);

    ViscaLink link{};
    ViscaCamera camera{};

private:
    vellsim::SimCamera m_sim;
    QString m_error;
};
