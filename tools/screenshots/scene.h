#pragma once

#include "style/app_appearance.h"
#include "platform/app_language.h"

#include <QCoro/QCoroTask>
#include <QDir>
#include <QImage>
#include <QPalette>
#include <QPoint>
#include <QString>

#include <functional>

class QMenu;
class QQuickWindow;

namespace vx::shots {

// What a scene is given: where its pictures go, the appearance and language
// this run renders in, and ways to let windows settle and to save them.
class Context {
public:
    Context(QDir out, AppAppearance &appearance, AppLanguage language);

    AppAppearance &appearance() { return m_appearance; }
    bool isDark() const { return m_appearance.isDark(); }
    AppLanguage language() const { return m_language; }

    // Lets the event loop run for `ms` of real time (pages load, animations end).
    QCoro::Task<> settle(int ms);
    // Saves the window's current frame as "<name>-<light|dark>-<pt|en>.png".
    bool save(QQuickWindow *window, const QString &name);
    bool save(const QImage &image, const QString &name);

private:
    QDir m_out;
    AppAppearance &m_appearance;
    AppLanguage m_language;
};

using Scene = std::function<QCoro::Task<>(Context &)>;

// The menu as the desktop shows it, in the application's colours.
QPalette menuPalette(const ThemeColors &colors);
// Pops the menu up at `at`, lets it settle and saves it under `name`.
QCoro::Task<> saveMenu(Context &context, QMenu &menu, const QString &name, QPoint at = {40, 40});

// Registers a scene at start-up; scenes run in name order.
struct SceneRegistrar {
    SceneRegistrar(const char *name, Scene scene);
};

} // namespace vx::shots
