#pragma once

class ControlBase;
class QThread;
class QTimer;

// The controller's own thread: the process's one ControlBase moved onto it and polled there every
// 50 ms. Connect to control() before start(); the end tells the thread to quit, then joins it, and
// the controller and its timer go with the thread.
class ControlThread {
public:
    ControlThread();
    ~ControlThread();
    ControlThread(const ControlThread&) = delete;
    ControlThread& operator=(const ControlThread&) = delete;

    ControlBase* control() const { return m_control; }
    void start();

private:
    QThread* m_thread;
    QTimer* m_pollTimer;
    ControlBase* m_control;
};
