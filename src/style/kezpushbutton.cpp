/*
 * Turns focus and auto-default off at construction; hitButton tests rect() only.
 */
#include "style/kezpushbutton.h"

KezPushButton::KezPushButton(QWidget* parent) : QPushButton(parent) {
    setFocusPolicy(Qt::NoFocus);
    setAutoDefault(false);
}

bool KezPushButton::hitButton(const QPoint& pos) const {
    return rect().contains(pos);
}
