#pragma once

#include "platform/file_writer.h"
#include "platform/paths.h"

#include <QFile>

namespace vx::test {

// Does each write and remove at once, on the caller's thread, so a test sees
// the file as soon as the code under test asked for it.
class InlineFileWriter final : public FileWriter {
public:
    void write(const QString &path, QByteArray bytes) override { writeFileAtomically(path, bytes); }
    void remove(const QString &path) override { QFile::remove(path); }
    void wait() override {}
};

} // namespace vx::test
