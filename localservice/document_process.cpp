/*
 * Runs a child process and exchanges JSON lines with it. Output is cut into lines by readLines(),
 * which hands each JSON object to onMessage; an unexpected end or a failed start goes through
 * ended(), which tells onRestart and starts the child again after the delay. Two flags steer this:
 * m_stopping rules out any further restart, and m_ending marks the pause between two children,
 * during which send() drops its messages.
 */
#include "document_process.h"

#include <QJsonDocument>
#include <QLoggingCategory>
#include <QStandardPaths>
#include <QTimer>

#include <chrono>

namespace vxs {

namespace {

Q_LOGGING_CATEGORY(lcDocuments, "dev.tarno.vellumix.localservice.documents")

using namespace std::chrono_literals;

// A pause before starting a child that ended, so that one that cannot start
// does not spin.
constexpr auto kRestartDelay = 1s;
// How long a child gets to end by itself when the stand-in stops.
constexpr int kStopWaitMs = 2000;

} // namespace

DocumentProcess::DocumentProcess(QString program, QString script, QObject *parent)
    : QObject(parent), m_program(std::move(program)), m_script(std::move(script))
{
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    connect(&m_process, &QProcess::readyReadStandardOutput, this, &DocumentProcess::readLines);
    connect(&m_process, &QProcess::finished, this, &DocumentProcess::ended);
    connect(&m_process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        // QProcess emits no finished() for a program that could not start, so this case is passed
        // to ended() here. Other errors are left to finished().
        if (error == QProcess::FailedToStart) {
            ended();
        }
    });
}

DocumentProcess::~DocumentProcess()
{
    // Set before waiting, because finished() can arrive during the wait and ended() would then
    // plan a restart.
    m_stopping = true;
    if (m_process.state() == QProcess::NotRunning) {
        return;
    }
    // End of input is the child's signal to end.
    m_process.closeWriteChannel();
    if (!m_process.waitForFinished(kStopWaitMs)) {
        m_process.kill();
        m_process.waitForFinished(kStopWaitMs);
    }
}

void DocumentProcess::finish()
{
    m_stopping = true;
    if (m_process.state() == QProcess::NotRunning) {
        return;
    }
    m_process.closeWriteChannel();
    if (m_process.waitForFinished(kStopWaitMs)) {
        // Picks up the lines still buffered when the child ended.
        readLines();
        return;
    }
    m_process.kill();
    m_process.waitForFinished(kStopWaitMs);
}

QString DocumentProcess::findNode()
{
    return QStandardPaths::findExecutable(QStringLiteral("node"));
}

void DocumentProcess::start()
{
    m_ending = false;
    // A line the previous child left unfinished must not cost the new child its first line.
    m_skipping = false;
    m_process.start(m_program, {m_script});
}

void DocumentProcess::send(const QJsonObject &message)
{
    if (!isRunning()) {
        return;
    }
    m_process.write(QJsonDocument(message).toJson(QJsonDocument::Compact) + '\n');
}

void DocumentProcess::readLines()
{
    for (;;) {
        if (!m_process.canReadLine()) {
            // A line that does not end within the limit is dropped, up to
            // its end whenever that comes.
            if (m_process.bytesAvailable() > kMaxLine) {
                // Discarding the partial line keeps the buffer from growing on; m_skipping
                // remembers that its tail is still to come.
                m_process.skip(m_process.bytesAvailable());
                dropLine();
            }
            return;
        }
        const QByteArray line = m_process.readLine().trimmed();
        // Either this is the tail of a line already dropped in part, or a whole line over the
        // limit that arrived at once. Both end here, so the next line is read normally.
        if (m_skipping || line.size() > kMaxLine) {
            if (!m_skipping) {
                dropLine();
            }
            m_skipping = false;
            continue;
        }
        const QJsonDocument document = QJsonDocument::fromJson(line);
        if (!document.isObject()) {
            qCWarning(lcDocuments) << "the document process wrote a line that is no JSON object";
            continue;
        }
        if (onMessage) {
            onMessage(document.object());
        }
    }
}

void DocumentProcess::dropLine()
{
    if (!m_skipping) {
        qCWarning(lcDocuments) << "the document process wrote a line longer than" << kMaxLine << "bytes; dropped";
    }
    m_skipping = true;
}

void DocumentProcess::ended()
{
    if (m_stopping || m_ending) {
        return;
    }
    m_ending = true;
    qCWarning(lcDocuments) << "the document process ended (" << m_process.errorString()
                           << "); starting it again";
    // Runs before the new child exists: anything sent from this callback is dropped, since
    // isRunning() is false until start().
    if (onRestart) {
        onRestart();
    }
    QTimer::singleShot(kRestartDelay, this, [this] {
        // finish() may have been called during the pause.
        if (!m_stopping) {
            start();
        }
    });
}

} // namespace vxs
