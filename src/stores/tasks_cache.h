#pragma once

#include "service/task_row.h"

#include <QList>
#include <QString>

#include <optional>

namespace vx {

// The file that keeps the task rows of one account between runs:
// {"account": user id (absent when not known), "tasks": [TaskRow]}. A file
// that is a bare array of rows is read as rows of no known account. It is
// read strictly, so a single row that does not read voids the whole file.
class TasksCache {
public:
    struct Contents {
        std::optional<QString> account;
        QList<TaskRow> rows;
    };

    explicit TasksCache(QString path) : m_path(std::move(path)) {}

    const QString &path() const { return m_path; }

    // The file's contents; nothing when it is missing, unreadable, of
    // another shape, or holds anything that is not a row.
    std::optional<Contents> read() const;
    // Replaces the file in one step, creating its directory; false when that
    // fails.
    bool write(const Contents &contents) const;
    void remove() const;

private:
    QString m_path;
};

} // namespace vx
