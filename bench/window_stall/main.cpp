// The window's longest event-loop stall over each thing a user does, with two simulated cameras
// paced at 9600 baud that answer 0, 20 and 50 ms late (arguments: other delays in ms). Lower is
// better: the worst stall of all actions against one 60 Hz frame (16.7 ms), goal at most 1.00 at
// every delay. Each action is driven as a user drives it (clicks, keys, the window's menus, the
// controller, the remote interface) and also reported with the packets and bytes it put on the
// wire to the cameras.
#include <QApplication>
#include <QContextMenuEvent>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <thread>
#include <vector>

#include "app/mainwindow.h"
#include "benchevents.h"
#include "benchstats.h"
#include "remotebench.h"
#include "startuprig.h"
#include "virtualjoystick.h"

namespace {

constexpr double frameMs = 1000.0 / 60;
const std::vector<int> delaysDefault = {0, 20, 50};
// An action is over once no packet but the idle check has gone to a camera for this long after
// its last step, and at the latest after observeLimitMs.
constexpr int quietMs = 1000;
constexpr int observeLimitMs = 20000;
// The idle camera's temperature check, which comes by itself every 600 ms.
const QByteArray idleCheck("\x81\x09\x04\x68\xFF", 5);
constexpr int zAxis = 2;
// Controller buttons 15 and 12 choose the cameras in slots 1 and 2.
constexpr int slotOneButton = 15;
// The window reads the camera again 3 s after a lens initialisation.
constexpr int lensInitReadMs = 3500;

struct Figures {
    double stallMs = 0;
    int packets = 0;
    int bytes = 0;
    bool ran = true;
    bool settled = true;
};

// One thing a user does: started at once, its later steps on timers, the last after stepsMs.
struct Action {
    using Step = std::function<void()>;
    Action(QString name, Step start, int stepsMs = 0, std::function<bool()> done = {},
           std::vector<Step> before = {})
        : name(std::move(name)),
          start(std::move(start)),
          stepsMs(stepsMs),
          done(std::move(done)),
          before(std::move(before)) {}

    QString name;
    Step start;
    int stepsMs;
    // Only when this holds is the action over (a rescan: every camera back in its slot).
    std::function<bool()> done;
    // Steps before it that it needs (a preset bank chosen, values changed), each run until the
    // wire settles and not measured.
    std::vector<Step> before;
};

// Once find gives a widget (a menu or a box that opened), hands it to answer, once.
void whenOpen(const std::function<QWidget*()>& find, const std::function<void(QWidget*)>& answer) {
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, [poll, find, answer] {
        if (QWidget* widget = find()) {
            poll->stop();
            poll->deleteLater();
            answer(widget);
        }
    });
    poll->start(10);
}

// Answers the next popup menu with its entry of this text, as a user picks it.
void menuAnswer(const QString& entry) {
    whenOpen([] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); },
             [entry](QWidget* widget) {
                 auto* menu = static_cast<QMenu*>(widget);
                 for (QAction* action : menu->actions()) {
                     if (action->text() == entry) {
                         menu->setActiveAction(action);
                         QTest::keyClick(menu, Qt::Key_Return);
                         return;
                     }
                 }
                 std::fprintf(stderr, "no menu entry \"%s\"\n", qPrintable(entry));
                 menu->close();
             });
}

// Answers the next modal message box with its button of this text.
void messageBoxAnswer(const QString& button) {
    whenOpen([] { return qobject_cast<QMessageBox*>(QApplication::activeModalWidget()); },
             [button](QWidget* widget) {
                 auto* box = static_cast<QMessageBox*>(widget);
                 for (QAbstractButton* b : box->buttons()) {
                     if (b->text() == button) {
                         b->click();
                         return;
                     }
                 }
                 std::fprintf(stderr, "no button \"%s\"\n", qPrintable(button));
                 box->reject();
             });
}

// A right click on the widget, its menu answered with the entry of this text.
void contextChoose(QWidget* widget, const QString& entry) {
    menuAnswer(entry);
    const QPoint at = widget->rect().center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, widget->mapToGlobal(at));
    QApplication::sendEvent(widget, &event);
}

// Calls the action at each step of the period until the time is over, then the end.
void stepsFor(int periodMs, int forMs, const std::function<void(double share)>& step,
              const std::function<void()>& end) {
    auto* timer = new QTimer;
    auto* clock = new QElapsedTimer;
    timer->setTimerType(Qt::PreciseTimer);
    QObject::connect(timer, &QTimer::timeout, [=] {
        const qint64 t = clock->elapsed();
        if (t < forMs) {
            step(double(t) / forMs);
            return;
        }
        end();
        timer->stop();
        timer->deleteLater();
        delete clock;
    });
    clock->start();
    timer->start(periodMs);
}

// The window over two paced cameras that answer delayMs late, with the remote interface on and a
// controller plugged in.
class Session {
public:
    Session(int delayMs, const MachineProbe& machine)
        : rig(2, {QStringLiteral("--reply-delay-ms"), QString::number(delayMs)}),
          machine(machine) {}

    bool start();
    // The actions in the order they run, each leaving the window as the next expects it.
    std::vector<Action> actions();
    // Runs the steps before the action, then the action and the event loop until the cameras'
    // wire settles.
    Figures run(const Action& action);

private:
    QWidget* named(const QString& name) const {
        auto* widget = rig.window()->findChild<QWidget*>(name);
        if (!widget) {
            std::fprintf(stderr, "the window has no widget \"%s\"\n", qPrintable(name));
        }
        return widget;
    }
    void click(const QString& name) {
        if (QWidget* widget = named(name)) {
            QTest::mouseClick(widget, Qt::LeftButton);
        } else {
            missing = true;
        }
    }
    void context(const QString& name, const QString& entry) {
        if (QWidget* widget = named(name)) {
            contextChoose(widget, entry);
        } else {
            missing = true;
        }
    }
    void settingsPageClick(int row);
    QString slotButtonTip() const {
        QWidget* button = named(QStringLiteral("cameraButton1"));
        return button ? button->toolTip() : QString();
    }
    // The request goes from a thread of its own; the window answers it in its event loop.
    void remote(const char* method, const QString& path, const QString& body);
    Figures observe(const Action& action);
    // A step that prepares an action; its figures do not count.
    void prepare(const std::function<void()>& start) { observe({QString(), start}); }

    StartupRig rig;
    const MachineProbe& machine;
    int port = 0;
    std::deque<PacketLogTail> logs;
    std::vector<std::thread> requests;
    std::atomic<int> requestsOpen{0};
    bool missing = false;
};

bool Session::start() {
    port = remoteWindowStart(rig);
    if (port == 0) {
        return false;
    }
    rig.window()->show();
    for (int i = 0; i < 2; ++i) {
        logs.emplace_back(rig.cameraLog(i));
    }
    auto* joystick = qobject_cast<QLabel*>(named(QStringLiteral("joystickLabel")));
    if (!joystick || !waitFor([joystick] { return joystick->text() == "Joystick On"; }, 10000)) {
        std::fprintf(stderr, "the controller was not found\n");
        return false;
    }
    // The window's first rescan starts SDL2 again, which reads its first events as a stick at
    // rest: let them pass, so the stick counts from the first action on.
    waitFor([] { return virtualjoystick::starts() >= 2; }, 5000);
    for (int i = 0; i < 30; ++i) {
        virtualjoystick::eventPush();
        eventsFor(60);
    }
    // The connection's reads and the presets the recalls bring back, stored before the camera's
    // values change.
    prepare([] {});
    prepare([this] {
        remote("POST", QStringLiteral("/api/v1/presets/camera/1/store"), QStringLiteral("{}"));
        remote("POST", QStringLiteral("/api/v1/presets/global/1/store"),
               QStringLiteral(R"({"name": "bench"})"));
        remote("POST", QStringLiteral("/api/v1/presets/eptz/1/store"),
               QStringLiteral(R"({"name": "bench"})"));
    });
    return true;
}

void Session::settingsPageClick(int row) {
    auto* list = qobject_cast<QListWidget*>(named(QStringLiteral("settingsList")));
    if (!list || row >= list->count()) {
        missing = true;
        return;
    }
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualItemRect(list->item(row)).center());
}

void Session::remote(const char* method, const QString& path, const QString& body) {
    ++requestsOpen;
    requests.emplace_back([this, method, path = path.toStdString(), body = body.toStdString()] {
        if (httpSend(port, method, path, body) / 100 != 2) {
            std::fprintf(stderr, "%s %s was not carried out\n", method, path.c_str());
        }
        --requestsOpen;
    });
}

Figures Session::run(const Action& action) {
    for (const auto& step : action.before) {
        prepare(step);
    }
    return observe(action);
}

Figures Session::observe(const Action& action) {
    for (PacketLogTail& log : logs) {
        log.fresh();
    }
    missing = false;
    Figures figures;
    StallProbe probe(&machine);
    QElapsedTimer clock;
    qint64 lastPacketMs = 0;
    QEventLoop loop;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        const qint64 now = clock.elapsed();
        for (PacketLogTail& log : logs) {
            for (const LoggedPacket& packet : log.fresh()) {
                if (packet.received && packet.bytes != idleCheck) {
                    ++figures.packets;
                    figures.bytes += packet.bytes.size();
                    lastPacketMs = now;
                }
            }
        }
        const bool quiet = now - std::max<qint64>(lastPacketMs, action.stepsMs) >= quietMs;
        if (quiet && requestsOpen == 0 && (!action.done || action.done())) {
            loop.quit();
        } else if (now >= observeLimitMs) {
            figures.settled = false;
            loop.quit();
        }
    });
    QTimer::singleShot(0, [&] {
        clock.start();
        watch.start(20);
        probe.start();
        action.start();
    });
    loop.exec();
    probe.stop();
    for (std::thread& request : requests) {
        request.join();
    }
    requests.clear();
    figures.stallMs = probe.longestMs();
    figures.ran = !missing;
    return figures;
}

std::vector<Action> Session::actions() {
    const QString presetButton = QStringLiteral("presetButton1");
    const auto recall = [this, presetButton] { click(presetButton); };
    const auto bank = [this](const QString& name) {
        return [this, name] { context(QStringLiteral("presetTypeLabel"), name); };
    };
    // The selected camera's values set through the remote interface, so a recall has work.
    const auto valuesChange = [this](const QString& values) {
        return
            [this, values] { remote("PUT", QStringLiteral("/api/v1/cameras/1/values"), values); };
    };
    QWidget* window = rig.window();
    const auto unpluggedTip = std::make_shared<QString>();
    return {
        {QStringLiteral("nothing (idle)"), [] {}},
        {QStringLiteral("camera switch by click"),
         [this] { click(QStringLiteral("cameraButton2")); }},
        {QStringLiteral("camera switch by controller button"),
         [] {
             virtualjoystick::buttonSet(slotOneButton, true);
             QTimer::singleShot(150, [] { virtualjoystick::buttonSet(slotOneButton, false); });
         },
         150},
        {QStringLiteral("ePTZ tab shown"), [this] { click(QStringLiteral("paneButton1")); }},
        {QStringLiteral("Settings tab shown"), [this] { click(QStringLiteral("paneButton2")); }},
        {QStringLiteral("Settings page Spot shown"), [this] { settingsPageClick(1); }},
        {QStringLiteral("Settings page Output shown"), [this] { settingsPageClick(2); }},
        {QStringLiteral("Settings page Info shown"), [this] { settingsPageClick(3); }},
        {QStringLiteral("Settings page Features shown"), [this] { settingsPageClick(0); }},
        {QStringLiteral("Camera tab shown"), [this] { click(QStringLiteral("paneButton0")); }},
        {QStringLiteral("refresh (window menu)"),
         [window] { contextChoose(window, QStringLiteral("Refresh UI Controls")); }},
        {QStringLiteral("zoom slider dragged for 1 s"),
         [this] {
             QSlider* slider = nullptr;
             for (QSlider* s : rig.window()->findChildren<QSlider*>(QStringLiteral("zoomSlider"))) {
                 slider = s->isVisible() ? s : slider;
             }
             if (!slider) {
                 missing = true;
                 return;
             }
             slider->setSliderDown(true);
             // Out and back across the range, as a hand sweeps it.
             stepsFor(
                 8, 1000,
                 [slider](double share) {
                     const double sweep = share < 0.5 ? share * 2 : 2 - share * 2;
                     slider->setSliderPosition(int(sweep * slider->maximum() * 0.8));
                 },
                 [slider] { slider->setSliderDown(false); });
         },
         1000},
        {QStringLiteral("remote value write (gain)"),
         [this] {
             remote("PUT", QStringLiteral("/api/v1/cameras/1/values"),
                    QStringLiteral(R"({"visca_gain": 6})"));
         }},
        {QStringLiteral("zoom drive by key, stop after 0.6 s"),
         [window] {
             QTest::keyClick(window, Qt::Key_L);
             QTimer::singleShot(600, [window] { QTest::keyClick(window, Qt::Key_K); });
         },
         600},
        {QStringLiteral("zoom drive by stick, released after 0.6 s"),
         [] {
             virtualjoystick::axisSet(zAxis, 32767);
             QTimer::singleShot(600, [] { virtualjoystick::axisSet(zAxis, 0); });
         },
         600},
        {QStringLiteral("Camera preset recall"),
         recall,
         0,
         {},
         {bank(QStringLiteral("Camera")),
          valuesChange(QStringLiteral(R"({"visca_gain": 9, "visca_zoom_value": 9000})"))}},
        {QStringLiteral("Global preset recall"),
         recall,
         0,
         {},
         {bank(QStringLiteral("Global")),
          valuesChange(QStringLiteral(R"({"visca_gain": 4, "visca_zoom_value": 5000})"))}},
        {QStringLiteral("Global preset store"),
         [this, presetButton] { context(presetButton, QStringLiteral("Set")); }},
        {QStringLiteral("ePTZ preset recall"),
         recall,
         0,
         {},
         {bank(QStringLiteral("ePTZ")),
          valuesChange(QStringLiteral(R"({"visca_ept_position": [-16, 300]})"))}},
        {QStringLiteral("lens initialisation (window menu)"),
         [window] { contextChoose(window, QStringLiteral("Lens Initialize")); }, lensInitReadMs},
        {QStringLiteral("KEZ factory default (window menu)"),
         [window] {
             messageBoxAnswer(QStringLiteral("Reset Camera"));
             contextChoose(window, QStringLiteral("KEZ Factory Default"));
         }},
        {QStringLiteral("rescan (window menu)"),
         [window] { contextChoose(window, QStringLiteral("Rescan for VellCams")); }, 0,
         [this] { return rig.allConnected(); }},
        // What goes to a camera that is gone is in no log; the action ends when its slot button
        // says so.
        {QStringLiteral("selected camera unplugged"),
         [this, unpluggedTip] {
             *unpluggedTip = slotButtonTip();
             rig.cameraUnplug(0);
         },
         0, [this, unpluggedTip] { return slotButtonTip() != *unpluggedTip; }},
    };
}

}  // namespace

int main(int argc, char** argv) {
    std::printf(
        "window_stall: lower is better (the window's longest event-loop stall per action, worst "
        "against one 60 Hz frame of %.1f ms; goal at most 1.00)\n",
        frameMs);
    std::vector<int> delays;
    for (int i = 1; i < argc; ++i) {
        delays.push_back(QByteArray(argv[i]).toInt());
    }
    if (delays.empty()) {
        delays = delaysDefault;
    }
    StartupRig::environmentPrepare();
    realtimeSchedulingRequest();
    // Started after the scheduling request, whose real-time class its threads take and go above.
    const MachineProbe machine;
    QApplication app(argc, argv);
    virtualjoystick::install();
    virtualjoystick::plug(virtualjoystick::Device());

    std::vector<QString> names;
    std::map<int, std::vector<Figures>> figures;
    for (int delay : delays) {
        std::fprintf(stderr, "cameras answering %d ms late...\n", delay);
        Session session(delay, machine);
        if (!session.start()) {
            return 1;
        }
        for (const Action& action : session.actions()) {
            figures[delay].push_back(session.run(action));
            if (names.size() < figures[delay].size()) {
                names.push_back(action.name);
            }
        }
    }

    std::printf(
        "\nlongest stall in ms, then packets/bytes sent to the cameras (the idle "
        "camera's temperature check left out)\n");
    std::printf("%-42s", "action");
    for (int delay : delays) {
        std::printf(" | %11d ms late", delay);
    }
    std::printf("\n");
    double worst = 0;
    QString worstAt;
    bool complete = true;
    for (size_t a = 0; a < names.size(); ++a) {
        std::printf("%-42s", qPrintable(names[a]));
        for (int delay : delays) {
            const Figures& f = figures[delay][a];
            complete = complete && f.ran && f.settled;
            if (!f.ran) {
                std::printf(" | %19s", "n/a");
                continue;
            }
            std::printf(" | %7.0f %5d/%-5d%s", f.stallMs, f.packets, f.bytes, f.settled ? "" : "*");
            if (f.stallMs > worst) {
                worst = f.stallMs;
                worstAt = QStringLiteral("%1, %2 ms late").arg(names[a]).arg(delay);
            }
        }
        std::printf("\n");
    }
    if (!complete) {
        std::printf(
            "n/a: the window lacks what the action needs; *: the wire had not settled "
            "after %d s\n",
            observeLimitMs / 1000);
    }
    std::printf(
        "the machine itself held a bare thread for up to %.0f ms meanwhile; such time is "
        "not counted in the stalls\n",
        machine.longestMs());
    std::printf("worst stall %.0f ms (%s) against one frame of %.1f ms\n", worst,
                qPrintable(worstAt), frameMs);
    std::printf("ratio %.2f\n", worst / frameMs);
    return complete ? 0 : 1;
}
