#pragma once

#include "editor/bridge_in.h"
#include "editor/bridge_out.h"
#include "editor/bridge_records.h"
#include "editor/editor_services.h"
#include "platform/clock.h"
#include "platform/geometry.h"
#include "service/api_error.h"
#include "service/folder.h"
#include "service/note.h"
#include "service/project_aggregates_api.h"
#include "service/projects_api.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <optional>

namespace vx {

// The native half of the project page a project's own sticky shows: the
// project's cards and suggestions, its aggregates, and the page's project
// messages. It reaches beyond the page and the service only through its
// actions, and the page only through `send`. Main thread only; made with
// make() so that its running work keeps it alive.
class ProjectStickyBridge final : public ProjectPageLink,
                                  public std::enable_shared_from_this<ProjectStickyBridge> {
public:
    // What the bridge asks of the application.
    struct Actions {
        // Makes a new sticky in the project; ends once it exists.
        std::function<QCoro::Task<>(QString projectId)> newSticky;
        std::function<void(const QString &projectId)> openCopilot;
        std::function<void(const QString &projectId)> openMeeting;
        // Opens the sticky as its own window at a point of the stickies'
        // coordinates (bottom left of the primary screen, y up).
        std::function<void(const QString &noteId, Point point)> openLoose;
        // The in-app press-and-hold voice, if the application has one.
        std::function<EditorHoldVoice *()> voice;
        // The sticky just moved into the project is now shared with these.
        std::function<void(const QStringList &userIds)> shared;
        // A project action failed; the application shows why.
        std::function<void(const APIError &error)> failed;
        // Asks whether to delete the aggregate of that title.
        std::function<QCoro::Task<bool>(QString title)> confirmDeleteAggregate;
    };

    struct Config {
        BridgeProject project;
        ProjectsAPI *api = nullptr;
        // None: aggregates are never loaded or deleted.
        ProjectAggregatesAPI *aggregatesAPI = nullptr;
        Actions actions;
        // The height page coordinates are flipped against; by default the
        // primary screen's.
        std::function<double()> primaryHeight;
        // The quiet time after a store change, and the unit of the waits
        // between tries of a card load.
        Millis reloadDelay = kReloadDelay;
        std::function<void(const BridgeIn &message)> send;
        std::shared_ptr<Clock> clock;
    };

    static constexpr Millis kReloadDelay = 1000ms;
    static constexpr int kCardAttempts = 3;

    static std::shared_ptr<ProjectStickyBridge> make(Config config);

    // The first load of a started page: the cards, then the aggregates.
    QCoro::Task<> begin() override;
    // True for the eight project messages (also when nothing could be done
    // for one), false for every other message.
    QCoro::Task<bool> handle(BridgeOut message) override;
    QCoro::Task<> storeChanged(std::optional<Folder> folder, QHash<QString, Note> aggregates,
                               QList<Note> stickies) override;
    // Up to `attempts` tries (at least one), waiting 1 s, then 2 s ...
    // between them; failures are silent.
    QCoro::Task<> loadCards(int attempts);
    // One try; a failure leaves the page as it was.
    QCoro::Task<> loadAggregates();

    // What of the store the page's aggregates depend on: per aggregate id of
    // the folder, in its order, "id|contentUpdatedAt|preview".
    static QStringList aggregateSignature(const std::optional<Folder> &folder, const QHash<QString, Note> &aggregates);
    // What of the store the page's cards depend on: per sticky that is no
    // aggregate and not the project's own, "id|color|first preview line",
    // sorted.
    static QStringList cardsSignature(const QList<Note> &stickies, const std::optional<Folder> &folder);

    const QList<ProjectAggregateRow> &aggregates() const { return m_aggregates; }
    const BridgeProject &project() const { return m_config.project; }

private:
    explicit ProjectStickyBridge(Config config);

    void send(const BridgeIn &message) const;
    void fail(const APIError &error) const;
    QCoro::Task<> suggestion(BridgeOut::ProjectSuggestion message);
    QCoro::Task<> deleteAggregate(QString noteId);
    void holdVoice(bool on);
    QCoro::Task<> refresh();
    QCoro::Task<> newSticky();

    Config m_config;
    QList<ProjectAggregateRow> m_aggregates;
    std::optional<QStringList> m_aggregateSignature;
    std::optional<QStringList> m_cardsSignature;
    quint64 m_storeChange = 0;
    bool m_pendingAggregates = false;
    bool m_pendingCards = false;
};

} // namespace vx
