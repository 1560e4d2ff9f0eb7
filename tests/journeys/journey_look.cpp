// What a journey sees in pictures, on the display in DISPLAY:
//   journey-look shot FILE [WINDOW]      a PNG of the screen, or of one window
//   journey-look differ A B [X Y W H]    how many pixels of two pictures of the
//                                        same size differ (in that rectangle)
//   journey-look colors FILE [X Y W H]   how many distinct colours a picture has
//                                        (in that rectangle)
//   journey-look find FILE RRGGBB [X Y W H]
//                                        where a colour is (in that
//                                        rectangle): "X Y W H", the rectangle
//                                        around its pixels
//   journey-look make FILE W H RRGGBB    a picture of one colour
//   journey-look columns FILE X Y W H    the runs of columns in that rectangle
//                                        that hold something besides the
//                                        colour at its top left (buttons in a
//                                        row): "LEFT WIDTH" each
//   journey-look size FILE               "W H" of a picture (PNG or JPEG)
//   journey-look mean FILE [X Y W H]     the average colour (in that
//                                        rectangle): "RRGGBB"
//   journey-look bands FILE X Y W H      the bands of rows in that rectangle
//                                        that hold something besides the
//                                        colour at its top left (lines of
//                                        text, pictures): "TOP HEIGHT" each
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QRect>
#include <QScreen>
#include <QSet>

#include <cstdio>

namespace {

int usage()
{
    std::fprintf(stderr,
        "usage: journey-look shot FILE [WINDOW] | differ A B [X Y W H] | colors FILE [X Y W H] |\n"
        "       find FILE RRGGBB [X Y W H] | make FILE W H RRGGBB | bands FILE X Y W H |\n"
        "       columns FILE X Y W H | size FILE | mean FILE [X Y W H]\n");
    return 2;
}

// The rectangle in arguments [from, from + 4), or the whole picture.
QRect area(const QStringList &arguments, qsizetype from, const QImage &image)
{
    if (arguments.size() < from + 4) {
        return image.rect();
    }
    return QRect(arguments[from].toInt(), arguments[from + 1].toInt(), arguments[from + 2].toInt(),
               arguments[from + 3].toInt())
        .intersected(image.rect());
}

QImage load(const QString &path)
{
    QImage image(path);
    if (image.isNull()) {
        std::fprintf(stderr, "journey-look: cannot read %s\n", qPrintable(path));
    }
    return image.convertToFormat(QImage::Format_RGB32);
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "xcb");
    QGuiApplication app(argc, argv);
    const QStringList arguments = QGuiApplication::arguments().mid(1);
    if (arguments.isEmpty()) {
        return usage();
    }
    const QString command = arguments.first();
    if (command == QLatin1String("shot") && arguments.size() >= 2) {
        bool ok = true;
        const WId window = arguments.size() >= 3 ? arguments[2].toULongLong(&ok, 0) : 0;
        if (!ok) {
            return usage();
        }
        const QPixmap picture = QGuiApplication::primaryScreen()->grabWindow(window);
        if (picture.isNull() || !picture.save(arguments[1], "PNG")) {
            std::fprintf(stderr, "journey-look: no picture of window %s\n", qPrintable(arguments.value(2)));
            return 1;
        }
        return 0;
    }
    if (command == QLatin1String("differ") && arguments.size() >= 3) {
        const QImage a = load(arguments[1]);
        const QImage b = load(arguments[2]);
        if (a.isNull() || b.isNull() || a.size() != b.size()) {
            std::fprintf(stderr, "journey-look: the pictures are not of the same size\n");
            return 1;
        }
        const QRect rect = area(arguments, 3, a);
        long differing = 0;
        for (int y = rect.top(); y <= rect.bottom(); ++y) {
            for (int x = rect.left(); x <= rect.right(); ++x) {
                differing += a.pixel(x, y) != b.pixel(x, y) ? 1 : 0;
            }
        }
        std::printf("%ld\n", differing);
        return 0;
    }
    if (command == QLatin1String("colors") && arguments.size() >= 2) {
        const QImage image = load(arguments[1]);
        if (image.isNull()) {
            return 1;
        }
        const QRect rect = area(arguments, 2, image);
        QSet<QRgb> colors;
        for (int y = rect.top(); y <= rect.bottom(); ++y) {
            for (int x = rect.left(); x <= rect.right(); ++x) {
                colors.insert(image.pixel(x, y));
            }
        }
        std::printf("%lld\n", static_cast<long long>(colors.size()));
        return 0;
    }
    if (command == QLatin1String("find") && arguments.size() >= 3) {
        const QImage image = load(arguments[1]);
        const QRgb wanted = qRgb(0, 0, 0) | arguments[2].toUInt(nullptr, 16);
        if (image.isNull()) {
            return 1;
        }
        const QRect rect = area(arguments, 3, image);
        QRect found;
        for (int y = rect.top(); y <= rect.bottom(); ++y) {
            for (int x = rect.left(); x <= rect.right(); ++x) {
                if (image.pixel(x, y) == wanted) {
                    found |= QRect(x, y, 1, 1);
                }
            }
        }
        if (found.isNull()) {
            return 1;
        }
        std::printf("%d %d %d %d\n", found.x(), found.y(), found.width(), found.height());
        return 0;
    }
    if (command == QLatin1String("size") && arguments.size() >= 2) {
        const QImage image = load(arguments[1]);
        if (image.isNull()) {
            return 1;
        }
        std::printf("%d %d\n", image.width(), image.height());
        return 0;
    }
    if (command == QLatin1String("mean") && arguments.size() >= 2) {
        const QImage image = load(arguments[1]);
        if (image.isNull()) {
            return 1;
        }
        const QRect rect = area(arguments, 2, image);
        if (rect.isEmpty()) {
            return 1;
        }
        qint64 red = 0, green = 0, blue = 0;
        for (int y = rect.top(); y <= rect.bottom(); ++y) {
            for (int x = rect.left(); x <= rect.right(); ++x) {
                const QRgb pixel = image.pixel(x, y);
                red += qRed(pixel);
                green += qGreen(pixel);
                blue += qBlue(pixel);
            }
        }
        const qint64 count = qint64(rect.width()) * rect.height();
        std::printf("%02X%02X%02X\n", int(red / count), int(green / count), int(blue / count));
        return 0;
    }
    if (command == QLatin1String("make") && arguments.size() >= 5) {
        QImage image(arguments[2].toInt(), arguments[3].toInt(), QImage::Format_RGB32);
        image.fill(qRgb(0, 0, 0) | arguments[4].toUInt(nullptr, 16));
        return image.save(arguments[1], "PNG") ? 0 : 1;
    }
    if (command == QLatin1String("bands") && arguments.size() >= 6) {
        const QImage image = load(arguments[1]);
        if (image.isNull()) {
            return 1;
        }
        const QRect rect = area(arguments, 2, image);
        const QRgb ground = image.pixel(rect.topLeft());
        int top = -1;
        for (int y = rect.top(); y <= rect.bottom() + 1; ++y) {
            bool marked = false;
            for (int x = rect.left(); y <= rect.bottom() && x <= rect.right() && !marked; ++x) {
                marked = image.pixel(x, y) != ground;
            }
            if (marked && top < 0) {
                top = y;
            } else if (!marked && top >= 0) {
                std::printf("%d %d\n", top, y - top);
                top = -1;
            }
        }
        return 0;
    }
    if (command == QLatin1String("columns") && arguments.size() >= 6) {
        const QImage image = load(arguments[1]);
        if (image.isNull()) {
            return 1;
        }
        const QRect rect = area(arguments, 2, image);
        const QRgb ground = image.pixel(rect.topLeft());
        int left = -1;
        for (int x = rect.left(); x <= rect.right() + 1; ++x) {
            bool marked = false;
            for (int y = rect.top(); x <= rect.right() && y <= rect.bottom() && !marked; ++y) {
                marked = image.pixel(x, y) != ground;
            }
            if (marked && left < 0) {
                left = x;
            } else if (!marked && left >= 0) {
                std::printf("%d %d\n", left, x - left);
                left = -1;
            }
        }
        return 0;
    }
    return usage();
}
