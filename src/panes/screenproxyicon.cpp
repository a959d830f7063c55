/*
 * Draws the owner's pixmap, smoothly scaled, into the displayed region instead of filling it.
 */
#include "panes/screenproxyicon.h"

#include <QPainter>

void ScreenProxyIcon::paintRoi(QPainter& painter, const QRect& displayed) {
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawPixmap(displayed, image);
}
