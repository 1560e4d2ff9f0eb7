// The launch benchmark's floor (bench/launch_bench): the plainest program
// doing the work of a launch with open stickies. One frameless Qt Quick
// window per note, each holding a web view of the editor page from the
// private scheme, in the engine's process model the application sets (one
// render process for the pages' site), opened in the application's order:
// the front note's window first, the others once its page says it is ready
// or 0.6 s after, whichever comes first. Meanwhile it asks the service for
// every note's collaboration ticket at once, and hands each page its note
// and ticket as soon as both are there, over the same web channel; the page
// then joins its note on the service. Nothing else: no store, no chrome, no
// application model.
// Prints "pages ready: N" once every page has said it is ready, and
// "pages synced: N" once every page reports its note online, then stays open
// until it is stopped. The windows are titled "floor sticky N".
// Usage: VX_FLOOR_TOKEN=TOKEN launch_stickies_floor EDITOR_DIR DATA_DIR SERVICE_URL CA_FILE NOTE_ID...
// (the notes front first; the token is the signed-in user's bearer token)

#include "editor/editor_scheme.h"
#include "editor/editor_web_data.h"
#include "platform/app_config.h"
#include "platform/paths.h"

#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWebEngineProfile>
#include <QQuickWindow>
#include <QSslConfiguration>
#include <QSslCertificate>
#include <QTimer>
#include <QWebChannel>
#include <QtWebEngineQuick/qtwebenginequickglobal.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace {

constexpr std::chrono::milliseconds kWaitingCap{600};

// The page's end of the web channel: its messages come in here.
class ChannelObject : public QObject {
    Q_OBJECT
public:
    std::function<void(const QJsonObject &)> onMessage;
    Q_INVOKABLE void postMessage(const QJsonValue &body)
    {
        if (onMessage && body.isObject()) {
            onMessage(body.toObject());
        }
    }
};

struct Sticky {
    QString noteId;
    std::unique_ptr<QQuickWindow> window;
    QQuickItem *view = nullptr;
    ChannelObject *channel = nullptr;
    QJsonObject ticket;
    bool ready = false;
    bool initialized = false;
    bool online = false;
};

void say(const char *what, int count)
{
    std::printf("%s: %d\n", what, count);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    vx::prepareEditorPages();
    QtWebEngineQuick::initialize();
    QGuiApplication app(argc, argv);
    const QByteArray token = qgetenv("VX_FLOOR_TOKEN");
    if (argc < 6 || token.isEmpty()) {
        std::fprintf(stderr,
                     "usage: VX_FLOOR_TOKEN=TOKEN launch_stickies_floor EDITOR_DIR DATA_DIR SERVICE_URL CA_FILE NOTE_ID...\n");
        return 2;
    }
    const QString service = QString::fromLocal8Bit(argv[3]);
    vx::AppConfig::setBundleInfo(QJsonObject{{"VellumixAPI", service}});
    vx::EditorWebData webData(vx::Paths::under(QString::fromLocal8Bit(argv[2])), vx::SchemeMedia{},
                              QString::fromLocal8Bit(argv[1]));
    QQuickWebEngineProfile *profile = webData.profileFor(QStringLiteral("floor"));

    std::vector<Sticky> stickies(static_cast<size_t>(argc - 5));
    for (size_t i = 0; i < stickies.size(); ++i) {
        stickies[i].noteId = QString::fromLocal8Bit(argv[5 + i]);
    }
    const int count = static_cast<int>(stickies.size());
    int readyCount = 0;
    int onlineCount = 0;

    const auto initialize = [&](Sticky &sticky) {
        if (!sticky.ready || sticky.ticket.isEmpty() || sticky.initialized) {
            return;
        }
        sticky.initialized = true;
        const QJsonObject init{{"v", 1},
                               {"type", "init"},
                               {"noteId", sticky.noteId},
                               {"wsUrl", sticky.ticket.value("wsUrl")},
                               {"ticket", sticky.ticket.value("ticket")},
                               {"user", QJsonObject{{"name", "Ana"}, {"color", "#3b82f6"}}},
                               {"theme", QJsonObject{}},
                               {"locale", "pt"},
                               {"capabilities", QJsonArray{}}};
        QMetaObject::invokeMethod(
            sticky.view, "runJavaScript",
            Q_ARG(QString, QStringLiteral("window.vellumix.receive(%1)")
                               .arg(QString::fromUtf8(QJsonDocument(init).toJson(QJsonDocument::Compact)))));
    };

    // Every ticket at once, as the launch begins.
    QNetworkAccessManager network;
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.addCaCertificates(QSslCertificate::fromPath(QString::fromLocal8Bit(argv[4])));
    for (Sticky &sticky : stickies) {
        QNetworkRequest request(QUrl(service + QStringLiteral("/notes/%1/ws-ticket").arg(sticky.noteId)));
        request.setSslConfiguration(tls);
        request.setRawHeader("Authorization", "Bearer " + token);
        QNetworkReply *reply = network.post(request, QByteArray());
        QObject::connect(reply, &QNetworkReply::finished, reply, [&, reply, &sticky = sticky] {
            reply->deleteLater();
            if (reply->error() != QNetworkReply::NoError) {
                std::fprintf(stderr, "no ticket: %s\n", qPrintable(reply->errorString()));
                QGuiApplication::exit(1);
                return;
            }
            sticky.ticket = QJsonDocument::fromJson(reply->readAll()).object();
            initialize(sticky);
        });
    }

    QQmlEngine engine;
    QQmlComponent component(&engine);
    component.setData(R"(
import QtQuick
import QtWebEngine
import QtWebChannel
WebEngineView {
    property WebChannel bridgeChannel: WebChannel {}
    webChannel: bridgeChannel
    anchors.fill: parent
    backgroundColor: "transparent"
    onCertificateError: (error) => {
        if (error.url.toString().startsWith("wss://localhost:"))
            error.acceptCertificate()
        else
            error.rejectCertificate()
    }
}
)",
                      QUrl());

    std::function<void()> openOthers;
    const auto open = [&](Sticky &sticky, int index) {
        sticky.window = std::make_unique<QQuickWindow>();
        sticky.window->setFlags(Qt::Window | Qt::FramelessWindowHint);
        sticky.window->setTitle(QStringLiteral("floor sticky %1").arg(index + 1));
        sticky.window->setGeometry(60 + index * 180, 200 + (index % 2) * 300, 300, 260);
        QObject *object = component.createWithInitialProperties({{QStringLiteral("profile"), QVariant::fromValue(profile)}});
        sticky.view = qobject_cast<QQuickItem *>(object);
        if (!sticky.view) {
            std::fprintf(stderr, "no web view: %s\n", qPrintable(component.errorString()));
            QGuiApplication::exit(1);
            return;
        }
        sticky.view->setParent(sticky.window.get());
        sticky.view->setParentItem(sticky.window->contentItem());
        sticky.channel = new ChannelObject;
        sticky.channel->setParent(sticky.window.get());
        if (auto *channel = qobject_cast<QWebChannel *>(sticky.view->property("bridgeChannel").value<QObject *>())) {
            channel->registerObject(QStringLiteral("vellumix"), sticky.channel);
        }
        sticky.channel->onMessage = [&, index, &sticky = sticky](const QJsonObject &message) {
            const QString type = message.value("type").toString();
            if (type == QLatin1String("ready") && !sticky.ready) {
                sticky.ready = true;
                if (++readyCount == count) {
                    say("pages ready", count);
                }
                if (index == 0) {
                    openOthers();
                }
                initialize(sticky);
            } else if (type == QLatin1String("status") && !sticky.online &&
                       message.value("status").toString() == QLatin1String("online")) {
                sticky.online = true;
                if (++onlineCount == count) {
                    say("pages synced", count);
                }
            }
        };
        sticky.view->setProperty("url", vx::EditorSchemeResponder::indexURL());
        sticky.window->show();
    };

    QTimer cap;
    cap.setSingleShot(true);
    bool othersOpen = false;
    openOthers = [&] {
        if (std::exchange(othersOpen, true)) {
            return;
        }
        cap.stop();
        for (int i = 1; i < count; ++i) {
            open(stickies[static_cast<size_t>(i)], i);
        }
    };
    QObject::connect(&cap, &QTimer::timeout, [&] { openOthers(); });
    open(stickies.front(), 0);
    cap.start(kWaitingCap);
    return app.exec();
}

#include "launch_stickies_floor.moc"
