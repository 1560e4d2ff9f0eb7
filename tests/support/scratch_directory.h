#pragma once

#include <QDir>
#include <QFileInfo>
#include <QString>

namespace vx::test {

// A template for QTemporaryDir for files written thousands of times in one
// run: on a memory-backed file system when the machine has one, as every
// atomic write is synced to disk.
inline QString scratchDirectory(const QString &name)
{
    const QString memory = QStringLiteral("/dev/shm");
    const QFileInfo info(memory);
    const QString base = info.isDir() && info.isWritable() ? memory : QDir::tempPath();
    return base + QStringLiteral("/%1-XXXXXX").arg(name);
}

} // namespace vx::test
