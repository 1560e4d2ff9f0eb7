/*
 * Serves the page of a project's sticky from two directions. A page message goes through handle()
 * to a service call or an application action, after which the lists it may have changed are loaded
 * again and sent to the page. A store change is compared by signature with the one before, and
 * after a quiet time only the lists that differ are loaded. The work is done in coroutines on one
 * thread, so other calls can change the shared rows, signatures and pending flags at each wait.
 * The entry points hold a shared pointer to the bridge, which also covers the private helpers they
 * await.
 */
#include "editor/project_sticky_bridge.h"

#include "platform/screen_frames.h"
#include "service/record_id.h"
#include "style/palette.h"

#include <algorithm>
#include <utility>

namespace vx {

std::shared_ptr<ProjectStickyBridge> ProjectStickyBridge::make(Config config)
{
    // The constructor is private, which rules out std::make_shared. The shared pointer has to
    // exist before any other method runs, as shared_from_this() throws without one.
    return std::shared_ptr<ProjectStickyBridge>(new ProjectStickyBridge(std::move(config)));
}

ProjectStickyBridge::ProjectStickyBridge(Config config) : m_config(std::move(config))
{
    // Filled in once here, so the other methods call primaryHeight and clock without testing them.
    // The remaining callbacks may be empty and are tested at each use.
    if (!m_config.primaryHeight) {
        m_config.primaryHeight = [] { return primaryScreenHeight(); };
    }
    if (!m_config.clock) {
        m_config.clock = Clock::live();
    }
}

void ProjectStickyBridge::send(const BridgeIn &message) const
{
    if (m_config.send) {
        m_config.send(message);
    }
}

void ProjectStickyBridge::fail(const APIError &error) const
{
    if (m_config.actions.failed) {
        m_config.actions.failed(error);
    }
}

QCoro::Task<> ProjectStickyBridge::begin()
{
    const auto self = shared_from_this();
    co_await loadCards(kCardAttempts);
    co_await loadAggregates();
}

// --- Page messages ----------------------------------------------------------

QCoro::Task<bool> ProjectStickyBridge::handle(BridgeOut message)
{
    // Keeps the bridge, and so the two references into m_config below, alive across the waits. The
    // message is taken by value for the same reason: `m` points into this coroutine's own copy.
    const auto self = shared_from_this();
    const QString &projectId = m_config.project.folderId;
    const Actions &actions = m_config.actions;
    if (const auto *m = message.as<BridgeOut::ProjectSuggestion>()) {
        co_await suggestion(*m);
    } else if (const auto *m = message.as<BridgeOut::DragOutNote>()) {
        // The page counts from the top left of the screen, the stickies from
        // the bottom left.
        if (isRecordID(m->noteId) && actions.openLoose) {
            // With a primary screen 900 high, a drop at page y 200 opens the sticky at y 700.
            actions.openLoose(m->noteId, Point{m->screenX, m_config.primaryHeight() - m->screenY});
        }
    } else if (const auto *m = message.as<BridgeOut::DeleteAggregate>()) {
        co_await deleteAggregate(m->noteId);
    } else if (const auto *m = message.as<BridgeOut::VoiceHold>()) {
        holdVoice(m->on);
    } else if (message.as<BridgeOut::NewProjectSticky>()) {
        co_await newSticky();
    } else if (message.as<BridgeOut::OpenCopilot>()) {
        if (actions.openCopilot) {
            actions.openCopilot(projectId);
        }
    } else if (message.as<BridgeOut::NewMeeting>()) {
        if (actions.openMeeting) {
            actions.openMeeting(projectId);
        }
    } else if (message.as<BridgeOut::RefreshProject>()) {
        co_await refresh();
    } else {
        // Tells the caller that the message is not a project message, so that it can be handled
        // elsewhere.
        co_return false;
    }
    co_return true;
}

QCoro::Task<> ProjectStickyBridge::suggestion(BridgeOut::ProjectSuggestion message)
{
    // An id the page made up never reaches a service path.
    if (!isRecordID(message.noteId)) {
        co_return;
    }
    std::optional<APIError> failure;
    try {
        if (message.accept) {
            const ProjectMove moved = co_await m_config.api->putNoteProject(message.noteId, m_config.project.folderId);
            // An empty list means there is nobody to report, so the action is not called for a
            // move that shares nothing.
            if (!moved.sharedWith.isEmpty() && m_config.actions.shared) {
                m_config.actions.shared(moved.sharedWith);
            }
        } else {
            co_await m_config.api->dismissSuggestion(message.noteId);
        }
    } catch (const APIError &error) {
        failure = error;
    }
    if (failure) {
        fail(*failure);
    }
    // Runs after a failure too, so that the page goes back to what the service holds if it had
    // already shown the suggestion as settled.
    co_await loadCards(kCardAttempts);
    co_await loadAggregates();
}

QCoro::Task<> ProjectStickyBridge::deleteAggregate(QString noteId)
{
    if (!m_config.aggregatesAPI || !isRecordID(noteId)) {
        co_return;
    }
    // The title comes from the rows of the last load and stays empty when the id is not among
    // them. It is copied before the question is asked, because a load during that wait can replace
    // m_aggregates.
    QString title;
    const auto row = std::find_if(m_aggregates.cbegin(), m_aggregates.cend(),
                                  [&noteId](const ProjectAggregateRow &r) { return r.noteId == noteId; });
    if (row != m_aggregates.cend()) {
        title = row->title;
    }
    // Without a way to ask, the answer counts as no and nothing is deleted.
    const bool confirmed =
        m_config.actions.confirmDeleteAggregate ? co_await m_config.actions.confirmDeleteAggregate(title) : false;
    if (!confirmed) {
        co_return;
    }
    std::optional<APIError> failure;
    try {
        co_await m_config.aggregatesAPI->deleteAggregate(m_config.project.folderId, noteId);
    } catch (const APIError &error) {
        failure = error;
    }
    if (failure) {
        fail(*failure);
    }
    co_await loadAggregates();
}

void ProjectStickyBridge::holdVoice(bool on)
{
    // Fetched anew for each message and not stored, so a voice that is not there simply makes the
    // message do nothing.
    EditorHoldVoice *voice = m_config.actions.voice ? m_config.actions.voice() : nullptr;
    if (!voice) {
        return;
    }
    if (!on) {
        voice->stopHold();
        return;
    }
    // The hold outlives this message: its texts reach the page only while
    // the bridge is there.
    std::weak_ptr<ProjectStickyBridge> weak = weak_from_this();
    voice->startHold([weak](const QString &text, bool final) {
        if (const auto bridge = weak.lock()) {
            bridge->send(BridgeIn(BridgeIn::VoiceText{text, final}));
        }
    });
}

QCoro::Task<> ProjectStickyBridge::refresh()
{
    std::optional<APIError> failure;
    try {
        co_await m_config.api->refreshProject(m_config.project.folderId);
    } catch (const APIError &error) {
        failure = error;
    }
    if (failure) {
        fail(*failure);
    }
    // Only the cards are loaded again here; the aggregates stay as the page has them.
    co_await loadCards(kCardAttempts);
}

QCoro::Task<> ProjectStickyBridge::newSticky()
{
    if (m_config.actions.newSticky) {
        co_await m_config.actions.newSticky(m_config.project.folderId);
    }
    co_await loadCards(kCardAttempts);
    co_await loadAggregates();
}

// --- Loading ----------------------------------------------------------------

QCoro::Task<> ProjectStickyBridge::loadCards(int attempts)
{
    const auto self = shared_from_this();
    const int tries = std::max(attempts, 1);
    for (int attempt = 1;; ++attempt) {
        std::optional<ProjectStickies> answer;
        try {
            answer = co_await m_config.api->projectStickies(m_config.project.folderId);
        } catch (const APIError &) {
            // Dropped: the next try, or the page keeps what it shows.
        }
        if (answer) {
            // The service names colours by palette key, the page draws hex.
            for (ProjectSuggestionRow &row : answer->suggestions) {
                // The rows are rewritten in place before sending, so the page gets cards and
                // suggestions with the same kind of colour in a single message.
                row.color = Palette::hex(row.color);
            }
            for (ProjectCardRow &row : answer->cards) {
                row.color = Palette::hex(row.color);
            }
            send(BridgeIn(BridgeIn::ProjectCards{answer->cards, answer->suggestions}));
            co_return;
        }
        if (attempt == attempts) {
            co_return;
        }
        // The wait grows with the number of the try. With three attempts and a delay of 1000 ms it
        // is 1000 ms after the first failure and 2000 ms after the second; the third failure ends
        // the load without a wait. A delay of zero makes the tries follow at once.
        if (m_config.reloadDelay > Millis(0)) {
            co_await m_config.clock->sleep(m_config.reloadDelay * attempt);
        }
        if (attempt == tries) {
            co_return;
        }
    }
}

QCoro::Task<> ProjectStickyBridge::loadAggregates()
{
    if (!m_config.aggregatesAPI) {
        co_return;
    }
    const auto self = shared_from_this();
    std::optional<ProjectAggregates> answer;
    try {
        answer = co_await m_config.aggregatesAPI->projectTree(m_config.project.folderId);
    } catch (const APIError &) {
        co_return;
    }
    // Stored only after a successful answer, so after a failure deleteAggregate() still finds the
    // titles the page is showing.
    m_aggregates = answer->aggregates;
    send(BridgeIn(BridgeIn::ProjectAggregates{m_aggregates}));
}

// --- Store changes ----------------------------------------------------------

QCoro::Task<> ProjectStickyBridge::storeChanged(std::optional<Folder> folder, QHash<QString, Note> aggregates,
                                                QList<Note> stickies)
{
    const auto self = shared_from_this();
    const QStringList aggregateNow = aggregateSignature(folder, aggregates);
    const QStringList cardsNow = cardsSignature(stickies, folder);
    // A pending flag, once set, is kept: a later change with an unchanged signature must not
    // cancel a load that is still owed. The first call has no earlier signature, so it only
    // records one and loads nothing.
    if (!m_pendingAggregates) {
        m_pendingAggregates = m_aggregateSignature && *m_aggregateSignature != aggregateNow;
    }
    if (!m_pendingCards) {
        m_pendingCards = m_cardsSignature && *m_cardsSignature != cardsNow;
    }
    m_aggregateSignature = aggregateNow;
    m_cardsSignature = cardsNow;
    if (!m_pendingAggregates && !m_pendingCards) {
        co_return;
    }
    // Each call that gets here takes a new number, and after the wait only the latest goes on.
    // With a delay of 1000 ms and changes at 0 and 400 ms, the first call wakes at 1000, finds
    // number 2 instead of its own 1 and stops; the second loads at 1400 for both.
    const quint64 change = ++m_storeChange;
    if (m_config.reloadDelay > Millis(0)) {
        co_await m_config.clock->sleep(m_config.reloadDelay);
    }
    if (m_storeChange != change) {
        co_return;
    }
    // The flags are cleared before the loads, so a change that arrives during a load sets them
    // again and gets a load of its own.
    const bool cards = std::exchange(m_pendingCards, false);
    const bool aggregatesToo = std::exchange(m_pendingAggregates, false);
    if (cards) {
        co_await loadCards(kCardAttempts);
    }
    if (aggregatesToo) {
        co_await loadAggregates();
    }
}

QStringList ProjectStickyBridge::aggregateSignature(const std::optional<Folder> &folder,
                                                    const QHash<QString, Note> &aggregates)
{
    QStringList signature;
    if (!folder) {
        return signature;
    }
    // The folder's order is kept, so moving an aggregate counts as a change. An id whose note is
    // not known yet gives "id|0|", which differs once the note arrives with its time or preview.
    for (const QString &id : folder->aggregateNoteIds) {
        const auto note = aggregates.constFind(id);
        const bool known = note != aggregates.constEnd();
        signature.append(id + QLatin1Char('|') + QString::number(known ? note->contentUpdatedAt : 0) +
                         QLatin1Char('|') + (known ? note->preview : QString()));
    }
    return signature;
}

QStringList ProjectStickyBridge::cardsSignature(const QList<Note> &stickies, const std::optional<Folder> &folder)
{
    QStringList signature;
    for (const Note &note : stickies) {
        // Without a folder nothing can be told apart, and every sticky counts as a card.
        if (folder && (folder->aggregateNoteIds.contains(note.id) || folder->motherNoteId == note.id)) {
            continue;
        }
        // Only the first line takes part: an edit from "Plan\nold" to "Plan\nnew" leaves the
        // signature as it was and causes no load. Sorting below does the same for a mere change of
        // order in the list.
        const qsizetype feed = note.preview.indexOf(QLatin1Char('\n'));
        const QString firstLine = feed < 0 ? note.preview : note.preview.left(feed);
        signature.append(note.id + QLatin1Char('|') + note.color + QLatin1Char('|') + firstLine);
    }
    // By code points: QString compares UTF-16 units, which orders surrogate
    // pairs after U+E000..U+FFFF, so compare the UCS-4 forms.
    std::sort(signature.begin(), signature.end(),
              [](const QString &a, const QString &b) { return a.toUcs4() < b.toUcs4(); });
    return signature;
}

} // namespace vx
