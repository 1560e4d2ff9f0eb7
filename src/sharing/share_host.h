#pragma once

#include "service/folder.h"
#include "service/note.h"

#include <QList>
#include <QObject>
#include <QString>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

namespace vx {

class APIClient;
class NotesStore;

// What the share sheets read and ask for: the notes store's live records,
// the signed-in user, and the requests that change the people of a sticky
// or a project. Every request throws APIError. The host outlives the sheets,
// and a request started from a sheet runs to its end after the sheet is gone.
class ShareHost : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    virtual std::optional<Note> note(const QString &id) const = 0;
    virtual std::optional<Folder> folder(const QString &id) const = 0;
    // Made here and not yet on the service.
    virtual bool awaitingCreate(const QString &noteId) const = 0;
    // The notes not being deleted, newest content first.
    virtual QList<Note> visibleNotes() const = 0;
    virtual std::optional<QString> myId() const = 0;

    // The sticky's requests answer the note as the service now has it, which
    // the sheet hands back through applyNote.
    virtual QCoro::Task<Note> invite(QString noteId, QString email) = 0;
    // A member by user id, or a pending invitation by its address.
    virtual QCoro::Task<Note> removeMember(QString noteId, QString userIdOrEmail) = 0;
    virtual void applyNote(const Note &note) = 0;
    // The project's requests merge the answered project themselves.
    virtual QCoro::Task<> inviteToFolder(QString folderId, QString email) = 0;
    virtual QCoro::Task<> removeFolderMember(QString folderId, QString userIdOrEmail) = 0;

signals:
    // The notes, the projects or the signed-in user changed.
    void changed();
};

// The host over the application's notes store and REST client; `myId` reads
// the signed-in user's id, and whoever changes it emits changed().
class StoreShareHost final : public ShareHost {
    Q_OBJECT
public:
    StoreShareHost(NotesStore &store, APIClient &api, std::function<std::optional<QString>()> myId,
                   QObject *parent = nullptr);

    std::optional<Note> note(const QString &id) const override;
    std::optional<Folder> folder(const QString &id) const override;
    bool awaitingCreate(const QString &noteId) const override;
    QList<Note> visibleNotes() const override;
    std::optional<QString> myId() const override;
    QCoro::Task<Note> invite(QString noteId, QString email) override;
    QCoro::Task<Note> removeMember(QString noteId, QString userIdOrEmail) override;
    void applyNote(const Note &note) override;
    QCoro::Task<> inviteToFolder(QString folderId, QString email) override;
    QCoro::Task<> removeFolderMember(QString folderId, QString userIdOrEmail) override;

private:
    NotesStore &m_store;
    APIClient &m_api;
    std::function<std::optional<QString>()> m_myId;
};

} // namespace vx
