/*
 * Runs a PulseAudio daemon inside a temporary directory and drives it through the command line
 * clients pactl and pacat. start() launches the daemon, waits until a client gets an answer, then
 * makes the test's own devices the defaults; everything else relies on that having succeeded.
 * Microphone audio goes through a FIFO written by a feeder thread, which shares only atomics with
 * the test's thread, while sink audio goes through a separate pacat process. The feeder is joined
 * before another feed begins and before the daemon is ended.
 */
#include "support/private_pulse_server.h"

#include "support/wait_until.h"

#include <QDir>
#include <QThread>
#include <QtEndian>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace vx::test {

namespace {
// Passed to waitUntil(), which stretches it by slowdown(). A pactl call already running when the
// bound expires still finishes first, so the real wait can be somewhat longer.
constexpr int kStartBoundMs = 15000;
} // namespace

PrivatePulseServer::PrivatePulseServer() : PrivatePulseServer(Options{}) {}

// The signal setting holds for the whole process and outlasts this object. With it, a write
// without a reader returns -1 with EPIPE, which the feeder's write loop handles.
PrivatePulseServer::PrivatePulseServer(Options options) : m_options(options)
{
    // A write into the pipe after its source went away must fail, not end
    // the test program.
    std::signal(SIGPIPE, SIG_IGN);
}

PrivatePulseServer::~PrivatePulseServer()
{
    // The feeder checks this flag once per 20 ms chunk, so a long recording is cut short here. The
    // join comes before the daemon is ended, so a blocked write still has its reader, and before
    // the members go, since the thread uses them and destroying a joinable std::thread terminates
    // the program.
    m_ending = true;
    if (m_feeder.joinable()) {
        m_feeder.join();
    }
    if (m_daemon.state() != QProcess::NotRunning) {
        // Read only while the process is running: processId() is 0 otherwise, and kill() with pid
        // 0 signals the caller's whole process group.
        const qint64 pid = m_daemon.processId();
        ::kill(pid_t(pid), SIGTERM);
        // SIGTERM lets the daemon shut down by itself; SIGKILL follows only if it is still there
        // after three seconds.
        if (!m_daemon.waitForFinished(3000)) {
            ::kill(pid_t(pid), SIGKILL);
            m_daemon.waitForFinished(3000);
        }
    }
}

QString PrivatePulseServer::address() const
{
    // Must name the same path as the `socket=` argument that start() gives to the protocol module.
    return QStringLiteral("unix:") + m_directory.filePath(QStringLiteral("native"));
}

void PrivatePulseServer::useInThisProcess() const
{
    qputenv("PULSE_SERVER", address().toUtf8());
}

QProcessEnvironment PrivatePulseServer::clientEnvironment() const
{
    // A copy for child processes only; this process's own PULSE_SERVER stays as it is.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("PULSE_SERVER"), address());
    return environment;
}

std::optional<QString> PrivatePulseServer::start()
{
    if (!m_directory.isValid()) {
        return QStringLiteral("no temporary directory");
    }
    const QString dir = m_directory.path();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Runtime, state and configuration paths all lead into the temporary directory, so the daemon
    // neither meets nor changes those of the user's own sound server.
    environment.insert(QStringLiteral("HOME"), dir);
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir);
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), dir + QStringLiteral("/config"));
    environment.insert(QStringLiteral("PULSE_RUNTIME_PATH"), dir + QStringLiteral("/runtime"));
    environment.insert(QStringLiteral("PULSE_STATE_PATH"), dir + QStringLiteral("/state"));
    // An inherited value, perhaps set by useInThisProcess(), would point at some server already.
    environment.remove(QStringLiteral("PULSE_SERVER"));
    // `-n` skips the default script, so just the modules named with `-L` are loaded. The daemon
    // stays in the foreground so that m_daemon tracks the real process, and the negative idle time
    // keeps it running while no client is connected.
    QStringList arguments{QStringLiteral("-n"), QStringLiteral("--daemonize=no"), QStringLiteral("--exit-idle-time=-1"),
        QStringLiteral("--use-pid-file=no"), QStringLiteral("--system=no"), QStringLiteral("--realtime=no"),
        QStringLiteral("--high-priority=no"), QStringLiteral("--disable-shm=yes"), QStringLiteral("--log-target=stderr"),
        QStringLiteral("--log-level=error"), QStringLiteral("-L"),
        QStringLiteral("module-native-protocol-unix auth-anonymous=1 socket=%1/native").arg(dir)};
    if (m_options.nullSink) {
        arguments << QStringLiteral("-L")
                  << QStringLiteral("module-null-sink sink_name=%1 rate=48000 channels=2").arg(sinkName());
    }
    if (m_options.microphone) {
        // The two strings fill %1 and %2 in one pass, then each number takes the lowest marker
        // left: the rate %3, the channels %4. Both must match what feedMicrophone() computes its
        // pace from.
        arguments << QStringLiteral("-L")
                  << QStringLiteral("module-pipe-source source_name=%1 file=%2/mic.fifo format=s16le rate=%3 channels=%4")
                         .arg(sourceName(), dir)
                         .arg(m_options.micRate)
                         .arg(m_options.micChannels);
    }
    m_daemon.setProcessEnvironment(environment);
    m_daemon.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_daemon.start(QStringLiteral("pulseaudio"), arguments);
    if (!m_daemon.waitForStarted(5000)) {
        return QStringLiteral("pulseaudio did not start: ") + m_daemon.errorString();
    }
    const bool answering = waitUntil(
        [&] {
            // A daemon that has exited cannot answer any more, so the wait ends at once instead of
            // using up the bound. The state is checked again below to tell this case from success.
            if (m_daemon.state() == QProcess::NotRunning) {
                return true;
            }
            // The socket file is looked for first because it is cheap and spares a pactl process
            // per round; only an answer to `info` shows that the server is serving.
            return QFile::exists(dir + QStringLiteral("/native")) && pactl({QStringLiteral("info")}).has_value();
        },
        kStartBoundMs);
    if (!answering || m_daemon.state() == QProcess::NotRunning) {
        return QStringLiteral("pulseaudio did not answer");
    }
    if (m_options.microphone && !pactl({QStringLiteral("set-default-source"), sourceName()})) {
        return QStringLiteral("could not make the pipe source the default input");
    }
    if (m_options.nullSink && !pactl({QStringLiteral("set-default-sink"), sinkName()})) {
        return QStringLiteral("could not make the null sink the default output");
    }
    return std::nullopt;
}

std::optional<QString> PrivatePulseServer::pactl(const QStringList &arguments) const
{
    QProcess process;
    process.setProcessEnvironment(clientEnvironment());
    process.start(QStringLiteral("pactl"), arguments);
    // waitForFinished() is also false when pactl could not be started, so a missing program gives
    // no value rather than empty output. On a timeout the QProcess destructor kills the client.
    if (!process.waitForFinished(5000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        return std::nullopt;
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}

std::optional<int> PrivatePulseServer::micModule() const
{
    const auto listing = pactl({QStringLiteral("list"), QStringLiteral("short"), QStringLiteral("modules")});
    if (!listing) {
        return std::nullopt;
    }
    for (const QString &line : listing->split(QLatin1Char('\n'))) {
        // The short listing has tab-separated fields: index, module name, arguments. A line with
        // the fields `2`, `module-pipe-source` and its arguments yields 2.
        const QStringList fields = line.split(QLatin1Char('\t'));
        if (fields.size() >= 3 && fields.at(1) == QStringLiteral("module-pipe-source")) {
            return fields.at(0).toInt();
        }
    }
    return std::nullopt;
}

void PrivatePulseServer::feedMicrophone(QByteArray pcm)
{
    // The previous feeder must have ended first: it sets m_fed as its last act, which would undo
    // the reset below, and assigning to a joinable std::thread terminates the program. A second
    // call therefore blocks until the first feed is through.
    waitFed();
    m_fed = false;
    m_fedBytes = 0;
    const QString fifo = m_directory.filePath(QStringLiteral("mic.fifo"));
    // Two bytes per sample and 50 ticks a second: 48000 Hz with 2 channels gives 48000 * 2 * 2 /
    // 50 = 3840 bytes, or 960 frames, per 20 ms.
    const int bytesPerTick = m_options.micRate * m_options.micChannels * 2 / 50;
    m_feeder = std::thread([this, fifo, pcm = std::move(pcm), bytesPerTick] {
        // With O_NONBLOCK, opening a FIFO for writing fails at once when nobody reads it, where a
        // plain open would hang.
        const int fd = ::open(QFile::encodeName(fifo).constData(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0) {
            // Blocking writes from here on: the daemon reads as it goes.
            ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
            auto next = std::chrono::steady_clock::now();
            for (qsizetype offset = 0; offset < pcm.size() && !m_ending; offset += bytesPerTick) {
                // The last chunk may be shorter: 10000 bytes at 3840 a tick go in as 3840, 3840
                // and 2320.
                const qsizetype length = std::min<qsizetype>(bytesPerTick, pcm.size() - offset);
                qsizetype written = 0;
                // A pipe may take only part of a chunk, so the rest is offered again; an
                // interrupted write counts as nothing written and is retried.
                while (written < length) {
                    const ssize_t n = ::write(fd, pcm.constData() + offset + written, size_t(length - written));
                    if (n < 0 && errno != EINTR) {
                        break;
                    }
                    written += n > 0 ? n : 0;
                }
                m_fedBytes += written;
                // Deadlines advance from the start time, not from the end of each write, so delays
                // do not add up and a late chunk is followed sooner by the next.
                next += std::chrono::milliseconds(20);
                std::this_thread::sleep_until(next);
            }
            ::close(fd);
        }
        m_fed = true;
    });
}

void PrivatePulseServer::waitFed()
{
    if (m_feeder.joinable()) {
        m_feeder.join();
    }
}

std::unique_ptr<QProcess> PrivatePulseServer::playIntoSink(const QByteArray &pcm, int rate, int channels) const
{
    auto player = std::make_unique<QProcess>();
    player->setProcessEnvironment(clientEnvironment());
    player->start(QStringLiteral("pacat"),
        {QStringLiteral("--playback"), QStringLiteral("--raw"), QStringLiteral("--device=%1").arg(sinkName()),
            QStringLiteral("--format=s16le"), QStringLiteral("--rate=%1").arg(rate),
            QStringLiteral("--channels=%1").arg(channels)});
    if (player->waitForStarted(5000)) {
        // write() only buffers; the data moves while the event loop runs or the caller waits on
        // the process. Closing the channel takes effect after the buffered data and gives pacat
        // the end of input it needs to finish.
        player->write(pcm);
        player->closeWriteChannel();
    }
    // Returned even when pacat did not start; the caller can tell from its state.
    return player;
}

QByteArray PrivatePulseServer::tone(double frequency, int rate, int channels, double seconds)
{
    // Sizes are in frames, one sample per channel: 0.5 s at 48000 Hz is 24000 frames, and with 2
    // channels 96000 bytes.
    const auto frames = qsizetype(std::lround(rate * seconds));
    QByteArray pcm(frames * channels * 2, Qt::Uninitialized);
    for (qsizetype frame = 0; frame < frames; ++frame) {
        // At 1000 Hz and a rate of 48000, frame 12 is a quarter period: the sine is 1 and 16383.5
        // rounds to 16384.
        const auto sample = qint16(std::lround(0.5 * 32767 * std::sin(2 * M_PI * frequency * double(frame) / rate)));
        for (int channel = 0; channel < channels; ++channel) {
            qToLittleEndian<qint16>(sample, pcm.data() + (frame * channels + channel) * 2);
        }
    }
    return pcm;
}

} // namespace vx::test
