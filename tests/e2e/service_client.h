#pragma once

#include "local_service.h"
#include "wait.h"

#include "service/api_client.h"

#include <functional>
#include <memory>
#include <optional>

namespace vx::e2e {

// The application's REST client for the service, sending whatever token
// `token` gives at each request.
std::shared_ptr<APIClient> clientFor(const LocalService &service, std::function<std::optional<QString>()> token);
std::shared_ptr<APIClient> clientFor(const LocalService &service, const QString &token);

// A new yellow sticky with that title, as a client creates it.
NotesAPI::NewNote newNote(const QString &id, const QString &title);

// The outcome of a client call, run to its end.
template <typename T>
T awaited(QCoro::Task<T> task)
{
    return finish(std::move(task))->value();
}

inline void awaited(QCoro::Task<> task)
{
    finish(std::move(task))->value();
}

// The APIError a client call failed with.
template <typename T>
APIError failureOf(QCoro::Task<T> task)
{
    const auto started = finish(std::move(task));
    try {
        started->value();
    } catch (const APIError &error) {
        return error;
    }
    ADD_FAILURE() << "the call did not fail";
    return APIError::invalidResponse();
}

} // namespace vx::e2e
