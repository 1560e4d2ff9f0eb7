#include "body_reader.h"
#include "router.h"
#include "routes/routes.h"

#include <QRegularExpression>

#include <memory>

namespace vxs {

namespace {

// The newest build for Linux as the feed announces it. Nothing is built or
// served for download here: the page only says which build is the newest.
struct UpdateFeed {
    qint64 build = 0;
    QString version = QStringLiteral("0.0.0");
};

// The feed names its page on the host the client reached, and only a
// loopback host: the stand-in listens on nothing else.
QString pageURL(const ServiceRequest &request)
{
    static const QRegularExpression loopback(QStringLiteral(R"(^(127\.0\.0\.1|localhost|\[::1\])(:\d{1,5})?$)"));
    const QString host = QString::fromLatin1(request.header("Host"));
    return QStringLiteral("https://%1/download").arg(loopback.match(host).hasMatch() ? host : QStringLiteral("127.0.0.1"));
}

} // namespace

void addUpdatesRoutes(Router &publicRouter, Router &adminRouter)
{
    auto feed = std::make_shared<UpdateFeed>();
    publicRouter.add("GET", QStringLiteral("updates/linux"), [feed](const RouteContext &context) {
        return Reply::json(QJsonObject{{QStringLiteral("build"), feed->build},
                                       {QStringLiteral("version"), feed->version},
                                       {QStringLiteral("url"), pageURL(context.request)}});
    });
    publicRouter.add("GET", QStringLiteral("download"), [feed](const RouteContext &) {
        Reply reply;
        reply.headers.emplaceBack(QByteArray("Content-Type"), QByteArray("text/html; charset=utf-8"));
        reply.body = QStringLiteral("<!doctype html><meta charset=utf-8><title>Vellumix</title>"
                                    "<p>Vellumix %1 (build %2)</p>")
                         .arg(feed->version.toHtmlEscaped())
                         .arg(feed->build)
                         .toUtf8();
        return reply;
    });
    adminRouter.add("PUT", QStringLiteral("__admin/updates"), [feed](const RouteContext &context) {
        BodyReader reader(context.request.body);
        const auto build = reader.integer("build", true);
        const auto version = reader.text("version", true);
        if (!reader.ok() || *build < 0) {
            return invalidBody(reader.ok() ? QStringLiteral("build must not be negative") : reader.error());
        }
        feed->build = *build;
        feed->version = *version;
        return Reply::empty();
    });
}

} // namespace vxs
