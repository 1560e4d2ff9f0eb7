// Renders every window and state the application shows into PNG files, one
// run per appearance and language (scripts/screenshots drives the runs).

#include "scene.h"

#include "platform/logging.h"
#include "platform/spawn.h"
#include "platform/translations.h"
#include "style/desktop_color_scheme.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QEventLoop>
#include <QQuickWindow>
#include <QTimer>

#include <QtWebEngineQuick/qtwebenginequickglobal.h>

#include <cstdio>
#include <map>

namespace vx::shots {

namespace {

// Scenes put themselves into one map while static objects are being built, before main runs; main
// then either lists them or renders them one after another, each through a Context that names and
// saves its pictures. The map is a local static, so it exists as soon as the first registrar asks
// for it, whatever order the source files are initialized in. Being sorted by name, it also gives
// every run the same order of scenes.
std::map<QString, Scene> &registry()
{
    static std::map<QString, Scene> scenes;
    return scenes;
}

} // namespace

SceneRegistrar::SceneRegistrar(const char *name, Scene scene)
{
    // The map keeps the first scene under a name, so a second one registered with the same name is
    // not added.
    registry().emplace(QString::fromUtf8(name), std::move(scene));
}

Context::Context(QDir out, AppAppearance &appearance, AppLanguage language)
    : m_out(std::move(out)), m_appearance(appearance), m_language(language)
{
}

// Runs a nested event loop for the given time instead of suspending, so windows keep loading and
// painting while the caller's stack stays in place. The task is already finished when it is
// returned.
QCoro::Task<> Context::settle(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
    co_return;
}

bool Context::save(QQuickWindow *window, const QString &name)
{
    return save(window->grabWindow(), name);
}

bool Context::save(const QImage &image, const QString &name)
{
    // Appearance and language go into the name so that runs can share a folder: invites-pane in a
    // dark Portuguese run becomes invites-pane-dark-pt.png.
    const QString file = m_out.filePath(QStringLiteral("%1-%2-%3.png")
                                            .arg(name, isDark() ? QStringLiteral("dark") : QStringLiteral("light"),
                                                 rawValue(m_language) == QStringLiteral("en") ? QStringLiteral("en")
                                                                                              : QStringLiteral("pt")));
    // A null image, as from a failed grab, is reported like a failed write. The result is only
    // returned, not thrown, and main counts exceptions alone.
    if (image.isNull() || !image.save(file)) {
        std::fprintf(stderr, "could not save %s\n", qPrintable(file));
        return false;
    }
    std::printf("%s\n", qPrintable(file));
    return true;
}

} // namespace vx::shots

int main(int argc, char **argv)
{
    // Qt WebEngine has to be initialized before the application object is made.
    QtWebEngineQuick::initialize();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vellumix"));
    QApplication::setOrganizationName(QStringLiteral("Vellumix"));
    // Scenes close their windows one after another, and the last one closing would otherwise end
    // the run early.
    QApplication::setQuitOnLastWindowClosed(false);

    QCommandLineParser parser;
    parser.addOption({QStringLiteral("out"), QStringLiteral("Folder for the pictures."), QStringLiteral("dir")});
    parser.addOption({QStringLiteral("appearance"), QStringLiteral("light or dark."), QStringLiteral("name"),
                      QStringLiteral("light")});
    parser.addOption({QStringLiteral("language"), QStringLiteral("pt or en."), QStringLiteral("code"),
                      QStringLiteral("pt")});
    parser.addOption({QStringLiteral("only"), QStringLiteral("Render only scenes whose name starts with this."),
                      QStringLiteral("prefix")});
    parser.addOption({QStringLiteral("list"), QStringLiteral("List the scenes.")});
    parser.process(app);

    auto &scenes = vx::shots::registry();
    // Handled before the folder is checked, so listing works without --out.
    if (parser.isSet(QStringLiteral("list"))) {
        for (const auto &[name, scene] : scenes) {
            std::printf("%s\n", qPrintable(name));
        }
        return 0;
    }

    const QDir out(parser.value(QStringLiteral("out")));
    // The empty value is tested first because a QDir made from an empty path stands for the
    // current folder, which mkpath would accept.
    if (parser.value(QStringLiteral("out")).isEmpty() || !QDir().mkpath(out.path())) {
        std::fprintf(stderr, "usage: vellumix-screenshots --out DIR [--appearance light|dark] [--language pt|en]\n");
        return 2;
    }
    // Any value other than en means Portuguese, just as any appearance other than dark means
    // light.
    const auto language = parser.value(QStringLiteral("language")) == QStringLiteral("en") ? vx::AppLanguage::en
                                                                                        : vx::AppLanguage::pt;
    vx::installTranslations(language);
    const bool dark = parser.value(QStringLiteral("appearance")) == QStringLiteral("dark");
    vx::DesktopColorScheme desktop(dark ? vx::ColorScheme::Dark : vx::ColorScheme::Light);
    vx::AppAppearance appearance(desktop);
    appearance.setForcedScheme(dark ? vx::ColorScheme::Dark : vx::ColorScheme::Light);

    const QString only = parser.value(QStringLiteral("only"));
    int failures = 0;
    // Started from the event loop: a scene that never waits would otherwise
    // finish, and ask the loop to exit, before the loop runs.
    QTimer::singleShot(0, &app, [&] {
        vx::spawn(lcApp(), "screenshots", [&]() -> QCoro::Task<> {
            vx::shots::Context context(out, appearance, language);
            for (const auto &[name, scene] : scenes) {
                // Matches by prefix: keys- selects keys-copilot-hot-keys and keys-hold-key-picker.
                if (!only.isEmpty() && !name.startsWith(only)) {
                    continue;
                }
                // Caught for each scene, so one failure is counted and the remaining scenes still
                // run.
                try {
                    co_await scene(context);
                } catch (const std::exception &error) {
                    std::fprintf(stderr, "scene %s failed: %s\n", qPrintable(name), error.what());
                    ++failures;
                }
            }
            // Becomes the result of exec below: 0 when no scene threw, 1 otherwise. A wrong
            // command line has already returned 2.
            QApplication::exit(failures == 0 ? 0 : 1);
        });
    });
    return QApplication::exec();
}
