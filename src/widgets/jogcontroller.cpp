/*
 * Turns left-button presses, drags and releases on a strip of arrows into a (speed, direction)
 * pair and reports each change through jogStateChanged. hitTest maps a horizontal position to that
 * pair using the same arrow positions that paintEvent draws with, and hitApply stores the pair and
 * emits it. A press starts m_pressClock. On release the pair under the pointer is kept, unless
 * holdMilliseconds have passed, in which case the strip resets to speed 0 and none. pressLost
 * makes the same reset when the release never arrives.
 */
#include "widgets/jogcontroller.h"

#include <QMouseEvent>
#include <QPainter>

#include <cstdlib>

namespace {
// One arrow a side per drive speed.
constexpr int arrowCount = zoomdrive::speedMax + 1;
constexpr int arrowPitch = 13;
constexpr int arrowGap = 11;
constexpr int arrowTop = 5;
// A release this long after the press makes the press momentary.
constexpr uint32_t holdMilliseconds = 250;
}  // namespace

JogController::JogController(QWidget* parent)
    : QWidget(parent),
      m_pressClock(KEZTimer::milliseconds),
      m_centreOff(QStringLiteral(":/media/zoom_arrow_icon_off.png")),
      m_centreOn(QStringLiteral(":/media/zoom_arrow_icon_on.png")),
      m_leftOff(QStringLiteral(":/media/zoom_arrow_left_off.png")),
      m_leftOn(QStringLiteral(":/media/zoom_arrow_left_on.png")),
      m_rightOff(QStringLiteral(":/media/zoom_arrow_right_off.png")),
      m_rightOn(QStringLiteral(":/media/zoom_arrow_right_on.png")) {
    // A move with no button held tells that a press's release went elsewhere.
    setMouseTracking(true);
}

void JogController::jogSpeedSet(int val) {
    // Out-of-range speeds are clamped, so paintEvent is never asked to light arrows it does not
    // draw; an unchanged value emits nothing.
    val = qBound(0, val, arrowCount - 1);
    if (val == m_jogSpeed) {
        return;
    }
    m_jogSpeed = val;
    emit jogStateChanged(m_jogSpeed, m_jogState);
    update();
}

void JogController::jogStateSet(int zoomState) {
    if (zoomState == m_jogState) {
        return;
    }
    m_jogState = zoomState;
    emit jogStateChanged(m_jogSpeed, m_jogState);
    update();
}

// Tele arrow i starts arrowGap to the right of the centre line, and each further arrow is one
// arrowPitch further out.
int JogController::rightArrowLeft(int i) const {
    return width() / 2 + arrowGap + arrowPitch * i;
}

// The wide side mirrors this from the right edge: arrow i ends arrowPitch times (i + 1) to the
// left of the centre line.
int JogController::leftArrowLeft(int i) const {
    return width() / 2 - arrowPitch - arrowPitch * i - m_leftOff.width();
}

QPair<int, int> JogController::hitTest(int x) const {
    const int b = x - width() / 2;
    // Within half the centre icon's width of the middle, the pair is (0, none).
    if (std::abs(b) < m_centreOff.width() / 2) {
        return {0, zoomdrive::none};
    }
    const int arrowW = m_leftOff.width();
    // Each arrow owns the space up to its outer edge, gaps included. For example, on a 200-wide
    // strip with 10-wide arrows, x = 130 passes arrow 0 (ends at 121) and stops at arrow 1 (ends
    // at 134), giving speed 1 tele. Anything past the second-last arrow, even outside the widget,
    // is the top speed.
    for (int k = 0; k < arrowCount - 1; ++k) {
        if (b >= 0 ? x < rightArrowLeft(k) + arrowW : x > leftArrowLeft(k)) {
            return {k, b >= 0 ? zoomdrive::tele : zoomdrive::wide};
        }
    }
    return {arrowCount - 1, b >= 0 ? zoomdrive::tele : zoomdrive::wide};
}

void JogController::hitApply(int x) {
    const QPair<int, int> hit = hitTest(x);
    // Dragging within one arrow emits nothing.
    if (hit.first == m_jogSpeed && hit.second == m_jogState) {
        return;
    }
    m_jogSpeed = hit.first;
    m_jogState = hit.second;
    emit jogStateChanged(m_jogSpeed, m_jogState);
    update();
}

void JogController::mousePressEvent(QMouseEvent* event) {
    // Another button's release may never come: the right button opens the window's menu.
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    m_pressed = true;
    // Timing starts at the press, so the release can tell a click from a hold.
    m_pressClock.start();
    hitApply(event->pos().x());
    QWidget::mousePressEvent(event);
}

void JogController::mouseMoveEvent(QMouseEvent* event) {
    // Mouse tracking also delivers moves with no button down; one of those while a press is open
    // means its release went elsewhere.
    if (!(event->buttons() & Qt::LeftButton)) {
        pressLost();
        return;
    }
    if (m_pressed) {
        hitApply(event->pos().x());
    }
    QWidget::mouseMoveEvent(event);
}

bool JogController::event(QEvent* event) {
    // A deactivated window ends an open press, because its release may go to another window.
    if (event->type() == QEvent::WindowDeactivate) {
        pressLost();
    }
    return QWidget::event(event);
}

void JogController::hideEvent(QHideEvent* event) {
    pressLost();
    QWidget::hideEvent(event);
}

void JogController::pressLost() {
    if (!m_pressed) {
        return;
    }
    m_pressed = false;
    // When the button came up is not known, so the press counts as a hold: a drive that nobody
    // holds any more stops.
    m_jogSpeed = 0;
    m_jogState = zoomdrive::none;
    emit jogStateChanged(0, zoomdrive::none);
    update();
}

void JogController::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !m_pressed) {
        event->ignore();
        return;
    }
    m_pressed = false;
    // A hold stops the drive on release. A shorter press latches the pair under the release point,
    // which may differ from where the press began.
    if (m_pressClock.elapsed() >= holdMilliseconds) {
        m_jogSpeed = 0;
        m_jogState = zoomdrive::none;
        emit jogStateChanged(0, zoomdrive::none);
        update();
        QWidget::mouseReleaseEvent(event);
        return;
    }
    hitApply(event->pos().x());
}

void JogController::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.drawPixmap((width() - m_centreOff.width()) / 2, 0,
                       m_jogState != zoomdrive::none ? m_centreOn : m_centreOff);
    // Arrows 0 through m_jogSpeed light up on the active side only, so speed 0 with tele or wide
    // still lights the innermost arrow.
    for (int i = 0; i < arrowCount; ++i) {
        const bool lit = i <= m_jogSpeed;
        painter.drawPixmap(rightArrowLeft(i), arrowTop,
                           m_jogState == zoomdrive::tele && lit ? m_rightOn : m_rightOff);
        painter.drawPixmap(leftArrowLeft(i), arrowTop,
                           m_jogState == zoomdrive::wide && lit ? m_leftOn : m_leftOff);
    }
}
