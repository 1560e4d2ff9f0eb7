/*
 * Puts an agent key and the service's address into an environment file and restarts a systemd user
 * unit so that the file is read again. The path runs through activate(): read the file, ask for a
 * key when none is stored or a new one is wanted, merge, replace the file, look for the unit,
 * restart it. A step that fails ends the run with an Outcome, but what was already done stays, so
 * a key written before the unit is found missing is there for the next run.
 */
#include "assistant/tolvar_activator.h"

#include "platform/app_config.h"
#include "platform/private_file.h"
#include "service/api_error.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringDecoder>

namespace vx {

namespace {

// The file's text: empty when it is missing; none when it exists but cannot
// be read or is not UTF-8, so that nobody's lines are lost by rewriting it.
std::optional<QString> readText(const QString &path)
{
    const privatefile::Read file = privatefile::read(path);
    if (file.missing) {
        return QString();
    }
    if (file.unreadable) {
        return std::nullopt;
    }
    // Stateless makes a sequence cut off at the end of the file an error instead of input still to
    // come. The bytes are decoded when the result becomes a QString, so hasError() must be asked
    // after that.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(file.bytes);
    if (decoder.hasError()) {
        return std::nullopt;
    }
    return text;
}

} // namespace

TolvarActivator TolvarActivator::live(std::shared_ptr<AgentKeyAPI> api)
{
    return live(std::move(api), AppConfig::apiBase());
}

TolvarActivator TolvarActivator::live(std::shared_ptr<AgentKeyAPI> api, QUrl apiBase)
{
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    // The values follow the order of the struct's fields. The environment path is fixed under the
    // home directory, as writeFailure() names it; the unit's follows the user's configuration
    // location.
    return {std::move(api), QDir::homePath() + QStringLiteral("/.config/tolvar/env"),
            config + QStringLiteral("/systemd/user/") + QLatin1String(kUnit), std::move(apiBase), &process::run};
}

QCoro::Task<TolvarActivator::Outcome> TolvarActivator::activate(bool replaceKey) const
{
    const std::optional<QString> text = readText(envFile);
    if (!text) {
        co_return Outcome::failed(writeFailure());
    }
    bool newKey = false;
    // A kept key means no rewrite at all: the address line then also stays as it was, even if
    // apiBase differs.
    if (replaceKey || !hasKey(*text)) {
        QString key;
        try {
            key = co_await api->newAgentKey();
        } catch (const APIError &error) {
            co_return Outcome::failed(error.userMessage());
        }
        // Checked before anything is written, as a line feed in the key would turn its rest into a
        // line of its own.
        if (!fitsOnLine(key)) {
            co_return Outcome::failed(writeFailure());
        }
        const QString merged = merge(*text, key, apiBase.toString());
        if (!privatefile::replace(envFile, merged.toUtf8(), QLatin1String(kTemporaryPrefix))) {
            co_return Outcome::failed(writeFailure());
        }
        newKey = true;
    }
    // Looked up after the write, so needsInstall implies that a key is stored.
    if (!QFileInfo::exists(unitFile)) {
        // The executor is a program of its own, installed apart from this
        // one: all that can be said is where its unit was looked for.
        co_return Outcome::needsInstall(unitFile);
    }
    const QString program = QStringLiteral("systemctl");
    const QStringList arguments{QStringLiteral("--user"), QStringLiteral("restart"), QLatin1String(kUnit)};
    const int status = co_await run(program, arguments);
    if (status != 0) {
        co_return Outcome::failed(restartFailure(status));
    }
    co_return Outcome::ok(newKey);
}

bool TolvarActivator::hasKey(const QString &text)
{
    const QLatin1String prefix(kKeyVariable);
    for (const QString &line : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        // "TOLVAR_AGENT_KEY=" alone is exactly as long as the prefix and counts as no key.
        if (line.startsWith(prefix) && line.size() > prefix.size()) {
            return true;
        }
    }
    return false;
}

QString TolvarActivator::merge(const QString &text, const QString &key, const QString &api)
{
    QStringList kept;
    for (const QString &line : text.split(QLatin1Char('\n'))) {
        if (!line.startsWith(QLatin1String(kKeyVariable)) && !line.startsWith(QLatin1String(kAPIVariable))) {
            kept.append(line);
        }
    }
    // A final line feed leaves an empty last part in the split; kept, it would add a blank line at
    // each rewrite. "A=1\n" splits into "A=1" and "", and comes out as the two owned lines, then
    // "A=1" and one line feed. Blank lines between others stay.
    while (!kept.isEmpty() && kept.constLast().isEmpty()) {
        kept.removeLast();
    }
    QStringList lines{QLatin1String(kKeyVariable) + key, QLatin1String(kAPIVariable) + api};
    lines.append(kept);
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

bool TolvarActivator::fitsOnLine(const QString &key)
{
    return !key.contains(QLatin1Char('\n')) && !key.contains(QLatin1Char('\r')) && !key.contains(QChar(u'\0'));
}

QString TolvarActivator::writeFailure()
{
    return QCoreApplication::translate("TolvarActivator", "Não deu para gravar ~/.config/tolvar/env.");
}

QString TolvarActivator::restartFailure(int status)
{
    return QCoreApplication::translate("TolvarActivator", "O executor não reiniciou (systemctl %1).").arg(status);
}

} // namespace vx
