#pragma once

#include <QByteArray>
#include <QString>

#include <memory>

namespace vx {

// Writes and removes files on behalf of the main thread, in the order asked.
// Writes are atomic and readable by the user only (writeFileAtomically); a
// file that cannot be written is logged and otherwise left as it was.
class FileWriter {
public:
    virtual ~FileWriter() = default;

    // A write of the same path that was asked earlier and has not started
    // yet is dropped: only the newest bytes matter.
    virtual void write(const QString &path, QByteArray bytes) = 0;
    virtual void remove(const QString &path) = 0;
    // Returns once everything asked so far is done.
    virtual void wait() = 0;

    // One thread of its own does the work, so a slow disk never holds the
    // caller; its destructor finishes what was asked first.
    static std::shared_ptr<FileWriter> live();
};

} // namespace vx
