/*
 * Creates browser engine profiles and deletes their stored data. Persistent profiles are children
 * of this object and are looked up by identifier; removal takes the profile out of the table,
 * deletes it between two waits and only then erases the directories.
 */
#include "copilot/meet_web_profiles.h"

#include "copilot/meet_web_session.h"
#include "platform/clock.h"

#include <QDir>
#include <QQuickWebEngineProfile>

namespace vx {

MeetWebProfiles::MeetWebProfiles(Paths paths, Clock &clock, QObject *parent)
    : QObject(parent), m_paths(std::move(paths)), m_clock(clock)
{
}

MeetWebProfiles::~MeetWebProfiles() = default;

QString MeetWebProfiles::storageDir(const QUuid &id) const
{
    return m_paths.data(QStringLiteral("meet/") + MeetWebSession::text(id));
}

QString MeetWebProfiles::cacheDir(const QUuid &id) const
{
    return m_paths.cache(QStringLiteral("meet/") + MeetWebSession::text(id));
}

QQuickWebEngineProfile *MeetWebProfiles::persistent(const QUuid &id)
{
    // The table holds QPointers, so a profile destroyed elsewhere reads as null and is made anew.
    if (const auto found = m_profiles.value(id)) {
        return found;
    }
    ensurePrivateDir(storageDir(id));
    ensurePrivateDir(cacheDir(id));
    auto *profile = new QQuickWebEngineProfile(this);
    profile->setStorageName(MeetWebSession::text(id));
    profile->setOffTheRecord(false);
    profile->setPersistentStoragePath(storageDir(id));
    profile->setCachePath(cacheDir(id));
    profile->setHttpCacheType(QQuickWebEngineProfile::DiskHttpCache);
    profile->setPersistentCookiesPolicy(QQuickWebEngineProfile::AllowPersistentCookies);
    m_profiles.insert(id, profile);
    return profile;
}

QQuickWebEngineProfile *MeetWebProfiles::offTheRecord(QObject *owner)
{
    auto *profile = new QQuickWebEngineProfile(owner);
    profile->setOffTheRecord(true);
    return profile;
}

QCoro::Task<bool> MeetWebProfiles::remove(QUuid id)
{
    // take() drops the entry before the first wait, so persistent() can't return a profile that is
    // about to be deleted.
    if (const QPointer<QQuickWebEngineProfile> profile = m_profiles.take(id)) {
        // The closed window's page goes first, then the profile; the engine
        // lets go of the files a moment later.
        co_await m_clock.sleep(kRelease);
        // If the profile was destroyed during the wait, the pointer is null and the delete does
        // nothing.
        delete profile.data();
        co_await m_clock.sleep(kRelease);
    }
    // Reached without a profile in the table too, so a store not opened in this run is also
    // erased.
    QDir(storageDir(id)).removeRecursively();
    QDir(cacheDir(id)).removeRecursively();
    co_return !QDir(storageDir(id)).exists() && !QDir(cacheDir(id)).exists();
}

} // namespace vx
