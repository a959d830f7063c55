// The compiled-in pictures: every picture the sources and the style sheet name is there with a
// sharp @2x twin, the pictures whose size a widget's geometry depends on have that size, and the
// keys of the ePTZ nudge pad can each be clicked without taking clicks from a neighbour.

#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QMap>
#include <QRegion>
#include <QRegularExpression>
#include <QTest>

namespace {

QString twinOf(const QString& path) {
    return path.left(path.size() - 4) + QStringLiteral("@2x.png");
}

// Loads a picture and checks its @2x twin; returns a null image and sets *why on a fault.
QImage loadPair(const QString& path, QString* why) {
    // The caller must pass an empty *why, since the result is decided by whether *why is empty
    // afterwards. Only the first fault is reported: a missing 1x picture hides any problem with
    // its twin, and the twin's size is compared only once both pictures load.
    const QImage image(path);
    const QImage twin(twinOf(path));
    if (image.isNull())
        *why = QStringLiteral("%1 is missing").arg(path);
    else if (twin.isNull())
        *why = QStringLiteral("%1 is missing").arg(twinOf(path));
    else if (twin.size() != image.size() * 2)
        *why = QStringLiteral("%1 is %2x%3, not twice %4x%5")
                   .arg(twinOf(path))
                   .arg(twin.width())
                   .arg(twin.height())
                   .arg(image.width())
                   .arg(image.height());
    // A non-empty *why yields a null image even when both pictures loaded, so callers check why
    // before they use the result.
    return why->isEmpty() ? image : QImage();
}

// The pixels of a picture that are not fully transparent, placed at its button's position.
QRegion opaqueArea(const QImage& image, const QPoint& at) {
    // Conversion to ARGB32 lets qAlpha read every source format the same way. A picture stored
    // without alpha comes out fully opaque.
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    QRegion area;
    for (int y = 0; y < argb.height(); ++y) {
        int start = -1;
        // The scan runs one column past the right edge, where opaque is forced false, so a run
        // touching the edge still gets closed. Example: width 5 with pixels 2 to 4 opaque; start
        // becomes 2, then at x = 5 a rectangle 3 wide is added.
        for (int x = 0; x <= argb.width(); ++x) {
            const bool opaque = x < argb.width() && qAlpha(argb.pixel(x, y)) > 0;
            if (opaque && start < 0)
                start = x;
            if (!opaque && start >= 0) {
                // Each opaque run becomes a rectangle one pixel high, shifted by the button's
                // position. The region merges them into the picture's clickable shape in pane
                // coordinates.
                area += QRect(at.x() + start, at.y() + y, x - start, 1);
                start = -1;
            }
        }
    }
    return area;
}

}  // namespace

class TestResources : public QObject {
    Q_OBJECT

private slots:
    void namedPicturesExist_data();
    void namedPicturesExist();
    void layoutSizes_data();
    void layoutSizes();
    void nudgeKeysDoNotOverlap_data();
    void nudgeKeysDoNotOverlap();
};

// Rows come from scanning the style sheet and every .cpp and .h file below src for literal
// resource paths.
void TestResources::namedPicturesExist_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("namedIn");
    const QString root = QStringLiteral(VELL_SOURCE_DIR);
    QStringList files{root + QStringLiteral("/resources/slate.css")};
    QDirIterator it(root + QStringLiteral("/src"), {QStringLiteral("*.cpp"), QStringLiteral("*.h")},
                    QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    // The pattern needs the whole name to be a literal from the prefix to ".png". A path assembled
    // with arg(), such as ":/media/nav_%1%2.png", holds '%' and is not matched. The nav pictures
    // are loaded in nudgeKeysDoNotOverlap instead.
    const QRegularExpression name(
        QStringLiteral(R"(:/(media|kezapp/media/slate)/[A-Za-z0-9_.@-]+\.png)"));
    QMap<QString, QString> found;
    for (const QString& file : files) {
        QFile f(file);
        // A file that cannot be opened is skipped without failing the test.
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const QString text = QString::fromUtf8(f.readAll());
        for (auto m = name.globalMatch(text); m.hasNext();) {
            const QString path = m.next().captured(0);
            // A path named in several files gets one row, credited to the first file read; the
            // style sheet comes first. mid() strips the root and its slash to leave a relative
            // path for the message.
            if (!found.contains(path))
                found.insert(path, file.mid(root.size() + 1));
        }
    }
    // A wrong source root would yield no rows, and a data-driven test with no rows passes. This
    // check makes it fail instead.
    QVERIFY2(!found.isEmpty(), qPrintable(QStringLiteral("no picture named below ") + root));
    // QMap iterates in key order, so rows appear sorted by path and each row name is unique.
    for (auto i = found.cbegin(); i != found.cend(); ++i)
        QTest::newRow(qPrintable(i.key())) << i.key() << i.value();
}

void TestResources::namedPicturesExist() {
    QFETCH(QString, path);
    QFETCH(QString, namedIn);
    QString why;
    // a source may name the @2x picture itself; then its 1x picture must be there as well
    loadPair(QString(path).replace(QLatin1String("@2x.png"), QLatin1String(".png")), &why);
    QVERIFY2(why.isEmpty(), qPrintable(why + QStringLiteral(" (named in ") + namedIn + ")"));
}

void TestResources::layoutSizes_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QSize>("size");     // -1 where the layout leaves a side free
    QTest::addColumn<int>("maxHeight");  // 0 where the exact size says it all
    // Adds one row per stem and suffix pair, all with the same size. For example, "power" with
    // fourStates gives power_off.png, power_on.png, power_press.png and power_disabled.png, each
    // expected at 26x28.
    const auto family = [](const QString& prefix, const QStringList& stems,
                           const QStringList& suffixes, QSize size, int maxHeight = 0) {
        for (const QString& stem : stems)
            for (const QString& suffix : suffixes) {
                const QString path = prefix + stem + suffix + QStringLiteral(".png");
                QTest::newRow(qPrintable(path)) << path << size << maxHeight;
            }
    };
    const QString m = QStringLiteral(":/media/");
    const QString s = QStringLiteral(":/kezapp/media/slate/");
    // One empty suffix makes the inner loop run once, so the path is just prefix, stem and ".png".
    const QStringList plain{QString()};
    const QStringList fourStates{"_off", "_on", "_press", "_disabled"};
    // main window: buttons paint their pictures unscaled, labels scale theirs
    family(m, {"power"}, fourStates, QSize(26, 28));
    family(m, {"preset"}, fourStates, QSize(25, 21));
    family(m, {"camera"}, fourStates, QSize(55, 36));
    family(m, {"vellcam_hero"}, plain, QSize(625, 412));
    family(m, {"kez_logo"}, plain, QSize(97, 22));
    family(m, {"vell_icon"}, plain, QSize(64, 64));
    family(m, {"preset_eptz", "preset_global", "preset_cam"}, plain, QSize(25, 25));
    family(m, {"b_active_", "b_nonactive_"}, {"camera", "eptz", "settings"}, QSize(126, 30));
    // zoom group and jog control: arrows 13 apart from y 5 and a centre 24 wide in a 27-high strip
    family(m, {"zoom_wide_icon", "zoom_tele_icon"}, {"", "_press", "_hover"}, QSize(60, 60));
    family(m, {"zoom_wide_icon", "zoom_tele_icon"}, {"_sm", "_press_sm", "_hover_sm"},
           QSize(48, 48));
    family(m, {"digital_ramp_icon"}, plain, QSize(35, 10));
    // Width is fixed at 24 while height is free (-1) but capped at 27.
    family(m, {"zoom_arrow_icon"}, {"_off", "_on"}, QSize(24, -1), 27);
    family(m, {"zoom_arrow_left", "zoom_arrow_right"}, {"_off", "_on"}, QSize(13, -1), 22);
    // sliders: 17-pixel (mini 13) grooves whose page pictures are anchored at either end
    family(m, {"slider_horiz"}, {"_on_25", "_off_25", "_disabled_25"}, QSize(441, 17));
    family(m, {"slider_horiz_zoomsuper", "slider_horiz_zoomdig", "slider_horiz_apertdig"},
           {"_on_25", "_off_25"}, QSize(441, 17));
    family(m, {"slider_mini"}, {"_on", "_off", "_disabled"}, QSize(264, 13));
    family(m, {"fader"}, {"_on_25", "_on_press_25", "_disabled_25"}, QSize(47, 35));
    family(m, {"fader_mini"}, {"_on", "_on_press", "_disabled"}, QSize(12, 19));
    // Camera pane
    family(m, {"aperature_icon", "gain_icon", "focus_icon_off"}, plain, QSize(60, 60));
    family(m, {"shutter_speed_icon"}, plain, QSize(144, 24));
    family(m, {"focus_infinity_icon"}, plain, QSize(21, 12));
    family(m, {"auto", "switch_big"}, {"_off", "_on"}, QSize(65, 25));
    family(m, {"apert_a", "apert_s", "apert_m", "apert_b"}, {"_off", "_on", "_press"},
           QSize(29, 18));
    // Settings pane
    const QStringList wb{"_off", "_on", "_press"};
    family(m, {"wb_awb"}, wb, QSize(28, 11));
    family(m, {"wb_daylight"}, wb, QSize(16, 16));
    family(m, {"wb_indoor", "wb_custom"}, wb, QSize(16, 14));
    family(m, {"wb_shade"}, wb, QSize(22, 15));
    family(m, {"wb_sodium"}, wb, QSize(15, 14));
    family(m, {"wb_m"}, wb, QSize(13, 13));
    family(m, {"wb_icon"}, plain, QSize(52, 37));
    family(m, {"wb_set", "custom"}, {"_off", "_press", "_disabled"}, QSize(27, 15));
    family(m, {"wb_reset"}, {"_off", "_press", "_disabled"}, QSize(51, 24));
    family(m, {"spot_focus_icon", "spot_ae_icon"}, plain, QSize(224, 31));
    family(m, {"spot_gamma_detail"}, plain, QSize(152, 22));
    // These paths differ from the plain spot_focus_icon row above by their suffix, so 64x45 and
    // 224x31 are separate rows and do not conflict.
    family(m, {"spot_focus_icon"}, {"_on", "_off"}, QSize(64, 45));
    // the style sheet's pictures
    const QStringList toggles{"unchecked",          "unchecked-hover", "unchecked-pressed",
                              "unchecked-disabled", "checked",         "checked-hover",
                              "checked-pressed",    "checked-disabled"};
    const QStringList faces{"", "-hover", "-pressed", "-disabled"};
    family(s, {"background"}, plain, QSize(64, 64));
    family(s, {"button"}, faces, QSize(32, 24));
    family(s, {"checkmark"}, {"", "-disabled"}, QSize(10, 10));
    family(s, {"combobox-icon"}, plain, QSize(9, 6));
    family(s, {"checkbox-", "radio-"}, toggles, QSize(16, 16));
    family(s, {"slider-handle"}, faces, QSize(14, 14));
    family(s, {"splitter-handle-horizontal"}, plain, QSize(5, 20));
    family(s, {"splitter-handle-vertical"}, plain, QSize(20, 5));
    family(s, {"spin-up", "spin-down"}, {"", "-disabled"}, QSize(7, 4));
    family(s, {"branch-closed", "branch-open"}, plain, QSize(9, 9));
    family(s, {"toolbar-handle"}, plain, QSize(6, 16));
}

void TestResources::layoutSizes() {
    QFETCH(QString, path);
    QFETCH(QSize, size);
    QFETCH(int, maxHeight);
    QString why;
    // The @2x twin is checked here too, so every sized picture must also have a twin exactly
    // double its size.
    const QImage image = loadPair(path, &why);
    QVERIFY2(why.isEmpty(), qPrintable(why));
    // A negative side means no exact check on that side. maxHeight of 0 means no upper bound.
    if (size.width() >= 0)
        QCOMPARE(image.width(), size.width());
    if (size.height() >= 0)
        QCOMPARE(image.height(), size.height());
    if (maxHeight > 0)
        QVERIFY2(
            image.height() <= maxHeight,
            qPrintable(QStringLiteral("%1 high, more than %2").arg(image.height()).arg(maxHeight)));
}

void TestResources::nudgeKeysDoNotOverlap_data() {
    QTest::addColumn<QString>("state");
    QTest::newRow("normal") << QString();
    QTest::newRow("pressed") << QStringLiteral("_press");
    QTest::newRow("disabled") << QStringLiteral("_disabled");
}

// For each state, each of the nine keys must be opaque at its own middle and must share no opaque
// pixel with any key placed before it. That checks all 36 pairs once.
void TestResources::nudgeKeysDoNotOverlap() {
    QFETCH(QString, state);
    // the pad's buttons, placed at their top-left corners in the ePTZ pane
    const QList<QPair<QString, QPoint>> pad{
        {"top", {543, 76}},       {"right", {581, 108}},      {"left", {511, 108}},
        {"bottom", {543, 146}},   {"center", {549, 114}},     {"lefttop", {536, 101}},
        {"righttop", {573, 100}}, {"leftbottom", {536, 138}}, {"rightbottom", {573, 138}}};
    QList<QRegion> areas;
    for (const auto& key : pad) {
        // state is empty for the normal pictures, giving for example ":/media/nav_top.png", or
        // "_press" giving ":/media/nav_top_press.png".
        const QString path = QStringLiteral(":/media/nav_%1%2.png").arg(key.first, state);
        QString why;
        const QImage image = loadPair(path, &why);
        QVERIFY2(why.isEmpty(), qPrintable(why));
        const QRegion area = opaqueArea(image, key.second);
        // Integer halves, so a 13-pixel side gives an offset of 6. Example: a picture 14x14 at
        // (543, 76) would be tested at (550, 83).
        const QPoint middle = key.second + QPoint(image.width() / 2, image.height() / 2);
        QVERIFY2(area.contains(middle),
                 qPrintable(path + QStringLiteral(" cannot be clicked in its middle")));
        // The message reports the top-left of the overlap's bounding box, which is one opaque
        // point the two keys share or a corner near it.
        for (int i = 0; i < areas.size(); ++i)
            QVERIFY2(!areas[i].intersects(area),
                     qPrintable(QStringLiteral("nav_%1 and nav_%2 are both opaque at (%3, %4)")
                                    .arg(pad[i].first, key.first)
                                    .arg(areas[i].intersected(area).boundingRect().x())
                                    .arg(areas[i].intersected(area).boundingRect().y())));
        // The region is stored only after its checks pass; a failed QVERIFY2 returns from the test
        // before this line.
        areas << area;
    }
}

// Runs under a core application with no GUI, since the pictures are only loaded and inspected,
// never shown.
QTEST_GUILESS_MAIN(TestResources)
#include "tst_resources.moc"
