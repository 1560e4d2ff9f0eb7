/*
 * Runs the local service as a child process and speaks to its admin paths. start() makes the
 * certificates, reads the CA, writes the seed file and then calls launch(), which waits for the
 * port the process prints. Everything afterwards rests on that port and CA: url() builds addresses
 * from the one, and the admin calls trust the other. stop() and restart() reuse the stored
 * arguments, and the destructor stops the process.
 */
#include "local_service.h"

#include "wait.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTcpSocket>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/prctl.h>

namespace vx::e2e {

namespace {

// Bounds the certificate script, the launch and a single request, each stretched by slower().
constexpr int kStartBoundMs = 15000;

QString certificateDir()
{
    return QStringLiteral(VX_BINARY_DIR "/dev-cert");
}

// Runs at each start() and writes to a directory that all services of this build tree share. A
// failure is recorded for the test with the script's error output.
bool makeCertificates()
{
    QProcess script;
    script.start(QStringLiteral(VX_SOURCE_DIR "/scripts/make-dev-cert"), {certificateDir()});
    // The exit status is checked as well, since the exit code means nothing after a crash.
    if (!script.waitForFinished(vx::test::slower(kStartBoundMs)) || script.exitStatus() != QProcess::NormalExit
        || script.exitCode() != 0) {
        ADD_FAILURE() << "make-dev-cert failed: " << script.readAllStandardError().toStdString();
        return false;
    }
    return true;
}

QJsonObject user(const char *id, const char *email, const char *name, const char *token, const char *avatarUrl)
{
    return QJsonObject{{QStringLiteral("id"), QLatin1String(id)}, {QStringLiteral("email"), QLatin1String(email)},
        {QStringLiteral("name"), QLatin1String(name)}, {QStringLiteral("token"), QLatin1String(token)},
        {QStringLiteral("avatarUrl"), QLatin1String(avatarUrl)}};
}

} // namespace

// Returns null after recording a failure, so callers must check the pointer before using it.
std::unique_ptr<LocalService> LocalService::start(const QStringList &extraArguments)
{
    // The constructor is private, which std::make_unique cannot reach.
    std::unique_ptr<LocalService> service(new LocalService);
    if (!service->m_dir.isValid() || !makeCertificates()) {
        return nullptr;
    }
    const auto cas = QSslCertificate::fromPath(certificateDir() + QStringLiteral("/ca.crt"));
    // Exactly one certificate is expected; a missing or unreadable file gives an empty list.
    if (cas.size() != 1) {
        ADD_FAILURE() << "no development CA";
        return nullptr;
    }
    service->m_ca = cas.first();

    const QString seedPath = service->m_dir.filePath(QStringLiteral("seed.json"));
    QFile seed(seedPath);
    // Photos as other people give them: one https address, one that is not.
    const QJsonArray users{user(kAnaId, "ana@e2e.localhost", "Ana Souza", kAnaToken, kAnaAvatar),
        user(kBrunoId, kBrunoEmail, "Bruno Lima", kBrunoToken, kBrunoAvatar)};
    if (!seed.open(QIODevice::WriteOnly)
        || seed.write(QJsonDocument(QJsonObject{{QStringLiteral("users"), users}}).toJson()) < 0) {
        ADD_FAILURE() << "cannot write the seed file";
        return nullptr;
    }
    // Closing flushes the buffered text, so the service finds the whole seed when it starts.
    seed.close();

    // Kept without the port, which launch() puts in front, so that a restart can pass the same
    // list again.
    service->m_arguments = QStringList{QStringLiteral("--cert-dir"), certificateDir(), QStringLiteral("--seed"),
                                       seedPath, QStringLiteral("--admin")}
                           + extraArguments;
    // Port 0 lets the system choose a free one, so services of parallel tests do not collide.
    if (!service->launch(0)) {
        return nullptr;
    }
    return service;
}

bool LocalService::launch(quint16 port)
{
    // Error output goes straight to the test's own, while standard output stays readable for the
    // line with the port.
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // Ends with the test even when the test dies, so that no stand-in is left
    // holding the port or the test runner's output.
    m_process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
    m_process.start(QStringLiteral(VX_BINARY_DIR "/vellumix-localservice"),
                    QStringList{QStringLiteral("--port"), QString::number(port)} + m_arguments);

    // The service prints the port it got once it listens.
    static const QRegularExpression listening(QStringLiteral("listening on https://127\\.0\\.0\\.1:(\\d+)"));
    const QDeadlineTimer deadline(vx::test::slower(kStartBoundMs));
    QByteArray output;
    // Cleared so that it can tell, after the loop, whether a port was found.
    m_port = 0;
    while (!deadline.hasExpired()) {
        // Lines already buffered are read before the state is checked, so the last words of a
        // process that has ended still reach the output and the failure message.
        if (m_process.canReadLine()) {
            output += m_process.readLine();
            const auto match = listening.match(QString::fromUtf8(output));
            if (match.hasMatch()) {
                m_port = static_cast<quint16>(match.captured(1).toUInt());
                break;
            }
            continue;
        }
        // Waits for more only while the process runs, and no longer than what is left of the one
        // deadline.
        if (m_process.state() == QProcess::NotRunning
            || !m_process.waitForReadyRead(static_cast<int>(deadline.remainingTime()))) {
            break;
        }
    }
    if (m_port == 0) {
        ADD_FAILURE() << "the local service did not start: " << output.toStdString();
        return false;
    }

    // A printed line is only a claim; a real connection shows that the port answers before any
    // test uses it.
    QTcpSocket probe;
    probe.connectToHost(QHostAddress::LocalHost, m_port);
    if (!probe.waitForConnected(static_cast<int>(deadline.remainingTime()))) {
        ADD_FAILURE() << "the local service does not accept connections";
        return false;
    }
    return true;
}

void LocalService::stop()
{
    // Does nothing when the process has already ended, so calling it twice, or from the destructor
    // after a test's own stop(), is fine.
    if (m_process.state() != QProcess::NotRunning) {
        m_process.terminate();
        // Asks first, so that the service can end in its own way, and kills it only after the
        // bound has passed.
        if (!m_process.waitForFinished(vx::test::slower(5000))) {
            m_process.kill();
            m_process.waitForFinished(vx::test::slower(5000));
        }
    }
}

bool LocalService::restart()
{
    stop();
    // stop() leaves m_port as it was. It is passed by value, so launch() can reset the member and
    // still ask for the old port.
    return launch(m_port);
}

LocalService::~LocalService()
{
    stop();
}

QUrl LocalService::url(const QString &path) const
{
    QUrl url;
    url.setScheme(QStringLiteral("https"));
    url.setHost(QStringLiteral("localhost"));
    url.setPort(m_port);
    url.setPath(path);
    return url;
}

HttpRequest LocalService::request(const QByteArray &method, const QString &path, const char *token) const
{
    HttpRequest request;
    request.method = method;
    request.url = url(path);
    request.timeout = std::chrono::milliseconds(vx::test::slower(kStartBoundMs));
    // A null token leaves the header out, which is how a request without a sign-in is made.
    if (token) {
        request.setHeader("Authorization", QByteArray("Bearer ") + token);
    }
    return request;
}

HttpRequest LocalService::jsonRequest(
    const QByteArray &method, const QString &path, const char *token, const QByteArray &body) const
{
    HttpRequest request = this->request(method, path, token);
    request.setHeader("Content-Type", "application/json");
    request.setBody(body);
    return request;
}

void LocalService::injectFault(const QByteArray &faultJson)
{
    auto transport = HttpTransport::live({m_ca});
    const auto answered = finish(transport->send(jsonRequest("POST", QStringLiteral("/__admin/faults"), nullptr, faultJson)));
    // A failed ASSERT leaves only this function; the calling test runs on unless it checks for the
    // failure itself.
    ASSERT_EQ(answered->value().status, 200) << answered->value().body.toStdString();
}

void LocalService::clearFaults()
{
    auto transport = HttpTransport::live({m_ca});
    const auto answered = finish(transport->send(request("DELETE", QStringLiteral("/__admin/faults"))));
    ASSERT_EQ(answered->value().status, 204) << answered->value().body.toStdString();
}

// Sends no user token, as the other admin calls do not, so the edit belongs to no signed-in user.
void LocalService::setContent(const QString &noteId, const QString &preview)
{
    auto transport = HttpTransport::live({m_ca});
    const QByteArray body = QJsonDocument(QJsonObject{{QStringLiteral("preview"), preview}}).toJson();
    const QString path = QStringLiteral("/__admin/notes/%1/content").arg(QString::fromUtf8(QUrl::toPercentEncoding(noteId)));
    const auto answered = finish(transport->send(jsonRequest("PUT", path, nullptr, body)));
    ASSERT_EQ(answered->value().status, 204) << answered->value().body.toStdString();
}

void LocalService::scriptMigration(const QJsonObject &script)
{
    auto transport = HttpTransport::live({m_ca});
    const QByteArray body = QJsonDocument(script).toJson();
    const auto answered = finish(transport->send(jsonRequest("PUT", QStringLiteral("/__admin/migration"), nullptr, body)));
    ASSERT_EQ(answered->value().status, 204) << answered->value().body.toStdString();
}

HttpResponse LocalService::seedProject(const QString &projectId, const QByteArray &fixtureJson)
{
    auto transport = HttpTransport::live({m_ca});
    const QString path =
        QStringLiteral("/__admin/projects/%1/seed").arg(QString::fromUtf8(QUrl::toPercentEncoding(projectId)));
    // Returned unchecked, unlike the other admin calls, because the caller needs the body and has
    // to look at the status.
    return finish(transport->send(jsonRequest("POST", path, nullptr, fixtureJson)))->value();
}

QByteArray LocalService::projectFixture()
{
    QFile file(QStringLiteral(VX_SOURCE_DIR "/localservice/fixtures/project-page.json"));
    // An unreadable file gives an empty array rather than a failure.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void LocalService::advanceClock(qint64 ms)
{
    auto transport = HttpTransport::live({m_ca});
    const QByteArray body = QJsonDocument(QJsonObject{{QStringLiteral("advanceMs"), ms}}).toJson();
    const auto answered = finish(transport->send(jsonRequest("POST", QStringLiteral("/__admin/clock"), nullptr, body)));
    ASSERT_EQ(answered->value().status, 204) << answered->value().body.toStdString();
}

QUrl LocalService::webSocketUrl(const QString &path) const
{
    // Same host and port as the REST address; only the scheme differs.
    QUrl url = this->url(path);
    url.setScheme(QStringLiteral("wss"));
    return url;
}

} // namespace vx::e2e
