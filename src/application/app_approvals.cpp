/*
 * Joins the approvals store, its desktop notifications and the application model. LiveApprovals
 * forwards the port's calls to the store or the notifier and relays their events to its own
 * callbacks. AppApprovalDecider passes what the prompt asks for on to the model. wireApprovalsMenu
 * reads the pending list into the menu state and offers an entry that opens the prompt for the
 * first request.
 */
#include "application/app_approvals.h"

#include "application/app_model.h"
#include "application/menus/application_menus.h"
#include "library/library_tree.h"

#include <QTimer>

namespace vx {

LiveApprovals::LiveApprovals(std::shared_ptr<ApprovalsStore> store, std::unique_ptr<ApprovalNotifier> notifier)
    : m_store(std::move(store)), m_notifier(std::move(notifier))
{
    // The outer callback is looked up at each event, so it can be set after construction. Calling
    // a copy lets it replace itself while running; the two relays below work the same way.
    m_store->onArrived = [this](const AgentApproval &approval) {
        if (onArrived) {
            const auto told = onArrived;
            told(approval);
        }
    };
    QObject::connect(m_store.get(), &ApprovalsStore::pendingChanged, m_store.get(), [this] {
        if (onChanged) {
            const auto told = onChanged;
            told();
        }
    });
    m_notifier->onDecision = [this](const QString &id, bool approve) {
        if (onDecision) {
            const auto told = onDecision;
            told(id, approve);
        }
    };
}

LiveApprovals::~LiveApprovals()
{
    // The store is shared and may outlive this object, and its handlers capture `this`, so they
    // must be detached. The notifier needs no such step because it is owned here alone.
    m_store->onArrived = nullptr;
    QObject::disconnect(m_store.get(), &ApprovalsStore::pendingChanged, m_store.get(), nullptr);
}

QCoro::Task<> LiveApprovals::load()
{
    return m_store->load();
}

void LiveApprovals::apply(const NoteEvent &event)
{
    m_store->apply(event);
}

void LiveApprovals::reset()
{
    // The ids are gathered before the store is reset, because the notifier needs them to withdraw
    // the notifications of the requests being dropped.
    QStringList ids;
    for (const AgentApproval &approval : m_store->pending()) {
        ids.append(approval.id);
    }
    m_notifier->withdraw(ids);
    m_store->reset();
}

void LiveApprovals::installNotifier()
{
    m_notifier->install();
}

void LiveApprovals::notify(const AgentApproval &approval)
{
    m_notifier->post(approval);
}

void LiveApprovals::withdraw(const QString &id)
{
    m_notifier->withdraw({id});
}

QCoro::Task<ApprovalOutcome> LiveApprovals::decide(QString id, bool approve)
{
    return m_store->decide(std::move(id), approve);
}

std::optional<QString> LiveApprovals::takeFailure()
{
    // Reading also clears the failure, so each one is reported to a single caller.
    std::optional<QString> failure = m_store->lastFailure();
    m_store->clearFailure();
    return failure;
}

QList<AgentApproval> LiveApprovals::pending() const
{
    return m_store->pending();
}

bool AppApprovalDecider::showsPrompts() const
{
    return !m_model.isTestRun();
}

void AppApprovalDecider::activate()
{
    m_model.seams().windows->activate();
}

void AppApprovalDecider::decideApproval(const QString &id, bool approve)
{
    m_model.decideApproval(id, approve);
}

void AppApprovalDecider::openRequestNote(const QString &noteId)
{
    m_model.openNote(noteId, true);
}

QString AppApprovalDecider::noteTitle(const QString &noteId) const
{
    const std::optional<Note> note = m_model.store().note(noteId);
    // A note the store does not have gives an empty title.
    return note ? LibraryTree::title(*note) : QString();
}

void wireApprovalsMenu(ApplicationMenus &menus, AppModel &model, ApprovalDecider &decider)
{
    AppModel *app = &model;
    // The earlier reader is kept and runs first, so the state it fills in is preserved and only
    // the approvals count is set here.
    const auto read = menus.readState;
    menus.readState = [app, read](MenuState &state) {
        if (read) {
            read(state);
        }
        state.pendingApprovals = app->seams().approvals->pending().size();
    };
    ApprovalDecider *presenter = &decider;
    menus.actions().approvalsEntry = [app, presenter]() -> std::optional<MenuItem> {
        const QList<AgentApproval> pending = app->seams().approvals->pending();
        // Nothing pending means no menu entry at all, rather than a disabled one.
        if (pending.isEmpty()) {
            return std::nullopt;
        }
        // The request is copied into the action, so the prompt presents the one that was first
        // when the entry was built, even if the list has changed since.
        const AgentApproval first = pending.constFirst();
        const QString title = ApprovalPrompt::menuTitle(int(pending.size()));
        return MenuItem::action(QStringLiteral("approvals"), title, [presenter, first] {
            // After the menu has closed: the prompt is modal.
            QTimer::singleShot(0, [presenter, first] { ApprovalPrompt::present(first, *presenter); });
        });
    };
    ApplicationMenus *shown = &menus;
    // This takes the single onChanged slot, replacing any earlier callback. It holds the menus by
    // raw pointer, so they must outlive the approvals' changes.
    app->seams().approvals->onChanged = [shown] { shown->notifyChanged(); };
}

} // namespace vx
