#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/mainwindow.h"
#include "vellcam-sim/simcamera.h"

class DeviceInterface;
class DeviceSet;
class QLabel;
class QMessageBox;
class QPushButton;
class QTimer;

// Polls the event loop until the condition holds; false when the time runs out first.
bool waitUntil(const std::function<bool()>& condition, int ms);

// Runs exchanges with the camera on its worker, as another source of commands would, and waits
// for them: the window's thread, on which a test runs, may start none.
int workerRun(DeviceInterface* device, const std::function<int(DeviceInterface*)>& exchanges);
int workerSet(DeviceInterface* device, int id, int val1, int val2);
int workerGet(DeviceInterface* device, int id, int& val1, bool fromCache);

vellsim::Options simCamera(int camId, const char* name);

// Runs a program (the command-line client) to its end; its exit status, or -1 when it crashed or
// took more than 30 s. Its error output goes to errors when given.
int programRun(const QString& program, const QStringList& arguments, QString* errors = nullptr);

// The part after the head of the commands that start with it.
QStringList commandsOf(const QStringList& commands, const QString& head);
// The zoom drives among the commands: tele "2p", wide "3p", stop "00".
QStringList zoomDrives(const QStringList& commands);

// Answers the next popup menu with the item that carries the data, as a user picks it; a
// negative data closes the menu without a choice. The item's check state as shown goes to
// checkedSeen when given.
void popupChoose(int data, bool* checkedSeen = nullptr);

// Hands the next modal message box, once it is open, to answer, which closes it as a user would.
// The watch lasts as long as the returned timer.
std::unique_ptr<QTimer> messageBoxAnswer(const std::function<void(QMessageBox*)>& answer);
// Answers the next modal message box with its button of this text.
std::unique_ptr<QTimer> messageBoxClick(const QString& buttonText);

// The real window over simulated cameras on pseudo-terminals, reached through links in a
// temporary folder and named in the settings' extra ports; the machine's own ports never count.
class WindowRig {
public:
    WindowRig();
    ~WindowRig();

    // The window's first scan comes at once rather than after its half-second wait, which only
    // the test of that wait needs to see.
    bool firstScanAtOnce = true;
    // Extra paths name ports where no camera answers (yet).
    bool start(const std::vector<vellsim::Options>& cameras, const QStringList& missingPorts = {});
    // One camera "CamA" (camera ID 0) with these values, connected, its wire cleared.
    bool cameraStart(const std::map<std::string, int>& values = {});
    // "CamA" (camera ID 0) and "CamB" (camera ID 1), both placed, CamA selected, wires cleared.
    bool twoCamerasStart();
    // Every camera placed, the connected look shown and no status dialog left.
    bool connected() const;
    // Connected, and done with what the start asked of the cameras.
    bool waitConnected(int ms = 10000) {
        if (!waitUntil([this] { return connected(); }, ms)) {
            return false;
        }
        settle();
        return true;
    }
    void stop();

    // Waits until every camera's queue has been run and what the cameras told the window has
    // reached it; the rig's views of the wire and of the cameras settle first.
    void settle() const;

    QString linkPath(int i) const { return path(QStringLiteral("cam%1").arg(i)); }
    // A path in the rig's own temporary folder.
    QString path(const QString& name) const;
    vellsim::SimCamera& camera(int i) { return *cameras[size_t(i)]; }
    int cameraCount() const { return int(cameras.size()); }
    DeviceSet* deviceSet() const;
    QPushButton* slotButton(int k) const;
    QLabel* label(const char* name) const;
    template <typename T>
    T* child(const char* name) const {
        return window->findChild<T*>(QString::fromLatin1(name));
    }

    // Commands the camera received since the last clear, as hex without the "81 01 " head and the
    // "FF" end; inquiries are left out.
    QStringList commands(int i = 0) const;
    // Inquiries the camera received, as hex without head and end.
    QStringList inquiries(int i = 0) const;
    void wireClear(int i = 0);

    std::unique_ptr<MainWindow> window;
    // How many times the window asked for the system's serial ports.
    int portScans = 0;

private:
    QStringList packets(int i, const QString& head) const;

    std::unique_ptr<QTemporaryDir> linkDir;
    std::vector<std::unique_ptr<vellsim::SimCamera>> cameras;
};

// The course of every window test: the program's own settings names, then for each test function
// an empty settings store and a rig of its own, gone before the next function starts. A test that
// needs more overrides a step and calls it first.
class WindowTest : public QObject {
    Q_OBJECT

protected slots:
    virtual void initTestCase();
    virtual void init();
    virtual void cleanup();

protected:
    std::unique_ptr<WindowRig> rig;
};
