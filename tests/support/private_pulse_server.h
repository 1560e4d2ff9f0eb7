#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <atomic>
#include <optional>
#include <thread>

namespace vx::test {

// A sound server of the test's own: a PulseAudio daemon started without any
// configuration (-n), its runtime directory and socket in the test's
// directory, with a null sink for the desktop's audio and a pipe source fed
// from a file for the microphone, so that capture runs through real devices.
// Ended by its pid when the object goes. As root the daemon only warns.
class PrivatePulseServer {
public:
    struct Options {
        bool nullSink = true;
        bool microphone = true;
        int micRate = 48000;
        int micChannels = 2;
    };

    PrivatePulseServer();
    explicit PrivatePulseServer(Options options);
    ~PrivatePulseServer();
    PrivatePulseServer(const PrivatePulseServer &) = delete;
    PrivatePulseServer &operator=(const PrivatePulseServer &) = delete;

    // Starts the daemon and waits (bounded) until it answers; the reason
    // when it could not.
    std::optional<QString> start();
    // Points this process at the server (PULSE_SERVER); call before the
    // audio system is first used.
    void useInThisProcess() const;

    QString address() const;
    static QString sinkName() { return QStringLiteral("vx_null"); }
    static QString sourceName() { return QStringLiteral("vx_mic"); }

    // pactl against this server; its output, or none when it failed.
    std::optional<QString> pactl(const QStringList &arguments) const;
    // The index of the module that provides the pipe source.
    std::optional<int> micModule() const;

    // Writes 16-bit little-endian samples of the source's format into the
    // pipe source from a thread of its own, paced in real time (20 ms a
    // write). Returns at once; fed() tells when everything went in.
    void feedMicrophone(QByteArray pcm);
    bool fed() const { return m_fed; }
    // Bytes written into the pipe source so far by the current feed.
    qsizetype fedBytes() const { return m_fedBytes; }
    void waitFed();

    // Plays 16-bit little-endian samples (rate, channels) into the null sink
    // through pacat; returns the player, which ends when it has played them.
    std::unique_ptr<QProcess> playIntoSink(const QByteArray &pcm, int rate, int channels) const;

    // A sine of `frequency` Hz, amplitude 0.5, as 16-bit little-endian
    // samples with `channels` interleaved copies.
    static QByteArray tone(double frequency, int rate, int channels, double seconds);

private:
    QProcessEnvironment clientEnvironment() const;

    Options m_options;
    QTemporaryDir m_directory;
    QProcess m_daemon;
    std::thread m_feeder;
    std::atomic<bool> m_fed{true};
    std::atomic<qsizetype> m_fedBytes{0};
    std::atomic<bool> m_ending{false};
};

} // namespace vx::test
