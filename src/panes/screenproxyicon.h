#pragma once

#include "panes/screenproxy.h"

#include <QPixmap>

// The region editor that draws a picture in the region instead of filling it.
class ScreenProxyIcon : public ScreenProxy {
    Q_OBJECT
public:
    using ScreenProxy::ScreenProxy;

    // Set by the owner, followed by update(); scaled into the region.
    QPixmap image;

protected:
    void paintRoi(QPainter& painter, const QRect& displayed) override;
};
