#pragma once

#include <QPushButton>
#include <QRegion>
#include <QSize>
#include <QString>

// A push button that takes clicks only on the opaque pixels of its picture, so that buttons whose
// pictures overlap each answer where their own picture is drawn. The picture itself is shown by
// the owner's style sheet; the button keeps only its mask and size.
class NavButton : public QPushButton {
    Q_OBJECT
public:
    NavButton(const QString& imagePath, QWidget* parent);

    QSize imageSize() const { return m_imageSize; }

protected:
    bool hitButton(const QPoint& pos) const override;

private:
    QRegion hitRegion;
    QSize m_imageSize{-1, -1};
};
