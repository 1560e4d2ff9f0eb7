#pragma once

#include "service/layout.h"
#include "service/people.h"
#include "service/record_enums.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace vx::json {
class ObjectView;
class Writer;
} // namespace vx::json

namespace vx {

// One sticky or board, in the form the service sends and the notes cache
// stores. Times are milliseconds since 1970.
struct Note {
    QString id;
    // The paper colour by its name in the colour tables ("yellow").
    QString color;
    // "system" for a note made here, else a raw EditorFont value.
    QString font;
    // Points; 13, 15 and 18 are the three TextSize steps.
    qint64 fontSize = 0;
    bool translucent = false;
    // The content as plain-text lines: source of titles, preview lines and
    // task counts.
    QString preview;
    // Last appearance change (colour, font, size, translucency, temporary,
    // compact tags, hide done).
    qint64 updatedAt = 0;
    qint64 contentUpdatedAt = 0;
    // The signed-in user's role; "owner" marks the owner.
    QString role;
    bool temporary = false;
    // The time zone in effect when `temporary` was last switched.
    std::optional<QString> resetTz;
    bool compactTags = false;
    bool hideDone = false;
    QList<Member> members;
    // Pending invitations, each the invited e-mail address.
    QStringList invites;
    std::optional<Layout> layout;
    std::optional<QString> folderId;
    // 0 when the service gave none.
    qint64 createdAt = 0;
    std::optional<Creator> createdBy;
    std::optional<qint64> viewedAt;
    NoteKind kind = NoteKind::note;
    // Who changed the content last; "claude" marks the assistant.
    std::optional<QString> lastEditor;
    std::optional<qint64> claudeEditedAt;
    // Text carried with the note for its images, kept as received.
    QString imageText;

    // Stops at the first required field that is missing or malformed.
    // Defaulted fields are filled in, so the next write spells them out.
    static Note fromJson(const QJsonObject &object);
    static Note fromJson(const json::ObjectView &object);
    QJsonObject toJson() const;
    // The fields of toJson, streamed into an open object.
    void writeFields(json::Writer &writer) const;
    bool operator==(const Note &) const = default;

    // The preview after renaming the note to `title`: the first line with
    // text keeps its indentation and task marker and takes the title; every
    // other line stays. A board, or a note without text, is the title alone.
    QString previewRenamed(const QString &title) const;
};

} // namespace vx
