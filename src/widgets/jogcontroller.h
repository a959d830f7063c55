#pragma once

#include <QPixmap>
#include <QWidget>

#include "devices/zoomdrive.h"
#include "style/clock.h"

// The auto-zoom jog strip: arrows either side of a centre icon pick a zoom direction and speed. A
// quick click latches the choice; a hold of a quarter second or more stops the zoom on release.
// Only the left button drives it, and a press whose release it never sees (a menu or a dialog
// took it, the window lost focus, the strip was hidden) ends as a hold's release does.
class JogController : public QWidget {
    Q_OBJECT

public:
    explicit JogController(QWidget* parent = nullptr);

    int jogSpeed() const { return m_jogSpeed; }
    int jogState() const { return m_jogState; }
    void jogSpeedSet(int val);
    void jogStateSet(int zoomState);

    // The (speed, state) under a horizontal position.
    QPair<int, int> hitTest(int x) const;

signals:
    void jogStateChanged(int val, int zoomState);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool event(QEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void pressLost();
    void hitApply(int x);
    int rightArrowLeft(int i) const;
    int leftArrowLeft(int i) const;

    int m_jogSpeed = 0;
    int m_jogState = zoomdrive::none;
    // A left press seen, its release not yet.
    bool m_pressed = false;
    KEZTimer m_pressClock;
    const QPixmap m_centreOff;
    const QPixmap m_centreOn;
    const QPixmap m_leftOff;
    const QPixmap m_leftOn;
    const QPixmap m_rightOff;
    const QPixmap m_rightOn;
};
