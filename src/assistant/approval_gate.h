#pragma once

#include "platform/owner_auth.h"
#include "service/agent_approval.h"

#include <QString>

#include <QCoro/QCoroTask>

#include <memory>

namespace vx {

// Asked before every decision on an assistant's request: an approval needs
// the owner's check, a denial does not.
class ApprovalGate {
public:
    // The one-line form of a request's text is cut to its last this many
    // characters.
    static constexpr qsizetype kShownLength = 120;

    explicit ApprovalGate(std::shared_ptr<OwnerAuthenticating> auth) : m_auth(std::move(auth)) {}

    // Whether the decision may be sent: `confirmed` when it may.
    QCoro::Task<OwnerCheck> authorize(AgentApproval approval, bool approve);

    // Why an approval was not sent, in words the person can act on; empty
    // when they were asked and said no, as they know that already.
    static QString whyNot(OwnerCheck check);

    // The request's text on one line: line breaks shown as " ⏎ ", tabs and
    // runs of spaces as one space, empty lines left out, and a long text cut
    // to its end behind "…".
    static QString shown(const QString &text);

private:
    std::shared_ptr<OwnerAuthenticating> m_auth;
};

// Blank: nothing but white space and line breaks.
bool isBlankRequest(const QString &text);

} // namespace vx
