/*
 * Shows preference changes at once and saves them one at a time. m_confirmed is the service's last
 * answer, and m_prefs is that record with the pending changes replayed over it by show. update
 * queues a change and waits for its turn, then save sends it and drops it from the queue. reset
 * raises m_generation, so that answers to requests sent before it are ignored.
 */
#include "assistant/ai_prefs_store.h"

#include "service/api_error.h"

namespace vx {

AIPrefsStore::AIPrefsStore(std::shared_ptr<AIPrefsAPI> api, QObject *parent) : QObject(parent), m_api(std::move(api))
{
}

AIPrefsStore::~AIPrefsStore()
{
    *m_alive = false;
    // Updates waiting for their turn resume, find the flag false and return.
    m_turns.wakeAll();
}

QCoro::Task<> AIPrefsStore::load()
{
    const auto alive = m_alive;
    const quint64 generation = m_generation;
    AIPrefs answer;
    try {
        answer = co_await m_api->getAIPrefs();
    } catch (const APIError &) {
        co_return;
    }
    if (!*alive || generation != m_generation) {
        co_return;
    }
    m_confirmed = answer;
    show();
    setLoaded(true);
}

QCoro::Task<> AIPrefsStore::update(Change change)
{
    AIPrefs next = m_prefs;
    change(next);
    if (next == m_prefs) {
        co_return;
    }
    const quint64 id = m_nextId++;
    m_pending.append({id, change});
    show();

    const auto alive = m_alive;
    const quint64 turn = m_nextTurn++;
    // Turns are handed out in call order, so each save builds on the answer to the one before.
    while (*alive && m_turn != turn) {
        co_await m_turns.wait();
    }
    if (!*alive) {
        co_return;
    }
    co_await save(id, std::move(change));
    if (!*alive) {
        co_return;
    }
    // The turn passes on after a failed save too, or the later updates would wait forever.
    ++m_turn;
    m_turns.wakeAll();
}

QCoro::Task<> AIPrefsStore::save(quint64 id, Change change)
{
    const auto alive = m_alive;
    const quint64 generation = m_generation;
    // A full record is sent, so it must start from the service's own values and not from defaults.
    if (!m_loaded) {
        co_await load();
        if (!*alive || generation != m_generation) {
            co_return;
        }
        if (!m_loaded) {
            drop(id);
            setSaveFailed(true);
            co_return;
        }
    }
    // Built from the confirmed record rather than m_prefs, which also carries later changes still
    // waiting to be saved.
    AIPrefs record = m_confirmed;
    change(record);
    if (record == m_confirmed) {
        drop(id);
        co_return;
    }
    AIPrefs answer;
    try {
        answer = co_await m_api->putAIPrefs(record);
    } catch (const APIError &) {
        if (*alive && generation == m_generation) {
            drop(id);
            setSaveFailed(true);
        }
        co_return;
    }
    if (!*alive || generation != m_generation) {
        co_return;
    }
    // Set before the drop: the other order would briefly show the old value again.
    m_confirmed = answer;
    drop(id);
    setSaveFailed(false);
}

QCoro::Task<> AIPrefsStore::setCodexModel(QString name)
{
    const QString trimmed = name.trimmed();
    if (!AIPrefs::validCodexModel(trimmed)) {
        co_return;
    }
    // Captures by value, as the change is replayed after this call's caller may have moved on.
    Change change = [trimmed](AIPrefs &prefs) { prefs.codexModel = trimmed; };
    co_await update(std::move(change));
}

void AIPrefsStore::reset()
{
    ++m_generation;
    m_pending.clear();
    m_confirmed = AIPrefs();
    show();
    setLoaded(false);
    setSaveFailed(false);
}

void AIPrefsStore::show()
{
    AIPrefs shown = m_confirmed;
    for (const Pending &pending : m_pending) {
        pending.change(shown);
    }
    if (shown == m_prefs) {
        return;
    }
    m_prefs = shown;
    emit prefsChanged();
}

void AIPrefsStore::drop(quint64 id)
{
    m_pending.removeIf([id](const Pending &pending) { return pending.id == id; });
    show();
}

void AIPrefsStore::setLoaded(bool loaded)
{
    if (loaded != m_loaded) {
        m_loaded = loaded;
        emit loadedChanged();
    }
}

void AIPrefsStore::setSaveFailed(bool failed)
{
    if (failed != m_saveFailed) {
        m_saveFailed = failed;
        emit saveFailedChanged();
    }
}

} // namespace vx
