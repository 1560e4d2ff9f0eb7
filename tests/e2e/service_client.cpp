/*
 * Connects the end-to-end tests to a running LocalService: one helper builds an APIClient over
 * HTTPS with the service's own CA and address, the other fills in a note's fixed looks so that
 * callers vary just its id and title.
 */
#include "service_client.h"

namespace vx::e2e {

std::shared_ptr<APIClient> clientFor(const LocalService &service, std::function<std::optional<QString>()> token)
{
    APIClient::Config config;
    config.base = service.url(QStringLiteral("/"));
    config.build = QStringLiteral("0");
    config.preferredLanguages = [] { return QStringList{QStringLiteral("pt-BR")}; };
    return std::make_shared<APIClient>(std::shared_ptr<HttpTransport>(HttpTransport::live({service.ca()})),
        std::move(token), std::move(config));
}

std::shared_ptr<APIClient> clientFor(const LocalService &service, const QString &token)
{
    // Captures a copy of the token, so the client can still ask for it after the caller's string
    // is gone.
    return clientFor(service, [token]() -> std::optional<QString> { return token; });
}

NotesAPI::NewNote newNote(const QString &id, const QString &title)
{
    NotesAPI::NewNote note;
    note.id = id;
    note.color = QStringLiteral("yellow");
    note.font = QStringLiteral("system");
    note.fontSize = 15;
    note.title = title;
    return note;
}

} // namespace vx::e2e
