#pragma once

#include "platform/defaults.h"
#include "platform/geometry.h"
#include "service/activity_search_api.h"
#include "service/project_aggregates_api.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace vx {

class NotesStore;
class SearchClient;

// What the main window's controller asks of the application. The
// application implements it once; the controller holds it weakly and falls
// back as if signed out once it is gone.
class MainWindowApp {
public:
    virtual ~MainWindowApp() = default;

    virtual NotesStore &store() = 0;
    // The standard settings, where the main window keeps its layout and reads
    // "mainBoardId"; the board pages get the same store.
    virtual Defaults &defaults() = 0;
    // The service facet the library's project outlines are fetched through.
    virtual std::weak_ptr<ProjectAggregatesAPI> aggregatesAPI() = 0;
    // The service facet the activity feed pages through; none without a
    // service.
    virtual std::shared_ptr<ActivitySearchAPI> activityAPI() = 0;
    // The one full-text search client, shared with the command palette;
    // none without a service.
    virtual std::shared_ptr<SearchClient> searchClient() = 0;

    // The team's shared board among the store's notes, if any.
    virtual std::optional<QString> sharedTeamBoard() const = 0;
    // A board the store holds and is not deleting.
    virtual bool isLiveBoard(const QString &id) const = 0;
    // Opens a note the ordinary way (a sticky's floating window, a board in
    // the main window).
    virtual void openNote(const QString &id, bool highlight) = 0;
    // Brings the application to the front.
    virtual void activate() = 0;
    // Gives the sticky its floating window under `point` (screen, y up);
    // false when it cannot have one (unknown, a board, being deleted, a pill).
    virtual bool tearOff(const QString &stickyId, Point point) = 0;
    // The command palette over the main window, in its open mode.
    virtual void showPalette() = 0;
    // The command palette over the main window in its link mode: `done`
    // receives the sticky picked, or none (also at once when no palette can
    // be shown).
    virtual void pickSticky(std::function<void(std::optional<QString>)> done) = 0;
};

} // namespace vx
