#pragma once

#include "service/task_row.h"

#include <QList>
#include <QString>

#include <optional>

namespace vx {

// The file that keeps the task rows between runs: a JSON array of rows. It is
// read strictly, so a single row that does not read voids the whole file.
class TasksCache {
public:
    explicit TasksCache(QString path) : m_path(std::move(path)) {}

    const QString &path() const { return m_path; }

    // The rows of the file; nothing when it is missing, unreadable, not an
    // array, or holds anything that is not a row.
    std::optional<QList<TaskRow>> read() const;
    // Replaces the file with `rows` in one step, creating its directory;
    // false when that fails.
    bool write(const QList<TaskRow> &rows) const;
    void remove() const;

private:
    QString m_path;
};

} // namespace vx
