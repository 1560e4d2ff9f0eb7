// The sticky memory benchmark's floor (bench/sticky_memory_bench): the
// plainest way to show N editor pages as N stickies. N frameless Qt Quick
// windows of a sticky's size, each holding one web view of the editor page
// from the private scheme, in the engine's process model the application
// sets (one render process for the pages' site). Nothing else: no bridge,
// no chrome, no service. Prints "pages loaded: N" once every page has
// loaded, then stays open until it is stopped.
// Usage: sticky_memory_floor EDITOR_DIR COUNT

#include "editor/editor_scheme.h"
#include "editor/editor_web_data.h"
#include "platform/app_config.h"
#include "platform/paths.h"

#include <QGuiApplication>
#include <QJsonObject>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWebEngineProfile>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTimer>
#include <QtWebEngineQuick/qtwebenginequickglobal.h>

#include <cstdio>
#include <memory>
#include <vector>

int main(int argc, char **argv)
{
    vx::prepareEditorPages();
    QtWebEngineQuick::initialize();
    QGuiApplication app(argc, argv);
    if (argc != 3 || QByteArray(argv[2]).toInt() < 1) {
        std::fprintf(stderr, "usage: sticky_memory_floor EDITOR_DIR COUNT\n");
        return 2;
    }
    const int count = QByteArray(argv[2]).toInt();
    vx::AppConfig::setBundleInfo(QJsonObject{{"VellumixAPI", "https://service.vellumix.dev"}});
    QTemporaryDir home;
    vx::EditorWebData webData(vx::Paths::under(home.path()), vx::SchemeMedia{}, QString::fromLocal8Bit(argv[1]));
    QQuickWebEngineProfile *profile = webData.profileFor(QStringLiteral("floor"));

    QQmlEngine engine;
    QQmlComponent component(&engine);
    component.setData(R"(
import QtQuick
import QtWebEngine
WebEngineView {
    anchors.fill: parent
    backgroundColor: "transparent"
}
)",
                      QUrl());
    std::vector<std::unique_ptr<QQuickWindow>> windows;
    int loaded = 0;
    for (int i = 0; i < count; ++i) {
        auto window = std::make_unique<QQuickWindow>();
        window->setFlags(Qt::Window | Qt::FramelessWindowHint);
        window->setTitle(QStringLiteral("sticky floor %1").arg(i + 1));
        window->setGeometry(40 + (i % 8) * 170, 40 + (i / 8) * 150, 300, 260);
        QObject *object = component.createWithInitialProperties({{QStringLiteral("profile"), QVariant::fromValue(profile)}});
        auto *view = qobject_cast<QQuickItem *>(object);
        if (!view) {
            std::fprintf(stderr, "no web view: %s\n", qPrintable(component.errorString()));
            return 1;
        }
        view->setParent(window.get());
        view->setParentItem(window->contentItem());
        view->setProperty("url", vx::EditorSchemeResponder::indexURL());
        window->show();
        windows.push_back(std::move(window));
    }
    // Polled, not signalled: the view's load signal carries a type this
    // program does not need to know.
    QObject poller;
    auto *timer = new QTimer(&poller);
    QObject::connect(timer, &QTimer::timeout, [&] {
        int done = 0;
        for (const auto &window : windows) {
            const auto children = window->contentItem()->childItems();
            done += !children.isEmpty() && children.first()->property("loadProgress").toInt() == 100
                            && !children.first()->property("loading").toBool()
                        ? 1
                        : 0;
        }
        if (done == count && loaded != count) {
            loaded = count;
            std::printf("pages loaded: %d\n", count);
            std::fflush(stdout);
            timer->stop();
        }
    });
    timer->start(100);
    return app.exec();
}
