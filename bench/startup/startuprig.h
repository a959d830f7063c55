#pragma once

#include <QElapsedTimer>
#include <QList>
#include <QProcess>
#include <QTemporaryDir>

#include <memory>

class MainWindow;

// The program's main window with simulated cameras in processes of their own (so that the
// program's CPU time is its own), paced at 9600 baud, in a private settings store.
class StartupRig {
public:
    // Call before the application object exists: private settings and offscreen windows.
    static void environmentPrepare();

    explicit StartupRig(int cameraCount);
    ~StartupRig();

    bool camerasStart();
    // Opens the window and waits until every camera sits in its slot; returns the milliseconds
    // from construction to that moment, or -1 on a time-out.
    qint64 windowStartConnected(int timeoutMs);
    // Wire time of every byte each camera sent and received, for the camera that needed the most.
    double linkMilliseconds() const;
    // Every packet in and out of the camera, one line each: "date time direction XX XX ...".
    QString logPath(int camera) const;

    MainWindow* window() const { return mainWindow.get(); }

private:
    bool allConnected() const;

    int cameraCount;
    QTemporaryDir work;
    QList<QProcess*> cameras;
    std::unique_ptr<MainWindow> mainWindow;
};
