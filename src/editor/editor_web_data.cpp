#include "editor/editor_web_data.h"

#include "editor/editor_scheme_handler.h"

#include <QCryptographicHash>
#include <QDir>
#include <QQuickWebEngineProfile>

namespace vx {

EditorWebData::EditorWebData(Paths paths, SchemeMedia media, std::optional<QString> root, QObject *parent)
    : QObject(parent), m_paths(std::move(paths)), m_media(std::move(media)), m_root(std::move(root))
{
}

EditorWebData::~EditorWebData() = default;

QString EditorWebData::storageName(const QString &userId)
{
    const QByteArray digest = QCryptographicHash::hash(userId.toUtf8(), QCryptographicHash::Sha256).toHex();
    return QStringLiteral("editor-") + QString::fromLatin1(digest.left(32));
}

QString EditorWebData::storageDir(const QString &userId) const
{
    return m_paths.data(QStringLiteral("web/") + storageName(userId));
}

QString EditorWebData::cacheDir(const QString &userId) const
{
    return m_paths.cache(QStringLiteral("web/") + storageName(userId));
}

void EditorWebData::useUser(const QString &userId)
{
    m_user = userId;
}

QQuickWebEngineProfile *EditorWebData::profile()
{
    return m_user ? profileFor(*m_user) : nullptr;
}

QQuickWebEngineProfile *EditorWebData::profileFor(const QString &userId)
{
    if (const auto found = m_profiles.value(userId)) {
        return found;
    }
    if (m_wiped.remove(userId)) {
        // What the engine wrote back while the wiped profile went away.
        QDir(storageDir(userId)).removeRecursively();
        QDir(cacheDir(userId)).removeRecursively();
    }
    ensurePrivateDir(storageDir(userId));
    ensurePrivateDir(cacheDir(userId));
    auto *profile = new QQuickWebEngineProfile(this);
    profile->setStorageName(storageName(userId));
    profile->setOffTheRecord(false);
    profile->setPersistentStoragePath(storageDir(userId));
    profile->setCachePath(cacheDir(userId));
    // The pages come from the private scheme and their images from the image
    // store's own cache: the engine's HTTP cache holds nothing worth keeping
    // across runs, and a disk cache keeps a thread waking every 30 s to write
    // its statistics.
    profile->setHttpCacheType(QQuickWebEngineProfile::MemoryHttpCache);
    profile->installUrlSchemeHandler(kEditorScheme, new EditorSchemeHandler(m_media, m_root, profile));
    m_profiles.insert(userId, profile);
    return profile;
}

void EditorWebData::wipe(const QString &userId)
{
    if (const QPointer<QQuickWebEngineProfile> profile = m_profiles.take(userId)) {
        delete profile.data();
    }
    QDir(storageDir(userId)).removeRecursively();
    QDir(cacheDir(userId)).removeRecursively();
    m_wiped.insert(userId);
}

void EditorWebData::wipeAll()
{
    const QStringList users = m_profiles.keys();
    for (const QString &userId : users) {
        wipe(userId);
    }
    QDir(m_paths.data(QStringLiteral("web"))).removeRecursively();
    QDir(m_paths.cache(QStringLiteral("web"))).removeRecursively();
}

} // namespace vx
