#include "service/note.h"

#include "platform/json.h"
#include "service/preview_line.h"
#include "service/unicode_text.h"

#include <array>

namespace vx {

Note Note::fromJson(const QJsonObject &object)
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

QJsonObject Note::toJson() const
{
    QJsonObject object;
    json::put(object, "id", id);
    json::put(object, "color", color);
    json::put(object, "font", font);
    json::put(object, "fontSize", fontSize);
    json::put(object, "translucent", translucent);
    json::put(object, "preview", preview);
    json::put(object, "updatedAt", updatedAt);
    json::put(object, "contentUpdatedAt", contentUpdatedAt);
    json::put(object, "role", role);
    json::put(object, "temporary", temporary);
    json::put(object, "resetTz", resetTz);
    json::put(object, "compactTags", compactTags);
    json::put(object, "hideDone", hideDone);
    json::putList(object, "members", members);
    json::put(object, "invites", invites);
    json::putRecord(object, "layout", layout);
    json::put(object, "folderId", folderId);
    json::put(object, "createdAt", createdAt);
    json::putRecord(object, "createdBy", createdBy);
    json::put(object, "viewedAt", viewedAt);
    object.insert(QLatin1String("kind"), rawValue(kind));
    json::put(object, "lastEditor", lastEditor);
    json::put(object, "claudeEditedAt", claudeEditedAt);
    json::put(object, "imageText", imageText);
    return object;
}

QString Note::previewRenamed(const QString &title) const
{
    if (kind == NoteKind::board) {
        return title;
    }
    QStringList lines = preview.split(u'\n');
    for (QString &line : lines) {
        if (PreviewLine::parse(line).isEmpty()) {
            continue;
        }
        qsizetype indentEnd = 0;
        while (indentEnd < line.size() && text::isWhiteSpace(line[indentEnd])) {
            ++indentEnd;
        }
        const QStringView rest = QStringView(line).mid(indentEnd);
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
    return title;
}

} // namespace vx
