#pragma once

#include <QJsonObject>
#include <QList>
#include <QSslCertificate>
#include <QString>
#include <QUrl>

#include <optional>

namespace vx {

// The build-time configuration of the application, read from the bundle file
// ("resources/bundle.json" beside the executable): the service's base address,
// the build number and, for development builds only, an extra CA to trust.
// Every layer reads it, so it lives with the platform code.
class AppConfig {
public:
    // The bundle's "CFBundleVersion"; "0" when missing or not text.
    static QString build();
    // The service's base address. A value that fails releaseAPI stops the
    // process with a fatal message: it is a build error, not a run-time state.
    static QUrl apiBase();
    // The validation rule of apiBase: https only, with a host that is not a
    // placeholder ("REPLACE" or "example" in it).
    static std::optional<QUrl> releaseAPI(const QString &raw);
    // A websocket address on the service's host: wss for an https base, the
    // base's path replaced by `path` (which begins with "/").
    static QUrl webSocketURL(const QString &path);
    static QUrl webSocketURL(const QUrl &base, const QString &path);
    // The realtime speech-to-text address: the bundle's "VellumixSpeech",
    // else "/transcribe-websocket" on the service's host. A configured value
    // that is not a wss address with a host stops the process with a fatal
    // message, as a bad "VellumixAPI" does.
    static QUrl speechURL();
    static std::optional<QUrl> speechURL(const QString &configured, const QUrl &apiBase);
    // True in the test programs (they mark themselves; see test_run.h).
    static bool isRunningTests();
    // The host of the service's web site (deep links). The bundle's
    // "VellumixSiteHost", else the API host.
    static QString siteHost();
    // Certificates to trust besides the system's: the bundle's "VellumixDevCA"
    // file, when set. Empty in release builds.
    static QList<QSslCertificate> trustedCertificates();

    static QString fatalMessage(const QString &raw);

    // The bundle dictionary, loaded on first use. Tests replace it.
    static QJsonObject bundleInfo();
    static void setBundleInfo(const QJsonObject &info);
    static QString bundlePath();
};

} // namespace vx
