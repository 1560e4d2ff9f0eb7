/*
 * Administration routes for speech: one stores a recognizer script, one clears the scripts and one
 * reports the sessions. The handlers hold no data of their own; they work on the speech object of
 * the shared service state, which must outlive the router because they capture it by reference.
 */
#include "body_reader.h"
#include "router.h"
#include "routes/routes.h"
#include "service_state.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace vxs {

void addSpeechRoutes(Router &adminRouter, ServiceState &state)
{
    // The script of a user's sessions ("userId"), or of every user's.
    adminRouter.add("PUT", QStringLiteral("__admin/speech"), [&state](const RouteContext &context) {
        const auto document = QJsonDocument::fromJson(context.request.body);
        // Stands as the answer for malformed JSON or an array, where fromJson is not called and
        // cannot set its own message.
        QString error = QStringLiteral("the body must be a JSON object");
        const auto script = document.isObject() ? SpeechScript::fromJson(document.object(), &error) : std::nullopt;
        if (!script) {
            return invalidBody(error);
        }
        state.speech().setScript(document.object().value(QLatin1String("userId")).toString(), *script);
        return Reply::empty();
    });
    adminRouter.add("DELETE", QStringLiteral("__admin/speech"), [&state](const RouteContext &) {
        state.speech().clearScripts();
        return Reply::empty();
    });
    adminRouter.add("GET", QStringLiteral("__admin/speech/sessions"), [&state](const RouteContext &) {
        const QJsonArray sessions = state.speech().sessionsJson();
        qint64 audioBytes = 0;
        for (const QJsonValue &session : sessions) {
            // A session without a numeric "audioBytes" adds 0.
            audioBytes += session.toObject().value(QLatin1String("audioBytes")).toInteger();
        }
        return Reply::json(QJsonObject{{QStringLiteral("sessions"), sessions},
            {QStringLiteral("audioBytes"), audioBytes},
            {QStringLiteral("recognizer"), state.speech().recognizerName()}});
    });
}

} // namespace vxs
