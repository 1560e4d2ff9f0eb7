#pragma once

#include <QStringList>

namespace vx {

class AppModel;

// What the desktop tells the running application, turned into calls on the
// model.
namespace entry {

// Links handed to the application, in order: a deep link is routed, anything
// else is offered to the sign-in callback (which acts only on the awaited
// "vellumix://auth").
void openLinks(AppModel &model, const QStringList &links);
// The application came to the front: the account's connections are asked
// for again while signed in.
void becameActive(AppModel &model);
// Started again without a link, or its status icon activated: the home
// shows when no window is visible.
void reopened(AppModel &model);
// The effective appearance changed: the windows reconcile once.
void appearanceChanged(AppModel &model);

} // namespace entry
} // namespace vx
