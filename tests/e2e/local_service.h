#pragma once

#include "platform/http_transport.h"

#include <QJsonObject>
#include <QProcess>
#include <QSslCertificate>
#include <QTemporaryDir>
#include <QUrl>

#include <memory>

namespace vx::e2e {

// The development users of every run, with their tokens.
inline constexpr const char *kAnaToken = "e2e-token-ana";
inline constexpr const char *kBrunoToken = "e2e-token-bruno";
inline constexpr const char *kAnaId = "u-ana";
inline constexpr const char *kBrunoId = "u-bruno";
inline constexpr const char *kBrunoEmail = "bruno@e2e.localhost";
inline constexpr const char *kAnaAvatar = "https://avatars.e2e.localhost/ana.png";
inline constexpr const char *kBrunoAvatar = "http://avatars.e2e.localhost/bruno.png";

// A running vellumix-localservice on a free loopback port, with its own seed
// and certificates made by scripts/make-dev-cert in the build tree. Starting
// waits, within a bound, until the service listens; failures end the test.
class LocalService {
public:
    LocalService(const LocalService &) = delete;
    LocalService &operator=(const LocalService &) = delete;
    ~LocalService();

    // With the fault controls ("--admin") switched on, and `extraArguments`.
    static std::unique_ptr<LocalService> start(const QStringList &extraArguments = {});

    // "https://localhost:<port>", which the certificate names.
    QUrl url(const QString &path) const;
    QUrl webSocketUrl(const QString &path) const;
    quint16 port() const { return m_port; }
    // The CA that signed the service's certificate.
    const QSslCertificate &ca() const { return m_ca; }

    // A request to `path`, with "Authorization: Bearer <token>" when a token
    // is given.
    HttpRequest request(const QByteArray &method, const QString &path, const char *token = nullptr) const;
    HttpRequest jsonRequest(const QByteArray &method, const QString &path, const char *token, const QByteArray &body) const;
    // Injects a fault through the admin controls; the body as the service reads it.
    void injectFault(const QByteArray &faultJson);
    // Stops the service (bounded); `restart` starts it again on the same port
    // with the same arguments, so a `--data` file carries its state over.
    void stop();
    bool restart();
    // Removes every fault still pending.
    void clearFaults();
    // Replaces a note's content through the admin controls, as an edit in the
    // editor would.
    void setContent(const QString &noteId, const QString &preview);
    // Scripts the next migration run through the admin controls.
    void scriptMigration(const QJsonObject &script);
    // Fills a project from a fixture through the admin controls; the answer
    // names the notes made. projectFixture() is the stand-in's own fixture.
    HttpResponse seedProject(const QString &projectId, const QByteArray &fixtureJson);
    static QByteArray projectFixture();
    // Moves the service's clock ahead through the admin controls.
    void advanceClock(qint64 ms);
    qint64 processId() const { return m_process.processId(); }

private:
    LocalService() = default;
    // Starts the process and waits until it listens on `port` (0: any).
    bool launch(quint16 port);

    QTemporaryDir m_dir;
    QProcess m_process;
    QStringList m_arguments;
    quint16 m_port = 0;
    QSslCertificate m_ca;
};

} // namespace vx::e2e
