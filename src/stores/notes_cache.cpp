#include "stores/notes_cache.h"

#include "platform/json.h"
#include "platform/paths.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

namespace vx {

namespace {

const char *const kCreates = "creates";
const char *const kAppearance = "appearance";
const char *const kLayouts = "layouts";
const char *const kDeletes = "deletes";

NotesOutbox::IdSet readIds(const QJsonObject &object, const char *key)
{
    const QStringList ids = json::required<QStringList>(object, key);
    return NotesOutbox::IdSet(ids.cbegin(), ids.cend());
}

QJsonArray idArray(const NotesOutbox::IdSet &ids)
{
    QJsonArray array;
    for (const QString &id : ids) {
        array.append(id);
    }
    return array;
}

} // namespace

NotesCache NotesCache::fromJson(const QJsonObject &object)
{
    NotesCache cache;
    cache.account = json::optional<QString>(object, "account");
    cache.notes = json::requiredList<Note>(object, "notes");
    const QJsonObject outbox = json::required<QJsonObject>(object, "outbox");
    cache.outbox.creates = readIds(outbox, kCreates);
    cache.outbox.appearance = readIds(outbox, kAppearance);
    cache.outbox.layouts = readIds(outbox, kLayouts);
    cache.outbox.deletes = readIds(outbox, kDeletes);
    cache.folders = json::optionalList<Folder>(object, "folders").value_or(QList<Folder>());
    return cache;
}

QJsonObject NotesCache::toJson() const
{
    QJsonObject object;
    json::put(object, "account", account);
    json::putList(object, "notes", notes);
    QJsonObject outboxObject;
    outboxObject.insert(QLatin1String(kCreates), idArray(outbox.creates));
    outboxObject.insert(QLatin1String(kAppearance), idArray(outbox.appearance));
    outboxObject.insert(QLatin1String(kLayouts), idArray(outbox.layouts));
    outboxObject.insert(QLatin1String(kDeletes), idArray(outbox.deletes));
    object.insert(QLatin1String("outbox"), outboxObject);
    json::putList(object, "folders", folders);
    return object;
}

QByteArray NotesCache::encode() const
{
    return QJsonDocument(toJson()).toJson(QJsonDocument::Compact);
}

std::optional<NotesCache> NotesCache::decode(const QByteArray &bytes)
{
    try {
        return fromJson(json::parseObject(bytes));
    } catch (const json::DecodeError &) {
        return std::nullopt;
    }
}

std::optional<NotesCache> NotesCache::read(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    return decode(file.readAll());
}

bool NotesCache::write(const QString &path) const
{
    return writeFileAtomically(path, encode());
}

} // namespace vx
