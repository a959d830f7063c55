#pragma once

#include <QObject>

class QSocketNotifier;
class QWidget;

// Ends the program on SIGINT, SIGTERM and SIGHUP as closing the window does, so that a Ctrl-C in
// the terminal or a logout still closes the ports and removes their lock files. The handler only
// writes the signal's number to a socket pair; the rest runs on the event loop.
class QuitSignals : public QObject {
    Q_OBJECT
public:
    explicit QuitSignals(QWidget* window);
    ~QuitSignals() override;

private:
    void slot_signal();

    QWidget* window;
    QSocketNotifier* notifier = nullptr;
};
