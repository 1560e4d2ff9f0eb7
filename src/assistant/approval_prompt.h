#pragma once

#include "service/agent_approval.h"

#include <QList>
#include <QString>

#include <memory>
#include <optional>

class QDialog;
class QObject;
class QWidget;

namespace vx {

// What the approval prompt needs of the application.
class ApprovalDecider {
public:
    virtual ~ApprovalDecider() = default;
    // False under the test programs: no prompt is shown then.
    virtual bool showsPrompts() const = 0;
    // Brings the application to the front.
    virtual void activate() = 0;
    virtual void decideApproval(const QString &id, bool approve) = 0;
    // Opens the request's sticky, highlighted.
    virtual void openRequestNote(const QString &noteId) = 0;
};

// The texts of an assistant's request and its modal prompt.
namespace ApprovalPrompt {

enum class Choice { approve, deny, later, openSpec };

// The title of the notification and of the prompt.
QString title(const AgentApproval &approval);
// The menu entry that leads to the pending requests.
QString menuTitle(int count);
// The prompt's buttons, in order: a spec can also be opened.
QList<Choice> choices(const AgentApproval &approval);
QString label(Choice choice);

// The prompt, not shown yet: the title, the request's text exactly as it came
// (plain, whole, monospace, selectable and scrollable, no link that opens),
// and a button for each choice, in order.
std::unique_ptr<QDialog> box(const AgentApproval &approval, QWidget *parent = nullptr);
// The choice a button of `box` stands for, or the one the prompt was
// answered with; none for anything else.
std::optional<Choice> choiceOf(const QObject *button);
// Shows the modal prompt and answers the button pressed; "Depois" when it was
// closed otherwise.
Choice ask(const AgentApproval &approval, QWidget *parent = nullptr);
// Asks, then acts on the answer through `decider`.
void present(const AgentApproval &approval, ApprovalDecider &decider);

} // namespace ApprovalPrompt

} // namespace vx
