/*
 * Builds the JSON bodies for creating and patching a note, and decodes the body of the list
 * answer.
 */
#include "service/notes_api.h"

#include "platform/json.h"
#include "platform/json_stream.h"

namespace vx {

QJsonObject NotesAPI::NewNote::toJson() const
{
    QJsonObject object;
    json::put(object, "id", id);
    json::put(object, "color", color);
    json::put(object, "font", font);
    json::put(object, "fontSize", fontSize);
    json::put(object, "translucent", translucent);
    json::putRecord(object, "layout", layout);
    // The kind is sent as its text, which means dereferencing the optional, so it has to be tested
    // first.
    if (kind) {
        object.insert(QLatin1String("kind"), rawValue(*kind));
    }
    json::put(object, "title", title);
    return object;
}

QJsonObject NotesAPI::Patch::toJson() const
{
    QJsonObject object;
    json::put(object, "color", color);
    json::put(object, "font", font);
    json::put(object, "fontSize", fontSize);
    json::put(object, "translucent", translucent);
    json::put(object, "temporary", temporary);
    json::put(object, "resetTz", resetTz);
    json::put(object, "compactTags", compactTags);
    json::put(object, "hideDone", hideDone);
    // A plain value, not an optional, so a patch with nothing else set still writes this one key.
    json::put(object, "updatedAt", updatedAt);
    return object;
}

QList<Note> NotesAPI::decodeList(const QByteArray &body)
{
    // Nothing is caught here, so a decode error goes straight to the caller and no partial list is
    // returned.
    return json::requiredList<Note>(json::ObjectView::document(body), "notes");
}

} // namespace vx
