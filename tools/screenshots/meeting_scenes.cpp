// The meeting window with its pin off and on.
#include "scene.h"

#include "copilot/meet_web_profiles.h"
#include "copilot/meet_window_controller.h"
#include "platform/clock.h"
#include "platform/defaults.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QQmlEngine>
#include <QQuickItem>
#include <QTemporaryDir>

namespace vx::shots {

namespace {

// What the service's meeting page might show, so the pin is seen over a page.
const char *const kPage = R"HTML(<!DOCTYPE html><html><body style="margin:0;font:15px sans-serif;background:#f4f5f7">
<div style="background:#1d3557;color:white;padding:18px 24px;font-size:18px">Reunião de planejamento</div>
<div style="display:flex;gap:16px;padding:24px">
<div style="flex:1;height:260px;background:#2b2d42;border-radius:12px"></div>
<div style="flex:1;height:260px;background:#3d405b;border-radius:12px"></div></div></body></html>)HTML";

const SceneRegistrar meeting("meeting-window", [](Context &context) -> QCoro::Task<> {
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    // The web profiles are kept under a temporary folder that is deleted when the scene ends.
    QTemporaryDir home;
    const auto clock = Clock::live();
    MeetWebProfiles profiles(Paths::under(home.path()), *clock);
    const std::unique_ptr<Defaults> defaults = Defaults::live();
    // Forces the pin off, so the first picture does not depend on a stored value and the single
    // toggle below is sure to turn it on.
    defaults->setBool(MeetWindowController::kKeepInFrontKey, false);
    const QUrl site(QStringLiteral("https://app.vellumix.dev"));
    MeetWindowController controller(engine, profiles, *defaults, site, std::nullopt, {});
    controller.show();
    // The window refuses data: pages, so the stand-in page is written into a
    // blank one, which it allows.
    if (QQuickItem *view = controller.window()->findChild<QQuickItem *>(QStringLiteral("meetView"))) {
        view->setProperty("url", QUrl(QStringLiteral("about:blank")));
        // Waits for the blank page to finish before writing into it, since a load still under way
        // could replace what was written. It gives up after 100 rounds of 100 ms, about ten
        // seconds, and goes on.
        for (int i = 0; i < 100 && (view->property("loading").toBool() || view->property("loadProgress").toInt() < 100); ++i) {
            co_await context.settle(100);
        }
        const QString page = QString::fromUtf8(kPage);
        // JSON quoting turns the page into a JavaScript string literal. The text is wrapped in an
        // array because a JSON document needs one at its root, and then the brackets are cut off:
        // a"b becomes ["a\"b"] and finally "a\"b".
        const QString script = QStringLiteral("document.open(); document.write(%1); document.close();")
                                   .arg(QString::fromUtf8(QJsonDocument(QJsonArray{page}).toJson(QJsonDocument::Compact)).mid(1).chopped(1));
        QMetaObject::invokeMethod(view, "runJavaScript", Q_ARG(QString, script));
    }
    // The script runs asynchronously in the web view, so the page needs time to be written and
    // painted.
    co_await context.settle(1500);
    context.save(controller.window(), QStringLiteral("meeting-window-pin-off"));
    controller.model().togglePin();
    co_await context.settle(300);
    context.save(controller.window(), QStringLiteral("meeting-window-pin-on"));
    // Removes the key written above, so the scene's choice does not stay in the defaults.
    defaults->remove(MeetWindowController::kKeepInFrontKey);
    controller.window()->hide();
});

} // namespace

} // namespace vx::shots
