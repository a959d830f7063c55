/*
 * Tests NavButton, a push button drawn from a picture, where clicks count only on pixels the
 * picture's mask covers. imageSize reports the picture's own size, which is 0 by 0 when the file
 * is missing. A picture without an alpha channel, like a missing one, must never be clicked.
 */
#include "widgets/navbutton.h"

#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

class TestNavButton : public QObject {
    Q_OBJECT

private slots:
    void clickCountsOnlyOnOpaquePixels_data();
    void clickCountsOnlyOnOpaquePixels();
    void sizeAndMaskOfPicture_data();
    void sizeAndMaskOfPicture();
    void pictureWithoutMaskIsNeverClicked();
};

void TestNavButton::clickCountsOnlyOnOpaquePixels_data() {
    QTest::addColumn<QString>("picture");
    QTest::addColumn<QPoint>("point");
    QTest::addColumn<bool>("clicked");

    // The up arrow is a trapezium narrowing downwards; the down-left corner is outside it.
    QTest::newRow("up arrow, middle") << "nav_top" << QPoint(18, 15) << true;
    QTest::newRow("up arrow, transparent bottom-left corner")
        << "nav_top" << QPoint(2, 27) << false;
    QTest::newRow("up arrow, transparent bottom-right corner")
        << "nav_top" << QPoint(33, 27) << false;
    QTest::newRow("diagonal key, on the disc") << "nav_lefttop" << QPoint(6, 6) << true;
    QTest::newRow("diagonal key, corner outside the disc")
        << "nav_lefttop" << QPoint(0, 12) << false;
}

void TestNavButton::clickCountsOnlyOnOpaquePixels() {
    QFETCH(QString, picture);
    QFETCH(QPoint, point);
    QFETCH(bool, clicked);

    QWidget pad;
    auto* button = new NavButton(QStringLiteral(":/media/%1.png").arg(picture), &pad);
    // The button is placed at its picture's size, so local points fall on the picture's pixels.
    button->setGeometry(QRect(QPoint(10, 10), button->imageSize()));
    pad.resize(80, 80);
    pad.show();
    QVERIFY(QTest::qWaitForWindowExposed(&pad));
    QSignalSpy clicks(button, &QPushButton::clicked);

    QTest::mousePress(button, Qt::LeftButton, Qt::NoModifier, point);
    // Pressing outside the mask must not even put the button down.
    QCOMPARE(button->isDown(), clicked);
    QTest::mouseRelease(button, Qt::LeftButton, Qt::NoModifier, point);

    QCOMPARE(clicks.count(), clicked ? 1 : 0);
}

void TestNavButton::sizeAndMaskOfPicture_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("emptyMask");

    QTest::newRow("up arrow") << ":/media/nav_top.png" << QSize(36, 30) << false;
    QTest::newRow("left arrow") << ":/media/nav_left.png" << QSize(30, 36) << false;
    QTest::newRow("centre") << ":/media/nav_center.png" << QSize(24, 24) << false;
    // A missing picture has no pixels and so no mask, and no click is counted.
    QTest::newRow("missing picture") << ":/media/nav_nowhere.png" << QSize(0, 0) << true;
}

void TestNavButton::sizeAndMaskOfPicture() {
    QFETCH(QString, path);
    QFETCH(QSize, size);
    QFETCH(bool, emptyMask);

    NavButton button(path, nullptr);
    QCOMPARE(button.imageSize(), size);
    button.resize(40, 40);
    QSignalSpy clicks(&button, &QPushButton::clicked);
    button.show();
    QVERIFY(QTest::qWaitForWindowExposed(&button));
    // At (12, 12) the point is opaque in each of the three pictures.
    QTest::mouseClick(&button, Qt::LeftButton, Qt::NoModifier, QPoint(12, 12));
    QCOMPARE(clicks.isEmpty(), emptyMask);
}

void TestNavButton::pictureWithoutMaskIsNeverClicked() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // RGB32 has no alpha channel, so no pixel is transparent and no mask is made.
    QImage opaque(20, 10, QImage::Format_RGB32);
    opaque.fill(Qt::gray);
    const QString path = dir.filePath(QStringLiteral("opaque.png"));
    QVERIFY(opaque.save(path));

    NavButton button(path, nullptr);
    QCOMPARE(button.imageSize(), QSize(20, 10));
    button.resize(button.imageSize());
    QSignalSpy clicks(&button, &QPushButton::clicked);
    button.show();
    QVERIFY(QTest::qWaitForWindowExposed(&button));
    // Corners and centre of the picture are tried, and none may count as a click.
    for (const QPoint& point : {QPoint(0, 0), QPoint(10, 5), QPoint(19, 9)}) {
        QTest::mouseClick(&button, Qt::LeftButton, Qt::NoModifier, point);
    }
    QVERIFY(clicks.isEmpty());
}

QTEST_MAIN(TestNavButton)
#include "tst_navbutton.moc"
