#pragma once

#include "platform/process_runner.h"
#include "service/agent_key_api.h"

#include <QString>
#include <QUrl>

#include <QCoro/QCoroTask>

#include <memory>

namespace vx {

// Connects the assistant's executor on this computer to the signed-in
// account: a key from the service goes, with the service's address, into the
// executor's environment file (its other lines kept), and the executor's
// systemd user unit is restarted so that it reads the file again. The key is
// a credential: it goes into that file only, never into a log or a view.
struct TolvarActivator {
    static constexpr auto kKeyVariable = "TOLVAR_AGENT_KEY=";
    static constexpr auto kAPIVariable = "TOLVAR_API=";
    static constexpr auto kUnit = "dev.tarno.tolvar.agent.service";
    static constexpr auto kTemporaryPrefix = ".env.";

    struct Outcome {
        enum class Kind { ok, needsInstall, failed };
        Kind kind = Kind::ok;
        // ok: a new key was written (false: the stored one was kept).
        bool newKey = false;
        // needsInstall: where the executor's unit is looked for; failed: the
        // sentence to show.
        QString text;

        static Outcome ok(bool newKey) { return {Kind::ok, newKey, {}}; }
        static Outcome needsInstall(QString unitPath) { return {Kind::needsInstall, false, std::move(unitPath)}; }
        static Outcome failed(QString message) { return {Kind::failed, false, std::move(message)}; }
        bool operator==(const Outcome &) const = default;
    };

    std::shared_ptr<AgentKeyAPI> api;
    // The executor's environment file.
    QString envFile;
    // The executor's unit file; only whether it exists is read.
    QString unitFile;
    QUrl apiBase;
    ProcessRunner run;

    // This computer's: "~/.config/tolvar/env", the unit among the user's
    // systemd units, the application's service and the live runner.
    static TolvarActivator live(std::shared_ptr<AgentKeyAPI> api);
    // The same for another service.
    static TolvarActivator live(std::shared_ptr<AgentKeyAPI> api, QUrl apiBase);

    // With `replaceKey` false a stored key stays and the service is not
    // asked; with true a new key is always asked for.
    QCoro::Task<Outcome> activate(bool replaceKey) const;

    // Whether the file's text holds a non-empty key.
    static bool hasKey(const QString &text);
    // The text with the two owned lines first and the file's other lines
    // after them, in their order, with one line feed at the end.
    static QString merge(const QString &text, const QString &key, const QString &api);
    // Whether a key can go into its line: it must not end or break it.
    static bool fitsOnLine(const QString &key);

    static QString writeFailure();
    static QString restartFailure(int status);
};

} // namespace vx
