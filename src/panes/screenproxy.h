#pragma once

#include <QColor>
#include <QFont>
#include <QPoint>
#include <QRect>
#include <QWidget>

class QPainter;

// A small picture of a video frame with one region in it, the region of interest, which the user
// moves (and in the resizing modes resizes) with the mouse or nudges with the arrow keys. It works
// in frame pixels and reports every change of the region through RoiChanged.
class ScreenProxy : public QWidget {
    Q_OBJECT
public:
    enum { NoEditing = 0, FreeEditing = 1, AspectEditing = 2, MoveOnly = 3 };

    ScreenProxy(QWidget* parent, const QRect& placement);

    // Fits the frame into the placement rectangle, centred, when both sizes are positive.
    void frameSizeSet(int w, int h);
    // Sets the region without a signal: for owners that show what the camera reports.
    void roiSet(int x, int y, int w, int h);
    void roiXSet(int x);
    void roiYSet(int y);
    void roiPositionSet(int x, int y);
    // The aspect is kept in mode 2; zero aspect values take the current region's.
    void dragModeSet(int mode, int aspectW, int aspectH);

    // The region in frame pixels: corner and size.
    QRect roi() const { return QRect(roiX, roiY, roiWidth, roiHeight); }

    // Set by the owner, followed by update(). Mouse and keys act only when both flags are true;
    // a hidden region leaves only the outline drawn.
    bool roiEditable = false;
    bool roiShown = true;
    // Only the left button drags; a move without it ends a drag whose release went elsewhere.
    bool dragging = false;
    QColor backgroundColor{Qt::transparent};
    QColor frameTextColor{Qt::transparent};
    QColor roiColor{Qt::transparent};
    QColor roiTextColor{Qt::transparent};

signals:
    void MouseDown();
    void MouseUp();
    // Inclusive corners in frame pixels.
    void RoiChanged(const QRect& rect);
    void Done();

protected:
    // Fills the displayed region; a variant draws something else there.
    virtual void paintRoi(QPainter& painter, const QRect& displayed);

    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    bool acceptsInput() const { return roiEditable && roiShown; }
    QRect displayedRoi() const;
    int hitTest(const QPoint& pos) const;
    void cursorFor(int handle);
    void dragFree(int handle, int dx, int dy);
    void dragKeepingAspect(int handle, int dx, int dy);
    void moveWithinFrame(int x, int y);
    void emitRoiChanged();
    // Back to idle as a release leaves it: MouseUp, and the configured mode and aspect.
    void dragEnd();
    void roiAtPressFromCurrent();

    QPoint lastMousePos;
    QRect placement;
    int frameWidth = -1;
    int frameHeight = -1;
    int roiX = -1;
    int roiY = -1;
    int roiWidth = -1;
    int roiHeight = -1;
    int aspectWidth = -1;
    int aspectHeight = -1;
    int editingMode = NoEditing;
    double scaleX = 1.0;
    double scaleY = 1.0;
    bool fineMove = false;
    int pressedHandle = 0;
    QPoint pressPoint;
    int pressLeft = 0;
    int pressTop = 0;
    int pressRight = 0;
    int pressBottom = 0;
    int dragAspectWidth = -1;
    int dragAspectHeight = -1;
    int dragMode = NoEditing;
    QFont textFont;
};
