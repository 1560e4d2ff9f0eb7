/*
 * Decides what a project tab can show and asks the service when nothing is known yet. step() is
 * called repeatedly and answers at once from the store's id, the remembered answers or the
 * remembered failures; otherwise it starts ask() in the background and reports loading. ask()
 * files its outcome in one of the two hashes, where the next step() finds it.
 */
#include "editor/project_resolver.h"

#include "platform/logging.h"
#include "platform/spawn.h"

namespace vx {

ProjectResolver::ProjectResolver(Fetch fetch, QObject *parent) : QObject(parent), m_fetch(std::move(fetch)) {}

ProjectResolver::~ProjectResolver()
{
    *m_alive = false;
}

ProjectResolver::Step ProjectResolver::step(const QString &projectId, const std::optional<QString> &mother)
{
    if (mother) {
        // The store wins over an earlier answer of the service.
        m_answered.remove(projectId);
        return *mother;
    }
    if (const auto answered = m_answered.constFind(projectId); answered != m_answered.cend()) {
        return *answered;
    }
    if (const auto reason = m_unavailable.constFind(projectId); reason != m_unavailable.cend()) {
        return *reason;
    }
    // The mark is set before the request starts. If the work ended within spawn(), an insert after
    // it would leave the project marked and no later step() could ask again.
    if (!m_asking.contains(projectId)) {
        m_asking.insert(projectId);
        spawn(lcEditor(), "project sticky", [this, projectId] { return ask(projectId); });
    }
    return Loading{};
}

std::optional<ProjectResolver::Unavailable> ProjectResolver::reason(const QString &projectId,
                                                                    const std::optional<QString> &mother) const
{
    if (mother || m_answered.contains(projectId)) {
        return std::nullopt;
    }
    if (const auto reason = m_unavailable.constFind(projectId); reason != m_unavailable.cend()) {
        return *reason;
    }
    return std::nullopt;
}

void ProjectResolver::retry(const QString &projectId)
{
    if (m_unavailable.remove(projectId) > 0) {
        emit unavailableChanged(projectId);
    }
}

ProjectResolver::Unavailable ProjectResolver::unavailableFor(const APIError &error)
{
    if (error.isServer(403) || error.isServer(404)) {
        return Unavailable::noAccess();
    }
    return Unavailable::failed(error.userMessage());
}

QCoro::Task<> ProjectResolver::ask(QString projectId)
{
    // The weak pointer expires with the resolver's members, so after each wait it tells whether
    // `this` may still be touched.
    const std::weak_ptr<bool> alive = m_alive;
    bool succeeded = false;
    try {
        const QString noteId = co_await m_fetch(projectId);
        if (alive.expired()) {
            co_return;
        }
        m_answered.insert(projectId, noteId);
        succeeded = true;
    } catch (const APIError &error) {
        if (alive.expired()) {
            co_return;
        }
        m_unavailable.insert(projectId, unavailableFor(error));
        emit unavailableChanged(projectId);
    }
    // The callback is copied because the resolver, and m_settled with it, may go while it runs.
    // The project stays marked as asked for until the callback ends, so step() starts no second
    // request meanwhile.
    if (m_settled) {
        const Settled settled = m_settled;
        co_await settled(projectId, succeeded);
        if (alive.expired()) {
            co_return;
        }
    }
    m_asking.remove(projectId);
}

} // namespace vx
