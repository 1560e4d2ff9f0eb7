/*
 * Builds the three base directories and writes files so that a reader sees the old content or the
 * new, not a half-written mix. `live` asks Qt for the user's locations and `under` derives them
 * from one root; the member functions then append a relative path to one of them without touching
 * the disk. Directories come into being when something is written: `writeFileAtomically` calls
 * `ensurePrivateDir` for the parent first.
 */
#include "platform/paths.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

namespace vx {

namespace {
const QString kAppDir = QStringLiteral("Vellumix");

QString join(const QString &base, const QString &relative)
{
    // An empty relative path gives the base itself without a trailing slash: "/a" and "" give
    // "/a", "/a" and "b" give "/a/b".
    return relative.isEmpty() ? base : base + QLatin1Char('/') + relative;
}
} // namespace

Paths Paths::live()
{
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    QString temp = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    // The runtime location can be empty; joined as it is, it would name "/Vellumix" at the root of
    // the file system.
    if (temp.isEmpty()) {
        temp = QDir::tempPath();
    }
    return {join(data, kAppDir), join(cache, kAppDir), join(temp, kAppDir)};
}

Paths Paths::under(const QString &root)
{
    // Root "/r" gives "/r/data/Vellumix", "/r/cache/Vellumix" and plain "/r/tmp".
    return {join(root, QStringLiteral("data/") + kAppDir), join(root, QStringLiteral("cache/") + kAppDir),
            join(root, QStringLiteral("tmp"))};
}

QString Paths::data(const QString &relative) const
{
    return join(dataDir, relative);
}

QString Paths::cache(const QString &relative) const
{
    return join(cacheDir, relative);
}

QString Paths::temp(const QString &relative) const
{
    return join(tempDir, relative);
}

bool ensurePrivateDir(const QString &dir)
{
    QDir directory(dir);
    if (directory.exists()) {
        return true;
    }
    if (!QDir().mkpath(dir)) {
        return false;
    }
    QFile::setPermissions(dir, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return true;
}

bool writeFileAtomically(const QString &path, const QByteArray &bytes, QString *error)
{
    const auto report = [error](const QString &message) {
        if (error) {
            *error = message;
        }
        return false;
    };
    if (!ensurePrivateDir(QFileInfo(path).absolutePath())) {
        return report(QStringLiteral("cannot create the directory of %1").arg(path));
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        return report(file.errorString());
    }
    // Set while the file is still empty, so that no content ever sits in it under wider
    // permissions.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return report(file.errorString());
    }
    // Until the commit renames the temporary file, the old one at `path` stays untouched.
    if (!file.commit()) {
        return report(file.errorString());
    }
    return true;
}

} // namespace vx
