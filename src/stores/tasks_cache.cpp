/*
 * Keeps a list of task rows and an optional account in one JSON file at m_path. A file that cannot
 * be opened, parsed or decoded gives the same empty result from read(), so callers handle a single
 * kind of miss. What write() stores is the object form that read() takes back.
 */
#include "stores/tasks_cache.h"

#include "platform/json.h"
#include "platform/paths.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

namespace vx {

std::optional<TasksCache::Contents> TasksCache::read() const
{
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        return std::nullopt;
    }
    try {
        // A bare array of rows is accepted too; it names no account, so that field is left empty.
        if (document.isArray()) {
            return Contents{std::nullopt, json::recordList<TaskRow>(document.array())};
        }
        if (!document.isObject()) {
            return std::nullopt;
        }
        const QJsonObject object = document.object();
        return Contents{json::optional<QString>(object, "account"), json::requiredList<TaskRow>(object, "tasks")};
    } catch (const json::DecodeError &) {
        return std::nullopt;
    }
}

bool TasksCache::write(const Contents &contents) const
{
    QJsonObject object;
    json::put(object, "account", contents.account);
    object.insert(QLatin1String("tasks"), json::toArray(contents.rows));
    return writeFileAtomically(m_path, QJsonDocument(object).toJson(QJsonDocument::Compact));
}

void TasksCache::remove() const
{
    QFile::remove(m_path);
}

} // namespace vx
