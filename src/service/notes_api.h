#pragma once

#include "service/layout.h"
#include "service/note.h"
#include "service/record_enums.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <QCoro/QCoroTask>

#include <optional>

namespace vx {

// The note requests of the notes store: the list, creating, the appearance
// patch, the layout, deleting, renaming and the viewed mark. Every call
// throws APIError.
class NotesAPI {
public:
    // The body of creating a note or board. The first five keys are always
    // written; the rest only when present.
    struct NewNote {
        QString id;
        QString color;
        QString font;
        qint64 fontSize = 0;
        bool translucent = false;
        std::optional<Layout> layout;
        std::optional<NoteKind> kind;
        std::optional<QString> title;

        QJsonObject toJson() const;
        bool operator==(const NewNote &) const = default;
    };

    // A partial appearance update: only the fields that are set are written;
    // `updatedAt`, the note's local change stamp, always is.
    struct Patch {
        std::optional<QString> color;
        std::optional<QString> font;
        std::optional<qint64> fontSize;
        std::optional<bool> translucent;
        std::optional<bool> temporary;
        std::optional<QString> resetTz;
        std::optional<bool> compactTags;
        std::optional<bool> hideDone;
        qint64 updatedAt = 0;

        QJsonObject toJson() const;
        bool operator==(const Patch &) const = default;
    };

    virtual ~NotesAPI() = default;

    // The notes of a list answer's body (`{"notes": [...]}`), read straight
    // from the bytes without a tree. Throws json::DecodeError when the body
    // or any one note does not read.
    static QList<Note> decodeList(const QByteArray &body);

    // Every note and board of the account, in the service's order.
    virtual QCoro::Task<QList<Note>> notes() = 0;
    virtual QCoro::Task<Note> createNote(NewNote note) = 0;
    virtual QCoro::Task<Note> patch(QString id, Patch patch) = 0;
    virtual QCoro::Task<Layout> putLayout(QString id, Layout layout) = 0;
    virtual QCoro::Task<> deleteNote(QString id) = 0;
    virtual QCoro::Task<> setTitle(QString id, QString title) = 0;
    virtual QCoro::Task<Note> markViewed(QString id) = 0;
};

} // namespace vx
