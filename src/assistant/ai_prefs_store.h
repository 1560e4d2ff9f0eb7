#pragma once

#include "platform/wait_list.h"
#include "service/ai_prefs_api.h"

#include <QObject>

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>

namespace vx {

// The application's one copy of the user's AI preferences. A change shows at
// once and is saved to the service; a change the service refuses is dropped.
// Saves go one at a time, each on the record the service last confirmed, so
// that a refused change never takes a newer accepted one with it; what shows
// is that record with the changes still waiting applied. A change made before
// the preferences were ever loaded loads them first, and is dropped when that
// load fails, so that the defaults never overwrite what the service holds.
// Main thread only.
class AIPrefsStore : public QObject {
    Q_OBJECT
public:
    using Change = std::function<void(AIPrefs &)>;

    explicit AIPrefsStore(std::shared_ptr<AIPrefsAPI> api, QObject *parent = nullptr);
    ~AIPrefsStore() override;

    const AIPrefs &prefs() const { return m_prefs; }
    // A load from the service has succeeded.
    bool loaded() const { return m_loaded; }
    // The last finished save was refused.
    bool saveFailed() const { return m_saveFailed; }

    // Takes the service's record; a failure changes nothing.
    QCoro::Task<> load();
    // Applies the change now and saves it; nothing is sent when it changes
    // nothing.
    QCoro::Task<> update(Change change);
    // Stores the trimmed name when it is a valid Codex model; otherwise does
    // nothing at all.
    QCoro::Task<> setCodexModel(QString name);
    // Sign-out: the defaults, nothing loaded or failed; saves in progress are
    // dropped.
    void reset();

signals:
    void prefsChanged();
    void loadedChanged();
    void saveFailedChanged();

private:
    struct Pending {
        quint64 id;
        Change change;
    };

    QCoro::Task<> save(quint64 id, Change change);
    // The confirmed record with every waiting change applied.
    void show();
    void setLoaded(bool loaded);
    void setSaveFailed(bool failed);
    void drop(quint64 id);

    std::shared_ptr<AIPrefsAPI> m_api;
    AIPrefs m_confirmed;
    AIPrefs m_prefs;
    QList<Pending> m_pending;
    bool m_loaded = false;
    bool m_saveFailed = false;
    quint64 m_nextId = 0;
    // Saves take turns: each waits until the one before it has finished.
    quint64 m_turn = 0;
    quint64 m_nextTurn = 0;
    WaitList m_turns;
    // Answers asked for before a reset are dropped.
    quint64 m_generation = 0;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace vx
