/*
 * Shows a sheet with its popover for a sticky while its window state says it is open, and feeds
 * that sheet from the application model. follow turns changes of the state's flag into open and
 * close. open builds one record per note id, connects the sheet to its sources and starts two
 * background tasks; destroying the record undoes the connections, popover and sheet. AppClaudeHost
 * is a thin adapter through which the sheet reaches the model and the approvals. openClaudeLink
 * hands a link over only after finding a handler for it.
 */
#include "application/app_send_to_claude.h"

#include "application/app_model.h"
#include "assistant/approval_prompt.h"
#include "assistant/approvals_store.h"
#include "notewindow/note_window_state.h"
#include "platform/bus_handoff.h"
#include "platform/logging.h"
#include "platform/spawn.h"

#include <QDesktopServices>
#include <QProcess>

#include <QCoro/QCoroProcess>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QTimer>

namespace vx {

QCoro::Task<bool> openClaudeLink(QUrl url)
{
    // Without a handler the desktop would take the link and do nothing. The
    // desktop's answer comes from another process, awaited without holding
    // the main thread.
    QStringList arguments = BusHandoff::handlerQuery(QStringLiteral("claude"));
    // The query comes as one list with the program first; what remains after takeFirst are its
    // arguments.
    const QString program = arguments.takeFirst();
    QProcess query;
    const bool started = co_await qCoro(query).start(program, arguments, QIODevice::ReadOnly, kHandlerQuery);
    if (!started) {
        co_return false;
    }
    const bool finished = co_await qCoro(query).waitForFinished(kHandlerQuery);
    // A timeout, a crash and a non-zero exit all count as "no handler". The time limit applies to
    // the start and to the finish separately.
    if (!finished || query.exitStatus() != QProcess::NormalExit || query.exitCode() != 0) {
        co_return false;
    }
    const std::optional<QString> handler = BusHandoff::handlerIn(query.readAllStandardOutput());
    if (!handler) {
        co_return false;
    }
    // The link holds the sticky's title and tasks: where the handler is
    // reached over the session bus they never show in the process list.
    if (BusHandoff::isBusActivatable(*handler)) {
        co_return BusHandoff::open(QDBusConnection::sessionBus(), *handler, url);
    }
    co_return QDesktopServices::openUrl(url);
}

// What one open sheet consists of. The destructor's body runs before the members go, so the
// signals are cut and the popover is closed before the sheet is given up.
struct AppSendToClaude::Shown {
    QPointer<NoteWindowState> state;
    // The null deleter is never called, since a unique_ptr skips it while it holds no sheet; open
    // supplies the real one.
    std::unique_ptr<SendToClaudeSheet, void (*)(SendToClaudeSheet *)> sheet{nullptr, nullptr};
    QPointer<QObject> popover;
    QList<QMetaObject::Connection> connections;

    ~Shown()
    {
        for (const auto &connection : connections) {
            QObject::disconnect(connection);
        }
        if (popover) {
            popover->setProperty("open", false);
            popover->deleteLater();
        }
    }
};

AppSendToClaude::AppSendToClaude(AppClaudeHost &host, QQmlEngine &engine) : m_host(host), m_engine(engine) {}

AppSendToClaude::~AppSendToClaude()
{
    // These connections have the window state as their context, so Qt would keep them after this
    // object is gone, and their lambdas would then use a dangling `this`.
    for (const auto &connection : m_follows) {
        QObject::disconnect(connection);
    }
    m_shown.clear();
    delete m_component;
}

void AppSendToClaude::follow(NoteWindowState &state, const QString &noteId, std::function<QQuickItem *()> anchor)
{
    NoteWindowState *watched = &state;
    // The anchor is asked for at each opening and not here, so the item need not exist yet when
    // following begins.
    m_follows << QObject::connect(watched, &NoteWindowState::claudeOpenChanged, watched, [this, watched, noteId, anchor] {
        if (watched->claudeOpen()) {
            open(*watched, noteId, anchor ? anchor() : nullptr);
        } else {
            close(noteId);
        }
    });
    // By the time destroyed is emitted the record's guarded pointer is already null, so close
    // drops the record without calling into the dying state.
    m_follows << QObject::connect(watched, &QObject::destroyed, watched, [this, noteId] { close(noteId); });
}

SendToClaudeSheet *AppSendToClaude::sheet(const QString &noteId) const
{
    const auto found = m_shown.find(noteId);
    return found == m_shown.end() ? nullptr : found->second->sheet.get();
}

// Can be null while sheet() is not: when no anchor was given or the QML could not be created.
QObject *AppSendToClaude::popover(const QString &noteId) const
{
    const auto found = m_shown.find(noteId);
    return found == m_shown.end() ? nullptr : found->second->popover.data();
}

void AppSendToClaude::open(NoteWindowState &state, const QString &noteId, QQuickItem *anchor)
{
    close(noteId);
    auto shown = std::make_unique<Shown>();
    shown->state = &state;
    // Deleted later and not at once, because closing can start from the sheet's own closeRequested
    // signal, with the sheet still on the call stack.
    shown->sheet = {new SendToClaudeSheet(m_host, noteId), [](SendToClaudeSheet *sheet) { sheet->deleteLater(); }};
    SendToClaudeSheet *sheet = shown->sheet.get();
    QPointer<NoteWindowState> owner = &state;
    // Only flips the state's flag; the handler set up in follow then does the closing, so the flag
    // and the sheet stay in step.
    shown->connections << QObject::connect(sheet, &SendToClaudeSheet::closeRequested, sheet, [owner] {
        if (owner) {
            owner->setClaudeOpen(false);
        }
    });
    // The four sources below share one reaction: the sheet is told that something changed, not
    // what.
    const auto changed = [sheet] { sheet->sourcesChanged(); };
    AppModel &model = m_host.model();
    shown->connections << QObject::connect(&model.store(), &NotesStore::notesChanged, sheet, changed);
    shown->connections << QObject::connect(&model.tasks(), &TasksStore::rowsChanged, sheet, changed);
    shown->connections << QObject::connect(&m_host.approvalsStore(), &ApprovalsStore::pendingChanged, sheet, changed);
    shown->connections << QObject::connect(&model, &AppModel::connectionsChanged, sheet, changed);

    if (anchor) {
        // Made at the first opening with an anchor and reused for the later ones.
        if (!m_component) {
            m_component = new QQmlComponent(
                &m_engine, QUrl(QStringLiteral("qrc:/qt/qml/Vellumix/Assistant/SendToClaudePopover.qml")));
        }
        QObject *popover = m_component->createWithInitialProperties(
            {{QStringLiteral("sheet"), QVariant::fromValue(sheet)},
             {QStringLiteral("anchor"), QVariant::fromValue(anchor)}});
        if (!popover) {
            // The sheet stays open without a popover, and the reason goes to the log.
            qCWarning(lcApp).noquote() << "Claude:" << m_component->errorString();
        } else {
            shown->popover = popover;
            popover->setProperty("open", true);
        }
    }
    m_shown[noteId] = std::move(shown);
    // The guarded pointer covers a sheet that goes away before the task gets to run.
    spawn(lcApp(), "Claude", [sheet = QPointer<SendToClaudeSheet>(sheet)]() -> QCoro::Task<> {
        if (sheet) {
            co_await sheet->refresh();
        }
    });
    spawn(lcApp(), "Claude status", [sheet = QPointer<SendToClaudeSheet>(sheet), &clock = model.clock()]() -> QCoro::Task<> {
        if (sheet) {
            co_await sheet->follow(clock);
        }
    });
}

void AppSendToClaude::close(const QString &noteId)
{
    const auto found = m_shown.find(noteId);
    if (found == m_shown.end()) {
        return;
    }
    // The record leaves the map before the flag is cleared: setClaudeOpen(false) leads back into
    // close through follow, and that inner call must find nothing. The record itself is destroyed
    // when this function returns.
    const auto shown = std::move(found->second);
    m_shown.erase(found);
    if (shown->state && shown->state->claudeOpen()) {
        shown->state->setClaudeOpen(false);
    }
}

AppClaudeHost::AppClaudeHost(AppModel &model, ApprovalsStore &approvals, ApprovalDecider &decider)
    : m_model(model), m_approvals(approvals), m_decider(decider)
{
}

std::optional<Note> AppClaudeHost::note(const QString &id) const
{
    return m_model.store().note(id);
}

QList<TaskRow> AppClaudeHost::taskRows() const
{
    return m_model.tasks().rows();
}

QList<AgentApproval> AppClaudeHost::approvals(const QString &noteId) const
{
    return m_approvals.forNote(noteId);
}

QCoro::Task<> AppClaudeHost::loadTasks()
{
    return m_model.tasks().load();
}

QCoro::Task<AgentLiveStatus> AppClaudeHost::fetchStatus()
{
    return m_model.api().send<AgentLiveStatus>("GET", AgentLiveStatus::kPath);
}

// Tells only that the connections are loaded; whether one of them can take tasks is for
// canDelegate to say.
bool AppClaudeHost::hasConnections() const
{
    return m_model.connections().has_value();
}

QCoro::Task<> AppClaudeHost::loadConnections()
{
    return m_model.loadConnections();
}

bool AppClaudeHost::canDelegate() const
{
    return m_model.agentAssignee().has_value();
}

void AppClaudeHost::handOff(const QString &noteId, const QList<TaskRow> &rows, const std::optional<QString> &moveTo)
{
    m_model.handToAssistant(noteId, rows, moveTo);
}

QCoro::Task<bool> AppClaudeHost::openURL(const QUrl &url)
{
    if (!linkOpener) {
        co_return false;
    }
    // A copy kept in this coroutine's frame: linkOpener may be replaced during the wait, while the
    // running opener may still need its captures.
    const std::function<QCoro::Task<bool>(QUrl)> opener = linkOpener;
    const bool opened = co_await opener(url);
    co_return opened;
}

void AppClaudeHost::openResume(const ClaudeLaunch::Resume &commands)
{
    ClaudeLaunch::open(commands, runner);
}

void AppClaudeHost::presentApproval(const QString &approvalId)
{
    std::optional<AgentApproval> approval;
    for (const AgentApproval &candidate : m_approvals.pending()) {
        if (candidate.id == approvalId) {
            approval = candidate;
        }
    }
    // The approval may have been settled since the sheet listed it; there is then nothing to
    // present.
    if (!approval) {
        return;
    }
    // After the popover, which holds the pointer, has gone.
    ApprovalDecider *decider = &m_decider;
    // The request is copied, as the pending list can change before the timer fires. With the store
    // as context, the call is dropped if the store goes first.
    QTimer::singleShot(0, &m_approvals, [decider, request = *approval] { ApprovalPrompt::present(request, *decider); });
}

Defaults &AppClaudeHost::defaults() const
{
    return m_model.defaults();
}

} // namespace vx
