#include "stores/tasks_cache.h"

#include "platform/json.h"
#include "platform/paths.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>

namespace vx {

std::optional<QList<TaskRow>> TasksCache::read() const
{
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isArray()) {
        return std::nullopt;
    }
    try {
        return json::recordList<TaskRow>(document.array());
    } catch (const json::DecodeError &) {
        return std::nullopt;
    }
}

bool TasksCache::write(const QList<TaskRow> &rows) const
{
    const QByteArray bytes = QJsonDocument(json::toArray(rows)).toJson(QJsonDocument::Compact);
    return writeFileAtomically(m_path, bytes);
}

void TasksCache::remove() const
{
    QFile::remove(m_path);
}

} // namespace vx
