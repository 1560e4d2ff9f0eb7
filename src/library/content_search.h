#pragma once

#include "library/search_client.h"
#include "platform/cancel.h"
#include "platform/clock.h"

#include <QList>
#include <QObject>
#include <QString>

#include <QCoro/QCoroTask>

#include <memory>
#include <optional>

namespace vx {

// The full-text search behind one search field: waits for a pause in the
// typing, then asks the shared client; only the newest query can change the
// fields. Each field notifies only when its value changes. Main thread only.
class ContentSearch : public QObject {
    Q_OBJECT
public:
    static constexpr Millis kDebounce = 150ms;
    // Shorter queries (in user-perceived characters) are never sent.
    static constexpr qsizetype kMinimumLength = 2;

    ContentSearch(std::shared_ptr<SearchClient> client, std::shared_ptr<Clock> clock, Millis debounce = kDebounce,
                  QObject *parent = nullptr);
    // A search under way goes on (its answer still fills the shared cache)
    // but writes nothing here.
    ~ContentSearch() override;

    // The hits of the last answer.
    const QList<SearchResult> &results() const { return m_results; }
    // The trimmed query `results` answer.
    const QString &resultsQuery() const { return m_resultsQuery; }
    // The scope of the last successful answer.
    const SearchScope &resultsScope() const { return m_resultsScope; }
    // The last search failed for lack of a connection.
    bool offline() const { return m_offline; }
    // The last search failed, for lack of a connection or otherwise: its
    // empty results say nothing about the query.
    bool failed() const { return m_failed; }
    // A search is waiting or under way.
    bool searching() const { return m_searching; }

    // The field now reads `query`: drops the search under way and starts one
    // for the trimmed text after the debounce, or, for a query too short,
    // empties the results at once.
    void update(const QString &query, const SearchScope &scope);

signals:
    void resultsChanged();
    void resultsQueryChanged();
    void resultsScopeChanged();
    void offlineChanged();
    void failedChanged();
    void searchingChanged();

private:
    struct State;
    static QCoro::Task<> run(std::weak_ptr<State> state, std::shared_ptr<SearchClient> client,
                             std::shared_ptr<Clock> clock, Millis debounce, QString q, SearchScope scope,
                             CancelToken cancel);

    void setResults(QList<SearchResult> results);
    void setResultsQuery(const QString &query);
    void setResultsScope(const SearchScope &scope);
    void setOffline(bool offline);
    void setFailed(bool failed);
    void setSearching(bool searching);

    std::shared_ptr<SearchClient> m_client;
    std::shared_ptr<Clock> m_clock;
    Millis m_debounce;
    QList<SearchResult> m_results;
    QString m_resultsQuery;
    SearchScope m_resultsScope;
    bool m_offline = false;
    bool m_failed = false;
    bool m_searching = false;
    std::optional<CancelSource> m_task;
    // What a running search reaches back through; gone with the object.
    std::shared_ptr<State> m_state;
};

} // namespace vx
