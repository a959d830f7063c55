#include "widgets/navbutton.h"

#include <QBitmap>
#include <QPixmap>

NavButton::NavButton(const QString& imagePath, QWidget* parent) : QPushButton(parent) {
    const QPixmap picture(imagePath);
    // A picture without an alpha channel has a null mask, which leaves nothing clickable.
    hitRegion = QRegion(picture.mask());
    m_imageSize = picture.size();
}

bool NavButton::hitButton(const QPoint& pos) const {
    return hitRegion.contains(pos);
}
