#pragma once

#include "copilot/meet_window.h"
#include "platform/clock.h"
#include "platform/paths.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QUuid>

class QQuickWebEngineProfile;

namespace vx {

// The engine profiles of the meeting window: one persistent profile per
// store identifier, named by it, with its storage and cache directories
// under the application's data and cache directories ("meet/<id>"); and
// removal of a store once its pages are gone. Main thread only.
class MeetWebProfiles : public QObject, public WebDataStoreRemover {
    Q_OBJECT
public:
    // How long the engine is given to let go of a page or a profile.
    static constexpr Millis kRelease = 200ms;

    MeetWebProfiles(Paths paths, Clock &clock, QObject *parent = nullptr);
    ~MeetWebProfiles() override;

    // The persistent profile of a store, made on first use.
    QQuickWebEngineProfile *persistent(const QUuid &id);
    // A profile that keeps nothing on disk, owned by `owner`.
    static QQuickWebEngineProfile *offTheRecord(QObject *owner);

    QString storageDir(const QUuid &id) const;
    QString cacheDir(const QUuid &id) const;

    // Releases the store's profile (its pages must be gone), then deletes its
    // directories; true when both are gone.
    QCoro::Task<bool> remove(QUuid id) override;

private:
    Paths m_paths;
    Clock &m_clock;
    QHash<QUuid, QPointer<QQuickWebEngineProfile>> m_profiles;
};

} // namespace vx
