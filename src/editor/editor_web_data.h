#pragma once

#include "editor/editor_scheme.h"
#include "platform/paths.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>

#include <optional>

class QQuickWebEngineProfile;

namespace vx {

class EditorSchemeHandler;

// The website data of the editor pages, one named engine profile per signed
// in user, each with its own storage and cache directories under the
// application's data and cache directories, and each serving the private
// scheme. The application model removes a user's data when that user signs
// out and when another user signs in. Main thread only.
class EditorWebData : public QObject {
    Q_OBJECT
public:
    EditorWebData(Paths paths, SchemeMedia media, std::optional<QString> root = EditorSchemeResponder::bundleRoot(),
                  QObject *parent = nullptr);
    ~EditorWebData() override;

    // The pages opened from now on belong to this user.
    void useUser(const QString &userId);
    // The profile of the current user's pages; none before useUser.
    QQuickWebEngineProfile *profile();
    // The profile of a user's pages, made on first use.
    QQuickWebEngineProfile *profileFor(const QString &userId);
    // Removes everything the user's pages stored (web storage, IndexedDB,
    // caches). The user's pages must be gone.
    void wipe(const QString &userId);
    // The same for every user's pages, also those of earlier runs.
    void wipeAll();

    // The storage name of a user's profile: not the user id itself, which
    // is outside input, but a digest of it.
    static QString storageName(const QString &userId);
    QString storageDir(const QString &userId) const;
    QString cacheDir(const QString &userId) const;

private:
    Paths m_paths;
    SchemeMedia m_media;
    std::optional<QString> m_root;
    QHash<QString, QPointer<QQuickWebEngineProfile>> m_profiles;
    QSet<QString> m_wiped;
    std::optional<QString> m_user;
};

} // namespace vx
