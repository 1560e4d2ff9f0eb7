#include "body_reader.h"
#include "router.h"
#include "routes/routes.h"
#include "service_state.h"

#include <QJsonDocument>

namespace vxs {

void addSpeechRoutes(Router &adminRouter, ServiceState &state)
{
    // The script of a user's sessions ("userId"), or of every user's.
    adminRouter.add("PUT", QStringLiteral("__admin/speech"), [&state](const RouteContext &context) {
        const auto document = QJsonDocument::fromJson(context.request.body);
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
        return Reply::json(QJsonObject{{QStringLiteral("sessions"), state.speech().sessionsJson()},
            {QStringLiteral("recognizer"), state.speech().recognizerName()}});
    });
}

} // namespace vxs
