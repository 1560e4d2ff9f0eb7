/*
 * Runs `gsettings get`, awaiting its start and its end, and parses the output; a missing program,
 * failed start, timeout, non-zero exit or unquoted text each give none.
 */
#include "platform/title_bar_setting.h"

#include <QProcess>
#include <QStringList>
#include <QStandardPaths>

#include <QCoro/QCoroProcess>

#include <chrono>

namespace vx::TitleBarSetting {

namespace {
constexpr auto kSchema = "org.gnome.desktop.wm.preferences";
constexpr auto kKey = "action-double-click-titlebar";
// gsettings answers at once; a desktop that hangs it does not hold the window.
constexpr std::chrono::milliseconds kReadLimit{2000};
} // namespace

std::optional<QString> parseValue(const QByteArray &output)
{
    const QString text = QString::fromUtf8(output).trimmed();
    // The size check stops a lone quote from passing as both the opening and the closing one.
    if (text.size() < 2 || !text.startsWith(QLatin1Char('\'')) || !text.endsWith(QLatin1Char('\''))) {
        return std::nullopt;
    }
    // "'none'" has 6 characters, so mid(1, 4) gives "none".
    const QString value = text.mid(1, text.size() - 2);
    // An empty value and one with a quote inside are refused, not unescaped.
    if (value.isEmpty() || value.contains(QLatin1Char('\''))) {
        return std::nullopt;
    }
    return value;
}

QCoro::Task<std::optional<QString>> read()
{
    const QString program = QStandardPaths::findExecutable(QStringLiteral("gsettings"));
    if (program.isEmpty()) {
        co_return std::nullopt;
    }
    QProcess process;
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    // Without the schema gsettings fails: the desktop has no such setting.
    const QStringList arguments{QStringLiteral("get"), QLatin1String(kSchema), QLatin1String(kKey)};
    if (!co_await qCoro(process).start(program, arguments)) {
        co_return std::nullopt;
    }
    // A quick run may already be over when start() resumes, so only a process still running is
    // waited for.
    if (process.state() != QProcess::NotRunning && !co_await qCoro(process).waitForFinished(kReadLimit)) {
        process.kill();
        // Gives the killed process up to 100 ms to go before the QProcess is destroyed.
        process.waitForFinished(100);
        co_return std::nullopt;
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        co_return std::nullopt;
    }
    co_return parseValue(process.readAllStandardOutput());
}

} // namespace vx::TitleBarSetting
