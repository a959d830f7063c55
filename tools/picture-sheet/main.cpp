// picture-sheet OUTPUT.png [--zoom N] [PATTERN...]
//
// Draws every picture compiled into the program (":/media/" and ":/kezapp/media/slate/") on one
// sheet: its name and pixel size, then the 1x picture on a dark and on a mid-grey background
// (so that transparent areas show), and below it the @2x picture the same way. A missing @2x
// picture, or one that is not exactly twice the size, is named in red. Wildcard patterns limit
// the sheet to matching names; --zoom magnifies the whole sheet without smoothing.

#include <QColor>
#include <QDirIterator>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QTextStream>

#include <algorithm>
#include <vector>

namespace {

const QColor kPage(70, 70, 70);
const QColor kDark(24, 24, 24);
const QColor kGrey(128, 128, 128);
const QColor kText(230, 230, 230);
const QColor kFault(255, 90, 90);
constexpr int kPad = 4;
constexpr int kGap = 12;
constexpr int kPageWidth = 1600;

struct Entry {
    QString path;  // resource path of the 1x picture
    QImage image;
    QImage image2x;
    QString label;
    bool fault = false;
};

QString twiceName(const QString& path) {
    return path.left(path.size() - 4) + QStringLiteral("@2x.png");
}

std::vector<Entry> collect(const QStringList& patterns) {
    std::vector<Entry> entries;
    for (const QString& root :
         {QStringLiteral(":/media"), QStringLiteral(":/kezapp/media/slate")}) {
        QStringList paths;
        QDirIterator it(root, {QStringLiteral("*.png")}, QDir::Files);
        while (it.hasNext()) {
            const QString path = it.next();
            if (!path.endsWith(QLatin1String("@2x.png")))
                paths << path;
        }
        paths.sort();
        for (const QString& path : paths) {
            const QString name = QFileInfo(path).fileName();
            const bool wanted =
                patterns.isEmpty() ||
                std::any_of(patterns.begin(), patterns.end(), [&](const QString& p) {
                    return QRegularExpression(QRegularExpression::wildcardToRegularExpression(p))
                        .match(name)
                        .hasMatch();
                });
            if (!wanted)
                continue;
            Entry e;
            e.path = path;
            e.image = QImage(path);
            e.image2x = QImage(twiceName(path));
            // both are shown pixel for pixel, whatever ratio the reader gave them
            e.image.setDevicePixelRatio(1);
            e.image2x.setDevicePixelRatio(1);
            e.label = QStringLiteral("%1  %2x%3")
                          .arg(path.mid(2))
                          .arg(e.image.width())
                          .arg(e.image.height());
            if (e.image2x.isNull()) {
                e.label += QStringLiteral("  no @2x");
                e.fault = true;
            } else if (e.image2x.size() != e.image.size() * 2) {
                e.label +=
                    QStringLiteral("  @2x is %1x%2").arg(e.image2x.width()).arg(e.image2x.height());
                e.fault = true;
            }
            entries.push_back(e);
        }
    }
    return entries;
}

QSize cellSize(const Entry& e, const QFontMetrics& fm) {
    const QSize a = e.image.size() + QSize(2 * kPad, 2 * kPad);
    const QSize b = e.image2x.size() + QSize(2 * kPad, 2 * kPad);
    const int w = std::max({fm.horizontalAdvance(e.label), 2 * a.width(), 2 * b.width()});
    return {w, fm.height() + a.height() + b.height()};
}

void drawOn(QPainter& p, const QImage& image, const QPoint& at) {
    const QSize tile = image.size() + QSize(2 * kPad, 2 * kPad);
    p.fillRect(QRect(at, tile), kDark);
    p.fillRect(QRect(at + QPoint(tile.width(), 0), tile), kGrey);
    p.drawImage(at + QPoint(kPad, kPad), image);
    p.drawImage(at + QPoint(tile.width() + kPad, kPad), image);
}

}  // namespace

int main(int argc, char* argv[]) {
    QGuiApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    QTextStream err(stderr);
    int zoom = 1;
    const int zoomAt = args.indexOf(QStringLiteral("--zoom"));
    if (zoomAt >= 0 && zoomAt + 1 < args.size()) {
        zoom = std::max(1, args.at(zoomAt + 1).toInt());
        args.removeAt(zoomAt + 1);
        args.removeAt(zoomAt);
    }
    if (args.isEmpty()) {
        err << "usage: picture-sheet OUTPUT.png [--zoom N] [PATTERN...]\n";
        return 2;
    }
    const QString output = args.takeFirst();
    const std::vector<Entry> entries = collect(args);
    if (entries.empty()) {
        err << "picture-sheet: no picture matches\n";
        return 1;
    }

    QFont font = app.font();
    font.setPixelSize(11);
    const QFontMetrics fm(font);
    // flow the cells left to right, wrapping at the page width
    std::vector<QRect> cells;
    int x = kGap, y = kGap, rowHeight = 0, width = kPageWidth;
    for (const Entry& e : entries) {
        const QSize s = cellSize(e, fm);
        if (x > kGap && x + s.width() + kGap > kPageWidth) {
            x = kGap;
            y += rowHeight + kGap;
            rowHeight = 0;
        }
        cells.emplace_back(QPoint(x, y), s);
        x += s.width() + kGap;
        rowHeight = std::max(rowHeight, s.height());
        width = std::max(width, x);
    }
    const QSize page(width, y + rowHeight + kGap);

    QImage sheet(page * zoom, QImage::Format_RGB32);
    sheet.fill(kPage);
    QPainter p(&sheet);
    p.scale(zoom, zoom);
    p.setFont(font);
    for (size_t i = 0; i < entries.size(); ++i) {
        const Entry& e = entries[i];
        const QRect& c = cells[i];
        p.setPen(e.fault ? kFault : kText);
        p.drawText(c.topLeft() + QPoint(0, fm.ascent()), e.label);
        drawOn(p, e.image, c.topLeft() + QPoint(0, fm.height()));
        drawOn(p, e.image2x, c.topLeft() + QPoint(0, fm.height() + e.image.height() + 2 * kPad));
    }
    p.end();
    if (!sheet.save(output)) {
        err << "picture-sheet: cannot write " << output << "\n";
        return 1;
    }
    return 0;
}
