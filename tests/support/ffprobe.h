#pragma once

#include <QMap>
#include <QProcess>
#include <QString>

namespace vx::test {

// What ffprobe reads of a media file's first audio stream: the keys
// "codec_name", "channels", "sample_rate" and "duration" (empty when it
// could not read the file).
inline QMap<QString, QString> probeAudio(const QString &path)
{
    QProcess probe;
    probe.start(QStringLiteral("ffprobe"),
        {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-select_streams"), QStringLiteral("a:0"),
            QStringLiteral("-show_entries"), QStringLiteral("stream=codec_name,channels,sample_rate:format=duration"),
            QStringLiteral("-of"), QStringLiteral("default=noprint_wrappers=1"), path});
    QMap<QString, QString> values;
    if (!probe.waitForFinished(15000) || probe.exitCode() != 0) {
        return values;
    }
    for (const QString &line : QString::fromUtf8(probe.readAllStandardOutput()).split(QLatin1Char('\n'))) {
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals > 0) {
            values.insert(line.left(equals), line.mid(equals + 1).trimmed());
        }
    }
    return values;
}

} // namespace vx::test
