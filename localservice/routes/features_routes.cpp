/*
 * Serves the features built around stickies: speech keys, dictations, the scribe, filing into a
 * project, copilot meetings and the migration of loose stickies into projects. Handlers look up
 * what the request names on behalf of the signed-in user, check the body, and only then change the
 * shared service state. Scribing, filing and ending a meeting each leave a run record whose id
 * goes back to the client. The migration is a small state machine kept per user: start creates it,
 * reads may move it through scripted steps, and apply accepts it only once it is ready.
 */
#include "accounts.h"
#include "body_reader.h"
#include "preview_text.h"
#include "router.h"
#include "routes/routes.h"
#include "scribe_runs.h"
#include "service_state.h"
#include "tokens.h"

#include <QHash>
#include <QJsonArray>
#include <QSet>

#include <algorithm>
#include <memory>

namespace vxs {

namespace {

// How long a speech key lives.
constexpr qint64 kVoiceKeyLifetimeMs = 10 * 60 * 1000;
// The confidence of a proposal the migration is sure of: the sticky names
// the project.
constexpr double kNamedProjectConfidence = 0.9;

// Used twice: as the whole text of a new meeting's sticky, and again as the first line when the
// transcript replaces that text.
const QString kMeetingTitle = QStringLiteral("Reunião");
// The stand-in's own keys of a scripted migration: the steps still to come
// and the script it ends with.
const QString kPendingKey = QStringLiteral("_pending");
const QString kEndKey = QStringLiteral("_script");

// A project's own sticky is the one its folder names as mother note. The search covers the folders
// of every user, and a folder without a mother note matches nothing. Filing, applying and
// proposing use this to keep such stickies where they are.
bool isProjectSticky(const ServiceState &state, const QString &noteId)
{
    const auto folders = state.folders().all();
    return std::any_of(folders.begin(), folders.end(),
        [&noteId](const StoredFolder *folder) { return folder->motherNoteId == noteId; });
}

// Keeps no data of its own: records live in the service state, which must outlive the routes.
// Lookups in that state return pointers to stored records, while migration records are handled as
// copies and must be inserted again after a change.
class FeaturesRoutes {
public:
    explicit FeaturesRoutes(ServiceState &state) : m_state(state) {}

    // The key opens the user's speech sessions on "/transcribe-websocket".
    Reply voiceToken(const RouteContext &context)
    {
        const QString key = QStringLiteral("local-") + randomToken();
        // The expiry is an absolute time in milliseconds, 600000 after now, and the same value is
        // given to the speech service and to the client.
        const qint64 expiresAt = nowMillis() + kVoiceKeyLifetimeMs;
        m_state.speech().issueKey(key, context.user().id, expiresAt);
        return Reply::json(QJsonObject{{QStringLiteral("apiKey"), key}, {QStringLiteral("expiresAt"), expiresAt}});
    }

    // The dictation is only recorded as queued here. The note, the body, the uploaded audio and
    // the duration are checked in that order, and nothing is stored if one of them fails.
    Reply startDictation(const RouteContext &context)
    {
        if (!m_state.visibleNote(context.param(0), context.user().id)) {
            return notFound(QStringLiteral("note not found"));
        }
        BodyReader reader(context.request.body);
        const auto sectionBlockId = reader.text("sectionBlockId", true);
        const auto audioKey = reader.text("audioKey", true);
        const auto durationMs = reader.integer("durationMs", true);
        if (!reader.ok()) {
            return invalidBody(reader.error());
        }
        // The audio has to be uploaded before the dictation is started, since the record keeps
        // only its key.
        if (!m_state.files().contains(*audioKey)) {
            return invalidBody(QStringLiteral("no uploaded file has this audio key"));
        }
        // Zero is accepted.
        if (*durationMs < 0) {
            return invalidBody(QStringLiteral("\"durationMs\" must not be negative"));
        }
        const QString id = newId();
        const QJsonObject dictation{{QStringLiteral("id"), id}, {QStringLiteral("state"), QStringLiteral("queued")}};
        // The client gets just the id and state; the stored copy also carries the owner, which
        // ownDictation compares on later requests.
        QJsonObject stored = dictation;
        stored.insert(QStringLiteral("noteId"), context.param(0));
        stored.insert(QStringLiteral("sectionBlockId"), *sectionBlockId);
        stored.insert(QStringLiteral("audioKey"), *audioKey);
        stored.insert(QStringLiteral("durationMs"), *durationMs);
        stored.insert(kOwnerKey, context.user().id);
        stored.insert(QStringLiteral("createdAt"), nowMillis());
        m_state.features().dictations.insert(id, stored);
        return Reply::json(201, dictation);
    }

    // Puts the dictation back to queued whatever its state was, keeping its id, note and audio
    // key.
    Reply retryDictation(const RouteContext &context)
    {
        QJsonObject *dictation = ownDictation(context);
        if (!dictation) {
            return notFound(QStringLiteral("dictation not found"));
        }
        dictation->insert(QStringLiteral("state"), QStringLiteral("queued"));
        return Reply::empty();
    }

    // Cancelling deletes the record, so a second cancel or a later retry gets "dictation not
    // found".
    Reply cancelDictation(const RouteContext &context)
    {
        if (!ownDictation(context)) {
            return notFound(QStringLiteral("dictation not found"));
        }
        m_state.features().dictations.remove(context.param(0));
        return Reply::empty();
    }

    // The stand-in's scribe writes the text into a new sticky at once: in the
    // project, as one of its aggregate stickies, when a project is named.
    Reply scribe(const RouteContext &context)
    {
        BodyReader reader(context.request.body);
        const auto text = reader.text("text", false);
        const auto fileKey = reader.text("fileKey", false);
        reader.text("fileName", false);
        reader.text("mime", false);
        const auto projectId = reader.text("projectId", false);
        const auto source = reader.text("source", true);
        if (!reader.ok()) {
            return invalidBody(reader.error());
        }
        // Text made only of spaces counts as no text, so such a request needs a file key.
        const bool hasText = text && !text->trimmed().isEmpty();
        if (!hasText && !fileKey) {
            return invalidBody(QStringLiteral("\"text\" or \"fileKey\" is required"));
        }
        // The file is looked up only when there is no usable text. When text is present it wins
        // and the file key is not used.
        if (!hasText && !m_state.files().contains(*fileKey)) {
            return invalidBody(QStringLiteral("no uploaded file has this key"));
        }
        StoredFolder *folder = nullptr;
        // The folder is assigned inside the condition. After this a null folder means that no
        // project was named, because a named one that can't be seen has already returned.
        if (projectId && !(folder = m_state.visibleFolder(*projectId, context.user().id))) {
            return notFound(QStringLiteral("project not found"));
        }

        // Owner, trigger and project are filled in before the script is read, so a run that fails
        // still belongs to its user and names its project.
        RunRecord run;
        run.ownerId = context.user().id;
        run.trigger = *source;
        if (folder) {
            run.projectId = folder->id;
            run.projectName = folder->name;
        }
        // The script is read but not removed, so it also applies to the scribe requests that
        // follow.
        if (const auto &script = m_state.features().scribeScript) {
            run.pendingReads = script->value(QStringLiteral("pendingReads")).toInteger();
            // Only the outcome "failed" ends the run here. With another one the text is still
            // written, and just the pending reads are taken from the script.
            if (script->value(QStringLiteral("outcome")).toString() == QLatin1String("failed")) {
                run.status = QStringLiteral("failed");
                if (script->contains(QStringLiteral("error"))) {
                    run.error = script->value(QStringLiteral("error")).toString();
                }
                // A failed run is still a successful request: the client gets a run id and learns
                // of the failure by reading the run.
                return Reply::json(QJsonObject{{QStringLiteral("runId"), recordRun(m_state, run)}});
            }
        }
        // A file alone gets this far but is not read, so the run is recorded as failed and no
        // sticky is made.
        if (!hasText) {
            run.status = QStringLiteral("failed");
            run.error = QStringLiteral("O escrivão local não lê arquivos.");
            return Reply::json(QJsonObject{{QStringLiteral("runId"), recordRun(m_state, run)}});
        }
        // One timestamp serves both the new sticky and its project.
        const qint64 now = nowMillis();
        StoredNote note = m_state.newNote(context.user().id, text->trimmed(), now);
        if (folder) {
            note.folderId = folder->id;
            // The folder is the stored one, so the sticky joins the project's list directly.
            folder->aggregateNoteIds.append(note.id);
            folder->touch(now);
        }
        // The run has to take what it needs from the note before the note is moved into the store
        // below.
        run.wroteNew(note);
        run.summary = QStringLiteral("1 sticky escrito.");
        m_state.notes().insert(std::move(note));
        return Reply::json(QJsonObject{{QStringLiteral("runId"), recordRun(m_state, run)}});
    }

    // Another user's run is answered like an unknown one, as ownRun returns null for both.
    Reply scribeRun(const RouteContext &context)
    {
        QJsonObject *run = ownRun(context);
        return run ? Reply::json(readRun(*run)) : notFound(QStringLiteral("run not found"));
    }

    // The stored run itself is handed over, not a copy, along with the time of the undo.
    Reply undoScribe(const RouteContext &context)
    {
        QJsonObject *run = ownRun(context);
        return run ? Reply::json(undoRun(m_state, *run, nowMillis())) : notFound(QStringLiteral("run not found"));
    }

    Reply fileNote(const RouteContext &context)
    {
        StoredNote *note = m_state.visibleNote(context.param(0), context.user().id);
        if (!note) {
            return notFound(QStringLiteral("note not found"));
        }
        BodyReader reader(context.request.body);
        const auto projectId = reader.text("projectId", true);
        if (!reader.ok()) {
            return invalidBody(reader.error());
        }
        const StoredFolder *folder = m_state.visibleFolder(*projectId, context.user().id);
        if (!folder) {
            return notFound(QStringLiteral("project not found"));
        }
        // A project's own sticky may be filed into the project it is already in, but not into a
        // different one.
        if (isProjectSticky(m_state, note->id) && note->folderId != folder->id) {
            return conflict(QStringLiteral("a project's own sticky stays in its project"));
        }
        // The old folder has to be copied before the move, which is given the note itself to
        // change. The run records it as the place the sticky came from; it is empty if the sticky
        // was loose.
        const std::optional<QString> previous = note->folderId;
        const QStringList sharedWith = m_state.moveNote(*note, folder->id, nowMillis());
        RunRecord run;
        run.ownerId = context.user().id;
        run.trigger = QStringLiteral("file");
        run.projectId = folder->id;
        run.projectName = folder->name;
        run.summary = QStringLiteral("Sticky arquivado em %1.").arg(folder->name);
        run.moved(*note, previous);
        return Reply::json(QJsonObject{{QStringLiteral("runId"), recordRun(m_state, run)},
            {QStringLiteral("sharedWith"), QJsonArray::fromStringList(sharedWith)},
            {QStringLiteral("projectId"), folder->id}});
    }

    // A meeting gets its own sticky, in the project when one is named.
    Reply startCopilot(const RouteContext &context)
    {
        BodyReader reader(context.request.body);
        const auto projectId = reader.text("projectId", false);
        const auto tz = reader.text("tz", true);
        if (!reader.ok()) {
            return invalidBody(reader.error());
        }
        // An absent project is fine and leaves the sticky loose; a named one must be visible to
        // the user.
        if (projectId && !m_state.visibleFolder(*projectId, context.user().id)) {
            return notFound(QStringLiteral("project not found"));
        }
        StoredNote note = m_state.newNote(context.user().id, kMeetingTitle, nowMillis());
        note.folderId = projectId;
        // The note's id is copied here because the note is moved into the store a few lines below.
        QJsonObject session{{QStringLiteral("sessionId"), newId()}, {QStringLiteral("noteId"), note.id}};
        if (projectId) {
            session.insert(QStringLiteral("projectId"), *projectId);
        }
        m_state.notes().insert(std::move(note));
        // The reply stays small, while the stored copy adds the time zone, the ended flag and the
        // owner. There is no "turnSegments" yet: the first turn creates it, and a meeting without
        // turns reads it as an empty list.
        QJsonObject stored = session;
        stored.insert(QStringLiteral("tz"), *tz);
        stored.insert(QStringLiteral("ended"), false);
        stored.insert(kOwnerKey, context.user().id);
        m_state.features().copilotSessions.insert(session.value(QStringLiteral("sessionId")).toString(), stored);
        return Reply::json(201, session);
    }

    // Closes a meeting once. The segments its turns stored are merged with those sent now, and the
    // result becomes the sticky's text.
    Reply endCopilot(const RouteContext &context)
    {
        auto &sessions = m_state.features().copilotSessions;
        const auto session = sessions.find(context.param(0));
        if (session == sessions.end() || session->value(kOwnerKey).toString() != context.user().id) {
            return notFound(QStringLiteral("session not found"));
        }
        BodyReader reader(context.request.body);
        const auto segments = reader.list("segments", true);
        const auto cards = reader.list("cards", true);
        if (!reader.ok()) {
            return invalidBody(reader.error());
        }
        // The transcript is built before anything is written, so a malformed segment leaves the
        // session open and the client can send the end again. With no segments at all the result
        // is an empty text, not a missing one, and the meeting ends normally.
        const auto transcript = transcriptLines(conversation(session->value(QStringLiteral("turnSegments")).toArray(), *segments));
        if (!transcript) {
            return invalidBody(QStringLiteral("a segment needs \"speaker\", \"startMs\" and \"text\""));
        }
        if (session->value(QStringLiteral("ended")).toBool()) {
            return conflict(QStringLiteral("the session has ended"));
        }
        // From here on the session counts as ended, and a second valid end gets a conflict rather
        // than a second run.
        session->insert(QStringLiteral("ended"), true);
        session->insert(QStringLiteral("cards"), *cards);

        // The meeting's sticky keeps the transcript under its title.
        RunRecord run;
        run.ownerId = context.user().id;
        run.trigger = QStringLiteral("copilot");
        StoredNote *note = m_state.notes().find(session->value(QStringLiteral("noteId")).toString());
        // The sticky may no longer exist. The meeting still ends and a run is still recorded, but
        // with no writes in it.
        if (note) {
            // The new text is made of the title and the transcript alone. With an empty transcript
            // the join leaves a line break at the end, which the trim removes.
            note->setContent(QStringList{kMeetingTitle, *transcript}.join(QLatin1Char('\n')).trimmed(), nowMillis());
            run.writes.append(
                QJsonObject{{QStringLiteral("noteId"), note->id}, {QStringLiteral("title"), titleOf(note->preview)}});
        }
        run.summary = QStringLiteral("Reunião arquivada.");
        return Reply::json(QJsonObject{{QStringLiteral("runId"), recordRun(m_state, run)}});
    }

    // The conversation's segments: those its turns carried, then those of
    // the end, one per speaker and start (the last text sent wins, in the
    // place it was first sent), ordered by start.
    static QJsonArray conversation(const QJsonArray &turns, const QJsonArray &end)
    {
        // For example, turns carry ana at 0 "Oi" and rui at 3000 "Sim", and the end carries ana at
        // 0 "Olá". The key "ana@0" is already known, so "Olá" takes the place of "Oi" at index 0,
        // and the result is ana, then rui.
        QList<QJsonObject> ordered;
        // Maps a key to its index in the list. The list only grows or has entries replaced while
        // the map is in use, so the indexes hold; the sort comes after.
        QHash<QString, qsizetype> at;
        // The turns go first so that the text sent at the end replaces what a turn sent for the
        // same key.
        for (const QJsonArray *part : {&turns, &end}) {
            for (const QJsonValue &value : *part) {
                // Types are not checked here: a missing speaker reads as empty text and a missing
                // start as 0. Refusing them is left to transcriptLines.
                const QJsonObject segment = value.toObject();
                const QString key = segment.value(QStringLiteral("speaker")).toString() + QLatin1Char('@')
                                    + QString::number(segment.value(QStringLiteral("startMs")).toInteger());
                const auto found = at.constFind(key);
                if (found != at.constEnd()) {
                    ordered[*found] = segment;
                } else {
                    at.insert(key, ordered.size());
                    ordered.append(segment);
                }
            }
        }
        // A stable sort keeps segments with equal starts in the order they were first sent, as
        // when two people begin together.
        std::stable_sort(ordered.begin(), ordered.end(), [](const QJsonObject &a, const QJsonObject &b) {
            return a.value(QStringLiteral("startMs")).toInteger() < b.value(QStringLiteral("startMs")).toInteger();
        });
        QJsonArray out;
        for (const QJsonObject &segment : ordered) {
            out.append(segment);
        }
        return out;
    }

    // "[mm:ss] speaker: text" per segment, in the order given; none when a
    // segment lacks one of those.
    static std::optional<QString> transcriptLines(const QJsonArray &segments)
    {
        QStringList lines;
        for (const QJsonValue &value : segments) {
            const QJsonObject segment = value.toObject();
            const QJsonValue speaker = segment.value(QStringLiteral("speaker"));
            const QJsonValue startMs = segment.value(QStringLiteral("startMs"));
            const QJsonValue text = segment.value(QStringLiteral("text"));
            // One bad segment refuses the whole transcript instead of being dropped from it.
            if (!speaker.isString() || !startMs.isDouble() || !text.isString()) {
                return std::nullopt;
            }
            // A negative start counts as 0, and parts of a second are cut off: 125500 ms gives 125
            // seconds, written as "[02:05]".
            const qint64 seconds = std::max<qint64>(0, startMs.toInteger()) / 1000;
            // Two is the least width, so minute 100 is written in full as "[100:00]". Speaker and
            // text are filled in by one call, so a "%4" inside a speaker's name is not taken for a
            // placeholder.
            lines.append(QStringLiteral("[%1:%2] %3: %4")
                             .arg(seconds / 60, 2, 10, QLatin1Char('0'))
                             .arg(seconds % 60, 2, 10, QLatin1Char('0'))
                             .arg(speaker.toString(), text.toString()));
        }
        return lines.join(QLatin1Char('\n'));
    }

    // A scripted run moves one step on at each read, then reaches its end.
    Reply migration(const RouteContext &context)
    {
        const QString &userId = context.user().id;
        QJsonObject current = migrationOf(userId);
        // What marks a scripted run as unfinished is that the key is there, even with an empty
        // list. For steps "a" and "b", start answers "a" and leaves one step, the first read
        // answers "b" and leaves none, and the second read finds the list empty and gets the final
        // record.
        if (current.contains(kPendingKey)) {
            QJsonArray pending = current.value(kPendingKey).toArray();
            if (pending.isEmpty()) {
                // The final record is built without the script's keys, so later reads return it
                // unchanged.
                current = finalOf(userId, current);
            } else {
                current.insert(QStringLiteral("status"), pending.takeAt(0));
                current.insert(kPendingKey, pending);
            }
            // The record was a copy, so the step just taken has to be stored or the next read
            // would repeat it.
            m_state.features().migrations.insert(userId, current);
        }
        return Reply::json(publicPart(current));
    }

    // Without a script the proposal is ready at once. A script ("PUT
    // /__admin/migration") runs through its steps first, one per read, and
    // may end with its own proposal or status.
    Reply startMigration(const RouteContext &context)
    {
        const QString &userId = context.user().id;
        const QJsonObject current = migrationOf(userId);
        const QString status = current.value(QStringLiteral("status")).toString();
        // Applied is final: once a migration has been applied, the user can't start another.
        if (status == QLatin1String("applied")) {
            return conflict(QStringLiteral("the migration was applied"));
        }
        // Starting again while a run is under way or ready returns that run as it is, without
        // moving it a step. A run that ended with some other status falls through and is replaced
        // by a new one.
        if (status == QLatin1String("ready") || current.contains(kPendingKey)) {
            return Reply::json(publicPart(current));
        }
        QJsonObject run{{QStringLiteral("migrationId"), newId()}};
        auto &scripts = m_state.features().migrationScripts;
        // A script meant for this user comes before the shared one, which scriptMigration stores
        // when no user is named.
        const QString scriptKey = scripts.contains(userId) ? userId : QString();
        if (scripts.contains(scriptKey)) {
            // Taking the script removes it, so it serves a single run.
            const QJsonObject script = scripts.take(scriptKey);
            QJsonArray steps = script.value(QStringLiteral("steps")).toArray();
            // The whole script travels with the run, because finalOf needs its status and proposal
            // once the steps are used up.
            run.insert(kEndKey, script);
            // The first step is the answer to this request and only the others wait for reads. An
            // empty list of steps goes straight to the end.
            if (!steps.isEmpty()) {
                run.insert(QStringLiteral("status"), steps.takeAt(0));
                run.insert(kPendingKey, steps);
                m_state.features().migrations.insert(userId, run);
                return Reply::json(publicPart(run));
            }
        }
        const QJsonObject migration = finalOf(userId, run);
        m_state.features().migrations.insert(userId, migration);
        return Reply::json(publicPart(migration));
    }

    // The script of the next run of a user ("userId"), or of anyone's:
    // {"steps": [...], "proposal"?, "status"?}.
    Reply scriptMigration(const RouteContext &context)
    {
        BodyReader reader(context.request.body);
        const auto userId = reader.text("userId", false);
        const auto steps = reader.list("steps", true);
        const auto proposal = reader.record("proposal", false);
        const auto status = reader.text("status", false);
        if (!reader.ok()) {
            return invalidBody(reader.error());
        }
        // Steps are later copied into the record's "status" as they are, so each must be a string.
        for (const QJsonValue &step : *steps) {
            if (!step.isString()) {
                return invalidBody(QStringLiteral("every step is a status text"));
            }
        }
        QJsonObject script{{QStringLiteral("steps"), *steps}};
        if (proposal) {
            script.insert(QStringLiteral("proposal"), *proposal);
        }
        if (status) {
            script.insert(QStringLiteral("status"), *status);
        }
        // There is one slot per user and one shared slot. A new script replaces the one still
        // waiting in the same slot; it is not queued behind it.
        m_state.features().migrationScripts.insert(userId.value_or(QString()), script);
        return Reply::empty();
    }

    // Works in two halves: first the whole request is checked and gathered, then projects are
    // created and stickies moved. A request refused in the first half has changed nothing.
    Reply applyMigration(const RouteContext &context)
    {
        const QString &userId = context.user().id;
        QJsonObject migration = migrationOf(userId);
        if (migration.value(QStringLiteral("status")).toString() != QLatin1String("ready")) {
            return conflict(QStringLiteral("no migration is ready to apply"));
        }
        BodyReader reader(context.request.body);
        const auto assignments = reader.list("assignments", true);
        const auto newProjects = reader.list("newProjects", true);
        if (!reader.ok()) {
            return invalidBody(reader.error());
        }

        // Holds the new projects by the key the client chose, which also shows up duplicates and
        // lets assignments be checked before a project exists.
        QHash<QString, QString> namesByKey;
        for (const auto &value : *newProjects) {
            BodyReader project(value.toObject());
            const auto key = project.text("key", true);
            const auto name = project.text("name", true);
            // The order matters: the reader must be known to be ok before the key and name are
            // dereferenced. A name of spaces is refused, though a valid one is stored as sent,
            // without trimming.
            if (!value.isObject() || !project.ok() || namesByKey.contains(*key) || name->trimmed().isEmpty()) {
                return invalidBody(QStringLiteral("every new project needs a unique \"key\" and a \"name\""));
            }
            namesByKey.insert(*key, *name);
        }
        // At most one of the two targets is set. With neither, the sticky stays where it is.
        struct Move {
            StoredNote *note;
            std::optional<QString> projectId;
            std::optional<QString> newProjectKey;
        };
        std::vector<Move> moves;
        for (const auto &value : *assignments) {
            BodyReader assignment(value.toObject());
            const auto noteId = assignment.text("noteId", true);
            const auto projectId = assignment.text("projectId", false);
            const auto newProjectKey = assignment.text("newProjectKey", false);
            // Naming both an existing and a new project is refused, as there would be no telling
            // which one is meant.
            if (!value.isObject() || !assignment.ok() || (projectId && newProjectKey)) {
                return invalidBody(QStringLiteral("every assignment needs a \"noteId\" and at most one target"));
            }
            StoredNote *note = m_state.visibleNote(*noteId, userId);
            // A new project's key must be among those in this same request, and an existing
            // project must be visible to the user.
            if (!note || (projectId && !m_state.visibleFolder(*projectId, userId))
                || (newProjectKey && !namesByKey.contains(*newProjectKey))) {
                return invalidBody(QStringLiteral("an assignment names an unknown sticky or project"));
            }
            moves.push_back({note, projectId, newProjectKey});
        }

        const qint64 now = nowMillis();
        // Turns the client's keys into the ids of the projects created here, which the moves below
        // need.
        QHash<QString, QString> createdByKey;
        // The hash has no fixed order, so projects may be created in another order than they were
        // sent. They are created even if no assignment uses them.
        for (auto it = namesByKey.cbegin(); it != namesByKey.cend(); ++it) {
            StoredFolder folder;
            folder.id = newId();
            folder.name = it.value();
            folder.ownerId = userId;
            folder.createdAt = now;
            folder.updatedAt = now;
            // The project's sticky is made and the id noted while the folder is still here; the
            // last line of the loop moves it into the store.
            m_state.createProjectSticky(folder, now);
            createdByKey.insert(it.key(), folder.id);
            m_state.folders().insert(std::move(folder));
        }
        qint64 applied = 0;
        for (const Move &move : moves) {
            const std::optional<QString> target =
                move.newProjectKey ? std::optional<QString>(createdByKey.value(*move.newProjectKey)) : move.projectId;
            // Stickies without a target and projects' own stickies are passed over without an
            // error and not counted. Of three assignments, one without a target and one naming a
            // project's own sticky, the answer is 1.
            if (!target || isProjectSticky(m_state, move.note->id)) {
                continue;
            }
            m_state.moveNote(*move.note, target, now);
            ++applied;
        }
        migration.insert(QStringLiteral("status"), QStringLiteral("applied"));
        // The proposal has no more use once applied. The record itself stays, since its status is
        // what refuses another start or apply.
        migration.remove(QStringLiteral("proposal"));
        m_state.features().migrations.insert(userId, migration);
        return Reply::json(QJsonObject{{QStringLiteral("applied"), applied}});
    }

private:
    // Null stands for both an unknown dictation and another user's. Otherwise the pointer leads to
    // the stored record, so changes made through it are kept.
    QJsonObject *ownDictation(const RouteContext &context)
    {
        auto &dictations = m_state.features().dictations;
        const auto found = dictations.find(context.param(0));
        return found != dictations.end() && found->value(kOwnerKey).toString() == context.user().id ? &*found : nullptr;
    }

    // Follows the same rule as ownDictation, but asks runOwner whose run it is.
    QJsonObject *ownRun(const RouteContext &context)
    {
        auto &runs = m_state.features().runs;
        const auto found = runs.find(context.param(0));
        return found != runs.end() && runOwner(*found) == context.user().id ? &*found : nullptr;
    }

    // A user without a migration gets a record with the status "none", which is not stored. The
    // result is a copy, so callers insert it again after changing it.
    QJsonObject migrationOf(const QString &userId) const
    {
        return m_state.features().migrations.value(userId, QJsonObject{{QStringLiteral("status"), QStringLiteral("none")}});
    }

    // The record the client reads, without the stand-in's own keys.
    static QJsonObject publicPart(QJsonObject migration)
    {
        // The argument is a copy, so the stored record keeps the keys that later reads depend on.
        migration.remove(kPendingKey);
        migration.remove(kEndKey);
        return migration;
    }

    // Where a run ends: its script's status and proposal, or ready with the
    // proposal built from the user's stickies.
    QJsonObject finalOf(const QString &userId, const QJsonObject &run) const
    {
        // Without a script this is an empty object, and the defaults below lead to "ready" with a
        // built proposal.
        const QJsonObject script = run.value(kEndKey).toObject();
        QJsonObject migration{{QStringLiteral("migrationId"), run.value(QStringLiteral("migrationId"))},
            {QStringLiteral("status"), script.value(QStringLiteral("status")).toString(QStringLiteral("ready"))}};
        // There are three outcomes. A scripted proposal is used as it is, with the scripted status
        // or "ready". A script with only a status, such as "failed", ends without a proposal. With
        // neither, the proposal is built from the stickies as they are at this moment.
        if (script.contains(QStringLiteral("proposal"))) {
            migration.insert(QStringLiteral("proposal"), script.value(QStringLiteral("proposal")));
        } else if (!script.contains(QStringLiteral("status"))) {
            migration.insert(QStringLiteral("proposal"), builtProposal(userId));
        }
        return migration;
    }

    // Each of the user's projects lists the user's own stickies in no folder
    // whose preview names it; every other such sticky stays loose.
    QJsonObject builtProposal(const QString &userId) const
    {
        const auto folders = m_state.foldersVisibleTo(userId);
        // Runs parallel to the folders: entry i collects the stickies proposed for folder i.
        QList<QJsonArray> proposed(qsizetype(folders.size()));
        QJsonArray loose;
        for (const StoredNote *note : m_state.notesVisibleTo(userId)) {
            // Leaves out stickies shared by others, those already in a folder, boards, and
            // projects' own stickies.
            if (note->ownerId != userId || note->folderId || note->isBoard() || isProjectSticky(m_state, note->id)) {
                continue;
            }
            // The first folder that matches wins, so a sticky is proposed for one project at most.
            // Case is ignored and parts of words count: a project "Casa" is found in "reforma da
            // casa".
            const auto named = std::find_if(folders.begin(), folders.end(), [note](const StoredFolder *folder) {
                return note->preview.contains(folder->name.trimmed(), Qt::CaseInsensitive);
            });
            if (named == folders.end()) {
                loose.append(QJsonObject{{QStringLiteral("noteId"), note->id},
                    {QStringLiteral("title"), titleOf(note->preview)},
                    {QStringLiteral("reason"), QStringLiteral("Nenhum projeto parecido.")}});
                continue;
            }
            // The iterator's distance from the start is the folder's index, and so its place in
            // the parallel list.
            proposed[named - folders.begin()].append(QJsonObject{{QStringLiteral("noteId"), note->id},
                {QStringLiteral("title"), titleOf(note->preview)}, {QStringLiteral("color"), note->color},
                {QStringLiteral("reason"), QStringLiteral("Menciona \u201c%1\u201d.").arg((*named)->name.trimmed())},
                {QStringLiteral("confidence"), kNamedProjectConfidence}});
        }
        QJsonArray projects;
        // Projects with no matching sticky are listed too, with an empty "notes".
        for (size_t i = 0; i < folders.size(); ++i) {
            const StoredFolder *folder = folders[i];
            // The mother note may be unset or not found. The project's name then serves as the
            // preview, and "noteId" is left out.
            const StoredNote *mother = folder->motherNoteId ? m_state.notes().find(*folder->motherNoteId) : nullptr;
            // These projects already exist, so the id doubles as the key.
            QJsonObject project{{QStringLiteral("id"), folder->id}, {QStringLiteral("key"), folder->id},
                {QStringLiteral("name"), folder->name}, {QStringLiteral("isNew"), false},
                {QStringLiteral("notes"), proposed[qsizetype(i)]},
                {QStringLiteral("preview"), mother ? mother->preview : folder->name}};
            if (mother) {
                project.insert(QStringLiteral("noteId"), mother->id);
            }
            projects.append(project);
        }
        return QJsonObject{{QStringLiteral("projects"), projects}, {QStringLiteral("loose"), loose}};
    }

    ServiceState &m_state;
};

} // namespace

void addFeaturesRoutes(Router &router, Router &adminRouter, ServiceState &state)
{
    // One handler object serves both routers. Only the scripting of migrations goes to the admin
    // one.
    auto routes = std::make_shared<FeaturesRoutes>(state);
    router.add("POST", QStringLiteral("voice/token"), routes, &FeaturesRoutes::voiceToken);
    router.add("POST", QStringLiteral("notes/{id}/dictations"), routes, &FeaturesRoutes::startDictation);
    router.add("POST", QStringLiteral("dictations/{id}/retry"), routes, &FeaturesRoutes::retryDictation);
    router.add("POST", QStringLiteral("dictations/{id}/cancel"), routes, &FeaturesRoutes::cancelDictation);
    router.add("POST", QStringLiteral("scribe"), routes, &FeaturesRoutes::scribe);
    router.add("GET", QStringLiteral("scribe/runs/{id}"), routes, &FeaturesRoutes::scribeRun);
    router.add("POST", QStringLiteral("scribe/runs/{id}/undo"), routes, &FeaturesRoutes::undoScribe);
    router.add("POST", QStringLiteral("notes/{id}/file"), routes, &FeaturesRoutes::fileNote);
    router.add("POST", QStringLiteral("copilot/sessions"), routes, &FeaturesRoutes::startCopilot);
    router.add("POST", QStringLiteral("copilot/sessions/{id}/end"), routes, &FeaturesRoutes::endCopilot);
    router.add("GET", QStringLiteral("migration"), routes, &FeaturesRoutes::migration);
    router.add("POST", QStringLiteral("migration/start"), routes, &FeaturesRoutes::startMigration);
    router.add("POST", QStringLiteral("migration/apply"), routes, &FeaturesRoutes::applyMigration);
    adminRouter.add("PUT", QStringLiteral("__admin/migration"), routes, &FeaturesRoutes::scriptMigration);
}

} // namespace vxs
