/*
 * Runs the send-to-Claude popover of one sticky: it fetches the executor's status, derives a fresh
 * plan from that and the host's data whenever one is needed, and carries out the user's choice.
 * refresh() and follow() store the status and call rebuild(), which refills both list models and
 * emits changed so that bound properties are read again; pick() and send() go through it too.
 * Coroutines may outlast the sheet, so they hold a copy of m_alive and check it after a wait
 * before touching a member.
 */
#include "assistant/send_to_claude_sheet.h"

#include "platform/defaults.h"
#include "platform/logging.h"
#include "platform/spawn.h"
#include "service/api_error.h"

#include <QtQml/qqmlextensionplugin.h>

// The popover's views and what they use.
Q_IMPORT_QML_PLUGIN(Vellumix_StylePlugin)
Q_IMPORT_QML_PLUGIN(Vellumix_UiPlugin)
Q_IMPORT_QML_PLUGIN(Vellumix_FormattingPlugin)
Q_IMPORT_QML_PLUGIN(Vellumix_AssistantPlugin)

namespace vx {

namespace {

// QML sees `enabled` under the role name "active"; the other roles keep their field's name.
QList<std::pair<QByteArray, KeyedListModel<SheetRow>::Field>> sheetRowFields()
{
    return {
        {"key", [](const SheetRow &row) { return QVariant(row.key); }},
        {"title", [](const SheetRow &row) { return QVariant(row.title); }},
        {"detail", [](const SheetRow &row) { return QVariant(row.detail); }},
        {"active", [](const SheetRow &row) { return QVariant(row.enabled); }},
        {"help", [](const SheetRow &row) { return QVariant(row.help); }},
    };
}

} // namespace

// --- The sheet ------------------------------------------------------------------

SendToClaudeSheet::SendToClaudeSheet(SendToClaudeHost &host, QString noteId, QObject *parent)
    : QObject(parent), m_host(host), m_noteId(std::move(noteId)), m_approvals(sheetRowFields()),
      m_delegated(sheetRowFields())
{
    // Shows at once what the host already holds; with no status yet, the popover starts as
    // disconnected and without destinations.
    rebuild();
}

SendToClaudeSheet::~SendToClaudeSheet()
{
    *m_alive = false;
}

QCoro::Task<> SendToClaudeSheet::refresh()
{
    // Kept in the coroutine's frame: after a wait `this` may be gone, while the host outlives the
    // popover.
    const auto alive = m_alive;
    SendToClaudeHost &host = m_host;
    m_loading = true;
    emit changed();
    // Started at once; the status is asked for meanwhile.
    QCoro::Task<> tasksLoad = host.loadTasks();
    std::optional<AgentLiveStatus> status;
    try {
        status = co_await host.fetchStatus();
    } catch (const APIError &) {
        // Shown as disconnected; the next opening asks again.
    }
    // The status shows before the tasks are awaited; m_loading stays true until the connections
    // have been dealt with too.
    if (*alive) {
        m_status = std::move(status);
        rebuild();
    }
    co_await std::move(tasksLoad);
    if (!*alive) {
        co_return;
    }
    if (wantsConnections()) {
        co_await host.loadConnections();
        if (!*alive) {
            co_return;
        }
    }
    m_loading = false;
    rebuild();
}

QCoro::Task<> SendToClaudeSheet::follow(Clock &clock)
{
    const auto alive = m_alive;
    SendToClaudeHost &host = m_host;
    while (*alive) {
        // The pause comes first, so the first request goes out 5000 ms after the call.
        co_await clock.sleep(kFollowInterval);
        if (!*alive) {
            co_return;
        }
        std::optional<AgentLiveStatus> status;
        try {
            status = co_await host.fetchStatus();
        } catch (const APIError &) {
        }
        if (!*alive) {
            co_return;
        }
        // A failed request stores none, which shows as disconnected with no destinations until a
        // later round succeeds.
        m_status = std::move(status);
        rebuild();
        if (wantsConnections()) {
            co_await host.loadConnections();
            if (!*alive) {
                co_return;
            }
            rebuild();
        }
    }
}

bool SendToClaudeSheet::wantsConnections() const
{
    // An executor that came online after the connections loaded is not yet
    // the account's assistant there.
    return !m_host.hasConnections() || (m_status && m_status->online && !m_host.canDelegate());
}

void SendToClaudeSheet::sourcesChanged()
{
    rebuild();
}

QString SendToClaudeSheet::last() const
{
    // An empty string stands for no earlier sending; it equals no destination's key.
    return m_host.defaults().stringValue(kLastKey).value_or(QString());
}

// Built anew at each call, so a change in the host's data shows at the next read without anything
// to invalidate.
std::optional<SendToClaudePlan> SendToClaudeSheet::plan() const
{
    const auto note = m_host.note(m_noteId);
    if (!note) {
        return std::nullopt;
    }
    return SendToClaudePlan(m_status, *note, m_host.taskRows(), last());
}

std::optional<ClaudeDestination> SendToClaudeSheet::chosen() const
{
    // The pick is a copy and stays chosen even when a new status no longer lists it; chosenIndex()
    // then gives -1, and canSend() still asks the current plan.
    if (m_picked) {
        return m_picked;
    }
    const auto current = plan();
    return current ? current->selected : std::nullopt;
}

// With `last` as "app:Site", the app destination of Site reads "App Claude (sessão nova) · Site ·
// usado da última vez", while its executor destination stays "Claude · projeto Site".
QString SendToClaudeSheet::label(const ClaudeDestination &destination, const QString &last)
{
    const QString name = destination.project.name;
    const QString plain = destination.kind == ClaudeDestination::Kind::executor
        //: A destination of the tasks: the executor, in the named project
        ? tr("Claude · projeto %1").arg(name)
        //: A destination of the tasks: a new Claude app session in the named project
        : tr("App Claude (sessão nova) · %1").arg(name);
    if (destination.key() == last) {
        //: The destination's label, for the destination used the last time
        return tr("%1 · usado da última vez").arg(plain);
    }
    return plain;
}

bool SendToClaudeSheet::connected() const
{
    const auto current = plan();
    return current && current->connected;
}

QString SendToClaudeSheet::statusLabel() const
{
    const auto current = plan();
    //: The state of the assistant's executor on this computer
    return current ? current->statusLabel() : tr("Desconectado");
}

QStringList SendToClaudeSheet::destinationLabels() const
{
    QStringList labels;
    if (const auto current = plan()) {
        const QString used = last();
        for (const ClaudeDestination &destination : current->destinations) {
            labels << label(destination, used);
        }
    }
    return labels;
}

int SendToClaudeSheet::chosenIndex() const
{
    const auto current = plan();
    const auto destination = chosen();
    if (!current || !destination) {
        return -1;
    }
    return static_cast<int>(current->destinations.indexOf(*destination));
}

bool SendToClaudeSheet::hasDestinations() const
{
    const auto current = plan();
    return current && !current->destinations.isEmpty();
}

bool SendToClaudeSheet::showsNoProjects() const
{
    const auto current = plan();
    // An empty list says nothing while loading: the status may simply not have come yet.
    return current && current->destinations.isEmpty() && !m_loading;
}

QString SendToClaudeSheet::receiveText() const
{
    const auto current = plan();
    const int count = current ? static_cast<int>(current->openTasks.size()) : 0;
    //: What Claude receives: the number of open tasks and the sticky's message
    return tr("%n tarefas abertas e o recado do sticky", nullptr, count);
}

bool SendToClaudeSheet::canSend() const
{
    const auto current = plan();
    const auto destination = chosen();
    // m_sending blocks a second send while the desktop is still answering about a link.
    if (m_sending || !current || !destination || !current->canSend(*destination)) {
        return false;
    }
    // Tasks handed to an assistant the account does not have would go nowhere.
    return destination->kind == ClaudeDestination::Kind::claudeApp || m_host.canDelegate();
}

// Gives a reason only when the missing assistant is the sole obstacle: with the executor offline
// or no open task, the plan itself refuses and the note stays empty.
QString SendToClaudeSheet::sendNote() const
{
    const auto current = plan();
    const auto destination = chosen();
    if (!current || !destination || destination->kind != ClaudeDestination::Kind::executor ||
        !current->canSend(*destination) || m_host.canDelegate()) {
        return {};
    }
    //: Why the tasks cannot go to the executor: the account has no assistant to assign them to
    return tr("O executor ainda não aparece na sua conta: as tarefas não teriam quem as receba.");
}

void SendToClaudeSheet::pick(int index)
{
    const auto current = plan();
    if (!current || index < 0 || index >= current->destinations.size()) {
        return;
    }
    // Stores the destination rather than the index, since a later status can reorder or shorten
    // the list.
    m_picked = current->destinations.at(index);
    setFailure({});
    rebuild();
}

void SendToClaudeSheet::send()
{
    // The three dereferences that follow rest on this check: canSend() is true only with a sticky,
    // a destination and an action, and nothing suspends in between.
    if (!canSend()) {
        return;
    }
    const SendToClaudePlan current = *plan();
    const ClaudeDestination destination = *chosen();
    const SendToClaudeAction action = *current.action(destination);
    // Remembered before the outcome is known, so a link that fails to open still counts as used
    // last.
    m_host.defaults().setString(kLastKey, destination.key());

    if (const auto *open = std::get_if<SendToClaudeAction::OpenURL>(&action.value)) {
        // Sending until the desktop has answered whether a program takes it.
        m_sending = true;
        rebuild();
        spawn(lcApp(), "Claude link", [this, alive = m_alive, url = open->url]() -> QCoro::Task<> {
            SendToClaudeHost &host = m_host;
            const bool opened = co_await host.openURL(url);
            if (!*alive) {
                co_return;
            }
            m_sending = false;
            // On failure the popover stays open with the message; setFailure() emits nothing, so
            // rebuild() has to follow it.
            if (!opened) {
                //: Sending to the Claude app failed: no program handles its links here
                setFailure(tr("Nenhum aplicativo abre links do Claude neste computador."));
                rebuild();
                co_return;
            }
            rebuild();
            emit closeRequested();
        });
        return;
    }
    const auto &delegate = std::get<SendToClaudeAction::Delegate>(action.value);
    m_sending = true;
    rebuild();
    QList<TaskRow> rows;
    for (const TaskRow &row : current.openTasks) {
        if (delegate.blockIds.contains(row.blockId)) {
            rows << row;
        }
    }
    m_host.handOff(m_noteId, rows, delegate.moveTo);
    m_sending = false;
    rebuild();
    emit closeRequested();
}

void SendToClaudeSheet::resume(const QString &blockId)
{
    const auto current = plan();
    if (!current) {
        return;
    }
    for (const auto &row : current->delegatedRows) {
        // The same test that enables the row's button in rebuild(), repeated because the plan may
        // have changed since the row was drawn.
        if (row.row.blockId == blockId && row.resume && !ClaudeLaunch::blockedReason(row.phase)) {
            m_host.openResume(*row.resume);
            return;
        }
    }
}

void SendToClaudeSheet::approve(const QString &approvalId)
{
    // The owner decides in a modal prompt: the popover gives way to it.
    SendToClaudeHost &host = m_host;
    // Closing may destroy the sheet, so the call after this signal goes through the local
    // reference and not through m_host.
    emit closeRequested();
    host.presentApproval(approvalId);
}

void SendToClaudeSheet::dismiss()
{
    emit closeRequested();
}

void SendToClaudeSheet::setFailure(QString failure)
{
    m_failure = std::move(failure);
}

void SendToClaudeSheet::rebuild()
{
    QList<SheetRow> approvals;
    for (const AgentApproval &approval : m_host.approvals(m_noteId)) {
        approvals << SheetRow{approval.id, approval.text, QString(), true, approval.text};
    }
    m_approvals.setRows(std::move(approvals));

    QList<SheetRow> delegated;
    if (const auto current = plan()) {
        for (const auto &row : current->delegatedRows) {
            // A row with resume commands and no blocked reason is enabled with an empty help. A
            // reason disables it and becomes the help; missing commands alone disable it with the
            // help left empty.
            const auto blocked = ClaudeLaunch::blockedReason(row.phase);
            delegated << SheetRow{row.row.blockId, row.row.text, row.phase.value_or(QString()),
                                  row.resume.has_value() && !blocked, blocked.value_or(QString())};
        }
    }
    m_delegated.setRows(std::move(delegated));
    // Emitted after both models are filled, since hasApprovals and hasDelegated read their row
    // counts.
    emit changed();
}

} // namespace vx
