// The launch benchmark's floor (bench/launch_bench): the plainest cold start
// of what a sticky shows, one frameless Qt Quick window holding a web view
// that loads the editor page's files from disk. Prints "page loaded" once the
// page has loaded, then stays open until it is stopped.
// Usage: launch_floor EDITOR_DIR

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QUrl>
#include <QtWebEngineQuick/qtwebenginequickglobal.h>

#include <cstdio>

int main(int argc, char **argv)
{
    QtWebEngineQuick::initialize();
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: launch_floor EDITOR_DIR\n");
        return 2;
    }
    QQmlApplicationEngine engine;
    engine.setInitialProperties(
        {{QStringLiteral("page"), QUrl::fromLocalFile(QString::fromLocal8Bit(argv[1]) + QStringLiteral("/index.html"))}});
    engine.loadData(R"(
import QtQuick
import QtQuick.Window
import QtWebEngine
Window {
    required property url page
    width: 300; height: 260; visible: true
    title: "launch floor"
    flags: Qt.FramelessWindowHint
    WebEngineView {
        anchors.fill: parent
        url: page
        onLoadingChanged: (info) => {
            if (info.status === WebEngineView.LoadSucceededStatus)
                console.info("page loaded")
        }
    }
}
)");
    if (engine.rootObjects().isEmpty()) {
        return 1;
    }
    return app.exec();
}
