/*
 * Restores a window's frame from the defaults and writes it back as the window changes. The stored
 * form is an array of four numbers, x, y, width and height; anything else reads as no saved frame,
 * and the window is centred instead.
 */
#include "ui/window_frame.h"

#include "platform/defaults.h"

#include <QGuiApplication>
#include <QJsonArray>
#include <QScreen>
#include <QWindow>

namespace vx {

namespace {

QString frameKey(const QString &name)
{
    return QStringLiteral("windowFrame.") + name;
}

} // namespace

QRect WindowFrame::initial(const std::optional<QRect> &saved, const QRect &available, QSize size, QSize minimum)
{
    if (saved && saved->isValid()) {
        // A saved 300 by 200 with a minimum of 400 by 150 becomes 400 by 200, with its top left
        // corner kept.
        return QRect(saved->topLeft(), saved->size().expandedTo(minimum));
    }
    QRect frame(QPoint(), size);
    // A 400 by 300 window on a 1920 by 1040 area at the origin lands at (760, 370).
    frame.moveCenter(available.center());
    return frame;
}

std::optional<QRect> WindowFrame::saved(const Defaults &defaults, const QString &name)
{
    const std::optional<QJsonValue> value = defaults.value(frameKey(name));
    if (!value || !value->isArray() || value->toArray().size() != 4) {
        return std::nullopt;
    }
    const QJsonArray numbers = value->toArray();
    // Checked one by one, because toInt() would quietly turn a string into 0.
    for (const QJsonValue &number : numbers) {
        if (!number.isDouble()) {
            return std::nullopt;
        }
    }
    return QRect(numbers.at(0).toInt(), numbers.at(1).toInt(), numbers.at(2).toInt(), numbers.at(3).toInt());
}

void WindowFrame::restoreAndKeep(QWindow &window, Defaults &defaults, const QString &name, QSize size, QSize minimum)
{
    window.setMinimumSize(minimum);
    const QScreen *screen = QGuiApplication::primaryScreen();
    // With no screen, the area is the window's own size at the origin, so centring leaves it
    // there.
    window.setGeometry(initial(saved(defaults, name), screen ? screen->availableGeometry() : QRect(QPoint(), size),
                               size, minimum));
    // Saved only from here on, so that the centred default is never written
    // over a frame an earlier run saved.
    QWindow *target = &window;
    const auto save = [target, &defaults, key = frameKey(name)] {
        const QRect frame = target->geometry();
        defaults.setValue(key, QJsonArray{frame.x(), frame.y(), frame.width(), frame.height()});
    };
    // A signal carries one coordinate, so the handler reads the whole geometry; a diagonal move
    // therefore saves twice.
    for (auto signal : {&QWindow::xChanged, &QWindow::yChanged, &QWindow::widthChanged, &QWindow::heightChanged}) {
        QObject::connect(target, signal, target, save);
    }
}

} // namespace vx
