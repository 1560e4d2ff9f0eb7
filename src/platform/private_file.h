#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace vx {

// Files that hold a secret of the user, written with POSIX calls so that
// nobody else can read them at any moment.
namespace privatefile {

// The file's bytes; none when it does not exist. Throws nothing: a file that
// exists but cannot be read answers `unreadable`.
struct Read {
    bool missing = false;
    bool unreadable = false;
    QByteArray bytes;
};
Read read(const QString &path);

// Replaces `path` with `bytes`: its directory made (with its parents) and set
// to 0700, the bytes written to a new temporary file `prefix` + a UUID beside
// it, created exclusively with 0600 and synced, then renamed over the file,
// which is set to 0600. False (with the reason in `error`) when a step fails;
// the file is then as it was, though a temporary file may remain.
bool replace(const QString &path, const QByteArray &bytes, const QString &prefix, QString *error = nullptr);

} // namespace privatefile

} // namespace vx
