#pragma once

#include "service/project_records.h"

#include <QString>

#include <QCoro/QCoroTask>

#include <optional>

namespace vx {

// Projects as the notes store and the project page use them. Every call
// throws APIError.
class ProjectsAPI {
public:
    virtual ~ProjectsAPI() = default;

    virtual QCoro::Task<Project> createProject(QString name) = 0;
    // Moves a note into `projectId`, or out of every project when none.
    virtual QCoro::Task<ProjectMove> putNoteProject(QString noteId, std::optional<QString> projectId) = 0;
    virtual QCoro::Task<ProjectStickies> projectStickies(QString projectId) = 0;
    // Turns down the suggestion to file the note.
    virtual QCoro::Task<> dismissSuggestion(QString noteId) = 0;
    // Asks the service to refresh the project; the run it starts, if any, is
    // not reported.
    virtual QCoro::Task<> refreshProject(QString projectId) = 0;
};

} // namespace vx
