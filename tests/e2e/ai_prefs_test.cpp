/*
 * Checks the assistant preferences and the activation of the executor against a locally started
 * service, over HTTPS. Typed calls go through the API client, putRaw sends JSON bodies as written,
 * and setAgent scripts the executor's state through an admin route. The first test gives the
 * service a data file, since it stops and restarts it. The second points PATH, HOME and
 * XDG_CONFIG_HOME at temporary places for the whole process, so that the activator's systemctl
 * call and env file can be read back, and then puts the old values back.
 */
#include "local_service.h"
#include "service_client.h"

#include "assistant/tolvar_settings_model.h"
#include "platform/clock.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vx::e2e {
namespace {

// Hands back the HTTP status whatever it is, so that a test can expect a refusal such as 400. A
// body that is not a JSON object leaves an empty object in `answer`.
int putRaw(LocalService &service, const QByteArray &body, QJsonObject *answer = nullptr)
{
    auto transport = HttpTransport::live({service.ca()});
    const auto sent = finish(transport->send(service.jsonRequest("PUT", QStringLiteral("/me/ai-prefs"), kAnaToken, body)));
    if (answer) {
        *answer = QJsonDocument::fromJson(sent->value().body).object();
    }
    return sent->value().status;
}

// The fatal assertion returns from this helper, not from the calling test, and is why the helper
// returns void.
void setAgent(LocalService &service, const QJsonObject &agent)
{
    auto transport = HttpTransport::live({service.ca()});
    const auto sent = finish(transport->send(
        service.jsonRequest("PUT", QStringLiteral("/__admin/agent"), nullptr, QJsonDocument(agent).toJson())));
    ASSERT_EQ(sent->value().status, 204) << sent->value().body.toStdString();
}

TEST(AIPrefsEndToEnd, PreferencesMakeTheRoundTripAndOutliveARestartWithTheDataFile)
{
    QTemporaryDir dir;
    auto service = LocalService::start({QStringLiteral("--data"), dir.filePath(QStringLiteral("data.json"))});
    auto ana = clientFor(*service, QString::fromLatin1(kAnaToken));
    EXPECT_EQ(awaited(ana->getAIPrefs()), AIPrefs());

    AIPrefs changed;
    changed.provider = AIPrefs::Provider::codex;
    changed.codexModel = QStringLiteral("gpt-5.5-codex");
    changed.migration = {QStringLiteral("claude-haiku-5-5"), QStringLiteral("low")};
    changed.mcpDisabled = {QStringLiteral("files")};
    EXPECT_EQ(awaited(ana->putAIPrefs(changed)), changed);
    // Ana's change must not show up for Bruno: preferences are kept per user.
    EXPECT_EQ(awaited(clientFor(*service, QString::fromLatin1(kBrunoToken))->getAIPrefs()), AIPrefs());

    QJsonObject answer;
    EXPECT_EQ(putRaw(*service, R"({"provider": "gemini"})"), 400);
    EXPECT_EQ(putRaw(*service, R"({"chat": {"model": 3}})"), 400);
    // A body with just two fields is accepted and answered with the full set of ten keys. "Tolvar"
    // is dropped from the disabled list, so ["Tolvar", "git"] comes back as ["git"].
    EXPECT_EQ(putRaw(*service, R"({"claudeEffort": "high", "mcpDisabled": ["Tolvar", "git"]})", &answer), 200);
    EXPECT_EQ(answer.size(), 10);
    EXPECT_EQ(answer.value("mcpDisabled").toArray(), QJsonArray({"git"}));

    service->stop();
    ASSERT_TRUE(service->restart());
    const AIPrefs stored = awaited(ana->getAIPrefs());
    EXPECT_EQ(stored.claudeEffort, QStringLiteral("high"));
    // Ana had stored codex earlier. The later body named no provider, and claude is read back, so
    // a PUT replaces the whole set instead of merging into it.
    EXPECT_EQ(stored.provider, AIPrefs::Provider::claude);
    EXPECT_EQ(stored.mcpDisabled, QStringList{QStringLiteral("git")});
}

// A systemctl that records its arguments and succeeds, first on PATH.
struct RecordingSystemctl {
    QTemporaryDir bin;
    // Read by the member initializer, so it holds the old value before the constructor body
    // changes the variable.
    QByteArray path = qgetenv("PATH");

    RecordingSystemctl()
    {
        QFile script(bin.filePath(QStringLiteral("systemctl")));
        EXPECT_TRUE(script.open(QIODevice::WriteOnly));
        script.write("#!/bin/sh\necho \"$@\" >> \"$(dirname \"$0\")/calls\"\n");
        // The script must be closed before it is run: closing flushes the text, and Linux refuses
        // to execute a file that is still open for writing.
        script.close();
        script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        qputenv("PATH", QFile::encodeName(bin.path()) + ':' + path);
    }
    ~RecordingSystemctl() { qputenv("PATH", path); }

    // Gives one line per call, or nothing when the script has not been run, as the script creates
    // the file on its first call.
    QByteArray calls() const
    {
        QFile file(bin.filePath(QStringLiteral("calls")));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};

TEST(AIPrefsEndToEnd, ActivationRestartsTheUnitAndConnectsOnceTheExecutorComesOnline)
{
    auto service = LocalService::start();
    auto ana = clientFor(*service, QString::fromLatin1(kAnaToken));
    RecordingSystemctl systemctl;
    QTemporaryDir home;
    const QByteArray oldHome = qgetenv("HOME");
    // qgetenv gives an empty array both for an unset variable and for an empty one, so whether it
    // was set is remembered separately.
    const bool hadConfig = qEnvironmentVariableIsSet("XDG_CONFIG_HOME");
    const QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME");
    qputenv("HOME", QFile::encodeName(home.path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath(QStringLiteral(".config"))));
    QDir().mkpath(home.filePath(QStringLiteral(".config/systemd/user")));
    QFile unit(home.filePath(QStringLiteral(".config/systemd/user/dev.tarno.tolvar.agent.service")));
    ASSERT_TRUE(unit.open(QIODevice::WriteOnly));
    unit.close();

    AIPrefsStore prefs(ana);
    APIClient *client = ana.get();
    // The first callback holds a raw client pointer and the second a raw service pointer. Both
    // owners are declared above the model and so are destroyed after it.
    TolvarSettingsModel model(
        prefs, [client] { return client->send<AgentLiveStatus>("GET", AgentLiveStatus::kPath); },
        [ana, service = service.get()] { return TolvarActivator::live(ana, service->url(QStringLiteral("/"))); },
        Clock::live());

    const QJsonObject agent{{"userId", kAnaId}, {"online", true}, {"projects", QJsonArray{QJsonObject{{"name", "site"}}}},
                            {"sessions", QJsonArray()}, {"mcp", QJsonArray{QJsonObject{{"name", "files"}, {"type", "stdio"}}}},
                            {"version", "0.9.1"}, {"onlineAfterMs", 3000}};
    setAgent(*service, agent);
    // The limit of 20000 leaves ample room for the 3000 given as onlineAfterMs above.
    finish(model.run(false), 20000);
    EXPECT_EQ(model.activation(), TolvarSettingsModel::Activation::connected());
    ASSERT_TRUE(model.status());
    EXPECT_EQ(model.status()->version, QStringLiteral("0.9.1"));
    EXPECT_EQ(model.mcpRows().size(), 1);
    // Comparing the whole record also proves that there was a single call, since a second one
    // would have added a line.
    EXPECT_EQ(systemctl.calls(), QByteArray("--user restart dev.tarno.tolvar.agent.service\n"));

    QFile env(home.filePath(QStringLiteral(".config/tolvar/env")));
    ASSERT_TRUE(env.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = env.readAll().split('\n');
    // Just the prefix of the key is compared. The address on the second line must equal the
    // service's own URL exactly.
    EXPECT_TRUE(lines.at(0).startsWith("TOLVAR_AGENT_KEY=vxa_"));
    EXPECT_EQ(lines.at(1), "TOLVAR_API=" + service->url(QStringLiteral("/")).toString().toUtf8());
    const Connections connections = awaited(ana->connections());
    ASSERT_TRUE(connections.agent);
    EXPECT_TRUE(connections.agent->online);
    EXPECT_TRUE(connections.agent->lastSeenAt);

    qputenv("HOME", oldHome);
    if (hadConfig) {
        qputenv("XDG_CONFIG_HOME", oldConfig);
    } else {
        qunsetenv("XDG_CONFIG_HOME");
    }
}

} // namespace
} // namespace vx::e2e
