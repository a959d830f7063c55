#include "control/controlthread.h"

#include <QThread>
#include <QTimer>

#include "control/controlbase.h"

namespace {

constexpr int pollIntervalMs = 50;

}  // namespace

ControlThread::ControlThread()
    : m_thread(new QThread), m_pollTimer(new QTimer), m_control(controlBaseInstance()) {
    m_pollTimer->setInterval(pollIntervalMs);
    m_control->moveToThread(m_thread);
    m_pollTimer->moveToThread(m_thread);
    QObject::connect(m_thread, &QThread::finished, m_pollTimer, &QTimer::stop);
    QObject::connect(m_thread, &QThread::finished, m_pollTimer, &QObject::deleteLater);
    QObject::connect(m_thread, &QThread::finished, m_control, &QObject::deleteLater);
    QObject::connect(m_pollTimer, &QTimer::timeout, m_control, &ControlBase::slot_controlPoll,
                     Qt::DirectConnection);
    QObject::connect(m_thread, &QThread::started, m_pollTimer, qOverload<>(&QTimer::start));
}

ControlThread::~ControlThread() {
    m_thread->quit();
    m_thread->wait();
    // The timer and the controller went with the thread's end; the thread itself is done, and no
    // event loop may be left to delete it later.
    delete m_thread;
}

void ControlThread::start() {
    m_thread->start(QThread::InheritPriority);
}
