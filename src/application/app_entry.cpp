/*
 * Turns desktop events into calls on the application model; each function here is handed the
 * running model and keeps nothing between calls.
 */
#include "application/app_entry.h"

#include "application/app_link.h"
#include "application/app_model.h"
#include "platform/logging.h"
#include "platform/spawn.h"

namespace vx::entry {

void openLinks(AppModel &model, const QStringList &links)
{
    for (const QString &link : links) {
        if (const auto deep = AppLink::fromUrl(link)) {
            model.open(*deep);
            continue;
        }
        // The lambda copies the link and holds the session by pointer, since the spawned callback
        // can outlast this loop turn and its reference.
        Session *session = &model.session();
        spawn(lcApp(), "callback", [session, link] { return session->handleCallback(link); });
    }
}

void becameActive(AppModel &model)
{
    if (!model.session().token() || model.isTestRun()) {
        return;
    }
    spawn(lcApp(), "connections", [&model] { return model.loadConnections(); });
}

void reopened(AppModel &model)
{
    if (!model.seams().windows->hasVisibleWindow()) {
        model.showHome();
    }
}

void appearanceChanged(AppModel &model)
{
    model.seams().windows->sync();
}

} // namespace vx::entry
