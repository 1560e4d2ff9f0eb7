#pragma once

#include "local_service.h"
#include "support/editor_services_stub.h"

#include "editor/editor_host.h"
#include "editor/editor_web_data.h"
#include "editor/quick_editor_page.h"
#include "service/api_client.h"
#include "stores/notes_store.h"

#include <QJsonObject>
#include <QObject>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QVariant>

#include <memory>

class QQmlEngine;

namespace vx::e2e {

// One machine of a user: its own data directories and the editor pages'
// storage (a web profile per user, as the application keeps them), with
// what the private scheme serves besides the pages.
class Machine {
public:
    explicit Machine(const char *userId, SchemeMedia media = {});
    EditorWebData &webData() { return *m_webData; }
    const QString &userId() const { return m_userId; }

private:
    QTemporaryDir m_home;
    QString m_userId;
    std::unique_ptr<EditorWebData> m_webData;
};

// Receives what scripts run in a page gave back.
class ScriptResults : public QObject {
    Q_OBJECT
public:
    QHash<int, QVariant> results;
    Q_INVOKABLE void take(int id, const QVariant &result) { results.insert(id, result); }
};

// Runs a script in a page's web view and gives back its value (bounded real
// wait); `id` tells this script's result apart in `results`.
QVariant evaluateIn(QQmlEngine &engine, QQuickItem &view, ScriptResults &results, int id, const QString &script,
                    int boundMs);

// One open editor page of a note, as a sticky of the application has it:
// the real page in a window, its editor host with the collaboration ticket
// from the service (POST notes/<id>/ws-ticket with the user's token) and a
// notes store that takes the page's reports. Every message the page posts
// is kept.
class NotePage {
public:
    // With `replay`, the host's first ticket fetch gives that ticket instead
    // of a fresh one from the service.
    NotePage(const LocalService &service, QQmlEngine &engine, Machine &machine, const char *token, Peer me,
             const Note &note, std::optional<QString> replay = std::nullopt);
    ~NotePage();

    // Waits (bounded) for the page's `count`-th "ready".
    bool waitReady(int count = 1, int boundMs = 30000);
    // Closes the page and opens it again on the same machine.
    void reopen();
    // Kills the page's render process; the host loads the page again.
    void killRenderProcess();

    // Runs a script in the page and gives back its value (bounded real wait).
    QVariant evaluate(const QString &script, int boundMs = 10000);
    // Types `text` into the editor at its end, as keys would.
    void typeAtEnd(const QString &text);
    // Adds `text` at the end of the first paragraph without waiting for the
    // page, as a key press does.
    void runAtParagraphEnd(const QString &text);
    // The editor's text, one line per block.
    QString text();

    // The page's last report of that type, if any (among its messages from
    // the `from`-th on).
    std::optional<QJsonObject> last(const QString &type, qsizetype from = 0) const;
    int count(const QString &type) const;
    // The types of the messages the page posted, from the `from`-th on.
    qsizetype messageCount() const { return m_messages.size(); }
    QStringList typesSince(qsizetype from) const;
    // Waits until the page's text, as it reports it, satisfies `done`; with
    // `from`, as one of its messages from the `from`-th on reports it (a
    // preview posted before then does not count).
    bool waitForPreview(const std::function<bool(const QString &)> &done, int boundMs = 15000, qsizetype from = 0);
    QString preview() const;
    // The page's reported connection status ("online", "offline", "syncing").
    QString status() const;

    // What the page's host asks of the application; set before the page starts.
    test::EditorServicesStub &services() { return *m_services; }

    QStringList issued;
    int readies = 0;
    NotesStore store{NotesStore::Services{}, Clock::live(), std::nullopt};
    std::shared_ptr<APIClient> client;

private:
    void open();

    std::optional<QString> m_replay;
    QQmlEngine &m_engine;
    Machine &m_machine;
    QString m_noteId;
    std::shared_ptr<test::EditorServicesStub> m_services = std::make_shared<test::EditorServicesStub>();
    QQuickWindow m_window;
    QuickEditorPage *m_page = nullptr;
    std::unique_ptr<EditorHost> m_host;
    QList<QJsonObject> m_messages;
    ScriptResults *m_results = nullptr;
    int m_nextScript = 0;
};

// The bundle information that makes the pages trust the stand-in's
// certificate, as the development bundle does.
void trustService(const LocalService &service);

} // namespace vx::e2e
