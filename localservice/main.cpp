/*
 * Sets up a local HTTPS service on the loopback address and runs it until SIGTERM or SIGINT
 * arrives. The options, accounts, stored state and TLS identity are checked before the gate starts
 * listening, and a failure in any of them ends the program with a message and exit code 1. The
 * server and the hubs live on main's stack and point at one another, so the order of their
 * declarations also decides which outlives which. A missing node program or document script is
 * only reported, and the rest still starts.
 */
#include "collab_hub.h"
#include "document_process.h"
#include "document_store.h"
#include "faults.h"
#include "live_hub.h"
#include "service_server.h"
#include "service_state.h"
#include "speech_hub.h"
#include "speech_recognizer.h"
#include "upgrade_gate.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSocketNotifier>
#include <QSslSocket>

#include <csignal>
#include <cstdio>
#include <memory>

#include <sys/socket.h>
#include <unistd.h>

namespace {

// The TLS identity made by scripts/make-dev-cert in `dir`.
std::optional<QSslConfiguration> serverTls(const QString &dir, QString *error)
{
    // Both files must open and parse; otherwise the caller gets no configuration and finds the
    // reason in `error`.
    QFile certificateFile(QDir(dir).filePath(QStringLiteral("server.crt")));
    QFile keyFile(QDir(dir).filePath(QStringLiteral("server.key")));
    if (!certificateFile.open(QIODevice::ReadOnly) || !keyFile.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("no server.crt and server.key in %1 (make them with scripts/make-dev-cert)").arg(dir);
        return std::nullopt;
    }
    const auto chain = QSslCertificate::fromData(certificateFile.readAll(), QSsl::Pem);
    // The key is read as an elliptic-curve key in PEM form; a key of another algorithm comes out
    // null and ends in the error below.
    const QSslKey key(keyFile.readAll(), QSsl::Ec, QSsl::Pem);
    if (chain.isEmpty() || key.isNull()) {
        *error = QStringLiteral("the certificate or key in %1 cannot be read").arg(dir);
        return std::nullopt;
    }
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    // Only the first certificate of the file is presented, so the server's own must come first.
    configuration.setLocalCertificate(chain.first());
    configuration.setPrivateKey(key);
    configuration.setProtocol(QSsl::TlsV1_2OrLater);
    // A server that asks no client certificate; nothing to verify on this side.
    configuration.setPeerVerifyMode(QSslSocket::VerifyNone);
    return configuration;
}

// SIGTERM and SIGINT end the event loop instead of the process, so that what
// is still to be stored gets stored. The handler only writes a byte to a
// socket the loop watches.
int g_stopSignal[2] = {-1, -1};

// Call this once the application object exists: the notifier becomes its child and needs its event
// loop.
void stopOnSignals(QCoreApplication &app)
{
    // Without the socket pair no handler is installed, so both signals keep their default action
    // and end the process at once.
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, g_stopSignal) != 0) {
        return;
    }
    auto *notifier = new QSocketNotifier(g_stopSignal[1], QSocketNotifier::Read, &app);
    QObject::connect(notifier, &QSocketNotifier::activated, &app, [notifier] {
        // The byte is never read, so the socket stays readable; without this the notifier would
        // fire again on each turn of the loop.
        notifier->setEnabled(false);
        QCoreApplication::quit();
    });
    struct sigaction action = {};
    action.sa_handler = [](int) {
        // A signal handler may call only async-signal-safe functions. write() is one of them,
        // while QCoreApplication::quit() is not, which is why the quitting is left to the
        // notifier.
        const char byte = 1;
        [[maybe_unused]] const auto written = ::write(g_stopSignal[0], &byte, 1);
    };
    ::sigemptyset(&action.sa_mask);
    // System calls interrupted by the signal resume instead of failing with EINTR.
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGINT, &action, nullptr);
}

// Returns the exit code, so that main can report and leave in one statement.
int fail(const QString &message)
{
    std::fprintf(stderr, "vellumix-localservice: %s\n", qPrintable(message));
    return 1;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("vellumix-localservice"));

    // The default file paths start from the program's own directory, so they do not depend on the
    // directory it is run from. The application object must exist before this call.
    const QString here = QCoreApplication::applicationDirPath();
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Local stand-in for the Vellumix service, on 127.0.0.1 over HTTPS."));
    parser.addHelpOption();
    const QCommandLineOption portOption(QStringLiteral("port"),
        QStringLiteral("Port on 127.0.0.1; 0 picks a free one (the default)."), QStringLiteral("port"),
        QStringLiteral("0"));
    const QCommandLineOption certOption(QStringLiteral("cert-dir"),
        QStringLiteral("Directory with server.crt and server.key from scripts/make-dev-cert."), QStringLiteral("dir"),
        QDir(here).filePath(QStringLiteral("dev-cert")));
    const QCommandLineOption seedOption(QStringLiteral("seed"),
        QStringLiteral("Seed file with the local users and their development tokens."), QStringLiteral("file"),
        QDir(here).filePath(QStringLiteral("localservice-seed.json")));
    const QCommandLineOption dataOption(QStringLiteral("data"),
        QStringLiteral("Keep the data in this JSON file (read at start, written after every change)."),
        QStringLiteral("file"));
    const QCommandLineOption adminOption(QStringLiteral("admin"),
        QStringLiteral("Serve the fault-injection controls under /__admin to loopback clients."));
    const QCommandLineOption documentsOption(QStringLiteral("documents"),
        QStringLiteral("The notes' document process, a script run with node from PATH."), QStringLiteral("file"),
        QDir(here).filePath(QStringLiteral("localservice-documents.mjs")));
    const QCommandLineOption speechOption(QStringLiteral("speech"),
        QStringLiteral("What recognises speech without a script: \"none\" (the default) or \"sphinx\" (PocketSphinx, English)."),
        QStringLiteral("mode"), QStringLiteral("none"));
    const QCommandLineOption grammarOption(QStringLiteral("speech-grammar"),
        QStringLiteral("A JSGF grammar that narrows what PocketSphinx hears."), QStringLiteral("file"));
    parser.addOptions({portOption, certOption, seedOption, dataOption, adminOption, documentsOption, speechOption,
        grammarOption});
    // Handles --help and unknown options by itself and exits the process then; the code below sees
    // only options that parsed.
    parser.process(app);

    const QString speechMode = parser.value(speechOption);
    if (speechMode != QLatin1String("none") && speechMode != QLatin1String("sphinx")) {
        return fail(QStringLiteral("--speech must be \"none\" or \"sphinx\""));
    }
    // A grammar without PocketSphinx would have no effect, so the combination is refused rather
    // than ignored.
    if (parser.isSet(grammarOption) && speechMode != QLatin1String("sphinx")) {
        return fail(QStringLiteral("--speech-grammar needs --speech sphinx"));
    }
    // Stays null in mode "none". It is declared before the speech hub, which receives the bare
    // pointer, and so outlives it.
    std::unique_ptr<vxs::RecognizerSource> recognizers;
    if (speechMode == QLatin1String("sphinx")) {
        QString speechError;
        recognizers = vxs::makeSphinxSource(parser.value(grammarOption), &speechError);
        if (!recognizers) {
            return fail(speechError);
        }
    }

    bool portValid = false;
    const uint port = parser.value(portOption).toUInt(&portValid);
    // The upper bound matters because the port is later cast to 16 bits: 65536 would turn into 0
    // and pick a free port. Text that is empty, negative or not a number already fails in toUInt.
    if (!portValid || port > 65535) {
        return fail(QStringLiteral("--port must be a port number"));
    }

    QString error;
    auto accounts = vxs::Accounts::load(parser.value(seedOption), &error);
    if (!accounts) {
        return fail(error);
    }
    // The accounts move into the state, so `accounts` must not be used after this.
    vxs::ServiceState state(std::move(*accounts), parser.value(dataOption));
    if (!state.load(&error)) {
        return fail(error);
    }
    const auto tls = serverTls(parser.value(certOption), &error);
    if (!tls) {
        return fail(error);
    }

    // The server and the live hub both take this plan by reference, so it is declared before them.
    vxs::FaultPlan faults;
    vxs::ServiceServer server(state, faults, parser.isSet(adminOption));
    vxs::LiveHub hub(state, faults, server);
    // The hub needs the server in its constructor, so the link back can be made only once both
    // exist.
    server.setLiveHub(&hub);
    vxs::SpeechHub speech(state.speech(), recognizers.get());
    hub.setSpeechHub(&speech);

    const QString node = vxs::DocumentProcess::findNode();
    const QString documentsScript = parser.value(documentsOption);
    // Remains null when node or the script is missing, and the collaboration hub is then built
    // with a null process.
    std::unique_ptr<vxs::DocumentProcess> documents;
    if (node.isEmpty()) {
        std::fprintf(stderr, "vellumix-localservice: node is not on PATH; note sockets are refused\n");
    } else if (!QFile::exists(documentsScript)) {
        std::fprintf(stderr, "vellumix-localservice: no document process at %s; note sockets are refused\n",
            qPrintable(documentsScript));
    } else {
        documents = std::make_unique<vxs::DocumentProcess>(node, documentsScript);
        documents->start();
    }
    const QString dataFile = parser.value(dataOption);
    // The documents go next to the data file: "state.json" gives "state.json.docs". Without --data
    // the store gets an empty path.
    vxs::DocumentStore documentStore(dataFile.isEmpty() ? QString() : dataFile + QStringLiteral(".docs"));
    vxs::CollabHub collab(state, documentStore, documents.get());
    hub.setCollabHub(&collab);
    server.setCollabHub(&collab);
    auto *gate = new vxs::UpgradeGate(
        [&hub](const vxs::RequestHead &head, const QSslSocket &socket) { return hub.vet(head, socket); });
    // Set before listening, so that the first connection already finds the certificate and key.
    gate->setSslConfiguration(*tls);
    if (!gate->listen(QHostAddress::LocalHost, static_cast<quint16>(port))) {
        // The reason is copied out before the gate that holds it is deleted. The gate has no
        // parent yet, so this path must free it.
        const QString reason = gate->errorString();
        delete gate;
        return fail(QStringLiteral("cannot listen on port %1: %2").arg(port).arg(reason));
    }
    // The HTTP server becomes the gate's parent here and deletes it from then on. The gate must
    // already be listening when it is bound.
    server.bind(gate);

    stopOnSignals(app);
    // Prints the port really in use, which matters with --port 0. The flush that follows is needed
    // because output to a pipe is buffered, and a program waiting for this line would not see it.
    std::printf("vellumix-localservice listening on https://127.0.0.1:%u\n", gate->serverPort());
    std::fflush(stdout);
    const int code = app.exec();
    // Runs after the event loop has ended but before any destructor, while the collaboration hub
    // that holds the process pointer still exists.
    if (documents) {
        documents->finish();
    }
    return code;
}
