#pragma once

#include "library/library_tree.h"
#include "platform/cancel.h"
#include "platform/clock.h"
#include "service/folder.h"
#include "service/note.h"
#include "service/project_aggregates_api.h"

#include <QHash>
#include <QObject>
#include <QStringList>

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <optional>

namespace vx {

// The aggregate outlines of the projects open in the library, fetched from
// the service and kept for the window's life. A project's outline is fetched
// again only when its signature (computed from local data) changes, and then
// after a delay, so that a burst of edits costs one request per project.
class LibraryAggregates : public QObject {
    Q_OBJECT
public:
    static constexpr Millis kDelay = 1000ms;

    // Signatures by project id.
    using Signatures = QHash<QString, QStringList>;
    using NoteLookup = std::function<const Note *(const QString &id)>;

    // Without the service (`api` gone) every fetch fails as offline.
    LibraryAggregates(std::weak_ptr<ProjectAggregatesAPI> api, std::shared_ptr<Clock> clock, Millis delay = kDelay,
                      QObject *parent = nullptr);
    ~LibraryAggregates() override;

    // The last outline fetched for each project; entries stay while their
    // project is closed.
    const LibraryTree::Trees &trees() const { return m_trees; }
    // For each open project, the signature its outline was last asked for.
    const Signatures &loadedFor() const { return m_loadedFor; }

    // Follows the open projects (those with aggregate stickies) and their
    // signatures: a map other than the one followed so far cancels the
    // running refresh and starts one for the new map.
    void follow(Signatures projects);
    // Cancels the running refresh; the next follow() starts afresh.
    void stop();

    // Brings the outlines of `projects` up to date: projects not open
    // before are fetched at once, one after another in id order; projects
    // whose signature changed are fetched the same way after the delay,
    // unless `cancel` fires first. A cancelled refresh stops after the fetch
    // under way.
    QCoro::Task<> refresh(Signatures projects, CancelToken cancel);
    // Fetches one project's outline now, whatever its signature.
    QCoro::Task<> load(QString projectId);

    // "updatedAt|contentUpdatedAt" of the folder and its own sticky, then
    // "id|contentUpdatedAt|preview" for each aggregate sticky; a note the
    // lookup does not know counts as 0 and an empty preview.
    static QStringList signature(const Folder &folder, const NoteLookup &note);

signals:
    void treesChanged();

private:
    // Fetches and stores one outline, unless a later request for the same
    // project has been made meanwhile: an older answer never replaces a
    // newer one. Failures are dropped.
    QCoro::Task<> fetchInto(QString projectId);

    std::weak_ptr<ProjectAggregatesAPI> m_api;
    std::shared_ptr<Clock> m_clock;
    Millis m_delay;
    LibraryTree::Trees m_trees;
    Signatures m_loadedFor;
    QHash<QString, quint64> m_latestRequest;
    quint64 m_requests = 0;
    std::optional<Signatures> m_following;
    std::optional<CancelSource> m_refreshing;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace vx
