/*
 * Reads a whole file into a result that tells a missing file from an unreadable one, and replaces
 * a file by way of a temporary one in the same directory. `replace` goes through its steps in a
 * fixed order: directory, exclusive creation, write and sync, close, rename. Failures before the
 * rename remove the temporary file, and `failed` turns errno into the caller's message.
 */
#include "platform/private_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vx::privatefile {

namespace {

// Reads errno, so it has to run right after the call that failed, before any clean-up. Returns
// false so that callers can report and return in one statement.
bool failed(QString *error, const QString &what)
{
    if (error) {
        *error = what + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno));
    }
    return false;
}

// A write may take fewer bytes than asked, so the loop goes on from where the last one stopped:
// 100 bytes of which 60 were taken leave 40 from offset 60. An interrupted call is simply
// repeated.
bool writeAll(int fd, const QByteArray &bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t written = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        done += written;
    }
    return true;
}

} // namespace

Read read(const QString &path)
{
    Read result;
    QFile file(path);
    if (!file.exists()) {
        result.missing = true;
        return result;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        result.unreadable = true;
        return result;
    }
    result.bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        // Whatever was read before the error is dropped, so an unreadable result carries no
        // partial bytes.
        result.unreadable = true;
        result.bytes.clear();
    }
    return result;
}

bool replace(const QString &path, const QByteArray &bytes, const QString &prefix, QString *error)
{
    const QString dir = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(dir)) {
        return failed(error, QStringLiteral("mkdir"));
    }
    const QByteArray nativeDir = QFile::encodeName(dir);
    if (::chmod(nativeDir.constData(), 0700) != 0) {
        return failed(error, QStringLiteral("chmod directory"));
    }
    // Beside the target, so the rename stays within one directory and does not have to cross file
    // systems.
    const QString temporary = dir + QLatin1Char('/') + prefix + QUuid::createUuid().toString(QUuid::WithoutBraces);
    const QByteArray nativeTemporary = QFile::encodeName(temporary);
    // O_EXCL refuses a name that already exists, and the mode applies from the moment of creation,
    // leaving no time in which others could open the file.
    const int fd = ::open(nativeTemporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        return failed(error, QStringLiteral("create"));
    }
    // Synced before the rename; otherwise a crash could leave the final name on a file whose bytes
    // never reached the disk.
    if (!writeAll(fd, bytes) || ::fsync(fd) != 0) {
        // Reported before the clean-up, because close and unlink may overwrite errno.
        const bool reported = failed(error, QStringLiteral("write"));
        ::close(fd);
        ::unlink(nativeTemporary.constData());
        return reported;
    }
    if (::close(fd) != 0) {
        const bool reported = failed(error, QStringLiteral("close"));
        ::unlink(nativeTemporary.constData());
        return reported;
    }
    const QByteArray nativePath = QFile::encodeName(path);
    if (::rename(nativeTemporary.constData(), nativePath.constData()) != 0) {
        const bool reported = failed(error, QStringLiteral("rename"));
        ::unlink(nativeTemporary.constData());
        return reported;
    }
    if (::chmod(nativePath.constData(), 0600) != 0) {
        return failed(error, QStringLiteral("chmod file"));
    }
    return true;
}

} // namespace vx::privatefile
