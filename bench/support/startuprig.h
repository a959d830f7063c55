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

    // Each camera also gets the extra arguments (--reply-delay-ms 20, --realistic, ...).
    explicit StartupRig(int cameraCount, const QStringList& cameraArguments = {});
    ~StartupRig();

    bool camerasStart();
    // Ends camera i, as a pulled cable does; returns at once, and the line closes as it ends.
    bool cameraUnplug(int i);
    // Stops camera i, as a pulled cable does, and starts it again on the same link path.
    bool cameraReplug(int i);
    bool allConnected() const;
    // Opens the window and waits until every camera sits in its slot; returns the milliseconds
    // from construction to that moment, or -1 on a time-out.
    qint64 windowStartConnected(int timeoutMs);
    // The cameras started and the window connected to all of them within a minute; false, said
    // on standard error, when either fails.
    bool connectAll();
    // Wire time of every byte each camera sent and received, for the camera that needed the most.
    double linkMilliseconds() const;

    MainWindow* window() const { return mainWindow.get(); }
    // The packets camera i received ("in") and sent ("out"), one line each with a timestamp.
    QString cameraLog(int i) const { return work.filePath(QStringLiteral("cam%1.log").arg(i)); }

private:
    int cameraCount;
    QStringList cameraArguments;
    QTemporaryDir work;
    QList<QProcess*> cameras;
    std::unique_ptr<MainWindow> mainWindow;
};
