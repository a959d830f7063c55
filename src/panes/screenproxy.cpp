/*
 * Draws a camera frame scaled into a fixed placement, with a region of interest inside it that the
 * mouse and keyboard can move or resize. The frame and region are held in frame units, and
 * frameSizeSet sets scaleX and scaleY to turn them into widget pixels for painting and hit tests,
 * and to turn screen offsets back into frame units while dragging. A press snapshots the region's
 * edges and the pointer, and each move rebuilds the region from that snapshot plus the total
 * offset, so rounding does not pile up. User changes emit RoiChanged with the inclusive rectangle,
 * while roiSet stays silent. dragModeSet should follow roiSet, because outside aspect editing it
 * takes the current region size as the aspect.
 */
#include "panes/screenproxy.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

#include "panes/valueconversions.h"

namespace {

// Smallest distance, in frame units, that a resize leaves between opposite edges.
constexpr int minimumRoiSize = 4;

// Results of the hit test: where in the region a press grabs it.
enum Handle {
    // cursorShapeOf indexes its table by these values, so their order matters.
    Outside = 0,
    LeftEdge,
    TopEdge,
    BottomEdge,
    RightEdge,
    TopLeft,
    TopRight,
    BottomLeft,
    BottomRight,
    Inside
};

const QColor outlineColor(Qt::black);

// The largest rectangle of aspect aw:ah inside a box of cw by ch, centred. Without a usable
// aspect the whole box is taken.
QRect fit(int aw, int ah, int cw, int ch) {
    if (aw <= 0 || ah <= 0 || cw <= 0 || ch <= 0) {
        return QRect(0, 0, std::max(cw, 0), std::max(ch, 0));
    }
    // When the box is wider than the aspect, the rectangle takes the full height and is centred
    // across. For example, 3840 by 2160 into 300 by 126 gives width 224 at x 38. With equal
    // ratios, as with 224 by 126, the second branch returns the whole box.
    if (double(cw) / ch > double(aw) / ah) {
        const int g = nearest(double(ch) / ah * aw);
        return QRect((cw - g) / 2, 0, g, ch);
    }
    const int g = nearest(double(cw) / aw * ah);
    return QRect(0, (ch - g) / 2, cw, g);
}

// shapes follows the Handle order, so handle must lie between Outside and Inside; only a move in
// progress gets the closed hand.
Qt::CursorShape cursorShapeOf(int handle, bool dragging) {
    static constexpr Qt::CursorShape shapes[] = {
        Qt::ArrowCursor,     Qt::SizeHorCursor,   Qt::SizeVerCursor,   Qt::SizeVerCursor,
        Qt::SizeHorCursor,   Qt::SizeFDiagCursor, Qt::SizeBDiagCursor, Qt::SizeBDiagCursor,
        Qt::SizeFDiagCursor, Qt::OpenHandCursor,
    };
    if (handle == Inside && dragging) {
        return Qt::ClosedHandCursor;
    }
    return shapes[handle];
}

bool movesLeft(int handle) {
    return handle == LeftEdge || handle == TopLeft || handle == BottomLeft;
}

bool movesTop(int handle) {
    return handle == TopEdge || handle == TopLeft || handle == TopRight;
}

bool movesRight(int handle) {
    return handle == RightEdge || handle == TopRight || handle == BottomRight;
}

bool movesBottom(int handle) {
    return handle == BottomEdge || handle == BottomLeft || handle == BottomRight;
}

QString sizeText(int w, int h) {
    return QStringLiteral("%1x%2").arg(w).arg(h);
}

}  // namespace

// Mouse tracking delivers moves with no button held, so the cursor can follow the handle under it.
// Click focus lets arrow and Alt keys reach the widget after a click.
ScreenProxy::ScreenProxy(QWidget* parent, const QRect& placement)
    : QWidget(parent), placement(placement) {
    setGeometry(placement);
    setMouseTracking(true);
    setFocusPolicy(Qt::ClickFocus);
    textFont = font();
    textFont.setPointSize(11);
}

// Sizes of zero or less are stored but leave the geometry and scales unchanged. Otherwise the
// widget shrinks to the fitted frame: 3840 by 2160 in a 224 by 126 placement gives both scales as
// 224/3840, about 0.058.
void ScreenProxy::frameSizeSet(int w, int h) {
    frameWidth = w;
    frameHeight = h;
    if (w <= 0 || h <= 0) {
        return;
    }
    const QRect fitted = fit(w, h, placement.width(), placement.height());
    setGeometry(fitted.translated(placement.topLeft()));
    scaleX = double(fitted.width()) / w;
    scaleY = double(fitted.height()) / h;
}

// Sets the region without emitting RoiChanged, for values that come from outside; roiPositionSet
// and its x and y forms do emit.
void ScreenProxy::roiSet(int x, int y, int w, int h) {
    roiX = x;
    roiY = y;
    roiWidth = w;
    roiHeight = h;
    update();
}

void ScreenProxy::roiXSet(int x) {
    roiPositionSet(x, roiY);
}

void ScreenProxy::roiYSet(int y) {
    roiPositionSet(roiX, y);
}

void ScreenProxy::roiPositionSet(int x, int y) {
    roiX = x;
    roiY = y;
    update();
    emitRoiChanged();
}

// Unless mode is AspectEditing with both aspect sides nonzero, the aspect becomes the current
// region size: a 960 by 675 region gives 960:675.
void ScreenProxy::dragModeSet(int mode, int aspectW, int aspectH) {
    editingMode = mode;
    dragMode = mode;
    if (mode == AspectEditing && aspectW != 0 && aspectH != 0) {
        aspectWidth = aspectW;
        aspectHeight = aspectH;
    } else {
        aspectWidth = roiWidth;
        aspectHeight = roiHeight;
    }
    dragAspectWidth = aspectWidth;
    dragAspectHeight = aspectHeight;
}

// At a scale of 0.058, x 1440 shows at about pixel 84 and width 960 as about 56 pixels.
QRect ScreenProxy::displayedRoi() const {
    return QRect(nearest(roiX * scaleX), nearest(roiY * scaleY), nearest(roiWidth * scaleX),
                 nearest(roiHeight * scaleY));
}

// Edge bands are about a third of the shown size, clamped to 1 to 6 pixels: a region 30 pixels
// wide gets nearest(29/3), which is clamped to 6. In MoveOnly both bands are 0, so every point
// inside maps to Inside and the region can only be moved.
int ScreenProxy::hitTest(const QPoint& pos) const {
    const QRect shown = displayedRoi();
    int tw = 0;
    int th = 0;
    if (dragMode != MoveOnly) {
        tw = std::clamp(nearest((shown.width() - 1) / 3.0), 1, 6);
        th = std::clamp(nearest((shown.height() - 1) / 3.0), 1, 6);
    }
    if (!shown.contains(pos)) {
        return Outside;
    }
    const int column = pos.x() < shown.left() + tw ? 0 : pos.x() > shown.right() - tw ? 2 : 1;
    const int row = pos.y() < shown.top() + th ? 0 : pos.y() > shown.bottom() - th ? 2 : 1;
    static constexpr int handles[3][3] = {
        {TopLeft, LeftEdge, BottomLeft},
        {TopEdge, Inside, BottomEdge},
        {TopRight, RightEdge, BottomRight},
    };
    // The table is indexed by column then row, so handles[0][2] is the bottom-left corner.
    return handles[column][row];
}

void ScreenProxy::cursorFor(int handle) {
    setCursor(cursorShapeOf(handle, dragging));
}

void ScreenProxy::mousePressEvent(QMouseEvent* event) {
    if (!acceptsInput()) {
        return;
    }
    // In NoEditing any button only reports MouseDown, and no drag starts.
    if (editingMode == NoEditing) {
        emit MouseDown();
        return;
    }
    // Another button's release may never come (the right button opens a menu, which takes it).
    if (event->button() != Qt::LeftButton) {
        return;
    }
    dragMode = editingMode;
    dragAspectWidth = aspectWidth;
    dragAspectHeight = aspectHeight;
    // A move-only region keeps its size whatever the modifiers: it stands for a fixed window.
    if (editingMode == FreeEditing && (event->modifiers() & Qt::ShiftModifier)) {
        dragMode = AspectEditing;
        dragAspectWidth = roiWidth;
        dragAspectHeight = roiHeight;
    }
    // The press is kept in screen coordinates to match the global positions of later moves, and
    // the edges snapshot becomes the base of every step.
    dragging = true;
    pressPoint = event->screenPos().toPoint();
    pressedHandle = hitTest(event->pos());
    roiAtPressFromCurrent();
    cursorFor(pressedHandle);
    emit MouseDown();
}

void ScreenProxy::mouseMoveEvent(QMouseEvent* event) {
    if (!acceptsInput() || editingMode == NoEditing) {
        setCursor(Qt::ArrowCursor);
        return;
    }
    const QPoint screenPos = event->globalPos();
    // dx and dy are the total offset since the press, turned into frame units unless fineMove is
    // set. At a scale of 0.058, 10 screen pixels move the region about 171 frame units, or 10 with
    // Alt held.
    int dx = screenPos.x() - pressPoint.x();
    int dy = screenPos.y() - pressPoint.y();
    if (!fineMove) {
        dx = nearest(dx / scaleX);
        dy = nearest(dy / scaleY);
    }
    lastMousePos = screenPos;
    // A release that went elsewhere (a menu or a dialog took it) ends the drag here.
    if (dragging && !(event->buttons() & Qt::LeftButton)) {
        dragEnd();
    }
    // During a drag the pressed handle keeps its cursor even when the pointer leaves that part of
    // the region.
    cursorFor(dragging ? pressedHandle : hitTest(event->pos()));
    if (!dragging) {
        return;
    }
    // A zero aspect side falls back to a free drag, so the ratio in dragKeepingAspect never
    // divides by zero.
    if (dragMode == AspectEditing && dragAspectWidth > 0 && dragAspectHeight > 0) {
        dragKeepingAspect(pressedHandle, dx, dy);
    } else {
        dragFree(pressedHandle, dx, dy);
    }
    update();
    emitRoiChanged();
}

void ScreenProxy::mouseReleaseEvent(QMouseEvent* event) {
    // In NoEditing every release passes; while editing, only the left button's does.
    if (event->button() != Qt::LeftButton && editingMode != NoEditing) {
        return;
    }
    // A drag that lost its editor (switched off or hidden meanwhile) still ends here, so that a
    // later hover does not drag.
    const bool wasDragging = dragging;
    dragging = false;
    if (!acceptsInput() || editingMode == NoEditing) {
        return;
    }
    dragEnd();
    // After a move the open hand stays, even if the release point fell outside the region.
    cursorFor(wasDragging && pressedHandle == Inside ? Inside : hitTest(event->pos()));
}

// Puts the mode and aspect back to the editing defaults, so a Shift aspect lock lasts for one drag
// only.
void ScreenProxy::dragEnd() {
    dragging = false;
    emit MouseUp();
    dragMode = editingMode;
    dragAspectWidth = aspectWidth;
    dragAspectHeight = aspectHeight;
}

// Works from the press snapshot, not the current region. For example, with the left edge at 100
// and the right at 200, a dx of 150 on LeftEdge gives left min(250, 196) = 196, a width of 4.
void ScreenProxy::dragFree(int handle, int dx, int dy) {
    if (handle == Inside) {
        moveWithinFrame(pressLeft + dx, pressTop + dy);
        return;
    }
    if (handle == Outside) {
        return;
    }
    // A moving edge stops at the frame and never comes closer than the minimum to the other.
    const int left = movesLeft(handle)
                         ? std::max(std::min(pressLeft + dx, pressRight - minimumRoiSize), 0)
                         : pressLeft;
    const int top = movesTop(handle)
                        ? std::max(std::min(pressTop + dy, pressBottom - minimumRoiSize), 0)
                        : pressTop;
    const int right =
        movesRight(handle)
            ? std::min(std::max(pressRight + dx, pressLeft + minimumRoiSize), frameWidth)
            : pressRight;
    const int bottom =
        movesBottom(handle)
            ? std::min(std::max(pressBottom + dy, pressTop + minimumRoiSize), frameHeight)
            : pressBottom;
    roiX = left;
    roiY = top;
    roiWidth = right - left;
    roiHeight = bottom - top;
}

// At 16:9, dragging RightEdge by dx 32 sets dy to 18 and is then handled as BottomRight.
void ScreenProxy::dragKeepingAspect(int handle, int dx, int dy) {
    const double ratio = double(dragAspectWidth) / dragAspectHeight;
    // An edge drags a corner: the other coordinate follows with the aspect.
    if (handle == LeftEdge || handle == RightEdge) {
        dy = nearest(dx / ratio);
    } else if (handle == TopEdge || handle == BottomEdge) {
        dx = nearest(dy * ratio);
    }
    if (handle == LeftEdge || handle == TopEdge) {
        handle = TopLeft;
    } else if (handle == RightEdge || handle == BottomEdge) {
        handle = BottomRight;
    }
    // The free rules give the moving corner; the region then fills that box with the aspect,
    // anchored at the corner that stays.
    dragFree(handle, dx, dy);
    if (handle == Inside || handle == Outside) {
        return;
    }
    // fit trims the box left by dragFree down to the aspect, and the region is set against the
    // edges that did not move.
    const QRect fitted = fit(dragAspectWidth, dragAspectHeight, roiWidth, roiHeight);
    roiWidth = fitted.width();
    roiHeight = fitted.height();
    roiX = movesLeft(handle) ? pressRight - roiWidth : pressLeft;
    roiY = movesTop(handle) ? pressBottom - roiHeight : pressTop;
}

void ScreenProxy::moveWithinFrame(int x, int y) {
    // The upper bound first, so that a region wider than the frame sits at its left edge.
    roiX = std::max(std::min(x, frameWidth - roiWidth), 0);
    roiY = std::max(std::min(y, frameHeight - roiHeight), 0);
}

// Right and bottom are exclusive: x 1440 with width 960 gives right 2400.
void ScreenProxy::roiAtPressFromCurrent() {
    pressLeft = roiX;
    pressTop = roiY;
    pressRight = roiX + roiWidth;
    pressBottom = roiY + roiHeight;
}

// Emits the inclusive rectangle: x 1440 with width 960 gives right 2399, and the QRect's width is
// 960 again.
void ScreenProxy::emitRoiChanged() {
    emit RoiChanged(QRect(QPoint(roiX, roiY), QPoint(roiX + roiWidth - 1, roiY + roiHeight - 1)));
}

void ScreenProxy::keyPressEvent(QKeyEvent* event) {
    if (!acceptsInput()) {
        QWidget::keyPressEvent(event);
        return;
    }
    // Escape, Return and Enter only emit Done. The arrows move the region by one frame unit,
    // unscaled and kept inside the frame.
    switch (event->key()) {
        case Qt::Key_Escape:
        case Qt::Key_Return:
        case Qt::Key_Enter:
            emit Done();
            return;
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Up:
        case Qt::Key_Down: {
            const int key = event->key();
            const int dx = key == Qt::Key_Left ? -1 : key == Qt::Key_Right ? 1 : 0;
            const int dy = key == Qt::Key_Up ? -1 : key == Qt::Key_Down ? 1 : 0;
            moveWithinFrame(roiX + dx, roiY + dy);
            update();
            emitRoiChanged();
            return;
        }
        case Qt::Key_Alt:
            if (!event->isAutoRepeat()) {
                // The drag goes on from here, one frame pixel per screen pixel, without a jump.
                fineMove = true;
                pressPoint = lastMousePos;
                roiAtPressFromCurrent();
                emitRoiChanged();
            }
            return;
        default:
            QWidget::keyPressEvent(event);
    }
}

void ScreenProxy::keyReleaseEvent(QKeyEvent* event) {
    if (!acceptsInput() || event->key() != Qt::Key_Alt) {
        QWidget::keyReleaseEvent(event);
        return;
    }
    // Releasing Alt re-anchors the drag the same way and returns to scaled movement.
    if (!event->isAutoRepeat()) {
        fineMove = false;
        pressPoint = lastMousePos;
        roiAtPressFromCurrent();
        emitRoiChanged();
    }
}

// A rectangle drawn with a pen extends one pixel past its width and height, so one is taken off
// each to cover exactly the displayed pixels.
void ScreenProxy::paintRoi(QPainter& painter, const QRect& displayed) {
    painter.setPen(QPen(roiColor, 0));
    painter.setBrush(roiColor);
    painter.drawRect(displayed.x(), displayed.y(), displayed.width() - 1, displayed.height() - 1);
}

void ScreenProxy::paintEvent(QPaintEvent*) {
    // With roiShown false, every fill and text is transparent and only the black outline shows.
    const auto shownOrClear = [this](const QColor& c) {
        return roiShown ? c : QColor(Qt::transparent);
    };
    QPainter painter(this);
    painter.setPen(QPen(outlineColor, 0));
    painter.setBrush(shownOrClear(backgroundColor));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));

    const QRect shown = displayedRoi();
    if (roiShown) {
        paintRoi(painter, shown);
    }

    painter.setFont(textFont);
    const QFontMetrics metrics(textFont);
    const int textHeight = metrics.height();
    painter.setPen(shownOrClear(frameTextColor));
    // The frame size is centred in a strip along the top.
    painter.drawText(QRect(0, 0, width(), textHeight), Qt::AlignCenter,
                     sizeText(frameWidth, frameHeight));

    // The region's size caption sits inside the region's bottom if it fits, otherwise just below
    // it. It is then kept between the top strip and the widget's bottom, and shifted sideways to
    // stay within the widget.
    const QString roiText = sizeText(roiWidth, roiHeight);
    const int boxWidth = metrics.horizontalAdvance(roiText) - 4;
    const int bottom = shown.y() + shown.height() - 1;
    const bool fitsInside = shown.width() >= boxWidth && shown.height() >= textHeight;
    int top = fitsInside ? bottom + 1 - textHeight : bottom + 1;
    top = std::min(std::max(top, textHeight), height() - textHeight);
    int left = shown.x() + (shown.width() - boxWidth) / 2;
    if (left < 0) {
        left = 0;
    } else if (left + boxWidth > width()) {
        left = width() - boxWidth;
    }
    painter.setPen(shownOrClear(roiTextColor));
    // The box is a little narrower than the text, which overhangs it rather than losing its ends.
    painter.drawText(QRect(left, top, boxWidth, textHeight), Qt::AlignCenter | Qt::TextDontClip,
                     roiText);
}
