/*
 * Handles the life of a note: creating, changing, placing, sharing and deleting it, embedding a
 * board in it, and issuing the ticket for its live connection. Handlers for an existing note start
 * at visible(), which gives null for an unknown or hidden note, and those with a body check it
 * completely before they change anything. The changes are made in place on the StoredNote in
 * ServiceState. Layouts and viewing times are kept per user, so the JSON in the replies is built
 * for the caller. create() and remove() work together through the list of deleted ids, so a delete
 * holds even when it arrives before the create.
 */
#include "accounts.h"
#include "body_reader.h"
#include "preview_text.h"
#include "router.h"
#include "routes/routes.h"
#include "routes/sharing.h"
#include "service_state.h"
#include "tokens.h"

#include <QJsonArray>
#include <QRegularExpression>
#include <QUrl>

#include <memory>

namespace vxs {

namespace {

Reply noteNotFound()
{
    return notFound(QStringLiteral("note not found"));
}

// A layout as the client sends it, normalised to its known keys; the
// `updatedAt` is kept exactly as sent.
std::optional<QJsonObject> readLayout(BodyReader &reader, const QString &noteId, QString *error)
{
    QJsonObject layout;
    const auto layoutNoteId = reader.text("noteId", true);
    // Position and size are optional: a missing one is left out of the layout rather than stored
    // as zero. The fields read after the loop are required.
    for (const char *key : {"x", "y", "w", "h"}) {
        if (const auto value = reader.number(key, false)) {
            layout.insert(QLatin1String(key), *value);
        }
    }
    const auto floating = reader.flag("floating", true);
    const auto collapsed = reader.flag("collapsed", true);
    const auto open = reader.flag("open", true);
    const auto updatedAt = reader.integer("updatedAt", true);
    // One check covers all the reads above. The required values may be dereferenced below only
    // because it passed.
    if (!reader.ok()) {
        *error = reader.error();
        return std::nullopt;
    }
    // The body repeats the note's id, and it must equal the id of the note being placed, so a
    // layout sent to the wrong address is refused.
    if (*layoutNoteId != noteId) {
        *error = QStringLiteral("the layout belongs to another note");
        return std::nullopt;
    }
    layout.insert(QStringLiteral("noteId"), *layoutNoteId);
    layout.insert(QStringLiteral("floating"), *floating);
    layout.insert(QStringLiteral("collapsed"), *collapsed);
    layout.insert(QStringLiteral("open"), *open);
    layout.insert(QStringLiteral("updatedAt"), *updatedAt);
    return layout;
}

// The host and port the client reached the service at, from its Host header;
// "localhost" when the header is missing or not a plain host.
QString requestHost(const ServiceRequest &request)
{
    static const QRegularExpression plainHost(QRegularExpression::anchoredPattern(
        QStringLiteral("[A-Za-z0-9.-]+(:[0-9]{1,5})?|\\[[0-9A-Fa-f:.]+\\](:[0-9]{1,5})?")));
    const QString host = QString::fromLatin1(request.header("Host"));
    return plainHost.match(host).hasMatch() ? host : QStringLiteral("localhost");
}

class NotesRoutes {
public:
    explicit NotesRoutes(ServiceState &state) : m_state(state) {}

    Reply list(const RouteContext &context)
    {
        QJsonArray notes;
        for (const StoredNote *note : m_state.notesVisibleTo(context.user().id)) {
            notes.append(json(*note, context));
        }
        return Reply::json(QJsonObject{{QStringLiteral("notes"), notes}});
    }

    Reply create(const RouteContext &context)
    {
        // All fields are read first and checked once; "layout", "kind" and "title" may be missing.
        BodyReader reader(context.request.body);
        const auto id = reader.text("id", true);
        const auto color = reader.text("color", true);
        const auto font = reader.text("font", true);
        const auto fontSize = reader.integer("fontSize", true);
        const auto translucent = reader.flag("translucent", true);
        const auto layoutObject = reader.record("layout", false);
        const auto kind = reader.text("kind", false);
        const auto title = reader.text("title", false);
        if (!reader.ok()) {
            return invalidBody(reader.error());
        }
        if (id->isEmpty()) {
            return invalidBody(QStringLiteral("\"id\" must not be empty"));
        }
        // Checked before the store is consulted, so a broken layout is refused even when the note
        // already exists, and no note is created without the layout it was sent with.
        std::optional<QJsonObject> layout;
        if (layoutObject) {
            BodyReader layoutReader(*layoutObject);
            QString error;
            layout = readLayout(layoutReader, *id, &error);
            if (!layout) {
                return invalidBody(error);
            }
        }

        // A create sent again (its first answer was lost) answers the note.
        if (const StoredNote *existing = m_state.notes().find(*id)) {
            // The stored note is returned as it is now, with 200 instead of 201; the fields of the
            // repeated request are not applied. For another user's note the id is simply taken.
            if (existing->ownerId == context.user().id) {
                return Reply::json(200, json(*existing, context));
            }
            return conflict(QStringLiteral("a note with this id exists"));
        }
        // This is the other half of remove(): a create that arrives after its own delete must not
        // bring the note back.
        if (m_state.notes().wasDeleted(*id)) {
            return conflict(QStringLiteral("the note with this id was deleted"));
        }

        // One moment serves for all three times and for the activity entry, so a new note does not
        // look edited after its creation.
        const qint64 now = nowMillis();
        StoredNote note;
        note.id = *id;
        note.ownerId = context.user().id;
        note.color = *color;
        note.font = *font;
        note.fontSize = *fontSize;
        note.translucent = *translucent;
        note.updatedAt = now;
        note.contentUpdatedAt = now;
        note.createdAt = now;
        // A missing kind, or one other than "board", gives an ordinary note.
        note.kind = kind == QLatin1String("board") ? QStringLiteral("board") : QStringLiteral("note");
        note.setPreview(title.value_or(QString()), now);
        if (layout) {
            // Stored under the creator's id alone; other people who see the note have their own
            // entry or none.
            note.layouts.insert(context.user().id, *layout);
        }
        // Not moved into the store, because the log entry and the reply below still read `note`.
        m_state.notes().insert(note);
        m_state.logNoteActivity(QStringLiteral("created"), context.user().id, note, now);
        return Reply::json(201, json(note, context));
    }

    Reply patch(const RouteContext &context)
    {
        StoredNote *note = visible(context);
        if (!note) {
            return noteNotFound();
        }
        BodyReader reader(context.request.body);
        const auto color = reader.text("color", false);
        const auto font = reader.text("font", false);
        const auto fontSize = reader.integer("fontSize", false);
        const auto translucent = reader.flag("translucent", false);
        const auto temporary = reader.flag("temporary", false);
        const auto resetTz = reader.text("resetTz", false);
        const auto compactTags = reader.flag("compactTags", false);
        const auto hideDone = reader.flag("hideDone", false);
        // The one required field. The client's own time is stored below instead of the server's,
        // unlike in create().
        const auto updatedAt = reader.integer("updatedAt", true);
        if (!reader.ok()) {
            return invalidBody(reader.error());
        }
        // An absent field keeps its present value: a body with just "color" and "updatedAt"
        // changes those two and nothing else.
        note->color = color.value_or(note->color);
        note->font = font.value_or(note->font);
        note->fontSize = fontSize.value_or(note->fontSize);
        note->translucent = translucent.value_or(note->translucent);
        note->temporary = temporary.value_or(note->temporary);
        // Assigned just when it was sent, so a patch without it does not wipe the earlier time
        // zone.
        if (resetTz) {
            note->resetTz = resetTz;
        }
        note->compactTags = compactTags.value_or(note->compactTags);
        note->hideDone = hideDone.value_or(note->hideDone);
        note->updatedAt = *updatedAt;
        return Reply::json(json(*note, context));
    }

    Reply putLayout(const RouteContext &context)
    {
        StoredNote *note = visible(context);
        if (!note) {
            return noteNotFound();
        }
        BodyReader reader(context.request.body);
        // Taken before readLayout() runs, because a body that could not be read at all skips that
        // call, and the reply would otherwise have no message.
        QString error = reader.error();
        const auto layout = reader.ok() ? readLayout(reader, note->id, &error) : std::nullopt;
        if (!layout) {
            return invalidBody(error);
        }
        // Replaces the caller's earlier layout and leaves those of other users alone, so each
        // person places the note for themselves.
        note->layouts.insert(context.user().id, *layout);
        return Reply::json(*layout);
    }

    Reply remove(const RouteContext &context)
    {
        StoredNote *note = visible(context);
        if (!note) {
            // A note that exists but is hidden from the caller gets the same 404, but its id is
            // not remembered: nothing was deleted, and its owner still has it.
            if (!m_state.notes().find(context.param(0))) {
                // The client counts this answer as done, so the delete must
                // hold even if the note's create is still on its way.
                m_state.notes().rememberDeleted(context.param(0));
            }
            return noteNotFound();
        }
        // Members can see the note and so reach this point, but deleting it for everyone is left
        // to the owner.
        if (note->ownerId != context.user().id) {
            return forbidden(QStringLiteral("only the owner deletes a note"));
        }
        const qint64 now = nowMillis();
        // Logged before the removal, since the entry is made from the note, and `note` must not be
        // read once it is gone.
        m_state.logNoteActivity(QStringLiteral("deleted"), context.user().id, *note, now);
        m_state.removeNote(note->id, now);
        return Reply::empty();
    }

    Reply viewed(const RouteContext &context)
    {
        StoredNote *note = visible(context);
        if (!note) {
            return noteNotFound();
        }
        // Viewing is recorded for the caller alone and leaves the note's `updatedAt` as it was.
        note->viewedAt.insert(context.user().id, nowMillis());
        return Reply::json(json(*note, context));
    }

    Reply setTitle(const RouteContext &context)
    {
        StoredNote *note = visible(context);
        if (!note) {
            return noteNotFound();
        }
        BodyReader reader(context.request.body);
        const auto title = reader.text("title", true);
        if (!reader.ok()) {
            return invalidBody(reader.error());
        }
        const qint64 now = nowMillis();
        // The title is part of the preview, so a rename counts as a change of content; renaming a
        // folder goes the same way for its project sticky.
        note->setContent(renamedPreview(note->preview, note->isBoard(), *title), now);
        m_state.logNoteActivity(QStringLiteral("edited"), context.user().id, *note, now);
        return Reply::empty();
    }

    Reply invite(const RouteContext &context)
    {
        StoredNote *note = visible(context);
        if (!note) {
            return noteNotFound();
        }
        // Whether someone already sees the note is asked of the state, not of the note alone as it
        // is for folders.
        const SharingChange change = inviteToShare(context, m_state.accounts(), sharing(*note),
            [this, note](const QString &userId) { return m_state.sees(*note, userId); });
        return change.error ? *change.error : Reply::json(json(*note, context));
    }

    Reply removeMember(const RouteContext &context)
    {
        StoredNote *note = visible(context);
        if (!note) {
            return noteNotFound();
        }
        const SharingChange change = removeFromShare(context, sharing(*note));
        return change.error ? *change.error : Reply::json(json(*note, context));
    }

    // Creates a board that is embedded in the host note. The caller becomes its owner, even when
    // the host belongs to someone else.
    Reply createCanvas(const RouteContext &context)
    {
        const StoredNote *host = visible(context);
        if (!host) {
            return noteNotFound();
        }
        BodyReader reader(context.request.body);
        const auto boardId = reader.text("id", true);
        if (!reader.ok()) {
            return invalidBody(reader.error());
        }
        if (boardId->isEmpty()) {
            return invalidBody(QStringLiteral("\"id\" must not be empty"));
        }
        // A repeated request finds the earlier board and succeeds without changing it. If the
        // caller cannot see the note that holds this id, the id is taken and the answer is a
        // conflict.
        if (const StoredNote *existing = m_state.notes().find(*boardId)) {
            return m_state.sees(*existing, context.user().id) ? Reply::empty()
                                                              : conflict(QStringLiteral("a note with this id exists"));
        }
        const qint64 now = nowMillis();
        StoredNote board;
        board.id = *boardId;
        board.ownerId = context.user().id;
        board.kind = QStringLiteral("board");
        // The board starts with the look of its host; the values are copied, so later changes to
        // the host do not reach it through this code.
        board.color = host->color;
        board.font = host->font;
        board.fontSize = host->fontSize;
        board.translucent = host->translucent;
        board.updatedAt = now;
        board.contentUpdatedAt = now;
        board.createdAt = now;
        // Everyone who sees the host note sees the board embedded in it.
        board.memberIds = m_state.audience(*host);
        // The owner is not listed as a member too: with A, B and C seeing the host and B calling,
        // the board belongs to B with members A and C.
        board.memberIds.removeAll(context.user().id);
        // Nothing reads `board` after this, so it can be moved.
        m_state.notes().insert(std::move(board));
        return Reply::empty();
    }

    Reply wsTicket(const RouteContext &context)
    {
        const StoredNote *note = visible(context);
        if (!note) {
            return noteNotFound();
        }
        // The id is encoded so that it stays one path segment: "a/b" becomes "a%2Fb".
        const QString path = QStringLiteral("/notes/") + QString::fromLatin1(QUrl::toPercentEncoding(note->id));
        // Looked up again because the ticket also records the digest of the token used for this
        // request, next to the note and the user. The digest is left empty when the header does
        // not yield a token.
        const auto bearer = m_state.tokens().authenticate(context.request.header("Authorization"));
        const QString ticket = m_state.collabTickets().issue(
            {note->id, context.user().id, bearer ? bearer->digest : QByteArray()}, nowMillis());
        // The address uses the host the client itself used, so it can be reached from where the
        // client is.
        return Reply::json(QJsonObject{{QStringLiteral("ticket"), ticket},
            {QStringLiteral("wsUrl"), QStringLiteral("wss://") + requestHost(context.request) + path}});
    }

private:
    // {id} is parameter 0 in each route that comes here. Test the result for null before use.
    StoredNote *visible(const RouteContext &context)
    {
        return m_state.visibleNote(context.param(0), context.user().id);
    }

    static Sharing sharing(StoredNote &note) { return Sharing{note.ownerId, note.memberIds, note.invites}; }

    // Built for the caller, so two users asking for one note may get different JSON.
    QJsonObject json(const StoredNote &note, const RouteContext &context) const
    {
        return m_state.noteJson(note, context.user());
    }

    // Held by reference, so the state must outlive the routes registered with it.
    ServiceState &m_state;
};

} // namespace

void addNotesRoutes(Router &router, ServiceState &state)
{
    // One object serves all the routes below. In the paths that name a note, {id} comes first,
    // because visible() and remove() read it as parameter 0.
    auto routes = std::make_shared<NotesRoutes>(state);
    router.add("GET", QStringLiteral("notes"), routes, &NotesRoutes::list);
    router.add("POST", QStringLiteral("notes"), routes, &NotesRoutes::create);
    router.add("PATCH", QStringLiteral("notes/{id}"), routes, &NotesRoutes::patch);
    router.add("DELETE", QStringLiteral("notes/{id}"), routes, &NotesRoutes::remove);
    router.add("PUT", QStringLiteral("notes/{id}/layout"), routes, &NotesRoutes::putLayout);
    router.add("POST", QStringLiteral("notes/{id}/viewed"), routes, &NotesRoutes::viewed);
    router.add("PUT", QStringLiteral("notes/{id}/title"), routes, &NotesRoutes::setTitle);
    router.add("POST", QStringLiteral("notes/{id}/members"), routes, &NotesRoutes::invite);
    router.add("DELETE", QStringLiteral("notes/{id}/members/{member}"), routes, &NotesRoutes::removeMember);
    router.add("POST", QStringLiteral("notes/{id}/canvas"), routes, &NotesRoutes::createCanvas);
    router.add("POST", QStringLiteral("notes/{id}/ws-ticket"), routes, &NotesRoutes::wsTicket);
}

} // namespace vxs
