/*
 * Helpers for window tests: waiting on the event loop, running camera exchanges on a device's
 * worker thread, running an outside program, filtering hex commands, and answering popup menus and
 * message boxes from timers. WindowRig starts simulated cameras on links in its temporary folder,
 * writes their ports into the settings' extra ports, and builds the MainWindow. It swaps the
 * system port list for an empty one that counts each scan. settle drains every DeviceInterface
 * queue while the window's update timer is stopped; commands, inquiries and wireClear settle
 * first. WindowTest clears the settings and gives each test function its own rig.
 */
#include "windowrig.h"

#include <QAction>
#include <QApplication>
#include <QDeadlineTimer>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <cstdlib>

#include "app/scanprogressdialog.h"
#include "devices/cameramessages.h"
#include "devices/deviceinterface.h"
#include "devices/deviceset.h"
#include "devices/settingsstore.h"
#include "visca/viscaresult.h"
#include "wirehex.h"

// The condition is checked before the deadline, so a condition that already holds returns true
// even with ms at 0; qWait keeps events flowing in 10 ms steps.
bool waitUntil(const std::function<bool()>& condition, int ms) {
    QDeadlineTimer deadline(ms);
    while (!condition()) {
        if (deadline.hasExpired()) {
            return false;
        }
        QTest::qWait(10);
    }
    return true;
}

int workerRun(DeviceInterface* device, const std::function<int(DeviceInterface*)>& exchanges) {
    // The job uses these locals by reference; the wait below keeps them alive until done is set,
    // and a timeout ends the process through qFatal instead of returning.
    std::atomic<bool> done{false};
    std::atomic<int> result{kViscaFailed};
    device->queueJob([&] {
        result = exchanges(device);
        done = true;
    });
    // A camera that does not answer is waited for twice over, each time with a retry.
    if (!waitUntil([&done] { return done.load(); }, 30000)) {
        qFatal("the camera's worker did not run the exchanges");
    }
    return result;
}

int workerSet(DeviceInterface* device, int id, int val1, int val2) {
    return workerRun(device,
                     [=](DeviceInterface* camera) { return viscaSet(camera, id, val1, val2); });
}

int workerGet(DeviceInterface* device, int id, int& val1, bool fromCache) {
    // The caller's val1 goes in as the starting value and comes back out after the run; viscaGet's
    // second value is thrown away.
    int value = val1;
    const int result = workerRun(device, [id, &value, fromCache](DeviceInterface* camera) {
        int unused = -1;
        return viscaGet(camera, id, value, unused, fromCache);
    });
    val1 = value;
    return result;
}

int programRun(const QString& program, const QStringList& arguments, QString* errors) {
    QProcess process;
    process.start(program, arguments);
    // After 30 s the process is killed and waited for so that none is left running, and the result
    // is -1.
    if (!process.waitForFinished(30000)) {
        process.kill();
        process.waitForFinished();
        return -1;
    }
    if (errors) {
        *errors = QString::fromUtf8(process.readAllStandardError());
    }
    // Error output is read only after the process ends; a crash gives -1, and otherwise the result
    // is the program's exit code.
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

vellsim::Options simCamera(int camId, const char* name) {
    vellsim::Options options;
    options.camId = camId;
    options.name = name;
    return options;
}

QStringList commandsOf(const QStringList& commands, const QString& head) {
    QStringList found;
    for (const QString& command : commands) {
        if (command.startsWith(head)) {
            // For example, with the head "04 07 ", the command "04 07 2p" gives "2p".
            found << command.mid(head.size());
        }
    }
    return found;
}

QStringList zoomDrives(const QStringList& commands) {
    return commandsOf(commands, QStringLiteral("04 07 "));
}

void popupChoose(int data, bool* checkedSeen) {
    // The 50 ms delay lets the caller open the menu and enter its event loop. QVERIFY and QFAIL
    // here only leave this lambda.
    QTimer::singleShot(50, [data, checkedSeen] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QVERIFY(menu);
        for (QAction* action : menu->actions()) {
            // The absolute value is compared, so -5 finds the item with data 5, reads its check
            // state and then closes the menu.
            if (action->data().isValid() && action->data().toInt() == abs(data)) {
                if (checkedSeen) {
                    *checkedSeen = action->isChecked();
                }
                if (data < 0) {
                    menu->close();
                    return;
                }
                // Pressing Return on the active action triggers it through the menu, as a user
                // would.
                menu->setActiveAction(action);
                QTest::keyClick(menu, Qt::Key_Return);
                return;
            }
        }
        // The menu is closed before the failure so that the caller's menu loop returns.
        menu->close();
        QFAIL("no such menu item");
    });
}

std::unique_ptr<QTimer> messageBoxAnswer(const std::function<void(QMessageBox*)>& answer) {
    auto driver = std::make_unique<QTimer>();
    QTimer* timer = driver.get();
    // Every 20 ms the timer looks for a modal message box and does nothing when none is open; it
    // stops before calling answer, so answer runs once.
    QObject::connect(timer, &QTimer::timeout, [timer, answer] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) {
            return;
        }
        timer->stop();
        answer(box);
    });
    timer->start(20);
    // Destroying the returned timer ends the watch, even if no box ever opened.
    return driver;
}

std::unique_ptr<QTimer> messageBoxClick(const QString& buttonText) {
    return messageBoxAnswer([buttonText](QMessageBox* box) {
        for (QAbstractButton* button : box->buttons()) {
            if (button->text() == buttonText) {
                // Every button with that text is clicked; if none has it, the box stays open
                // because the timer has already stopped.
                button->click();
            }
        }
    });
}

// The temporary folder is made with the rig, so link paths exist before start.
WindowRig::WindowRig() : linkDir(std::make_unique<QTemporaryDir>()) {}

WindowRig::~WindowRig() {
    // stop() removes the window before the simulated cameras.
    stop();
}

void WindowRig::settle() const {
    if (!window) {
        return;
    }
    // What a camera tells the window may queue more work (a camera placed, its slot written).
    auto idle = [this] {
        for (DeviceInterface* device : window->findChildren<DeviceInterface*>()) {
            if (!device->queueIdle()) {
                return false;
            }
        }
        return true;
    };
    // The window's own periodic work (follow reads, a drive's end) waits meanwhile, as it would
    // have with no time passing.
    auto* tick = window->findChild<QTimer*>(QStringLiteral("updateTimer"));
    // Whether the timer was running is recorded, so that it is restarted only in that case.
    const bool ticking = tick->isActive();
    tick->stop();
    QDeadlineTimer deadline(20000);
    do {
        // The remaining time is clamped at 0; processEvents then delivers queued results, which
        // may queue more work, so the loop repeats until all queues are idle or 20 s pass. Running
        // out of time ends settle without any error.
        waitUntil(idle, int(qMax<qint64>(deadline.remainingTime(), 0)));
        QCoreApplication::processEvents();
    } while (!idle() && !deadline.hasExpired());
    if (ticking) {
        tick->start();
    }
}

void WindowRig::stop() {
    // The window goes first, so it stops using the ports before the simulated cameras behind them
    // are removed.
    window.reset();
    cameras.clear();
}

QString WindowRig::path(const QString& name) const {
    return linkDir->filePath(name);
}

bool WindowRig::start(const std::vector<vellsim::Options>& options,
                      const QStringList& missingPorts) {
    QStringList ports;
    for (size_t i = 0; i < options.size(); ++i) {
        vellsim::Options o = options[i];
        // Each camera gets its own link by index: cam0, cam1, and so on.
        o.linkPath = linkPath(int(i)).toStdString();
        auto camera = std::make_unique<vellsim::SimCamera>(o);
        std::string error;
        if (!camera->start(&error)) {
            qWarning("simulated camera did not start: %s", error.c_str());
            // Cameras that started before this one stay in cameras until stop().
            return false;
        }
        ports << QString::fromStdString(camera->portPath());
        cameras.push_back(std::move(camera));
    }
    // The ports are written before the window is made; missing ports are listed after the working
    // ones.
    SettingsStore().setValue(QStringLiteral("prefs/extraPorts"), ports + missingPorts);
    window = std::make_unique<MainWindow>();
    // Only the extra ports can be found; each request for the system's ports is counted and gets
    // an empty list.
    deviceSet()->setSystemPorts([this] {
        ++portScans;
        return PortList();
    });
    if (firstScanAtOnce) {
        // An interval of 0 fires the scan timer on the next turn of the event loop.
        window->findChild<QTimer*>(QStringLiteral("pnpTimer"))->start(0);
    }
    return true;
}

bool WindowRig::cameraStart(const std::map<std::string, int>& values) {
    if (!start({simCamera(0, "CamA")})) {
        return false;
    }
    for (const auto& [key, value] : values) {
        // The values are set before the connection completes, so the window reads them while
        // connecting.
        cameras[0]->setValue(key, value);
    }
    if (!waitConnected()) {
        return false;
    }
    // Clearing the wire removes the exchanges from connecting, so a test sees only its own
    // commands.
    wireClear();
    return true;
}

bool WindowRig::twoCamerasStart() {
    if (!start({simCamera(0, "CamA"), simCamera(1, "CamB")}) || !waitConnected() ||
        !waitUntil([this] { return deviceSet()->deviceCount() == 2; }, 10000)) {
        return false;
    }
    wireClear(0);
    wireClear(1);
    // The start counts only if slot 0 ended up selected.
    return deviceSet()->selectedSlot() == 0;
}

bool WindowRig::connected() const {
    // Connected means the first slot button is visible, no ScanProgressDialog is left and no
    // install is pending.
    return slotButton(1)->isVisible() && !window->findChild<ScanProgressDialog*>() &&
           !deviceSet()->installPending();
}

DeviceSet* WindowRig::deviceSet() const {
    return window->findChild<DeviceSet*>();
}

QPushButton* WindowRig::slotButton(int k) const {
    return window->findChild<QPushButton*>(QStringLiteral("cameraButton%1").arg(k));
}

QLabel* WindowRig::label(const char* name) const {
    return child<QLabel>(name);
}

QStringList WindowRig::packets(int i, const QString& head) const {
    QStringList found;
    for (const QString& text : receivedHex(*cameras[size_t(i)])) {
        // A packet counts only when it starts with the head and ends in " FF"; for "81 01 04 07 02
        // FF" with head "81 01 ", mid(6, 17 - 6 - 3) gives "04 07 02".
        if (text.startsWith(head) && text.endsWith(QStringLiteral(" FF"))) {
            found << text.mid(head.size(), text.size() - head.size() - 3);
        }
    }
    return found;
}

QStringList WindowRig::commands(int i) const {
    settle();
    return packets(i, QStringLiteral("81 01 "));
}

QStringList WindowRig::inquiries(int i) const {
    settle();
    return packets(i, QStringLiteral("81 09 "));
}

void WindowRig::wireClear(int i) {
    settle();
    // Settling first keeps packets still on their way from arriving after the clear.
    cameras[size_t(i)]->clearReceived();
}

void WindowTest::initTestCase() {
    QCoreApplication::setOrganizationName(QStringLiteral("kez"));
    QCoreApplication::setApplicationName(QStringLiteral("KEZ Vell Control"));
}

void WindowTest::init() {
    // A test runs on the window's thread: an exchange started on it, by the window or by the
    // test, stops the test.
    DeviceInterface::exchangeThreadForbid(QThread::currentThread());
    // Each test function starts from an empty settings store, before its rig and window exist.
    SettingsStore().clear();
    rig = std::make_unique<WindowRig>();
}

void WindowTest::cleanup() {
    // The rig is destroyed after each test function, which takes its window and cameras with it.
    rig.reset();
}
