#pragma once

#include "local_service.h"

#include "application/app_model.h"
#include "platform/secret_store.h"

#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

namespace vx::e2e {

// The application model's parts as the running application makes them (HTTPS
// client, websocket, live clock), against the stand-in: the session starts
// with `token` (none: signed out) and opens the browser through `openURL`;
// its keyring is `secrets`, its files under `paths`.
AppModel::Parts livePartsFor(const LocalService &service, const Paths &paths, std::shared_ptr<Defaults> defaults,
                             SecretStore &secrets, std::optional<QString> token,
                             std::function<void(const QUrl &)> openURL);

} // namespace vx::e2e
