#pragma once

#include "platform/error.h"

#include <QString>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

namespace vx {

class Defaults;

// Picks the project of a new conversation (the one asked for, else the focused
// sticky's, else the last one that worked) and remembers the last project a
// conversation started in. A project that is gone or no longer shared is
// forgotten; asked for explicitly it is refused, otherwise the conversation
// starts without a project.
class CopilotProjectMemory {
public:
    // The project asked for explicitly cannot be used.
    class NoAccess : public Error {
    public:
        QString describe() const override { return QStringLiteral("no access to the project"); }
    };

    // Starts a conversation in the given project (or none) and answers whether
    // one started; may throw the service's APIError.
    using Start = std::function<QCoro::Task<bool>(std::optional<QString> projectId)>;

    static inline const QString kLastProjectKey = QStringLiteral("copilot.lastProject");

    explicit CopilotProjectMemory(Defaults &defaults) : m_defaults(defaults) {}

    QCoro::Task<> start(std::optional<QString> explicitProject, std::optional<QString> focused, Start using_);

private:
    Defaults &m_defaults;
};

} // namespace vx
