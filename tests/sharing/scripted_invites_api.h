#pragma once

#include "platform/clock.h"
#include "service/api_error.h"
#include "service/invites_api.h"

#include <QStringList>

#include <deque>
#include <optional>

namespace vx::test {

// The service's invitations as a script on the test's clock: each load and
// each answer takes the next scripted reply, waits its delay and then answers
// or fails. Without a script a load answers an empty list and an answer
// succeeds, both at once.
class ScriptedInvitesAPI final : public InvitesAPI {
public:
    struct Load {
        Millis delay{0};
        // None: the load fails.
        std::optional<QList<PendingInvite>> list = QList<PendingInvite>{};
    };
    struct Reply {
        Millis delay{0};
        std::optional<APIError> error;
    };

    explicit ScriptedInvitesAPI(Clock &clock) : m_clock(clock) {}

    std::deque<Load> loads;
    std::deque<Reply> replies;
    int loadsAsked = 0;
    // "accept note/n1", "decline folder/f1", in the order sent.
    QStringList answersSent;

    QCoro::Task<QList<PendingInvite>> invites() override
    {
        ++loadsAsked;
        Load next;
        if (!loads.empty()) {
            next = loads.front();
            loads.pop_front();
        }
        const Millis delay = next.delay;
        co_await m_clock.sleep(delay);
        if (!next.list) {
            throw APIError::server(500, QStringLiteral("internal"), QStringLiteral("falhou"));
        }
        QList<PendingInvite> list = *next.list;
        co_return list;
    }

    QCoro::Task<> answerInvite(InviteKind kind, QString id, bool accept) override
    {
        answersSent.append(QStringLiteral("%1 %2/%3")
                               .arg(accept ? QStringLiteral("accept") : QStringLiteral("decline"),
                                    kind == InviteKind::folder ? QStringLiteral("folder") : QStringLiteral("note"), id));
        Reply next;
        if (!replies.empty()) {
            next = replies.front();
            replies.pop_front();
        }
        const Millis delay = next.delay;
        co_await m_clock.sleep(delay);
        if (next.error) {
            throw *next.error;
        }
    }

private:
    Clock &m_clock;
};

} // namespace vx::test
