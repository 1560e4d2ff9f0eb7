#pragma once

#include <QString>

#include <set>

namespace vx {

// The ids of notes with changes not yet sent to the service, one set per kind
// of change. Sets keep their ids sorted, so a flush visits them in the same
// order every time.
struct NotesOutbox {
    using IdSet = std::set<QString>;

    // Made here, not yet confirmed by the service.
    IdSet creates;
    // Appearance changed here.
    IdSet appearance;
    // Window layout changed here.
    IdSet layouts;
    // Deleted here, not yet confirmed as deleted.
    IdSet deletes;

    // Takes the id out of every set; true when it was in one.
    bool forget(const QString &id)
    {
        const auto erased = creates.erase(id) + appearance.erase(id) + layouts.erase(id) + deletes.erase(id);
        return erased > 0;
    }
    bool isEmpty() const { return creates.empty() && appearance.empty() && layouts.empty() && deletes.empty(); }

    bool operator==(const NotesOutbox &) const = default;
};

} // namespace vx
