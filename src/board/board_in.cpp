/*
 * Turns a message for the board page into JSON text. json() visits the held variant with
 * WireBuilder, whose matching overload fills an envelope with the type name and the message's
 * keys, and the envelope's object is then written out. std::visit needs an overload for each
 * alternative, so a case added to BoardIn::Message must also get one here before the code
 * compiles.
 */
#include "board/board_in.h"

#include "editor/bridge_envelope.h"
#include "editor/bridge_json.h"
#include "editor/editor_scheme.h"

#include <QJsonObject>
#include <QUrl>

namespace vx {

namespace {

// For keys that must be present even without a value: the page sees an explicit null, not a
// missing key.
QJsonValue nullable(const std::optional<QString> &text)
{
    return text ? QJsonValue(*text) : QJsonValue(QJsonValue::Null);
}

using Wire = BridgeWire;

struct WireBuilder {
    Wire operator()(const BoardIn::Initialize &m) const
    {
        Wire wire("init");
        wire.set("noteId", m.noteId)
            .set("apiBase", m.apiBase)
            .set("user", m.user.toJson())
            .set("theme", m.theme.toJson())
            .set("locale", rawValue(m.locale))
            .set("build", m.build);
        if (m.main) {
            wire.set("main", true);
        }
        if (m.ticket) {
            wire.set("ticket", m.ticket->toJson());
        }
        return wire;
    }
    Wire operator()(const BoardIn::Theme &m) const { return Wire("theme").set("theme", m.theme.toJson()); }
    Wire operator()(const BoardIn::InsertImage &m) const
    {
        return Wire("insertImage").set("src", m.key).set("url", BoardIn::imageURL(m.key));
    }
    Wire operator()(const BoardIn::FocusNode &m) const { return Wire("focusNode").set("nodeId", m.nodeId); }
    Wire operator()(const BoardIn::ProjectAt &m) const
    {
        return Wire("projectAt").set("requestId", m.requestId).set("x", m.x).set("y", m.y);
    }
    Wire operator()(const BoardIn::DropHint &m) const { return Wire("dropHint").set("folderId", nullable(m.folderId)); }
    Wire operator()(const BoardIn::StickyPicked &m) const
    {
        return Wire("stickyPicked").set("requestId", m.requestId).set("noteId", nullable(m.noteId));
    }
    Wire operator()(const BoardIn::InsertFile &m) const
    {
        return Wire("insertFile").set("key", m.key).set("name", m.name).set("size", m.size).set("mime", m.mime);
    }
    Wire operator()(const BoardIn::Command &m) const { return Wire("command").set("name", rawValue(m.name)); }
    Wire operator()(const BoardIn::SetView &m) const { return Wire("setView").set("view", rawValue(m.view)); }
    Wire operator()(const BoardIn::FlushRender &) const { return Wire("flushRender"); }
};

} // namespace

QString BoardIn::imageURL(const QString &key)
{
    // Each segment encoded as the page encodes it, so the key reaches the
    // scheme whole whatever it holds.
    QString url = QLatin1String(kEditorScheme) + QStringLiteral("://img");
    // Splitting first keeps "/" as the separator while everything within a segment is encoded: "a
    // b/50%.png" ends as "/a%20b/50%25.png". The second argument lists characters left as they
    // are, which matches encodeURIComponent() in JavaScript. An empty key still yields one empty
    // segment, so the address then ends in "/".
    for (const QString &segment : key.split(QLatin1Char('/'))) {
        url += QLatin1Char('/') + QString::fromLatin1(QUrl::toPercentEncoding(segment, "!*'()"));
    }
    return url;
}

std::optional<QString> BoardIn::json() const
{
    return bridgeJsonText(std::visit(WireBuilder{}, m_message).object());
}

} // namespace vx
