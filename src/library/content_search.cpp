/*
 * Runs a full-text search after a pause in typing and publishes the newest answer through change
 * signals. update() cancels the run before it and either clears the results at once for a short
 * query or spawns run(), which sleeps, asks the client and writes the answer back. The coroutine
 * holds copies and a weak pointer to State instead of the object, so it can outlive the search and
 * then ends quietly.
 */
#include "library/content_search.h"

#include "platform/characters.h"
#include "platform/logging.h"
#include "platform/spawn.h"
#include "service/api_error.h"

namespace vx {

struct ContentSearch::State {
    ContentSearch *search;
};

ContentSearch::ContentSearch(std::shared_ptr<SearchClient> client, std::shared_ptr<Clock> clock, Millis debounce,
                             QObject *parent)
    : QObject(parent),
      m_client(std::move(client)),
      m_clock(std::move(clock)),
      m_debounce(debounce),
      m_state(std::make_shared<State>(State{this}))
{
}

ContentSearch::~ContentSearch() = default;

void ContentSearch::update(const QString &query, const SearchScope &scope)
{
    // The older run finds its token cancelled after its next wait and publishes nothing, so a late
    // answer cannot replace a newer one.
    if (m_task) {
        m_task->cancel();
        m_task.reset();
    }
    const QString q = query.trimmed();
    // The length is measured after trimming, so spaces around a short query do not start a
    // request.
    if (Characters::count(q) < kMinimumLength) {
        setResults({});
        setResultsQuery(q);
        setFailed(false);
        setSearching(false);
        return;
    }
    setSearching(true);
    m_task.emplace();
    spawn(lcApp(), "content search",
          [state = std::weak_ptr<State>(m_state), client = m_client, clock = m_clock, debounce = m_debounce, q, scope,
           token = m_task->token()]() { return run(state, client, clock, debounce, q, scope, token); });
}

QCoro::Task<> ContentSearch::run(std::weak_ptr<State> state, std::shared_ptr<SearchClient> client,
                                 std::shared_ptr<Clock> clock, Millis debounce, QString q, SearchScope scope,
                                 CancelToken cancel)
{
    co_await clock->sleep(debounce, cancel);
    // A query replaced during the pause ends here, before a request is sent.
    if (cancel.isCancelled()) {
        co_return;
    }
    QList<SearchResult> answer;
    try {
        answer = co_await client->results(q, scope, cancel);
    } catch (const APIError &error) {
        const auto alive = state.lock();
        // Both can change during the request: a newer update() cancels the token, and destroying
        // the object releases State.
        if (cancel.isCancelled() || !alive) {
            co_return;
        }
        ContentSearch &search = *alive->search;
        // The token is not cancelled, so the stored task is still this run's own.
        search.m_task.reset();
        search.setResults({});
        search.setResultsQuery(q);
        // Any other error clears the offline mark, while failed is set either way.
        search.setOffline(error.kind() == APIError::Kind::Offline);
        search.setFailed(true);
        search.setSearching(false);
        co_return;
    }
    const auto alive = state.lock();
    if (cancel.isCancelled() || !alive) {
        co_return;
    }
    ContentSearch &search = *alive->search;
    search.m_task.reset();
    search.setResults(std::move(answer));
    search.setResultsQuery(q);
    search.setResultsScope(scope);
    search.setOffline(false);
    search.setFailed(false);
    // Announced last, so listeners find results, query and flags already in place.
    search.setSearching(false);
}

void ContentSearch::setResults(QList<SearchResult> results)
{
    if (results != m_results) {
        m_results = std::move(results);
        emit resultsChanged();
    }
}

void ContentSearch::setResultsQuery(const QString &query)
{
    if (query != m_resultsQuery) {
        m_resultsQuery = query;
        emit resultsQueryChanged();
    }
}

void ContentSearch::setResultsScope(const SearchScope &scope)
{
    if (!(scope == m_resultsScope)) {
        m_resultsScope = scope;
        emit resultsScopeChanged();
    }
}

void ContentSearch::setFailed(bool failed)
{
    if (failed != m_failed) {
        m_failed = failed;
        emit failedChanged();
    }
}

void ContentSearch::setOffline(bool offline)
{
    if (offline != m_offline) {
        m_offline = offline;
        emit offlineChanged();
    }
}

void ContentSearch::setSearching(bool searching)
{
    if (searching != m_searching) {
        m_searching = searching;
        emit searchingChanged();
    }
}

} // namespace vx
