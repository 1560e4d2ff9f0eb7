/*
 * Reads the application's settings from a JSON bundle beside the executable and derives the
 * service addresses from them. The bundle, the build text and the API base are each computed on
 * first use and kept in one cache, which setBundleInfo() replaces as a whole. The overloads taking
 * arguments only compute or validate and report failure as nullopt; the ones reading the bundle
 * end the program through qFatal when a required address is unusable.
 */
#include "platform/app_config.h"

#include "platform/test_run.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonDocument>
#include <QRegularExpression>

namespace vx {

namespace {

struct ConfigCache {
    std::optional<QJsonObject> info;
    std::optional<QString> build;
    std::optional<QUrl> apiBase;
};

ConfigCache &cache()
{
    static ConfigCache instance;
    return instance;
}

QString bundleText(const char *key)
{
    const QJsonValue value = AppConfig::bundleInfo().value(QLatin1String(key));
    // A missing key and a value that is not a string both come back as empty text, which callers
    // treat as not configured.
    return value.isString() ? value.toString() : QString();
}

// The host part of an absolute URL as it was written ("https://user@Host:1/p").
QString writtenHost(const QString &raw)
{
    const qsizetype start = raw.indexOf(QLatin1String("://"));
    if (start < 0) {
        return {};
    }
    // With the example above, skipping the separator leaves "user@Host:1/p", the cut at the slash
    // "user@Host:1", the step past the at sign "Host:1" and the port cut "Host".
    QString authority = raw.mid(start + 3);
    const qsizetype end = authority.indexOf(QRegularExpression(QStringLiteral("[/?#]")));
    if (end >= 0) {
        authority.truncate(end);
    }
    authority = authority.mid(authority.lastIndexOf(QLatin1Char('@')) + 1);
    // A bracketed IPv6 host contains colons of its own, so it is left whole, with any port still
    // attached.
    if (!authority.startsWith(QLatin1Char('['))) {
        const qsizetype colon = authority.lastIndexOf(QLatin1Char(':'));
        if (colon >= 0) {
            authority.truncate(colon);
        }
    }
    return authority;
}

} // namespace

QString AppConfig::bundlePath()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/resources/bundle.json");
}

QJsonObject AppConfig::bundleInfo()
{
    auto &c = cache();
    if (!c.info) {
        QFile file(bundlePath());
        QJsonObject info;
        if (file.open(QIODevice::ReadOnly)) {
            info = QJsonDocument::fromJson(file.readAll()).object();
        }
        // An unreadable or malformed file is cached as an empty object, so the file is not tried
        // again.
        c.info = info;
    }
    return *c.info;
}

void AppConfig::setBundleInfo(const QJsonObject &info)
{
    // Clears the derived values too, or build() and apiBase() would keep answering from the
    // previous bundle.
    cache() = ConfigCache{info, std::nullopt, std::nullopt};
}

QString AppConfig::build()
{
    auto &c = cache();
    if (!c.build) {
        const QJsonValue value = bundleInfo().value(QLatin1String("CFBundleVersion"));
        // Only a JSON string counts: "42" is returned as written, while the number 42 gives "0".
        c.build = value.isString() ? value.toString() : QStringLiteral("0");
    }
    return *c.build;
}

std::optional<QUrl> AppConfig::releaseAPI(const QString &raw)
{
    const QUrl url(raw, QUrl::StrictMode);
    if (!url.isValid() || url.isEmpty()) {
        return std::nullopt;
    }
    if (url.scheme() != QLatin1String("https")) {
        return std::nullopt;
    }
    // QUrl lower-cases the scheme it parses; the rule compares it as written.
    if (!raw.startsWith(QLatin1String("https:"))) {
        return std::nullopt;
    }
    if (url.host(QUrl::FullyEncoded).isEmpty()) {
        return std::nullopt;
    }
    // QUrl lower-cases hosts; the placeholder markers are matched with their
    // exact case, so look at the host as written.
    const QString host = writtenHost(raw);
    if (host.contains(QLatin1String("REPLACE")) || host.contains(QLatin1String("example"))) {
        return std::nullopt;
    }
    return url;
}

QString AppConfig::fatalMessage(const QString &raw)
{
    return QStringLiteral("VellumixAPI no Info.plist é inválido ou ainda é o placeholder (") + raw
        + QStringLiteral("). Defina a URL do Worker em app/project.yml.");
}

QUrl AppConfig::apiBase()
{
    auto &c = cache();
    if (!c.apiBase) {
        const QString raw = bundleText("VellumixAPI");
        auto url = releaseAPI(raw);
        if (!url) {
            // qFatal does not return, so the dereference below is reached only with a valid URL.
            qFatal("%s", qPrintable(fatalMessage(raw)));
        }
        c.apiBase = *url;
    }
    return *c.apiBase;
}

QUrl AppConfig::webSocketURL(const QUrl &base, const QString &path)
{
    QUrl url = base;
    url.setScheme(base.scheme() == QLatin1String("https") ? QStringLiteral("wss") : QStringLiteral("ws"));
    // Scheme and path are replaced, while host, port and any query carry over from the base: https
    // on port 8443 becomes wss on port 8443. The path needs its leading slash, since a QUrl with a
    // host is invalid without it.
    url.setPath(path);
    return url;
}

QUrl AppConfig::webSocketURL(const QString &path)
{
    return webSocketURL(apiBase(), path);
}

std::optional<QUrl> AppConfig::speechURL(const QString &configured, const QUrl &apiBase)
{
    if (configured.isEmpty()) {
        return webSocketURL(apiBase, QStringLiteral("/transcribe-websocket"));
    }
    const QUrl url(configured, QUrl::StrictMode);
    // The key travels inside the first message: the socket must be secure.
    if (!url.isValid() || url.scheme() != QLatin1String("wss") || url.host().isEmpty()) {
        return std::nullopt;
    }
    return url;
}

QUrl AppConfig::speechURL()
{
    const QString configured = bundleText("VellumixSpeech");
    // apiBase() is evaluated even when a speech address is configured, so an invalid API entry
    // ends the program here first.
    const auto url = speechURL(configured, apiBase());
    if (!url) {
        qFatal("VellumixSpeech no bundle é inválido (%s): precisa ser um endereço wss.", qPrintable(configured));
    }
    return *url;
}

bool AppConfig::isRunningTests()
{
    return isTestRun();
}

QString AppConfig::siteHost()
{
    const QString configured = bundleText("VellumixSiteHost");
    // The API base is consulted only when no site host is set.
    return configured.isEmpty() ? apiBase().host() : configured;
}

QList<QSslCertificate> AppConfig::trustedCertificates()
{
    const QString path = bundleText("VellumixDevCA");
    if (path.isEmpty()) {
        return {};
    }
    return QSslCertificate::fromPath(path, QSsl::Pem);
}

} // namespace vx
