/*
 * Reads and writes a note as JSON, and works out what its preview becomes after a rename. One
 * reader and one writer template serve both the tree form and the streamed form, so the notes
 * cache and the service see the same keys. Reading fills a local note that is returned only once
 * the last field has been read, so a failure never hands out a half-filled one. Renaming works on
 * the preview text alone and returns a new string, leaving the note as it was.
 */
#include "service/note.h"

#include "platform/json.h"
#include "platform/json_stream.h"
#include "service/preview_line.h"
#include "service/unicode_text.h"

#include <array>

namespace vx {

namespace {

template <typename Object>
Note readNote(const Object &object)
{
    Note note;
    note.id = json::required<QString>(object, "id");
    note.color = json::required<QString>(object, "color");
    note.font = json::required<QString>(object, "font");
    note.fontSize = json::required<qint64>(object, "fontSize");
    note.translucent = json::required<bool>(object, "translucent");
    note.preview = json::required<QString>(object, "preview");
    note.updatedAt = json::required<qint64>(object, "updatedAt");
    note.contentUpdatedAt = json::required<qint64>(object, "contentUpdatedAt");
    note.role = json::required<QString>(object, "role");
    note.temporary = json::defaulted<bool>(object, "temporary", false);
    note.resetTz = json::optional<QString>(object, "resetTz");
    note.compactTags = json::defaulted<bool>(object, "compactTags", false);
    note.hideDone = json::defaulted<bool>(object, "hideDone", false);
    note.members = json::requiredList<Member>(object, "members");
    note.invites = json::required<QStringList>(object, "invites");
    note.layout = json::optionalRecord<Layout>(object, "layout");
    note.folderId = json::optional<QString>(object, "folderId");
    note.createdAt = json::defaulted<qint64>(object, "createdAt", 0);
    note.createdBy = json::optionalRecord<Creator>(object, "createdBy");
    note.viewedAt = json::optional<qint64>(object, "viewedAt");
    // Older services and newer kinds both read as a plain note.
    note.kind = noteKindFromRaw(json::lenient<QString>(object, "kind", QString()));
    note.lastEditor = json::optional<QString>(object, "lastEditor");
    note.claudeEditedAt = json::optional<qint64>(object, "claudeEditedAt");
    note.imageText = json::defaulted<QString>(object, "imageText", QString());
    return note;
}

// Every key that readNote requires has to be written here without condition, or a stored note
// could not be read back.
template <typename Sink>
void writeNote(const Note &note, Sink &sink)
{
    json::put(sink, "id", note.id);
    json::put(sink, "color", note.color);
    json::put(sink, "font", note.font);
    json::put(sink, "fontSize", note.fontSize);
    json::put(sink, "translucent", note.translucent);
    json::put(sink, "preview", note.preview);
    json::put(sink, "updatedAt", note.updatedAt);
    json::put(sink, "contentUpdatedAt", note.contentUpdatedAt);
    json::put(sink, "role", note.role);
    json::put(sink, "temporary", note.temporary);
    json::put(sink, "resetTz", note.resetTz);
    json::put(sink, "compactTags", note.compactTags);
    json::put(sink, "hideDone", note.hideDone);
    json::putList(sink, "members", note.members);
    json::put(sink, "invites", note.invites);
    json::putRecord(sink, "layout", note.layout);
    json::put(sink, "folderId", note.folderId);
    json::put(sink, "createdAt", note.createdAt);
    json::putRecord(sink, "createdBy", note.createdBy);
    json::put(sink, "viewedAt", note.viewedAt);
    // A kind that was unknown on reading is already a plain note by now, so it goes out as one and
    // the received text is not kept.
    json::put(sink, "kind", rawValue(note.kind));
    json::put(sink, "lastEditor", note.lastEditor);
    json::put(sink, "claudeEditedAt", note.claudeEditedAt);
    json::put(sink, "imageText", note.imageText);
}

} // namespace

Note Note::fromJson(const QJsonObject &object)
{
    return readNote(object);
}

Note Note::fromJson(const json::ObjectView &object)
{
    return readNote(object);
}

QJsonObject Note::toJson() const
{
    QJsonObject object;
    writeNote(*this, object);
    return object;
}

void Note::writeFields(json::Writer &writer) const
{
    writeNote(*this, writer);
}

QString Note::previewRenamed(const QString &title) const
{
    if (kind == NoteKind::board) {
        // For a board the whole preview is replaced, however many lines it had.
        return title;
    }
    // Empty lines are kept by the split, so the join below restores the line breaks exactly.
    QStringList lines = preview.split(u'\n');
    for (QString &line : lines) {
        if (PreviewLine::parse(line).isEmpty()) {
            continue;
        }
        // The renamed line is built from three parts: indentation, marker and title. With the
        // title "Eggs", the line "  [x] Milk" gives indentEnd 2 and the marker "[x] ", and becomes
        // "  [x] Eggs".
        qsizetype indentEnd = 0;
        while (indentEnd < line.size() && text::isWhiteSpace(line[indentEnd])) {
            ++indentEnd;
        }
        // This view points into the line's own buffer and must not be used once the line is
        // reassigned below. The marker views a literal instead, so it stays valid.
        const QStringView rest = QStringView(line).mid(indentEnd);
        // The closing space is part of each marker. "[x] Milk" keeps its box, but "[x]Milk"
        // matches none, leaves the marker empty and is replaced whole after the indentation.
        static constexpr std::array<QStringView, 4> kMarkers{u"[ ] ", u"[x] ", u"[X] ", u"[/] "};
        QStringView marker;
        for (QStringView candidate : kMarkers) {
            if (rest.startsWith(candidate)) {
                marker = candidate;
                break;
            }
        }
        line = line.left(indentEnd) + marker.toString() + title;
        return lines.join(u'\n');
    }
    // Reached when no line has text. An empty preview also ends here, because splitting it gives
    // one empty line.
    return title;
}

} // namespace vx
