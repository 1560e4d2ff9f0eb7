#pragma once

#include "service/api_error.h"
#include "sharing/share_host.h"
#include "support/manual_clock.h"

#include <QMap>
#include <QSet>
#include <QStringList>

#include <deque>

namespace vx::test {

// The notes store and the service as the share sheets see them. Every
// request is written to `calls`, answers `latency` of virtual time later, and
// fails with the next of `failures` when there is one; a request that goes
// through changes the record the way the service would and hands it back.
class FakeShareHost final : public ShareHost {
public:
    explicit FakeShareHost(ManualClock &clock) : m_clock(clock) {}

    QMap<QString, Note> notes;
    QMap<QString, Folder> folders;
    QSet<QString> creates;
    std::optional<QString> me;
    Millis latency{100};
    std::deque<APIError> failures;
    QStringList calls;
    // Notes handed back by the sheets, in order.
    QStringList applied;

    std::optional<Note> note(const QString &id) const override
    {
        return notes.contains(id) ? std::optional<Note>(notes.value(id)) : std::nullopt;
    }
    std::optional<Folder> folder(const QString &id) const override
    {
        return folders.contains(id) ? std::optional<Folder>(folders.value(id)) : std::nullopt;
    }
    bool awaitingCreate(const QString &noteId) const override { return creates.contains(noteId); }
    QList<Note> visibleNotes() const override { return notes.values(); }
    std::optional<QString> myId() const override { return me; }

    QCoro::Task<Note> invite(QString noteId, QString email) override
    {
        calls << QStringLiteral("invite %1 %2").arg(noteId, email);
        co_await answer();
        Note note = notes.value(noteId);
        note.invites << email;
        co_return note;
    }
    QCoro::Task<Note> removeMember(QString noteId, QString key) override
    {
        calls << QStringLiteral("remove %1 %2").arg(noteId, key);
        co_await answer();
        Note note = notes.value(noteId);
        note.invites.removeAll(key);
        note.members.removeIf([&key](const Member &member) { return member.userId == key; });
        co_return note;
    }
    void applyNote(const Note &note) override
    {
        applied << note.id;
        notes[note.id] = note;
        emit changed();
    }
    QCoro::Task<> inviteToFolder(QString folderId, QString email) override
    {
        calls << QStringLiteral("invite %1 %2").arg(folderId, email);
        co_await answer();
        folders[folderId].invites << email;
        emit changed();
    }
    QCoro::Task<> removeFolderMember(QString folderId, QString key) override
    {
        calls << QStringLiteral("remove %1 %2").arg(folderId, key);
        co_await answer();
        Folder &folder = folders[folderId];
        folder.invites.removeAll(key);
        folder.members.removeIf([&key](const Member &member) { return member.userId == key; });
        emit changed();
    }

    // A change that arrives from elsewhere (a live event).
    void replace(const Note &note)
    {
        notes[note.id] = note;
        emit changed();
    }

private:
    QCoro::Task<> answer()
    {
        co_await m_clock.sleep(latency);
        if (!failures.empty()) {
            const APIError error = failures.front();
            failures.pop_front();
            throw error;
        }
    }

    ManualClock &m_clock;
};

inline Member member(const QString &userId, const QString &name, const QString &email, const QString &role = QStringLiteral("editor"),
                     std::optional<QString> avatarUrl = std::nullopt)
{
    return Member{userId, name, email, std::move(avatarUrl), role};
}

} // namespace vx::test
