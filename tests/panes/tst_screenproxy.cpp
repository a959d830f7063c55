// Mouse events go in through the platform layer, so moves carry the buttons held, as a user's do.
#define QTEST_QPA_MOUSE_HANDLING
#include <QSignalSpy>
#include <QTest>

#include "panes/screenproxy.h"
#include "panes/screenproxyicon.h"

#include <memory>

namespace {

// Every frame coordinate in the tables below is in pixels of this frame.
constexpr int frameW = 3840;
constexpr int frameH = 2160;
// 384 by 216 shows the frame at exactly a tenth: one screen pixel is ten frame pixels.
const QRect tenthPlacement(10, 10, 384, 216);
// Shown at (100, 50) to (199, 109).
const QRect freeRoi(1000, 500, 1000, 600);
// The ePTZ window in the middle, shown at (96, 54) to (287, 161).
const QRect hdRoi(960, 540, 1920, 1080);

// These are distinct colours, so a pixel's colour tells whether it was painted as background or as
// region.
const QColor background(54, 54, 54);
const QColor roiFill(67, 149, 194);

// An editor on a shown host window, ready for the mouse.
struct Editor {
    // The default 0 by 0 aspect is what the free and move-only rows pass.
    Editor(int mode, const QRect& roi, QSize aspect = QSize(0, 0)) {
        // Room for drags far past the frame's edges.
        host.resize(800, 600);
        // The proxy is a child of host, which deletes it, and its geometry is the placement fitted
        // to the frame set next.
        proxy = new ScreenProxy(&host, tenthPlacement);
        setUp(proxy, mode, roi, aspect);
        host.show();
    }

    static void setUp(ScreenProxy* proxy, int mode, const QRect& roi, QSize aspect) {
        // The frame size is set before the region, whose coordinates are frame pixels.
        proxy->frameSizeSet(frameW, frameH);
        proxy->roiSet(roi.x(), roi.y(), roi.width(), roi.height());
        proxy->dragModeSet(mode, aspect.width(), aspect.height());
        proxy->backgroundColor = background;
        proxy->roiColor = roiFill;
        // Tests that need input ignored clear roiEditable or roiShown after this.
        proxy->roiEditable = true;
    }

    // Press, move halfway, move the rest, release: every move counts from the press.
    void drag(const QPoint& from, const QPoint& delta, Qt::KeyboardModifiers modifiers = {}) {
        // A drag gives two moves, so a drag that changes the region emits RoiChanged twice.
        QTest::mousePress(proxy, Qt::LeftButton, modifiers, from);
        QTest::mouseMove(proxy, from + delta / 2);
        QTest::mouseMove(proxy, from + delta);
        QTest::mouseRelease(proxy, Qt::LeftButton, modifiers, from + delta);
    }

    QWidget host;
    ScreenProxy* proxy;
};

// RoiChanged carries right and bottom as the last pixel inside. For example, (960, 540, 1920,
// 1080) becomes the corners (960, 540) and (2879, 1619).
QRect inclusive(const QRect& roi) {
    return QRect(roi.topLeft(), QPoint(roi.x() + roi.width() - 1, roi.y() + roi.height() - 1));
}

// Gives a null rect when nothing was emitted, so the comparison fails instead of reading an empty
// spy.
QRect lastRect(const QSignalSpy& spy) {
    return spy.isEmpty() ? QRect() : spy.last().at(0).toRect();
}

// What the editor paints, on a transparent ground.
QImage picture(ScreenProxy* proxy) {
    QImage image(proxy->size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    // Only DrawChildren is passed, without DrawWindowBackground, so the pixels the proxy leaves
    // unpainted stay transparent.
    proxy->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

// The bounds of the pixels of the given colour in the widget's picture; null when there is none.
QRect areaOf(const QImage& image, const QColor& colour) {
    // The area starts null. Uniting a null rect with a pixel gives that pixel, and each later
    // pixel widens the bounds.
    QRect area;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixelColor(x, y) == colour) {
                area |= QRect(x, y, 1, 1);
            }
        }
    }
    return area;
}

}  // namespace

class TestScreenProxy : public QObject {
    Q_OBJECT

private slots:
    void fitsFrameIntoPlacement_data();
    void fitsFrameIntoPlacement();
    void cursorFollowsHandles_data();
    void cursorFollowsHandles();
    void dragMovesOrResizes_data();
    void dragMovesOrResizes();
    void regionStaysInFrame_data();
    void regionStaysInFrame();
    void altMovesOneFramePixelPerScreenPixel();
    void arrowKeysNudge_data();
    void arrowKeysNudge();
    void doneKeys_data();
    void doneKeys();
    void ignoresInputUnlessEditableAndShown_data();
    void ignoresInputUnlessEditableAndShown();
    void noMouseEditingOnlyReportsPresses();
    void dragEndsEvenWhenSwitchedOffMeanwhile();
    void onlyTheLeftButtonDrags_data();
    void onlyTheLeftButtonDrags();
    void lostReleaseEndsTheDragAtTheNextMove();
    void positionSettersSignalWholeRegion();
    void paintsColoursAndRegion_data();
    void paintsColoursAndRegion();
    void sizeTextInsideOrBelowRegion_data();
    void sizeTextInsideOrBelowRegion();
    void iconDrawsItsImageInTheRegion();
};

void TestScreenProxy::fitsFrameIntoPlacement_data() {
    QTest::addColumn<QRect>("placement");
    QTest::addColumn<QSize>("frame");
    QTest::addColumn<QRect>("geometry");

    QTest::newRow("exact fit") << tenthPlacement << QSize(frameW, frameH) << tenthPlacement;
    // At width 415, 415 * 2160 / 3840 = 233.4, so the height is 233 and the top stays at 1.
    QTest::newRow("ePTZ editor, one row short")
        << QRect(1, 1, 415, 234) << QSize(frameW, frameH) << QRect(1, 1, 415, 233);
    // 300 * 2160 / 3840 = 168.75 gives 169 rows. The 131 left over leave 65 above, so the top is
    // 20 + 65 = 85.
    QTest::newRow("square box, centred vertically")
        << QRect(10, 20, 300, 300) << QSize(frameW, frameH) << QRect(10, 85, 300, 169);
    // 100 * 3840 / 2160 = 177.8 gives 178 columns, and (500 - 178) / 2 = 161 lie to their left.
    QTest::newRow("wide box, centred horizontally")
        << QRect(0, 0, 500, 100) << QSize(frameW, frameH) << QRect(161, 0, 178, 100);
    // A zero width or a negative height leaves the geometry as placed.
    QTest::newRow("no frame width keeps the placement")
        << QRect(5, 5, 200, 100) << QSize(0, frameH) << QRect(5, 5, 200, 100);
    QTest::newRow("negative frame height keeps the placement")
        << QRect(5, 5, 200, 100) << QSize(frameW, -1) << QRect(5, 5, 200, 100);
}

void TestScreenProxy::fitsFrameIntoPlacement() {
    QFETCH(QRect, placement);
    QFETCH(QSize, frame);
    QFETCH(QRect, geometry);

    QWidget host;
    ScreenProxy proxy(&host, placement);
    proxy.frameSizeSet(frame.width(), frame.height());
    QCOMPARE(proxy.geometry(), geometry);
}

void TestScreenProxy::cursorFollowsHandles_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<QPoint>("point");
    QTest::addColumn<int>("cursor");

    // Handle bands are six pixels wide here: the region is shown 100 by 60.
    const struct {
        const char* name;
        QPoint point;
        // free is the cursor expected in mode 1. The region is shown from x 100 to 199, so the
        // left band is 100 to 105 and the right one 194 to 199. That puts (197, 52) in both the
        // right and top bands, which makes it a corner.
        Qt::CursorShape free;
    } points[] = {
        {"left edge", {101, 80}, Qt::SizeHorCursor},
        {"left band's inner pixel", {105, 80}, Qt::SizeHorCursor},
        {"first inside pixel", {106, 80}, Qt::OpenHandCursor},
        {"right edge", {198, 80}, Qt::SizeHorCursor},
        {"top edge", {150, 50}, Qt::SizeVerCursor},
        {"bottom edge", {150, 109}, Qt::SizeVerCursor},
        {"top-left corner", {100, 50}, Qt::SizeFDiagCursor},
        {"bottom-right corner", {199, 109}, Qt::SizeFDiagCursor},
        {"top-right corner", {197, 52}, Qt::SizeBDiagCursor},
        {"bottom-left corner", {102, 107}, Qt::SizeBDiagCursor},
        {"inside", {150, 80}, Qt::OpenHandCursor},
        {"left of the region", {99, 80}, Qt::ArrowCursor},
        {"below the region", {150, 110}, Qt::ArrowCursor},
    };
    for (const auto& p : points) {
        QTest::addRow("free, %s", p.name) << 1 << p.point << int(p.free);
    }
    // Mode 3 only moves, so every point on the region, handle or not, shows the open hand, and
    // points outside keep the arrow.
    for (const auto& p : points) {
        const Qt::CursorShape moveOnly =
            p.free == Qt::ArrowCursor ? Qt::ArrowCursor : Qt::OpenHandCursor;
        QTest::addRow("move only, %s", p.name) << 3 << p.point << int(moveOnly);
    }
}

void TestScreenProxy::cursorFollowsHandles() {
    QFETCH(int, mode);
    QFETCH(QPoint, point);
    QFETCH(int, cursor);

    Editor editor(mode, freeRoi);
    // Mouse events go through the platform layer, so the host must be exposed before the hover.
    QVERIFY(QTest::qWaitForWindowExposed(&editor.host));
    QTest::mouseMove(editor.proxy, point);
    QCOMPARE(int(editor.proxy->cursor().shape()), cursor);
}

void TestScreenProxy::dragMovesOrResizes_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<QSize>("aspect");
    QTest::addColumn<QRect>("roi");
    QTest::addColumn<QPoint>("press");
    QTest::addColumn<QPoint>("delta");
    QTest::addColumn<bool>("shift");
    QTest::addColumn<QRect>("result");

    const QSize none(0, 0);
    const QSize hd(16, 9);
    const QPoint inside(150, 80);
    // One screen pixel is ten frame pixels, so (10, 6) moves the region by (100, 60).
    QTest::newRow("free: move") << 1 << none << freeRoi << inside << QPoint(10, 6) << false
                                << QRect(1100, 560, 1000, 600);
    QTest::newRow("free: left edge") << 1 << none << freeRoi << QPoint(101, 80) << QPoint(-20, 8)
                                     << false << QRect(800, 500, 1200, 600);
    // A top edge drag takes only the vertical part: -10 lifts the top by 100 while the bottom
    // stays, so the height is 600 + 100 = 700.
    QTest::newRow("free: top edge") << 1 << none << freeRoi << QPoint(150, 51) << QPoint(4, -10)
                                    << false << QRect(1000, 400, 1000, 700);
    QTest::newRow("free: bottom edge") << 1 << none << freeRoi << QPoint(150, 108) << QPoint(4, 10)
                                       << false << QRect(1000, 500, 1000, 700);
    QTest::newRow("free: right edge") << 1 << none << freeRoi << QPoint(198, 80) << QPoint(10, -4)
                                      << false << QRect(1000, 500, 1100, 600);
    QTest::newRow("free: top-left") << 1 << none << freeRoi << QPoint(101, 51) << QPoint(10, 10)
                                    << false << QRect(1100, 600, 900, 500);
    QTest::newRow("free: top-right") << 1 << none << freeRoi << QPoint(198, 51) << QPoint(10, -10)
                                     << false << QRect(1000, 400, 1100, 700);
    QTest::newRow("free: bottom-left") << 1 << none << freeRoi << QPoint(101, 108)
                                       << QPoint(-10, 10) << false << QRect(900, 500, 1100, 700);
    QTest::newRow("free: bottom-right") << 1 << none << freeRoi << QPoint(198, 108)
                                        << QPoint(10, 10) << false << QRect(1000, 500, 1100, 700);
    // Dragging the left edge 2000 frame pixels right would pass the right edge at 2000, so it
    // stops four pixels short, at 1996.
    QTest::newRow("free: never narrower than four pixels")
        << 1 << none << freeRoi << QPoint(101, 80) << QPoint(200, 0) << false
        << QRect(1996, 500, 4, 600);
    QTest::newRow("free: never lower than four pixels")
        << 1 << none << freeRoi << QPoint(150, 108) << QPoint(0, -200) << false
        << QRect(1000, 500, 1000, 4);
    QTest::newRow("free: left edge stops at the frame")
        << 1 << none << freeRoi << QPoint(101, 80) << QPoint(-300, 0) << false
        << QRect(0, 500, 2000, 600);
    QTest::newRow("free: top edge stops at the frame")
        << 1 << none << freeRoi << QPoint(150, 51) << QPoint(0, -300) << false
        << QRect(1000, 0, 1000, 1100);
    // The right edge would reach 5000 but is held at the frame's 3840, which gives a width of 3840
    // - 1000 = 2840.
    QTest::newRow("free: right edge stops at the frame")
        << 1 << none << freeRoi << QPoint(198, 80) << QPoint(300, 0) << false
        << QRect(1000, 500, 2840, 600);
    QTest::newRow("free: bottom edge stops at the frame")
        << 1 << none << freeRoi << QPoint(150, 108) << QPoint(0, 300) << false
        << QRect(1000, 500, 1000, 1660);
    // Shift keeps the region's 1000:600. The width grows to 1100 and the height follows at 1100 *
    // 600 / 1000 = 660, whatever the vertical drag.
    QTest::newRow("free with shift keeps the region's own aspect")
        << 1 << none << freeRoi << QPoint(198, 108) << QPoint(10, 10) << true
        << QRect(1000, 500, 1100, 660);

    // At 16:9, a width of 2020 gives 2020 * 9 / 16 = 1136.25, so the height is 1136 and the
    // top-left stays put.
    QTest::newRow("aspect: bottom-right") << 2 << hd << hdRoi << QPoint(286, 160) << QPoint(10, 10)
                                          << false << QRect(960, 540, 2020, 1136);
    QTest::newRow("aspect: right edge follows with the bottom")
        << 2 << hd << hdRoi << QPoint(286, 100) << QPoint(10, 0) << false
        << QRect(960, 540, 2020, 1136);
    // The region is anchored at its bottom-right corner (2880, 1620), so x = 2880 - 2020 = 860 and
    // y = 1620 - 1136 = 484.
    QTest::newRow("aspect: top-left") << 2 << hd << hdRoi << QPoint(97, 55) << QPoint(-10, -10)
                                      << false << QRect(860, 484, 2020, 1136);
    QTest::newRow("aspect: left edge follows with the top")
        << 2 << hd << hdRoi << QPoint(97, 100) << QPoint(-10, 0) << false
        << QRect(860, 484, 2020, 1136);
    // Here the height leads: 1080 + 100 = 1180, and the width is 1180 * 16 / 9 = 2097.8, so 2098.
    // The region grows left too, to x = 2880 - 2098 = 782.
    QTest::newRow("aspect: top edge follows with the left")
        << 2 << hd << hdRoi << QPoint(190, 55) << QPoint(0, -10) << false
        << QRect(782, 440, 2098, 1180);
    // The horizontal 100 sets the size to 2020 by 1136 and the 200 downward is not used. The right
    // edge stays at 2880, so x = 860.
    QTest::newRow("aspect: bottom-left, anchored top-right")
        << 2 << hd << hdRoi << QPoint(97, 160) << QPoint(-10, 20) << false
        << QRect(860, 540, 2020, 1136);
    // The vertical 100 sets the size to 2098 by 1180 and the 200 to the right is not used. The
    // left edge stays at 960, and y = 1620 - 1180 = 440.
    QTest::newRow("aspect: top-right, anchored bottom-left")
        << 2 << hd << hdRoi << QPoint(286, 55) << QPoint(20, -10) << false
        << QRect(960, 440, 2098, 1180);
    QTest::newRow("aspect: move") << 2 << hd << hdRoi << QPoint(190, 100) << QPoint(10, 10) << false
                                  << QRect(1060, 640, 1920, 1080);
    // The width stops at 3840 - 960 = 2880, and 2880 * 9 / 16 = 1620 ends exactly at the frame's
    // bottom, 540 + 1620 = 2160.
    QTest::newRow("aspect: grows no further than the frame")
        << 2 << hd << hdRoi << QPoint(286, 160) << QPoint(300, 300) << false
        << QRect(960, 540, 2880, 1620);

    QTest::newRow("move only: inside") << 3 << none << hdRoi << QPoint(190, 100) << QPoint(10, 10)
                                       << false << QRect(1060, 640, 1920, 1080);
    // The left edge is a handle in the other modes, but here a press on it just moves the region
    // by (-50, 30).
    QTest::newRow("move only: an edge moves the whole region")
        << 3 << none << hdRoi << QPoint(97, 100) << QPoint(-5, 3) << false
        << QRect(910, 570, 1920, 1080);
    QTest::newRow("move only: a corner with shift still only moves")
        << 3 << none << hdRoi << QPoint(286, 160) << QPoint(20, 20) << true
        << QRect(1160, 740, 1920, 1080);
    // A move of -1500 would put x at -540, so it stops at 0. The right limit for this size is 3840
    // - 1920 = 1920 and the bottom one is 2160 - 1080 = 1080.
    QTest::newRow("move only: stops at the left edge")
        << 3 << none << hdRoi << QPoint(190, 100) << QPoint(-150, 0) << false
        << QRect(0, 540, 1920, 1080);
    QTest::newRow("move only: stops at the right edge")
        << 3 << none << hdRoi << QPoint(190, 100) << QPoint(150, 0) << false
        << QRect(1920, 540, 1920, 1080);
    QTest::newRow("move only: stops at the top edge")
        << 3 << none << hdRoi << QPoint(190, 100) << QPoint(0, -90) << false
        << QRect(960, 0, 1920, 1080);
    QTest::newRow("move only: stops at the bottom edge")
        << 3 << none << hdRoi << QPoint(190, 100) << QPoint(0, 90) << false
        << QRect(960, 1080, 1920, 1080);
}

void TestScreenProxy::dragMovesOrResizes() {
    QFETCH(int, mode);
    QFETCH(QSize, aspect);
    QFETCH(QRect, roi);
    QFETCH(QPoint, press);
    QFETCH(QPoint, delta);
    QFETCH(bool, shift);
    QFETCH(QRect, result);

    Editor editor(mode, roi, aspect);
    QVERIFY(QTest::qWaitForWindowExposed(&editor.host));
    QSignalSpy changed(editor.proxy, &ScreenProxy::RoiChanged);
    QSignalSpy down(editor.proxy, &ScreenProxy::MouseDown);
    QSignalSpy up(editor.proxy, &ScreenProxy::MouseUp);

    editor.drag(press, delta, shift ? Qt::ShiftModifier : Qt::NoModifier);

    QCOMPARE(editor.proxy->roi(), result);
    // There is one RoiChanged per move of the drag, and the last one carries the final region.
    QCOMPARE(changed.count(), 2);
    QCOMPARE(lastRect(changed), inclusive(result));
    QCOMPARE(down.count(), 1);
    QCOMPARE(up.count(), 1);
    // The release must end the drag, or a later move would go on changing the region.
    QVERIFY(!editor.proxy->dragging);
}

void TestScreenProxy::regionStaysInFrame_data() {
    QTest::addColumn<int>("mode");
    QTest::newRow("free") << 1;
    QTest::newRow("aspect") << 2;
    QTest::newRow("move only") << 3;
}

void TestScreenProxy::regionStaysInFrame() {
    QFETCH(int, mode);

    const QRect frame(0, 0, frameW, frameH);
    // These are the nine grips: the corners, the edge middles and the centre of hdRoi as shown,
    // each one pixel inside its side.
    const QPoint grips[] = {{97, 55},   {190, 55}, {286, 55},  {97, 100}, {190, 100},
                            {286, 100}, {97, 160}, {190, 160}, {286, 160}};
    Editor editor(mode, hdRoi, QSize(16, 9));
    QVERIFY(QTest::qWaitForWindowExposed(&editor.host));
    for (const bool shift : {false, true}) {
        for (const QPoint& grip : grips) {
            for (const QPoint& delta :
                 {QPoint(-400, 0), QPoint(400, 0), QPoint(0, -300), QPoint(0, 300),
                  QPoint(-400, -300), QPoint(400, 300), QPoint(400, -300), QPoint(-400, 300)}) {
                // Each drag starts from hdRoi again, so the drags do not add up.
                editor.proxy->roiSet(hdRoi.x(), hdRoi.y(), hdRoi.width(), hdRoi.height());
                editor.drag(grip, delta, shift ? Qt::ShiftModifier : Qt::NoModifier);
                const QRect roi = editor.proxy->roi();
                const QString where = QStringLiteral("grip (%1, %2), delta (%3, %4)%5")
                                          .arg(grip.x())
                                          .arg(grip.y())
                                          .arg(delta.x())
                                          .arg(delta.y())
                                          .arg(shift ? ", shift" : "");
                // QRect::contains counts the last pixel as inside, so a region ending exactly on
                // the frame's edge passes.
                QVERIFY2(frame.contains(roi) && roi.width() > 0 && roi.height() > 0,
                         qPrintable(where));
                // Move-only drags must never change the size, even from handles and with Shift.
                if (mode == ScreenProxy::MoveOnly) {
                    QVERIFY2(roi.size() == hdRoi.size(), qPrintable(where));
                }
            }
        }
    }
}

void TestScreenProxy::altMovesOneFramePixelPerScreenPixel() {
    Editor editor(ScreenProxy::MoveOnly, hdRoi);
    QVERIFY(QTest::qWaitForWindowExposed(&editor.host));
    ScreenProxy* proxy = editor.proxy;
    QSignalSpy changed(proxy, &ScreenProxy::RoiChanged);

    QTest::mouseMove(proxy, QPoint(190, 100));
    QTest::keyPress(proxy, Qt::Key_Alt);
    // Pressing Alt while hovering already emits one RoiChanged, before any drag.
    QCOMPARE(changed.count(), 1);
    QTest::mousePress(proxy, Qt::LeftButton, Qt::NoModifier, QPoint(190, 100));
    // Under Alt a screen pixel is a frame pixel, so (7, 3) from the press moves the top-left from
    // (960, 540) to (967, 543).
    QTest::mouseMove(proxy, QPoint(197, 103));
    QCOMPARE(proxy->roi().topLeft(), QPoint(967, 543));

    // Without Alt the drag goes on at the editor's scale, from where it is.
    QTest::keyRelease(proxy, Qt::Key_Alt);
    // Releasing Alt emits the region as it stands, and the drag then counts from the pointer's
    // place.
    QCOMPARE(lastRect(changed), inclusive(QRect(967, 543, 1920, 1080)));
    QTest::mouseMove(proxy, QPoint(198, 103));
    // One screen pixel now moves ten frame pixels: 967 + 10 = 977.
    QCOMPARE(proxy->roi().topLeft(), QPoint(977, 543));

    // Alt pressed in the middle of a drag slows it down without a jump.
    QTest::keyPress(proxy, Qt::Key_Alt);
    QTest::mouseMove(proxy, QPoint(200, 102));
    // Counted from (198, 103) at one frame pixel per screen pixel, (2, -1) gives (979, 542).
    QCOMPARE(proxy->roi().topLeft(), QPoint(979, 542));
    QTest::mouseRelease(proxy, Qt::LeftButton, Qt::NoModifier, QPoint(200, 102));
    QTest::keyRelease(proxy, Qt::Key_Alt);
    // The release keeps the position of the last move.
    QCOMPARE(proxy->roi(), QRect(979, 542, 1920, 1080));
}

void TestScreenProxy::arrowKeysNudge_data() {
    QTest::addColumn<QPoint>("from");
    QTest::addColumn<int>("key");
    QTest::addColumn<QPoint>("to");

    const QPoint middle(960, 540);
    QTest::newRow("left") << middle << int(Qt::Key_Left) << QPoint(959, 540);
    QTest::newRow("right") << middle << int(Qt::Key_Right) << QPoint(961, 540);
    QTest::newRow("up") << middle << int(Qt::Key_Up) << QPoint(960, 539);
    QTest::newRow("down") << middle << int(Qt::Key_Down) << QPoint(960, 541);
    QTest::newRow("left at the left edge") << QPoint(0, 540) << int(Qt::Key_Left) << QPoint(0, 540);
    QTest::newRow("right at the right edge")
        << QPoint(1920, 540) << int(Qt::Key_Right) << QPoint(1920, 540);
    QTest::newRow("up at the top edge") << QPoint(960, 0) << int(Qt::Key_Up) << QPoint(960, 0);
    QTest::newRow("down at the bottom edge")
        << QPoint(960, 1080) << int(Qt::Key_Down) << QPoint(960, 1080);
}

void TestScreenProxy::arrowKeysNudge() {
    QFETCH(QPoint, from);
    QFETCH(int, key);
    QFETCH(QPoint, to);

    Editor editor(ScreenProxy::MoveOnly, QRect(from, hdRoi.size()));
    QVERIFY(QTest::qWaitForWindowExposed(&editor.host));
    QSignalSpy changed(editor.proxy, &ScreenProxy::RoiChanged);
    QTest::mouseClick(editor.proxy, Qt::LeftButton, Qt::NoModifier, QPoint(190, 100));
    QVERIFY(editor.proxy->hasFocus());
    // Anything the click emitted is dropped, so the count below is the key's alone.
    changed.clear();

    // A nudge moves one frame pixel. At a limit (x 0 or 1920, y 0 or 1080 for this size) the
    // region stays where it is but RoiChanged still fires once.
    QTest::keyClick(editor.proxy, Qt::Key(key));

    QCOMPARE(editor.proxy->roi(), QRect(to, hdRoi.size()));
    QCOMPARE(changed.count(), 1);
    QCOMPARE(lastRect(changed), inclusive(QRect(to, hdRoi.size())));
}

void TestScreenProxy::doneKeys_data() {
    QTest::addColumn<int>("key");
    QTest::newRow("escape") << int(Qt::Key_Escape);
    QTest::newRow("return") << int(Qt::Key_Return);
    QTest::newRow("enter") << int(Qt::Key_Enter);
}

void TestScreenProxy::doneKeys() {
    QFETCH(int, key);

    Editor editor(ScreenProxy::MoveOnly, hdRoi);
    QSignalSpy done(editor.proxy, &ScreenProxy::Done);
    QSignalSpy changed(editor.proxy, &ScreenProxy::RoiChanged);
    // Each of these keys ends editing with Done and leaves the region alone.
    QTest::keyClick(editor.proxy, Qt::Key(key));
    QCOMPARE(done.count(), 1);
    QVERIFY(changed.isEmpty());
}

void TestScreenProxy::ignoresInputUnlessEditableAndShown_data() {
    QTest::addColumn<bool>("editable");
    QTest::addColumn<bool>("shown");

    QTest::newRow("not editable") << false << true;
    QTest::newRow("not shown") << true << false;
    QTest::newRow("neither") << false << false;
}

void TestScreenProxy::ignoresInputUnlessEditableAndShown() {
    QFETCH(bool, editable);
    QFETCH(bool, shown);

    Editor editor(ScreenProxy::FreeEditing, hdRoi);
    QVERIFY(QTest::qWaitForWindowExposed(&editor.host));
    // With editing off or the region hidden, the drags, the Shift resize and the keys below must
    // all be ignored.
    editor.proxy->roiEditable = editable;
    editor.proxy->roiShown = shown;
    QSignalSpy changed(editor.proxy, &ScreenProxy::RoiChanged);
    QSignalSpy down(editor.proxy, &ScreenProxy::MouseDown);
    QSignalSpy up(editor.proxy, &ScreenProxy::MouseUp);
    QSignalSpy done(editor.proxy, &ScreenProxy::Done);

    editor.drag(QPoint(190, 100), QPoint(20, 20));
    editor.drag(QPoint(286, 160), QPoint(20, 20), Qt::ShiftModifier);
    for (const Qt::Key key : {Qt::Key_Left, Qt::Key_Down, Qt::Key_Alt, Qt::Key_Escape}) {
        QTest::keyClick(editor.proxy, key);
    }

    QCOMPARE(editor.proxy->roi(), hdRoi);
    QVERIFY(changed.isEmpty());
    // Even Escape gives no Done while input is ignored.
    QVERIFY(done.isEmpty());
    QVERIFY(down.isEmpty());
    QVERIFY(up.isEmpty());
    QVERIFY(!editor.proxy->dragging);
    // No handle cursor appears, although the drags passed over the region's corner.
    QCOMPARE(editor.proxy->cursor().shape(), Qt::ArrowCursor);
}

void TestScreenProxy::noMouseEditingOnlyReportsPresses() {
    Editor editor(ScreenProxy::NoEditing, hdRoi);
    QVERIFY(QTest::qWaitForWindowExposed(&editor.host));
    QSignalSpy changed(editor.proxy, &ScreenProxy::RoiChanged);
    QSignalSpy down(editor.proxy, &ScreenProxy::MouseDown);
    QSignalSpy up(editor.proxy, &ScreenProxy::MouseUp);

    editor.drag(QPoint(190, 100), QPoint(20, 20));
    // A press on a corner with Shift gives no resize either.
    editor.drag(QPoint(97, 55), QPoint(-20, -20), Qt::ShiftModifier);

    // Each press still emits MouseDown, but in this mode no release emits MouseUp.
    QCOMPARE(down.count(), 2);
    QVERIFY(up.isEmpty());
    QVERIFY(changed.isEmpty());
    QCOMPARE(editor.proxy->roi(), hdRoi);
    QCOMPARE(editor.proxy->cursor().shape(), Qt::ArrowCursor);
}

void TestScreenProxy::dragEndsEvenWhenSwitchedOffMeanwhile() {
    Editor editor(ScreenProxy::MoveOnly, hdRoi);
    QVERIFY(QTest::qWaitForWindowExposed(&editor.host));
    ScreenProxy* proxy = editor.proxy;
    QTest::mousePress(proxy, Qt::LeftButton, Qt::NoModifier, QPoint(190, 100));
    // Editing is switched off between the press and the release, and back on after it.
    proxy->roiEditable = false;
    QTest::mouseRelease(proxy, Qt::LeftButton, Qt::NoModifier, QPoint(190, 100));
    proxy->roiEditable = true;

    QSignalSpy changed(proxy, &ScreenProxy::RoiChanged);
    // The move after the release must not change the region.
    QTest::mouseMove(proxy, QPoint(250, 150));
    QVERIFY(changed.isEmpty());
    QCOMPARE(proxy->roi(), hdRoi);
}

void TestScreenProxy::onlyTheLeftButtonDrags_data() {
    QTest::addColumn<int>("button");
    QTest::newRow("right") << int(Qt::RightButton);
    QTest::newRow("middle") << int(Qt::MiddleButton);
}

void TestScreenProxy::onlyTheLeftButtonDrags() {
    QFETCH(int, button);
    Editor editor(ScreenProxy::MoveOnly, hdRoi);
    QVERIFY(QTest::qWaitForWindowExposed(&editor.host));
    ScreenProxy* proxy = editor.proxy;
    QSignalSpy changed(proxy, &ScreenProxy::RoiChanged);
    // A right press opens the window's menu, which takes the release: the pointer then moves
    // over the picture with no button held.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(190, 100),
                      proxy->mapToGlobal(QPoint(190, 100)), Qt::MouseButton(button),
                      Qt::MouseButton(button), Qt::NoModifier);
    // sendEvent goes straight to the proxy, so the events carry exactly the buttons given here.
    QApplication::sendEvent(proxy, &press);
    // A press with any button but the left starts no drag.
    QVERIFY(!proxy->dragging);
    for (const QPoint& at : {QPoint(210, 110), QPoint(250, 150)}) {
        QMouseEvent move(QEvent::MouseMove, at, proxy->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(proxy, &move);
    }
    // Moves with no button held after that press leave the region alone.
    QVERIFY(changed.isEmpty());
    QCOMPARE(proxy->roi(), hdRoi);
}

void TestScreenProxy::lostReleaseEndsTheDragAtTheNextMove() {
    Editor editor(ScreenProxy::MoveOnly, hdRoi);
    QVERIFY(QTest::qWaitForWindowExposed(&editor.host));
    ScreenProxy* proxy = editor.proxy;
    QSignalSpy changed(proxy, &ScreenProxy::RoiChanged);
    QSignalSpy up(proxy, &ScreenProxy::MouseUp);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(190, 100),
                      proxy->mapToGlobal(QPoint(190, 100)), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(proxy, &press);
    // A left press sent directly starts a drag.
    QVERIFY(proxy->dragging);
    // The left button came up while a dialog had the mouse: no release reached the editor.
    for (const QPoint& at : {QPoint(210, 110), QPoint(300, 150)}) {
        QMouseEvent move(QEvent::MouseMove, at, proxy->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        // Had the drag gone on, the first of these moves would shift the region by (20, 10) screen
        // pixels.
        QApplication::sendEvent(proxy, &move);
    }
    // The first button-less move ends the drag in place of the release. It emits MouseUp once,
    // moves nothing and sets the arrow cursor back.
    QVERIFY(!proxy->dragging);
    QCOMPARE(up.count(), 1);
    QVERIFY(changed.isEmpty());
    QCOMPARE(proxy->roi(), hdRoi);
    QCOMPARE(proxy->cursor().shape(), Qt::ArrowCursor);
}

void TestScreenProxy::positionSettersSignalWholeRegion() {
    Editor editor(ScreenProxy::MoveOnly, hdRoi);
    QSignalSpy changed(editor.proxy, &ScreenProxy::RoiChanged);

    editor.proxy->roiSet(100, 200, 1920, 1080);
    // roiSet emits nothing; only the position setters below emit.
    QVERIFY(changed.isEmpty());

    editor.proxy->roiXSet(960);
    // roiXSet emits the whole region, keeping the y and size from roiSet: right 960 + 1920 - 1 =
    // 2879, bottom 200 + 1080 - 1 = 1279.
    QCOMPARE(lastRect(changed), QRect(QPoint(960, 200), QPoint(2879, 1279)));
    editor.proxy->roiYSet(540);
    // After roiYSet(540) the region is hdRoi again.
    QCOMPARE(lastRect(changed), inclusive(hdRoi));
    editor.proxy->roiPositionSet(1440, 742);
    QCOMPARE(lastRect(changed), inclusive(QRect(1440, 742, 1920, 1080)));
    // Three setters gave three signals.
    QCOMPARE(changed.count(), 3);
}

void TestScreenProxy::paintsColoursAndRegion_data() {
    QTest::addColumn<bool>("shown");
    QTest::addColumn<QColor>("backgroundPixel");
    QTest::addColumn<QColor>("regionPixel");

    QTest::newRow("shown") << true << background << roiFill;
    QTest::newRow("hidden leaves only the outline")
        << false << QColor(Qt::transparent) << QColor(Qt::transparent);
}

void TestScreenProxy::paintsColoursAndRegion() {
    QFETCH(bool, shown);
    QFETCH(QColor, backgroundPixel);
    QFETCH(QColor, regionPixel);

    Editor editor(ScreenProxy::MoveOnly, hdRoi);
    editor.proxy->roiShown = shown;
    const QImage image = picture(editor.proxy);

    // The picture has the proxy's size, because the placement fits the frame exactly.
    QCOMPARE(image.size(), tenthPlacement.size());
    // The outermost pixels are black whether or not the region is shown.
    QCOMPARE(image.pixelColor(0, 0), QColor(Qt::black));
    QCOMPARE(image.pixelColor(383, 215), QColor(Qt::black));
    QCOMPARE(image.pixelColor(40, 200), backgroundPixel);
    // The region covers exactly its shown pixels, (96, 54) to (287, 161).
    for (const QPoint& inside : {QPoint(96, 54), QPoint(287, 161), QPoint(150, 100)}) {
        // The shown corners come from 960 / 10 = 96 and 2880 / 10 - 1 = 287 across, and 540 / 10 =
        // 54 and 1620 / 10 - 1 = 161 down.
        QCOMPARE(image.pixelColor(inside), regionPixel);
    }
    for (const QPoint& outside : {QPoint(95, 100), QPoint(288, 100), QPoint(150, 162)}) {
        // One pixel past each side is background, or transparent when the region is hidden.
        QCOMPARE(image.pixelColor(outside), backgroundPixel);
    }
}

void TestScreenProxy::sizeTextInsideOrBelowRegion_data() {
    QTest::addColumn<QRect>("roi");
    QTest::addColumn<bool>("inside");

    QTest::newRow("large region: text at its bottom, inside") << hdRoi << true;
    QTest::newRow("small region: text just below") << QRect(1800, 600, 100, 100) << false;
}

void TestScreenProxy::sizeTextInsideOrBelowRegion() {
    QFETCH(QRect, roi);
    QFETCH(bool, inside);

    const QColor frameText(Qt::green);
    const QColor roiText(Qt::red);
    Editor editor(ScreenProxy::MoveOnly, roi);
    editor.proxy->frameTextColor = frameText;
    editor.proxy->roiTextColor = roiText;
    const QImage image = picture(editor.proxy);

    QFont textFont = editor.proxy->font();
    // The bounds below take the texts as drawn at 11 points of the proxy's font.
    textFont.setPointSize(11);
    const int textHeight = QFontMetrics(textFont).height();
    const QRect frameTextArea = areaOf(image, frameText);
    QVERIFY(!frameTextArea.isNull());
    // The frame's size text stays within the first text line at the top.
    QVERIFY(frameTextArea.bottom() < textHeight);

    // hdRoi shows from row 54 to row 161. The 100 by 100 region shows from row 60 to row 69, and
    // its text is expected just below that.
    const int shownTop = roi.y() / 10;
    const int shownBottom = (roi.y() + roi.height()) / 10 - 1;
    const QRect roiTextArea = areaOf(image, roiText);
    QVERIFY(!roiTextArea.isNull());
    if (inside) {
        QVERIFY(roiTextArea.top() >= shownTop);
        QVERIFY(roiTextArea.bottom() <= shownBottom);
    } else {
        QVERIFY(roiTextArea.top() > shownBottom);
    }
    // The text is centred in a box four pixels narrower than itself and is not cut to it.
    const QString text = QStringLiteral("%1x%2").arg(roi.width()).arg(roi.height());
    // A text cut to the narrower box would be at most its advance minus 4 wide, so it would fail
    // here.
    QVERIFY(roiTextArea.width() > QFontMetrics(textFont).horizontalAdvance(text) - 4);
}

void TestScreenProxy::iconDrawsItsImageInTheRegion() {
    QWidget host;
    host.resize(420, 240);
    // The icon is made without an Editor; setUp gives it the same frame, region and colours. The
    // host is never shown, since only rendering is checked.
    auto* icon = new ScreenProxyIcon(&host, tenthPlacement);
    Editor::setUp(icon, ScreenProxy::MoveOnly, QRect(1440, 742, 960, 675), QSize());
    QPixmap yellow(8, 6);
    yellow.fill(Qt::yellow);
    // The 8 by 6 pixmap must cover the whole shown region, corner to corner.
    icon->image = yellow;
    const QImage image = picture(icon);

    // Shown at (144, 74), 96 by 68.
    QCOMPARE(image.pixelColor(144, 74), QColor(Qt::yellow));
    // The region ends at 1440 + 960 = 2400, which is column 239, and at 742 + 675 = 1417, which is
    // row 141; 742 / 10 gives the top row, 74.
    QCOMPARE(image.pixelColor(239, 141), QColor(Qt::yellow));
    QCOMPARE(image.pixelColor(143, 100), background);
    QCOMPARE(image.pixelColor(190, 142), background);
    // The image covers the region entirely, so no pixel keeps the region's fill colour.
    QVERIFY(areaOf(image, roiFill).isNull());
}

QTEST_MAIN(TestScreenProxy)
#include "tst_screenproxy.moc"
