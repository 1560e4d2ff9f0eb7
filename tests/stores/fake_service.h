/*
 * Runs note, folder and project requests against in-memory maps, as coroutines that a test can
 * stall, fail or reorder. A request builds a Call and awaits enter(), which records it, holds it,
 * applies a scripted failure and runs `before`, in that order. Only then does it look up and
 * change the maps, telling `broadcast` of some note changes on the way. The note requests finally
 * await leave(), which runs `after`, while folder and project requests answer without it. Record
 * lookups come after enter() because the maps may change while a request is held.
 */
#pragma once

#include "platform/clock.h"
#include "service/api_error.h"
#include "service/folders_api.h"
#include "service/note_event.h"
#include "service/notes_api.h"
#include "service/projects_api.h"

#include <QMap>
#include <QString>

#include <QCoro/QCoroTask>

#include <coroutine>
#include <deque>
#include <functional>
#include <memory>
#include <set>
#include <vector>

namespace vx::test {

// The service in memory, behind the three facets the notes store uses. It
// keeps notes and folders the way the real one does (stamps decide which
// appearance and layout win, a deleted id cannot be created again) and tells
// `broadcast` what its live events would say. Tests script failures, hold
// requests until released, or run their own step before each request.
class FakeService final : public NotesAPI, public FoldersAPI, public ProjectsAPI {
public:
    struct Call {
        // The label the request gives itself, not always its C++ name: createNote() records
        // "create", putLayout() "layout" and markViewed() "viewed". failNext(), count() and the
        // release functions match on this label.
        QString method;
        QString id;
        std::optional<NotesAPI::NewNote> created;
        std::optional<NotesAPI::Patch> patch;
        std::optional<Layout> layout;
        QString text;
    };

    // The clock stamps what the service dates itself, such as creations, titles and folder
    // changes; patches and layouts bring their own stamps.
    explicit FakeService(std::shared_ptr<Clock> clock) : m_clock(std::move(clock)) {}

    QMap<QString, Note> noteRecords;
    QMap<QString, Folder> folderRecords;
    // Filled by deleteNote() and read by createNote(). A record taken out of `noteRecords`
    // directly leaves its id free to be created again.
    std::set<QString> deletedIds;
    std::vector<Call> calls;
    // What the service's live events would carry, in order.
    std::function<void(const NoteEvent &)> broadcast;
    // Runs before a request takes effect; may suspend and may throw APIError.
    // (Calls are built before they are awaited: a temporary inside a
    // co_await expression is not safe with every compiler. Answers are
    // returned as copies: co_return of a stored lvalue would move from it.)
    std::function<QCoro::Task<>(const Call &)> before;
    // Runs after a request took effect; a throw here is an answer lost on
    // its way back.
    std::function<QCoro::Task<>(const Call &)> after;
    // Changes an answered note before it goes back.
    std::function<void(const Call &, Note &)> reshape;
    // Stores every appearance and layout it takes with a stamp of its own,
    // one above the one sent.
    bool restamp = false;

    // The next `count` requests of `method` fail with `error` before taking
    // effect.
    void failNext(const QString &method, const APIError &error, int count = 1)
    {
        // One entry is used up per failing request, so a count of 2 fails two requests and lets
        // the third through.
        for (int i = 0; i < count; ++i) {
            m_failures.push_back({method, error});
        }
    }
    // Requests wait until released, one at a time in arrival order.
    bool holding = false;
    std::size_t heldCount() const { return m_held.size(); }
    void releaseOne()
    {
        if (!m_held.empty()) {
            // The handle is copied and its entry dropped before resuming, because the resumed
            // request runs on this stack and may lead to new holds or releases that change
            // `m_held`.
            const auto handle = m_held.front().second;
            m_held.pop_front();
            handle.resume();
        }
    }
    // Releases the oldest held request of `method`; false when none is held.
    bool releaseOne(const QString &method)
    {
        for (auto held = m_held.begin(); held != m_held.end(); ++held) {
            if (held->first == method) {
                const auto handle = held->second;
                m_held.erase(held);
                handle.resume();
                return true;
            }
        }
        return false;
    }
    // Releases the newest held request of `method`; false when none is held.
    bool releaseNewest(const QString &method)
    {
        for (auto held = m_held.rbegin(); held != m_held.rend(); ++held) {
            if (held->first == method) {
                const auto handle = held->second;
                // A reverse iterator's base() is one past its element, so the step is needed to
                // erase the right one: with a and b held, rbegin() refers to b, its base() is
                // end(), and the next one's base() is b.
                m_held.erase(std::next(held).base());
                handle.resume();
                return true;
            }
        }
        return false;
    }
    void releaseAll()
    {
        // Also releases requests that get held while earlier ones resume. `holding` stays as it
        // was, so requests arriving after this still wait if it is set.
        while (!m_held.empty()) {
            releaseOne();
        }
    }

    std::size_t count(const QString &method) const
    {
        std::size_t n = 0;
        for (const Call &call : calls) {
            // Requests count from arrival, so held and failed ones are included.
            n += call.method == method ? 1 : 0;
        }
        return n;
    }
    std::vector<Call> callsOf(const QString &method) const
    {
        std::vector<Call> found;
        for (const Call &call : calls) {
            if (call.method == method) {
                found.push_back(call);
            }
        }
        return found;
    }

    static Note serviceNote(const QString &id, qint64 stamp)
    {
        // Builds a note without storing it; a test puts it into `noteRecords` itself. Every stamp,
        // the layout's included, gets the same value, so a patch or layout sent with that stamp or
        // a later one is taken.
        Note note;
        note.id = id;
        note.color = QStringLiteral("yellow");
        note.font = QStringLiteral("sans");
        note.fontSize = 15;
        note.preview = QStringLiteral("Nota ") + id;
        note.updatedAt = stamp;
        note.contentUpdatedAt = stamp;
        note.role = QStringLiteral("owner");
        note.createdAt = stamp;
        Layout layout;
        layout.noteId = id;
        layout.updatedAt = stamp;
        note.layout = layout;
        return note;
    }

    // --- NotesAPI ------------------------------------------------------------
    QCoro::Task<QList<Note>> notes() override
    {
        // The list is taken when the request arrives; its answer may come
        // back much later.
        const QList<Note> list = noteRecords.values();
        const Call call{QStringLiteral("notes")};
        co_await enter(call);
        co_await leave(call);
        co_return list;
    }

    QCoro::Task<Note> createNote(NewNote body) override
    {
        Call call{QStringLiteral("create"), body.id};
        call.created = body;
        co_await enter(call);
        // Checked after enter(), so a deletion that took effect while this creation was held still
        // refuses it.
        if (deletedIds.contains(body.id)) {
            throw APIError::server(409, QStringLiteral("gone"), QStringLiteral("nota apagada"));
        }
        // Creating an existing id again changes nothing and broadcasts nothing; the caller gets
        // the stored note, which makes a retry after a lost answer harmless.
        if (!noteRecords.contains(body.id)) {
            const qint64 now = m_clock->wallMillis();
            Note note;
            note.id = body.id;
            note.color = body.color;
            note.font = body.font;
            note.fontSize = body.fontSize;
            note.translucent = body.translucent;
            note.layout = body.layout;
            note.kind = body.kind.value_or(NoteKind::note);
            note.preview = body.title.value_or(QString());
            note.updatedAt = now;
            note.contentUpdatedAt = now;
            note.role = QStringLiteral("owner");
            note.createdAt = now;
            noteRecords.insert(note.id, note);
            tell(NoteEvent{NoteEvent::Upsert{note}});
        }
        // Copied before leave(), which may suspend: the answer shows the note as it was when the
        // request took effect.
        Note answer = noteRecords.value(body.id);
        co_await leave(call);
        co_return shaped(call, answer);
    }

    QCoro::Task<Note> patch(QString id, Patch patch) override
    {
        Call call{QStringLiteral("patch"), id};
        call.patch = patch;
        co_await enter(call);
        auto stored = noteRecords.find(id);
        if (stored == noteRecords.end()) {
            throw notFound();
        }
        // Equal stamps win. With 100 stored, a patch stamped 100 or 101 is applied, while one
        // stamped 99 changes nothing and still gets the stored note as its answer, not an error.
        if (patch.updatedAt >= stored->updatedAt) {
            // Hides the member `before` from here on; enter() has already run that one.
            const Note before = *stored;
            stored->color = patch.color.value_or(stored->color);
            stored->font = patch.font.value_or(stored->font);
            stored->fontSize = patch.fontSize.value_or(stored->fontSize);
            stored->translucent = patch.translucent.value_or(stored->translucent);
            stored->temporary = patch.temporary.value_or(stored->temporary);
            if (patch.resetTz) {
                stored->resetTz = patch.resetTz;
            }
            stored->compactTags = patch.compactTags.value_or(stored->compactTags);
            stored->hideDone = patch.hideDone.value_or(stored->hideDone);
            // With `restamp`, a patch stamped 100 is stored as 101, so a second patch stamped 100
            // then loses.
            stored->updatedAt = patch.updatedAt + (restamp ? 1 : 0);
            if (*stored != before) {
                tell(NoteEvent{NoteEvent::Upsert{*stored}});
            }
        }
        Note answer = *stored;
        co_await leave(call);
        co_return shaped(call, answer);
    }

    QCoro::Task<Layout> putLayout(QString id, Layout layout) override
    {
        Call call{QStringLiteral("layout"), id};
        call.layout = layout;
        co_await enter(call);
        auto stored = noteRecords.find(id);
        if (stored == noteRecords.end()) {
            throw notFound();
        }
        // A note without a layout takes any stamp; otherwise the rule is the one for patches,
        // equal stamps included.
        if (!stored->layout || layout.updatedAt >= stored->layout->updatedAt) {
            if (restamp) {
                layout.updatedAt += 1;
            }
            if (stored->layout != layout) {
                stored->layout = layout;
                tell(NoteEvent{NoteEvent::LayoutUpsert{id, layout}});
            }
        }
        // Set in either case: a missing layout was filled in above. A layout that lost gets the
        // winning one as its answer.
        const Layout answer = *stored->layout;
        co_await leave(call);
        co_return answer;
    }

    QCoro::Task<> deleteNote(QString id) override
    {
        const Call call{QStringLiteral("delete"), id};
        co_await enter(call);
        // Deleting the same note twice therefore answers 404 the second time.
        if (!noteRecords.contains(id)) {
            throw notFound();
        }
        noteRecords.remove(id);
        deletedIds.insert(id);
        tell(NoteEvent{NoteEvent::Removed{id}});
        co_await leave(call);
    }

    QCoro::Task<> setTitle(QString id, QString title) override
    {
        Call call{QStringLiteral("title"), id};
        call.text = title;
        co_await enter(call);
        auto stored = noteRecords.find(id);
        if (stored == noteRecords.end()) {
            throw notFound();
        }
        stored->preview = stored->previewRenamed(title);
        // Only the content stamp moves. `updatedAt` stays, so a rename does not make a pending
        // patch lose, and no event is broadcast.
        stored->contentUpdatedAt = m_clock->wallMillis();
        co_await leave(call);
    }

    QCoro::Task<Note> markViewed(QString id) override
    {
        const Call call{QStringLiteral("viewed"), id};
        co_await enter(call);
        auto stored = noteRecords.find(id);
        if (stored == noteRecords.end()) {
            throw notFound();
        }
        stored->viewedAt = m_clock->wallMillis();
        Note answer = *stored;
        co_await leave(call);
        co_return shaped(call, answer);
    }

    // --- FoldersAPI ----------------------------------------------------------
    QCoro::Task<QList<Folder>> folders() override
    {
        const Call call{QStringLiteral("folders")};
        co_await enter(call);
        // Read after enter(), unlike the list in notes(): a folder changed while this request was
        // held shows its new state.
        co_return folderRecords.values();
    }

    QCoro::Task<Folder> renameFolder(QString id, QString name) override
    {
        Call call{QStringLiteral("renameFolder"), id};
        call.text = name;
        co_await enter(call);
        auto stored = folderRecords.find(id);
        if (stored == folderRecords.end()) {
            throw notFound();
        }
        stored->name = name;
        stored->updatedAt = m_clock->wallMillis();
        co_return Folder(*stored);
    }

    QCoro::Task<> deleteFolder(QString id) override
    {
        const Call call{QStringLiteral("deleteFolder"), id};
        co_await enter(call);
        if (folderRecords.remove(id) == 0) {
            throw notFound();
        }
    }

    QCoro::Task<Folder> ensureProjectSticky(QString id) override
    {
        const Call call{QStringLiteral("ensureProjectSticky"), id};
        co_await enter(call);
        auto stored = folderRecords.find(id);
        if (stored == folderRecords.end()) {
            throw notFound();
        }
        // Only the first call makes an id, such as "sticky-p1" for folder p1, and moves the stamp;
        // later calls return the folder unchanged. No note is added to `noteRecords` under that
        // id.
        if (!stored->motherNoteId) {
            stored->motherNoteId = QStringLiteral("sticky-") + id;
            stored->motherReadable = true;
            stored->updatedAt = m_clock->wallMillis();
        }
        co_return Folder(*stored);
    }

    QCoro::Task<Folder> inviteToFolder(QString id, QString email) override
    {
        Call call{QStringLiteral("inviteToFolder"), id};
        call.text = email;
        co_await enter(call);
        auto stored = folderRecords.find(id);
        if (stored == folderRecords.end()) {
            throw notFound();
        }
        stored->invites.append(email);
        stored->updatedAt = m_clock->wallMillis();
        co_return Folder(*stored);
    }

    QCoro::Task<Folder> removeFolderMember(QString id, QString userId) override
    {
        Call call{QStringLiteral("removeFolderMember"), id};
        call.text = userId;
        co_await enter(call);
        auto stored = folderRecords.find(id);
        if (stored == folderRecords.end()) {
            throw notFound();
        }
        // Matches the given id against the invites and drops all equal entries. The stamp moves
        // even when nothing matched.
        stored->invites.removeAll(userId);
        stored->updatedAt = m_clock->wallMillis();
        co_return Folder(*stored);
    }

    // --- ProjectsAPI ---------------------------------------------------------
    // The answer to the next project creation.
    Project nextProject;
    // Where the service files a moved note, when it decides differently.
    std::optional<std::optional<QString>> moveAnswer;

    QCoro::Task<Project> createProject(QString name) override
    {
        Call call{QStringLiteral("createProject")};
        call.text = name;
        co_await enter(call);
        // A test sets the other fields through `nextProject`; the name always comes from the
        // request.
        Project project = nextProject;
        project.name = name;
        co_return project;
    }

    QCoro::Task<ProjectMove> putNoteProject(QString noteId, std::optional<QString> projectId) override
    {
        Call call{QStringLiteral("putNoteProject"), noteId};
        call.text = projectId.value_or(QString());
        co_await enter(call);
        ProjectMove move;
        // The outer optional says whether to override, the inner one where to: unset echoes the
        // request, while set with an empty inner value answers that the note is in no project. The
        // stored note is not touched.
        move.projectId = moveAnswer ? *moveAnswer : projectId;
        move.sharedWith = {QStringLiteral("ana@example.test")};
        co_return move;
    }

    QCoro::Task<ProjectStickies> projectStickies(QString projectId) override
    {
        const Call call{QStringLiteral("projectStickies"), projectId};
        co_await enter(call);
        co_return ProjectStickies{};
    }

    QCoro::Task<> dismissSuggestion(QString noteId) override
    {
        const Call call{QStringLiteral("dismissSuggestion"), noteId};
        // Nothing is stored, but the request is still recorded and can be held or failed.
        co_await enter(call);
    }

    QCoro::Task<> refreshProject(QString projectId) override
    {
        const Call call{QStringLiteral("refreshProject"), projectId};
        co_await enter(call);
    }

private:
    struct HoldAwaiter {
        FakeService &service;
        QString method;
        bool await_ready() const noexcept { return false; }
        // Leaves the request suspended until a release function resumes this handle; the method is
        // kept beside it so that one kind of request can be released ahead of others.
        void await_suspend(std::coroutine_handle<> handle) { service.m_held.emplace_back(method, handle); }
        void await_resume() const noexcept {}
    };

    static APIError notFound() { return APIError::server(404, QStringLiteral("not_found"), QStringLiteral("não existe")); }

    QCoro::Task<> enter(Call call)
    {
        // Recorded before any hold or failure, so a test can see a request that is still waiting.
        calls.push_back(call);
        if (holding) {
            co_await HoldAwaiter{*this, call.method};
        }
        // Searched after the hold, so a failure added while a request waits still hits it. Among
        // held requests of one method, the first released takes the first failure, whatever the
        // arrival order.
        for (auto failure = m_failures.begin(); failure != m_failures.end(); ++failure) {
            if (failure->first == call.method) {
                // Copied first, since erasing the entry destroys the error it holds.
                const APIError error = failure->second;
                m_failures.erase(failure);
                throw error;
            }
        }
        if (before) {
            co_await before(call);
        }
    }

    QCoro::Task<> leave(Call call)
    {
        if (after) {
            co_await after(call);
        }
    }

    Note shaped(const Call &call, Note note) const
    {
        // Works on a copy, so the caller sees the changed note while `noteRecords` keeps the
        // stored one.
        if (reshape) {
            reshape(call, note);
        }
        return note;
    }

    void tell(const NoteEvent &event) const
    {
        // Runs inside the request, before leave(), so a listener hears of a change before the
        // requester gets its answer, even when that answer is then lost.
        if (broadcast) {
            broadcast(event);
        }
    }

    std::shared_ptr<Clock> m_clock;
    std::deque<std::pair<QString, APIError>> m_failures;
    std::deque<std::pair<QString, std::coroutine_handle<>>> m_held;
};

} // namespace vx::test
