#pragma once

#include "local_service.h"

#include "application/app_delegate.h"
#include "platform/defaults.h"
#include "platform/secret_store.h"

#include <QString>

#include <memory>

namespace vx::e2e {

// The application delegate's whole object graph as the running application
// builds it, editor pages included, against the stand-in: the bundle points
// at `service`, the session starts with `token`, the files live under `dir`.
// Not launched yet.
std::unique_ptr<AppDelegate> liveDelegateFor(const LocalService &service, const QString &dir,
                                             std::shared_ptr<Defaults> defaults, SecretStore &secrets,
                                             const QString &token);

} // namespace vx::e2e
