// One edit's trip from one editor page to another through the stand-in
// service, run as scripts/run runs it (with its data file), as a ratio
// ("x_bare") to the same editors whose updates a bare relay hands over the
// same kind of socket (TLS websocket on loopback, on a thread of its own),
// both timed in the same page run (bench/collab_trip/), in an empty note and
// in a note of 2,000 blocks.

#include "page_bench_main.h"
#include "page_harness.h"

#include "service/api_client.h"
#include "support/wait_until.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QSslKey>
#include <QTemporaryDir>
#include <QThread>
#include <QUuid>
#include <QWebSocket>
#include <QWebSocketServer>
#include <QtWebEngineQuick/qtwebenginequickglobal.h>

#include <QCoro/QCoroTask>

#include <benchmark/benchmark.h>

#include <memory>

#include <csignal>
#include <sys/prctl.h>
#include <optional>

namespace {

using vx::harness::PageHarness;

// Times one edit's trip between two editors over two paths: a service run as a child process and
// an in-process relay on its own thread. Each iteration starts both servers, creates a note and
// two tickets through the API client, then hands the page the addresses, tickets and block count.
// The page does the timing and sends back one result message, which becomes the iteration time and
// the counters. Both servers must be listening before their ports go into an address, and any
// failed step skips the benchmark with an error.
constexpr int kBoundMs = 30000;
// Shared by the service, the relay and the client's CA list, so the directory must hold ca.crt,
// server.crt and server.key.
const QString kCertificates = QStringLiteral(VX_CERT_DIR);
// Goes into the seed file as the user's token and is what the API client presents, so both sides
// must keep using this one constant.
constexpr char kToken[] = "bench-token";

// Runs the event loop until `done` holds or the bound runs out.
template <typename Done>
bool waitUntil(Done done, int boundMs = kBoundMs)
{
    return vx::test::waitUntil(done, boundMs);
}

// Turns a coroutine into a blocking call by spinning the event loop until it ends. An exception
// and an expired bound both come back as nullopt, so callers can't tell them apart.
template <typename T>
std::optional<T> finish(QCoro::Task<T> task)
{
    std::optional<T> value;
    bool failed = false;
    // The closure keeps a name because a coroutine lambda reads its captures through the closure
    // object, which must outlive every resumption.
    auto run = [&]() -> QCoro::Task<> {
        try {
            value = co_await std::move(task);
        } catch (...) {
            failed = true;
        }
    };
    // The task is held in a local while the loop spins; the result arrives through `value`, not
    // through the task.
    auto running = run();
    waitUntil([&] { return value.has_value() || failed; });
    return value;
}

// The stand-in service on a free port, with one user.
class Service {
public:
    ~Service()
    {
        // Asks for a normal exit first and kills the process only after five seconds without one.
        m_process.terminate();
        if (!m_process.waitForFinished(5000)) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }

    // Writes the seed file, launches the service on port 0 and learns the real port from its
    // output. Returns false if the file can't be written, the process ends early or no port is
    // announced within the bound.
    bool start()
    {
        QFile seed(m_dir.filePath(QStringLiteral("seed.json")));
        const QJsonObject user{{"id", "u-bench"}, {"email", "bench@bench.localhost"}, {"name", "Bench"}, {"token", kToken}};
        if (!seed.open(QIODevice::WriteOnly) || seed.write(QJsonDocument(QJsonObject{{"users", QJsonArray{user}}}).toJson()) < 0) {
            return false;
        }
        // Closing flushes the buffered JSON to disk before the service opens the file.
        seed.close();
        // Standard error goes straight to the benchmark's own, leaving only standard output to
        // search for the port.
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // Ends with the benchmark even when the benchmark itself dies.
        m_process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
        m_process.start(QStringLiteral(VX_SERVICE_BINARY),
                        {QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--cert-dir"), kCertificates,
                         QStringLiteral("--seed"), seed.fileName(), QStringLiteral("--data"),
                         m_dir.filePath(QStringLiteral("data.json"))});
        static const QRegularExpression listening(QStringLiteral("listening on https://127\\.0\\.0\\.1:(\\d+)"));
        QByteArray output;
        return waitUntil([&] {
            // Output is accumulated because the announcement may arrive split over several reads.
            output += m_process.readAll();
            const auto match = listening.match(QString::fromUtf8(output));
            if (match.hasMatch()) {
                m_port = static_cast<quint16>(match.captured(1).toUInt());
            }
            // Stopping on process exit avoids sitting out the whole bound after a failed launch;
            // the port check after the wait then tells success from exit.
            return m_port != 0 || m_process.state() == QProcess::NotRunning;
        }) && m_port != 0;
    }

    QUrl url() const { return QUrl(QStringLiteral("https://localhost:%1/").arg(m_port)); }

private:
    QTemporaryDir m_dir;
    QProcess m_process;
    quint16 m_port = 0;
};

// Hands every message of one client to every other client, and nothing else,
// on a thread of its own: the page's engine runs on the main thread.
class Relay {
public:
    Relay()
    {
        m_thread.start();
        m_server.moveToThread(&m_thread);
    }

    ~Relay()
    {
        // The sockets and the server end on their own thread, before the
        // list their handlers use.
        QMetaObject::invokeMethod(
            &m_server,
            [this] {
                // Signals are cut before abort(), whose disconnected handler would otherwise
                // remove the entry from the list being walked and schedule a second deletion.
                for (QWebSocket *socket : std::as_const(m_clients)) {
                    socket->disconnect();
                    socket->abort();
                    delete socket;
                }
                m_clients.clear();
                m_server.close();
                m_server.disconnect();
            },
            Qt::BlockingQueuedConnection);
        m_thread.quit();
        m_thread.wait();
    }

    // Runs listenHere() on the relay's thread and blocks until it returns, so m_port is already
    // set when the caller asks for url(). Calling it from the relay's own thread would deadlock.
    bool listen()
    {
        bool listening = false;
        QMetaObject::invokeMethod(&m_server, [this, &listening] { listening = listenHere(); },
                                  Qt::BlockingQueuedConnection);
        return listening;
    }

    QUrl url() const { return QUrl(QStringLiteral("wss://localhost:%1/").arg(m_port)); }

private:
    bool listenHere()
    {
        QFile certificate(kCertificates + QStringLiteral("/server.crt"));
        QFile key(kCertificates + QStringLiteral("/server.key"));
        if (!certificate.open(QIODevice::ReadOnly) || !key.open(QIODevice::ReadOnly)) {
            return false;
        }
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        tls.setLocalCertificate(QSslCertificate(&certificate, QSsl::Pem));
        // Parsed strictly as an elliptic-curve key; an RSA key in server.key would give a null
        // key.
        tls.setPrivateKey(QSslKey(&key, QSsl::Ec, QSsl::Pem));
        tls.setProtocol(QSsl::TlsV1_2OrLater);
        // The same server side as the stand-in's: no client certificate asked.
        tls.setPeerVerifyMode(QSslSocket::VerifyNone);
        m_server.setSslConfiguration(tls);
        // With the server as context object, this handler and the ones below run on the relay's
        // thread, which is why m_clients needs no lock.
        QObject::connect(&m_server, &QWebSocketServer::newConnection, &m_server, [this] {
            // Drains the queue, since several connections may be pending; it ends at the null
            // pointer.
            while (QWebSocket *socket = m_server.nextPendingConnection()) {
                m_clients.append(socket);
                // Only binary messages are passed on; text messages have no handler.
                QObject::connect(socket, &QWebSocket::binaryMessageReceived, &m_server,
                                 [this, socket](const QByteArray &data) {
                                     for (QWebSocket *other : std::as_const(m_clients)) {
                                         if (other != socket) {
                                             other->sendBinaryMessage(data);
                                         }
                                     }
                                 });
                QObject::connect(socket, &QWebSocket::disconnected, &m_server, [this, socket] {
                    m_clients.removeOne(socket);
                    // Deletion is deferred because the socket is still emitting the signal that
                    // led here.
                    socket->deleteLater();
                });
            }
        });
        // Port 0 lets the system pick a free port, read back below.
        if (!m_server.listen(QHostAddress::LocalHost, 0)) {
            return false;
        }
        m_port = m_server.serverPort();
        return true;
    }

    // Declared before the server so that it is destroyed after it.
    QThread m_thread;
    QWebSocketServer m_server{QStringLiteral("relay"), QWebSocketServer::SecureMode};
    QList<QWebSocket *> m_clients;
    quint16 m_port = 0;
};

void editBetweenTwoPages(benchmark::State &state)
{
    for (auto _ : state) {
        Service service;
        Relay relay;
        if (!service.start() || !relay.listen()) {
            state.SkipWithError("the stand-in service or the relay did not start");
            return;
        }
        const auto ca = QSslCertificate::fromPath(kCertificates + QStringLiteral("/ca.crt"));
        vx::APIClient::Config config;
        config.base = service.url();
        config.build = QStringLiteral("0");
        config.preferredLanguages = [] { return QStringList{QStringLiteral("pt-BR")}; };
        vx::APIClient client(std::shared_ptr<vx::HttpTransport>(vx::HttpTransport::live(ca)),
                             [] { return std::optional<QString>(QString::fromLatin1(kToken)); }, std::move(config));
        vx::NotesAPI::NewNote fresh;
        fresh.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
        fresh.color = QStringLiteral("yellow");
        fresh.font = QStringLiteral("system");
        fresh.fontSize = 15;
        const auto note = finish(client.createNote(fresh));
        // One ticket per connection: the service takes each once.
        const auto first = note ? finish(client.wsTicket(note->id)) : std::nullopt;
        const auto second = note ? finish(client.wsTicket(note->id)) : std::nullopt;
        if (!first || !second) {
            state.SkipWithError("no note or tickets from the service");
            return;
        }

        // Created after the service and the relay, so it is torn down before either server.
        PageHarness harness({900, 900}, QStringLiteral("#FFE680"), QStringLiteral(VX_BENCH_PAGE_DIR));
        harness.trust(ca);
        if (!harness.load(kBoundMs)) {
            state.SkipWithError("the benchmark page did not load");
            return;
        }
        harness.send(QJsonObject{{"v", 1},
                                 {"type", "benchConfig"},
                                 {"serviceUrl", first->wsUrl},
                                 {"tickets", QJsonArray{first->ticket, second->ticket}},
                                 {"relayUrl", relay.url().toString()},
                                 {"blocks", static_cast<int>(state.range(0))}});
        // Waits up to ten minutes, far beyond the usual 30-second bound, as the whole measurement
        // happens in the page meanwhile.
        const auto result = harness.waitForMessage(QStringLiteral("benchResult"), 0, 600'000);
        if (!result || result->contains(QStringLiteral("error"))) {
            const std::string error = result ? result->value(QStringLiteral("error")).toString().toStdString() : "no result";
            state.SkipWithError(error.c_str());
            return;
        }
        // The page reports milliseconds and the library takes seconds: 12.5 becomes 0.0125.
        state.SetIterationTime(result->value(QStringLiteral("oursMs")).toDouble() / 1000.0);
        state.counters["x_bare"] = result->value(QStringLiteral("ratio")).toDouble();
        state.counters["ours_ms"] = result->value(QStringLiteral("oursMs")).toDouble();
        state.counters["bare_ms"] = result->value(QStringLiteral("bareMs")).toDouble();
        state.counters["trips"] = result->value(QStringLiteral("trips")).toDouble();
    }
}
// Runs once for an empty note and once for 2,000 blocks. Manual time keeps server start-up and
// page loading out of the reported figure.
BENCHMARK(editBetweenTwoPages)->Arg(0)->Arg(2000)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return runPageBenchmarks(argc, argv);
}
