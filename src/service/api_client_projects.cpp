// Projects, a note's project and a project's aggregate stickies.
#include "service/api_client.h"

namespace vx {

// Creates projects, sets a note's project and reads or refreshes what a project gathers, with one
// HTTP call per method. Request bodies are small structs filled by moving the arguments in, then
// serialised with toJson. Two methods post to the same refresh path and differ in the answer they
// decode: one drops it, the other returns its run id.
QCoro::Task<Project> APIClient::createProject(QString name)
{
    const ProjectCreateBody body{std::move(name)};
    co_return co_await send<Project>("POST", "projects", body.toJson());
}

QCoro::Task<ProjectMove> APIClient::putNoteProject(QString noteId, std::optional<QString> projectId)
{
    // An empty optional is accepted and handed on to ProjectBody, whose toJson settles how it
    // appears in the body.
    const ProjectBody body{std::move(projectId)};
    co_return co_await send<ProjectMove>("PUT", APIPath("notes").id(noteId).fixed("project"), body.toJson());
}

QCoro::Task<ProjectStickies> APIClient::projectStickies(QString projectId)
{
    co_return co_await send<ProjectStickies>("GET", APIPath("projects").id(projectId).fixed("stickies"));
}

QCoro::Task<> APIClient::dismissSuggestion(QString noteId)
{
    co_await sendEmpty("POST", APIPath("projects").fixed("suggestions").id(noteId).fixed("dismiss"));
}

QCoro::Task<> APIClient::refreshProject(QString projectId)
{
    co_await send<RefreshAnswer>("POST", APIPath("projects").id(projectId).fixed("refresh"));
}

QCoro::Task<QString> APIClient::refreshProjectRun(QString projectId)
{
    co_return (co_await send<RefreshRunAnswer>("POST", APIPath("projects").id(projectId).fixed("refresh"))).runId;
}

QCoro::Task<ProjectAggregates> APIClient::projectTree(QString projectId)
{
    co_return co_await send<ProjectAggregates>("GET", APIPath("projects").id(projectId).fixed("aggregates"));
}

QCoro::Task<> APIClient::deleteAggregate(QString projectId, QString noteId)
{
    co_await sendEmpty("DELETE", APIPath("projects").id(projectId).fixed("aggregates").id(noteId));
}

} // namespace vx
