#pragma once

#include <QByteArray>
#include <QString>

namespace vx {

// Where the application keeps its files: application data ("Vellumix" under
// the XDG data directory), caches ("Vellumix" under the XDG cache directory)
// and a temporary directory. Tests build one over a temporary directory.
struct Paths {
    QString dataDir;
    QString cacheDir;
    QString tempDir;

    static Paths live();
    // All three under `root` (data/, cache/, tmp/).
    static Paths under(const QString &root);

    QString data(const QString &relative) const;
    QString cache(const QString &relative) const;
    QString temp(const QString &relative) const;
};

// Creates `dir` and its parents, readable by the user only; true when it exists.
bool ensurePrivateDir(const QString &dir);

// Replaces `path` with `bytes` atomically (a temporary file renamed over it),
// creating missing parent directories. The file is readable by the user only.
// On failure returns false and, when given, sets `error`.
bool writeFileAtomically(const QString &path, const QByteArray &bytes, QString *error = nullptr);

} // namespace vx
