/*
 * Keeps each open project's outline current with few requests. follow() spawns refresh(), which
 * compares every signature with the one last asked for and passes new and changed projects to
 * fetchInto(), as load() also does. The coroutines can outlive the object, so they copy the shared
 * alive flag and test it after a wait before touching any member. Request numbers settle which of
 * several overlapping answers for one project may be stored.
 */
#include "library/library_aggregates.h"

#include "platform/logging.h"
#include "platform/spawn.h"
#include "service/api_error.h"

#include <algorithm>

namespace vx {

LibraryAggregates::LibraryAggregates(std::weak_ptr<ProjectAggregatesAPI> api, std::shared_ptr<Clock> clock,
                                     Millis delay, QObject *parent)
    : QObject(parent), m_api(std::move(api)), m_clock(std::move(clock)), m_delay(delay)
{
}

LibraryAggregates::~LibraryAggregates()
{
    *m_alive = false;
    stop();
}

void LibraryAggregates::follow(Signatures projects)
{
    // An equal map leaves the running refresh alone, so repeated calls do not restart its delay.
    if (m_following == projects) {
        return;
    }
    if (m_refreshing) {
        m_refreshing->cancel();
    }
    m_following = projects;
    m_refreshing.emplace();
    spawn(lcApp(), "library outlines",
          [this, projects = std::move(projects), token = m_refreshing->token()]() { return refresh(projects, token); });
}

void LibraryAggregates::stop()
{
    m_following.reset();
    if (m_refreshing) {
        m_refreshing->cancel();
        m_refreshing.reset();
    }
}

QCoro::Task<> LibraryAggregates::refresh(Signatures projects, CancelToken cancel)
{
    const auto alive = m_alive;
    // The copy keeps the clock in existence for the sleep below, even if the object is destroyed
    // during an earlier step.
    const auto clock = m_clock;
    // Forgetting closed projects makes them count as new, and so be fetched without delay, when
    // they are opened again.
    m_loadedFor.removeIf([&projects](Signatures::iterator entry) { return !projects.contains(entry.key()); });

    QStringList ids = projects.keys();
    std::sort(ids.begin(), ids.end());
    QStringList fresh;
    QStringList changed;
    for (const QString &id : ids) {
        const auto loaded = m_loadedFor.constFind(id);
        if (loaded == m_loadedFor.cend()) {
            fresh.append(id);
        } else if (*loaded != projects.value(id)) {
            changed.append(id);
        }
    }

    for (const QString &id : fresh) {
        // Noted before the fetch, so a refresh that replaces this one does not ask again for the
        // project already under way.
        m_loadedFor.insert(id, projects.value(id));
        co_await fetchInto(id);
        if (!*alive || cancel.isCancelled()) {
            co_return;
        }
    }
    if (changed.isEmpty()) {
        co_return;
    }
    if (m_delay > 0ms) {
        co_await clock->sleep(m_delay, cancel);
    }
    // A refresh replaced meanwhile leaves the changed projects' signatures
    // as they were, so that its successor still finds them changed.
    if (!*alive || cancel.isCancelled()) {
        co_return;
    }
    for (const QString &id : changed) {
        m_loadedFor.insert(id, projects.value(id));
        co_await fetchInto(id);
        if (!*alive || cancel.isCancelled()) {
            co_return;
        }
    }
}

QCoro::Task<> LibraryAggregates::load(QString projectId)
{
    co_await fetchInto(projectId);
}

QCoro::Task<> LibraryAggregates::fetchInto(QString projectId)
{
    const auto alive = m_alive;
    const quint64 request = ++m_requests;
    m_latestRequest.insert(projectId, request);
    const auto api = m_api.lock();
    if (!api) {
        co_return;
    }
    std::optional<ProjectAggregates> tree;
    try {
        tree = co_await api->projectTree(projectId);
    } catch (const APIError &) {
        co_return;
    }
    // If requests 4 and 5 for one project overlap, the answer to 4 finds 5 recorded and is
    // dropped, whichever arrives first.
    if (!*alive || m_latestRequest.value(projectId) != request) {
        co_return;
    }
    const auto kept = m_trees.constFind(projectId);
    // An unchanged outline emits nothing, which spares listeners a needless rebuild.
    if (kept != m_trees.cend() && *kept == *tree) {
        co_return;
    }
    m_trees.insert(projectId, *tree);
    emit treesChanged();
}

// The parts stay in the folder's own order, so moving an aggregate changes the signature just as
// an edit does. A folder updated at 5 whose own sticky changed at 7 starts with "5|7".
QStringList LibraryAggregates::signature(const Folder &folder, const NoteLookup &note)
{
    const Note *mother = folder.motherNoteId ? note(*folder.motherNoteId) : nullptr;
    QStringList parts;
    parts.reserve(folder.aggregateNoteIds.size() + 1);
    parts.append(QString::number(folder.updatedAt) + QLatin1Char('|')
                 + QString::number(mother ? mother->contentUpdatedAt : 0));
    for (const QString &id : folder.aggregateNoteIds) {
        const Note *aggregate = note(id);
        parts.append(id + QLatin1Char('|') + QString::number(aggregate ? aggregate->contentUpdatedAt : 0)
                     + QLatin1Char('|') + (aggregate ? aggregate->preview : QString()));
    }
    return parts;
}

} // namespace vx
