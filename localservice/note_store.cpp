#include "note_store.h"

#include "accounts.h"

#include <QJsonArray>

#include <algorithm>

namespace vxs {

namespace {

QJsonObject memberJson(const Account &account, const QString &role)
{
    QJsonObject member{{QStringLiteral("userId"), account.id}, {QStringLiteral("name"), account.name},
        {QStringLiteral("email"), account.email}};
    if (account.avatarUrl) {
        member.insert(QStringLiteral("avatarUrl"), *account.avatarUrl);
    }
    member.insert(QStringLiteral("role"), role);
    return member;
}

const QString kOwner = QStringLiteral("owner");
const QString kEditor = QStringLiteral("editor");

} // namespace

QJsonObject StoredNote::toJson(const Account &viewer, const Accounts &accounts) const
{
    QJsonArray members;
    const Account *owner = accounts.byId(ownerId);
    if (owner) {
        members.append(memberJson(*owner, kOwner));
    }
    for (const QString &memberId : memberIds) {
        if (const Account *member = accounts.byId(memberId)) {
            members.append(memberJson(*member, kEditor));
        }
    }

    QJsonObject note{{QStringLiteral("id"), id}, {QStringLiteral("color"), color}, {QStringLiteral("font"), font},
        {QStringLiteral("fontSize"), fontSize}, {QStringLiteral("translucent"), translucent},
        {QStringLiteral("preview"), preview}, {QStringLiteral("updatedAt"), updatedAt},
        {QStringLiteral("contentUpdatedAt"), contentUpdatedAt},
        {QStringLiteral("role"), viewer.id == ownerId ? kOwner : kEditor}, {QStringLiteral("temporary"), temporary},
        {QStringLiteral("compactTags"), compactTags}, {QStringLiteral("hideDone"), hideDone},
        {QStringLiteral("members"), members}, {QStringLiteral("invites"), QJsonArray::fromStringList(invites)},
        {QStringLiteral("createdAt"), createdAt}, {QStringLiteral("kind"), kind},
        {QStringLiteral("imageText"), imageText}};
    if (resetTz) {
        note.insert(QStringLiteral("resetTz"), *resetTz);
    }
    if (layouts.contains(viewer.id)) {
        note.insert(QStringLiteral("layout"), layouts.value(viewer.id));
    }
    if (owner) {
        QJsonObject creator{{QStringLiteral("userId"), owner->id}, {QStringLiteral("name"), owner->name}};
        if (owner->avatarUrl) {
            creator.insert(QStringLiteral("avatarUrl"), *owner->avatarUrl);
        }
        note.insert(QStringLiteral("createdBy"), creator);
    }
    if (viewedAt.contains(viewer.id)) {
        note.insert(QStringLiteral("viewedAt"), viewedAt.value(viewer.id));
    }
    return note;
}

QJsonObject StoredNote::toStorage() const
{
    QJsonObject storedLayouts;
    for (auto it = layouts.cbegin(); it != layouts.cend(); ++it) {
        storedLayouts.insert(it.key(), it.value());
    }
    QJsonObject storedViewedAt;
    for (auto it = viewedAt.cbegin(); it != viewedAt.cend(); ++it) {
        storedViewedAt.insert(it.key(), it.value());
    }
    QJsonObject object{{QStringLiteral("id"), id}, {QStringLiteral("ownerId"), ownerId},
        {QStringLiteral("color"), color}, {QStringLiteral("font"), font}, {QStringLiteral("fontSize"), fontSize},
        {QStringLiteral("translucent"), translucent}, {QStringLiteral("preview"), preview},
        {QStringLiteral("updatedAt"), updatedAt}, {QStringLiteral("contentUpdatedAt"), contentUpdatedAt},
        {QStringLiteral("createdAt"), createdAt}, {QStringLiteral("temporary"), temporary},
        {QStringLiteral("compactTags"), compactTags}, {QStringLiteral("hideDone"), hideDone},
        {QStringLiteral("memberIds"), QJsonArray::fromStringList(memberIds)},
        {QStringLiteral("invites"), QJsonArray::fromStringList(invites)}, {QStringLiteral("kind"), kind},
        {QStringLiteral("imageText"), imageText}, {QStringLiteral("layouts"), storedLayouts},
        {QStringLiteral("viewedAt"), storedViewedAt}};
    if (resetTz) {
        object.insert(QStringLiteral("resetTz"), *resetTz);
    }
    return object;
}

std::optional<StoredNote> StoredNote::fromStorage(const QJsonObject &object)
{
    const auto text = [&object](const char *key) { return object.value(QLatin1String(key)).toString(); };
    const auto integer = [&object](const char *key) { return object.value(QLatin1String(key)).toInteger(); };
    const auto flag = [&object](const char *key) { return object.value(QLatin1String(key)).toBool(); };
    const auto strings = [&object](const char *key) {
        QStringList list;
        for (const auto &value : object.value(QLatin1String(key)).toArray()) {
            list.append(value.toString());
        }
        return list;
    };

    StoredNote note;
    note.id = text("id");
    note.ownerId = text("ownerId");
    if (note.id.isEmpty() || note.ownerId.isEmpty()) {
        return std::nullopt;
    }
    note.color = text("color");
    note.font = text("font");
    note.fontSize = integer("fontSize");
    note.translucent = flag("translucent");
    note.preview = text("preview");
    note.updatedAt = integer("updatedAt");
    note.contentUpdatedAt = integer("contentUpdatedAt");
    note.createdAt = integer("createdAt");
    note.temporary = flag("temporary");
    if (object.value(QStringLiteral("resetTz")).isString()) {
        note.resetTz = text("resetTz");
    }
    note.compactTags = flag("compactTags");
    note.hideDone = flag("hideDone");
    note.memberIds = strings("memberIds");
    note.invites = strings("invites");
    note.kind = text("kind") == QLatin1String("board") ? QStringLiteral("board") : QStringLiteral("note");
    note.imageText = text("imageText");
    const QJsonObject storedLayouts = object.value(QStringLiteral("layouts")).toObject();
    for (auto it = storedLayouts.constBegin(); it != storedLayouts.constEnd(); ++it) {
        note.layouts.insert(it.key(), it.value().toObject());
    }
    const QJsonObject storedViewedAt = object.value(QStringLiteral("viewedAt")).toObject();
    for (auto it = storedViewedAt.constBegin(); it != storedViewedAt.constEnd(); ++it) {
        note.viewedAt.insert(it.key(), it.value().toInteger());
    }
    return note;
}

StoredNote *NoteStore::find(const QString &id)
{
    const auto it = m_notes.find(id);
    return it == m_notes.end() ? nullptr : &it->second;
}

std::vector<const StoredNote *> NoteStore::visibleTo(const QString &userId) const
{
    std::vector<const StoredNote *> notes;
    for (const auto &[id, note] : m_notes) {
        if (note.isVisibleTo(userId)) {
            notes.push_back(&note);
        }
    }
    std::stable_sort(notes.begin(), notes.end(),
        [](const StoredNote *a, const StoredNote *b) { return a->createdAt < b->createdAt; });
    return notes;
}

void NoteStore::insert(StoredNote note)
{
    const QString id = note.id;
    m_notes.insert_or_assign(id, std::move(note));
}

void NoteStore::remove(const QString &id)
{
    m_notes.erase(id);
}

QJsonObject NoteStore::toStorage() const
{
    QJsonArray notes;
    for (const auto &[id, note] : m_notes) {
        notes.append(note.toStorage());
    }
    return QJsonObject{{QStringLiteral("notes"), notes}};
}

bool NoteStore::loadStorage(const QJsonObject &object)
{
    std::map<QString, StoredNote> loaded;
    for (const auto &value : object.value(QStringLiteral("notes")).toArray()) {
        auto note = StoredNote::fromStorage(value.toObject());
        if (!note) {
            return false;
        }
        const QString id = note->id;
        loaded.insert_or_assign(id, std::move(*note));
    }
    m_notes = std::move(loaded);
    return true;
}

} // namespace vxs
