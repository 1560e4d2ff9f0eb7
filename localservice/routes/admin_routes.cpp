/*
 * Installs the "__admin/..." routes, through which a test steers the service and reads back what
 * it has recorded. The handlers are lambdas that capture the fault plan or the state by reference,
 * so both must outlive the router. Those that take a body check it before they change anything, so
 * a refused request leaves the state as it was. None of them uses the context's account, which is
 * absent on these routes; where a user matters, the request names one.
 */
#include "body_reader.h"
#include "faults.h"
#include "router.h"
#include "routes/routes.h"
#include "feature_state.h"
#include "service_state.h"

#include <QJsonArray>

#include <QJsonDocument>

#include <algorithm>

namespace vxs {

void addAdminRoutes(Router &router, FaultPlan &faults, ServiceState &state)
{
    router.add("POST", QStringLiteral("__admin/faults"), [&faults](const RouteContext &context) {
        const auto document = QJsonDocument::fromJson(context.request.body);
        // Preset for a body that is no JSON object, the case in which Fault::fromJson is not
        // called. Otherwise fromJson gets a pointer to it for a message of its own.
        QString error = QStringLiteral("the body must be a JSON object");
        const auto fault = document.isObject() ? Fault::fromJson(document.object(), &error) : std::nullopt;
        if (!fault) {
            return invalidBody(error);
        }
        faults.add(*fault);
        // The plan is read after the addition, so the reply includes the new fault.
        return Reply::json(QJsonObject{{QStringLiteral("faults"), faults.toJson()}});
    });
    router.add("DELETE", QStringLiteral("__admin/faults"), [&faults](const RouteContext &) {
        faults.clear();
        return Reply::empty();
    });
    // A note's content as if someone had edited it in the editor: the
    // preview, and with it the note's tasks.
    router.add("PUT", QStringLiteral("__admin/notes/{id}/content"), [&state](const RouteContext &context) {
        // Looked up by id alone: there is no signed-in user here whose view of the note could be
        // checked.
        StoredNote *note = state.notes().find(context.param(0));
        if (!note) {
            return notFound(QStringLiteral("note not found"));
        }
        BodyReader reader(context.request.body);
        const auto preview = reader.text("preview", true);
        const auto actorId = reader.text("actorId", false);
        // The required preview may be dereferenced only after this check.
        if (!reader.ok()) {
            return invalidBody(reader.error());
        }
        // One time for both the content and its log entry, so that the two agree.
        const qint64 now = nowMillis();
        note->setContent(*preview, now);
        // Without "actorId" the edit is put down to the note's owner.
        state.logNoteActivity(QStringLiteral("edited"), actorId.value_or(note->ownerId), *note, now);
        return Reply::empty();
    });
    // The voice memos registered so far, oldest first; with "userId" only
    // that user's.
    router.add("GET", QStringLiteral("__admin/dictations"), [&state](const RouteContext &context) {
        // An absent item and an empty "userId=" both read as an empty string, and both list the
        // memos of all users.
        const QString userId = context.request.query.queryItemValue(QStringLiteral("userId"));
        // The matches are copied so that sorting does not touch the stored records.
        QList<QJsonObject> found;
        for (const QJsonObject &stored : state.features().dictations) {
            if (userId.isEmpty() || stored.value(kOwnerKey).toString() == userId) {
                found.append(stored);
            }
        }
        // The sort is not stable: memos with the same "createdAt" may come in either order, so a
        // test should not rely on it.
        std::sort(found.begin(), found.end(), [](const QJsonObject &a, const QJsonObject &b) {
            return a.value(QStringLiteral("createdAt")).toInteger() < b.value(QStringLiteral("createdAt")).toInteger();
        });
        QJsonArray list;
        for (const QJsonObject &stored : found) {
            // Just the fields named here go out, with the owner's internal key renamed to
            // "userId". A field the record lacks is missing from the reply too, because an
            // undefined value is not inserted into a JSON object.
            list.append(QJsonObject{{QStringLiteral("id"), stored.value(QStringLiteral("id"))},
                {QStringLiteral("userId"), stored.value(kOwnerKey)},
                {QStringLiteral("noteId"), stored.value(QStringLiteral("noteId"))},
                {QStringLiteral("sectionBlockId"), stored.value(QStringLiteral("sectionBlockId"))},
                {QStringLiteral("audioKey"), stored.value(QStringLiteral("audioKey"))},
                {QStringLiteral("durationMs"), stored.value(QStringLiteral("durationMs"))},
                {QStringLiteral("state"), stored.value(QStringLiteral("state"))}});
        }
        return Reply::json(QJsonObject{{QStringLiteral("dictations"), list}});
    });
    // Every run recorded so far (filings, refreshes, scribe runs), so that a
    // test sees what it asked the service to do.
    router.add("GET", QStringLiteral("__admin/runs"), [&state](const RouteContext &) {
        QJsonArray runs;
        for (const QJsonObject &run : state.features().runs) {
            // A run is cut down to these three fields; whatever else its record holds stays inside
            // the service.
            runs.append(QJsonObject{{QStringLiteral("runId"), run.value(QStringLiteral("runId"))},
                                    {QStringLiteral("trigger"), run.value(QStringLiteral("trigger"))},
                                    {QStringLiteral("projectId"), run.value(QStringLiteral("projectId"))}});
        }
        return Reply::json(QJsonObject{{QStringLiteral("runs"), runs}});
    });
    // How the scribe runs that follow end: "queued" on the first read and
    // "running" on the others, for `pendingReads` reads, then the outcome
    // ("failed" with the error, when given, writes nothing).
    router.add("PUT", QStringLiteral("__admin/scribe"), [&state](const RouteContext &context) {
        BodyReader reader(context.request.body);
        const auto pendingReads = reader.integer("pendingReads", true);
        const auto outcome = reader.text("outcome", true);
        const auto error = reader.text("error", false);
        if (!reader.ok()) {
            return invalidBody(reader.error());
        }
        // The outcome is compared exactly, so "Done" is refused. Zero pending reads are allowed.
        // The reader's check comes first because both values are dereferenced here.
        if (*pendingReads < 0 || (*outcome != QLatin1String("done") && *outcome != QLatin1String("failed"))) {
            return invalidBody(QStringLiteral("\"pendingReads\" must not be negative, \"outcome\" done or failed"));
        }
        QJsonObject script{{QStringLiteral("pendingReads"), *pendingReads}, {QStringLiteral("outcome"), *outcome}};
        if (error) {
            script.insert(QStringLiteral("error"), *error);
        }
        // Replaces the whole script, so an "error" from an earlier call does not carry over to one
        // that gives none.
        state.features().scribeScript = script;
        return Reply::empty();
    });
    // Moves the service's clock ahead, so that tests see tickets expire
    // without waiting.
    router.add("POST", QStringLiteral("__admin/clock"), [](const RouteContext &context) {
        BodyReader reader(context.request.body);
        const auto advanceMs = reader.integer("advanceMs", true);
        if (!reader.ok()) {
            return invalidBody(reader.error());
        }
        // The clock can only be moved forward; zero is accepted.
        if (*advanceMs < 0) {
            return invalidBody(QStringLiteral("\"advanceMs\" must not be negative"));
        }
        advanceClock(*advanceMs);
        return Reply::empty();
    });
}

} // namespace vxs
