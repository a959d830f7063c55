// A Global preset recalled against a camera paced at 9600 baud, after the operator changed every
// one of its 33 messages. Better is lower: the recall's time, from the call to the window hearing
// it done, against the wire time of the exchanges it made (the replay runs on the camera's worker
// one exchange after the other, so everything above 1.00 is the program's own). The window's own
// share, the call itself, is reported beside it.
// Also reported: a recall when the camera already has every value; with the camera in automatic
// focus and exposure it reads afresh the four values those move (focus, iris, shutter, gain) and
// the cache for the rest.
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "app/mainwindow.h"
#include "benchevents.h"
#include "benchstats.h"
#include "devices/cameramessages.h"
#include "devices/deviceinterface.h"
#include "devices/deviceset.h"
#include "devices/settingsstore.h"
#include "operations/cameraoperations.h"
#include "startuprig.h"

namespace {

constexpr int runs = 5;

struct Change {
    int id;
    int val1;
    int val2;
};

// A value other than the simulated camera's default for each message of a Global preset; the
// focus mode goes to manual before the focus position, so automatic focus does not move it.
const Change changes[] = {
    {visca_ept_position, 100, 200},
    {visca_dzoom, 2, -1},
    {visca_zoom_value, 8000, -1},
    {visca_iris_value, 5, -1},
    {visca_auto_exp_mode, 3, -1},
    {visca_focus_auto, 3, -1},
    {visca_focus_value, 20000, -1},
    {visca_shutter_value, 10, -1},
    {visca_power, 3, -1},
    {visca_cam_stabilizer, 2, -1},
    {visca_nr, 4, -1},
    {visca_nr_2d3d, 3, 4},
    {visca_backlight, 2, -1},
    {visca_icr, 2, -1},
    {visca_osd, 2, -1},
    {visca_flipv, 2, -1},
    {visca_fliph, 2, -1},
    {visca_colorbar, 1, -1},
    {visca_wb, 5, -1},
    {visca_gain, 6, -1},
    {visca_mute, 2, -1},
    {visca_spot_focus_on, 2, -1},
    {visca_spot_focus_pos, 3, 9},
    {visca_spot_ae_on, 2, -1},
    {visca_spot_ae_pos, 10, 2},
    {visca_wb_rgain, 100, -1},
    {visca_wb_bgain, 150, -1},
    {visca_gamma_mode, 2, -1},
    {visca_gamma_pattern, 300, -1},
    {visca_gamma_offset, 10, -1},
    {visca_bright_value, 20, -1},
    {visca_exp_comp_on, 2, -1},
    {visca_exp_comp_value, 9, -1},
};

// Runs on the camera's worker and waits; false when the camera refused a value.
bool changesSend(DeviceInterface* device) {
    QEventLoop loop;
    int refused = -1;
    CameraOperations::of(device)->job(
        [](DeviceInterface* camera) {
            for (const Change& change : changes) {
                if (viscaSet(camera, change.id, change.val1, change.val2) != 0) {
                    return change.id;
                }
            }
            return 0;
        },
        [&loop, &refused](int id) {
            refused = id;
            loop.quit();
        });
    loop.exec();
    if (refused != 0) {
        std::fprintf(stderr, "the camera refused message %d\n", refused);
    }
    return refused == 0;
}

// A recall of preset 0, from the call until the window hears it done; the call's own time goes to
// windowMs.
double recallTimed(MainWindow* window, double* windowMs) {
    QEventLoop loop;
    QObject::connect(window, &MainWindow::sig_presetRecalled, &loop, &QEventLoop::quit);
    QTimer::singleShot(30000, &loop, &QEventLoop::quit);
    QElapsedTimer clock;
    clock.start();
    window->presetRecall(0);
    *windowMs = clock.nsecsElapsed() / 1e6;
    loop.exec();
    return clock.nsecsElapsed() / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
    std::printf("global_recall: lower is better (recall time / wire time of its exchanges)\n");
    StartupRig::environmentPrepare();
    realtimeSchedulingRequest();
    QApplication app(argc, argv);
    StartupRig rig(1);
    if (!rig.connectAll()) {
        return 1;
    }
    MainWindow* window = rig.window();
    DeviceInterface* device = window->findChild<DeviceSet*>()->currentDevice();
    // Named already, so Set asks nothing.
    SettingsStore().setValue(QStringLiteral("Global0_preset_available"), 1);
    window->presetType = 1;
    window->presetSet(0);
    settle(3000);

    std::vector<double> recallMs;
    std::vector<double> wireMs;
    std::vector<double> callMs;
    std::vector<double> unchangedMs;
    std::vector<double> unchangedWireMs;
    for (int run = 0; run < runs; ++run) {
        if (!changesSend(device)) {
            return 1;
        }
        settle(300);
        const double wireBefore = rig.linkMilliseconds();
        double call = 0;
        recallMs.push_back(recallTimed(window, &call));
        callMs.push_back(call);
        // Time for the camera's log to be written, without the event loop's own reads.
        QThread::msleep(200);
        wireMs.push_back(rig.linkMilliseconds() - wireBefore);

        const double unchangedWireBefore = rig.linkMilliseconds();
        unchangedMs.push_back(recallTimed(window, &call));
        callMs.push_back(call);
        QThread::msleep(200);
        unchangedWireMs.push_back(rig.linkMilliseconds() - unchangedWireBefore);
    }
    const double recall = median(recallMs);
    const double wire = median(wireMs);
    std::printf(
        "recall changing all 33 messages: %.1f ms; wire time of its exchanges %.1f ms; "
        "ratio %.2f (goal at most 1.10); median of %d runs\n",
        recall, wire, recall / wire, runs);
    std::printf(
        "recall with nothing to change: %.1f ms; wire time of its four fresh reads %.1f ms "
        "(goal at most 1.10 of it)\n",
        median(unchangedMs), median(unchangedWireMs));
    std::printf("the window's own share, the call: %.2f ms (longest %.2f ms)\n", median(callMs),
                *std::max_element(callMs.begin(), callMs.end()));
    std::printf("ratio %.2f\n", recall / wire);
    return 0;
}
