/*
 * Turns a native message into the JSON text the page receives. For nearly every message, json()
 * visits the variant with WireBuilder, which fills a flat object, and bridgeJsonText then writes
 * that object out. A live transcript that has segments skips the object and is written straight
 * into a string. Both ways must give the same text for the same message, so a change to the format
 * of one has to be made in the other.
 */
#include "editor/bridge_in.h"

#include "editor/bridge_envelope.h"
#include "editor/bridge_json.h"
#include "platform/json.h"

#include <QJsonArray>

namespace vx {

namespace {

using Wire = BridgeWire;

// Works for any record with a toJson of its own and keeps the list's order. An empty list gives an
// empty array, so its key still appears in the message.
template <typename Record>
QJsonArray arrayOf(const QList<Record> &records)
{
    QJsonArray array;
    for (const Record &record : records) {
        array.append(record.toJson());
    }
    return array;
}

// The first four names go out in every "init"; the flags only add to them. With voice and tab set
// and chrome not, the list has six names and ends in "voice", "tab". The flags are not checked
// against each other here.
QJsonArray capabilities(const BridgeIn::Initialize &init)
{
    QJsonArray list{QStringLiteral("canvas"), QStringLiteral("imageViewer"), QStringLiteral("dictation"),
                    QStringLiteral("linkPreview")};
    if (init.voice) {
        list.append(QStringLiteral("voice"));
    }
    if (init.tab) {
        list.append(QStringLiteral("tab"));
    }
    if (init.chrome) {
        list.append(QStringLiteral("chrome"));
    }
    return list;
}

// One overload for each case of the variant. There is no catch-all, so a case added to
// BridgeIn::Message does not compile until it has an overload here. The order of the set calls
// does not show in the text, because the object sorts its keys.
struct WireBuilder {
    Wire operator()(const BridgeIn::Initialize &m) const
    {
        Wire wire("init");
        wire.set("noteId", m.noteId)
            .set("wsUrl", m.wsUrl)
            .set("ticket", m.ticket)
            .set("user", m.user.toJson())
            .set("theme", m.theme.toJson())
            .set("locale", rawValue(m.locale))
            .set("capabilities", capabilities(m));
        if (m.project) {
            wire.set("project", m.project->toJson());
        }
        return wire;
    }
    Wire operator()(const BridgeIn::ThemeChanged &m) const { return Wire("theme").set("theme", m.theme.toJson()); }
    Wire operator()(const BridgeIn::Ticket &m) const { return Wire("ticket").set("ticket", m.ticket); }
    Wire operator()(const BridgeIn::ImageUploaded &m) const
    {
        // The chained set calls return a reference to the temporary wire. Returning by value
        // copies it before the temporary ends; a reference as the return type would dangle.
        return Wire("imageUploaded").set("localId", m.localId).set("key", m.key);
    }
    Wire operator()(const BridgeIn::ImageFailed &m) const { return Wire("imageFailed").set("localId", m.localId); }
    Wire operator()(const BridgeIn::Members &m) const { return Wire("members").set("members", arrayOf(m.members)); }
    Wire operator()(const BridgeIn::Notes &m) const { return Wire("notes").set("notes", arrayOf(m.notes)); }
    Wire operator()(const BridgeIn::Projects &m) const
    {
        return Wire("projects").set("projects", arrayOf(m.projects));
    }
    Wire operator()(const BridgeIn::Format &m) const
    {
        Wire wire("format");
        wire.set("command", m.command.name());
        // A command without a value leaves the key out instead of sending null.
        if (m.command.value()) {
            wire.set("value", m.command.value()->toJson());
        }
        return wire;
    }
    Wire operator()(const BridgeIn::SourceTicket &m) const
    {
        return Wire("sourceTicket").set("noteId", m.noteId).set("ticket", m.ticket).set("wsUrl", m.wsUrl);
    }
    Wire operator()(const BridgeIn::SourceDenied &m) const { return Wire("sourceDenied").set("noteId", m.noteId); }
    Wire operator()(const BridgeIn::RemoveBlocks &m) const
    {
        return Wire("removeBlocks").set("blockIds", QJsonArray::fromStringList(m.blockIds));
    }
    Wire operator()(const BridgeIn::DropPayload &m) const
    {
        return Wire("dropPayload").set("payload", NullableJSON{m.payload}.toJson());
    }
    Wire operator()(const BridgeIn::ScrollToBlock &m) const { return Wire("scrollToBlock").set("blockId", m.blockId); }
    Wire operator()(const BridgeIn::Find &m) const { return Wire("find").set("action", rawValue(m.action)); }
    Wire operator()(const BridgeIn::ScrollPhaseChanged &m) const
    {
        return Wire("scrollPhase").set("phase", rawValue(m.phase));
    }
    Wire operator()(const BridgeIn::CanvasReady &m) const
    {
        return Wire("canvasReady").set("blockId", m.blockId).set("boardId", m.boardId);
    }
    Wire operator()(const BridgeIn::BoardAsset &m) const
    {
        return Wire("boardAsset").set("requestId", m.requestId).set("dataBase64", m.dataBase64).set("mime", m.mime);
    }
    Wire operator()(const BridgeIn::BoardAssetFailed &m) const
    {
        return Wire("boardAssetFailed").set("requestId", m.requestId);
    }
    Wire operator()(const BridgeIn::DictationLevel &m) const
    {
        return Wire("dictationLevel").set("blockId", m.blockId).set("level", m.level).set("elapsedMs", m.elapsedMs);
    }
    Wire operator()(const BridgeIn::DictationStatus &m) const
    {
        Wire wire("dictationStatus");
        wire.set("blockId", m.blockId).set("status", rawValue(m.status));
        // Each optional key is written on its own presence, not by the status, so whoever makes
        // the message decides which keys go with which status.
        if (m.error) {
            wire.set("error", *m.error);
        }
        if (m.audioKey) {
            wire.set("audioKey", *m.audioKey);
        }
        if (m.durationMs) {
            wire.set("durationMs", *m.durationMs);
        }
        return wire;
    }
    Wire operator()(const BridgeIn::ImageSaved &m) const { return Wire("imageSaved").set("ok", m.ok); }
    Wire operator()(const BridgeIn::ProjectCards &m) const
    {
        return Wire("projectCards").set("cards", arrayOf(m.cards)).set("suggestions", arrayOf(m.suggestions));
    }
    Wire operator()(const BridgeIn::ProjectAggregates &m) const
    {
        return Wire("projectAggregates").set("items", arrayOf(m.items));
    }
    Wire operator()(const BridgeIn::VoiceText &m) const
    {
        return Wire("voiceText").set("text", m.text).set("final", m.final);
    }
    Wire operator()(const BridgeIn::LiveTranscript &m) const
    {
        Wire wire("liveTranscript");
        // No segments and an empty list are different messages: the first leaves the key out, the
        // second has an empty array.
        if (m.segments) {
            wire.set("segments", arrayOf(*m.segments));
        }
        return wire;
    }
    Wire operator()(const BridgeIn::Focus &) const { return Wire("focus"); }
    Wire operator()(const BridgeIn::ToggleAuthorship &) const { return Wire("toggleAuthorship"); }
    Wire operator()(const BridgeIn::ToggleSections &) const { return Wire("toggleSections"); }
    Wire operator()(const BridgeIn::ToggleRight &) const { return Wire("toggleRight"); }
};

// A meeting's transcript goes to the page each time it changes, thousands of
// segments long: its text is written straight from the segments, the same
// text the tree above would give (keys in ascending order at every level).
QString liveTranscriptText(const QList<BridgeLiveSegment> &segments)
{
    QString out;
    // An estimate that avoids regrowing the string. The 64 covers the 45 characters around the
    // list; each 80 covers a segment's 45 fixed characters and leaves 35 for its two numbers and
    // any escapes. Two segments with 3 characters of speaker and 10 of text reserve 64 + 2 * 93 =
    // 250. Text with many escapes may exceed it, and the string then grows as usual.
    qsizetype size = 64;
    for (const BridgeLiveSegment &segment : segments) {
        size += segment.speaker.size() + segment.text.size() + 80;
    }
    out.reserve(size);
    out += QLatin1String("{\"segments\":[");
    bool first = true;
    for (const BridgeLiveSegment &segment : segments) {
        // The comma belongs to the start of every segment but the first, so none is left before
        // the closing bracket. The keys must stay in the order endMs, speaker, startMs, text to
        // match the sorted ones.
        out += first ? QLatin1String("{\"endMs\":") : QLatin1String(",{\"endMs\":");
        first = false;
        out += QString::number(segment.endMs);
        out += QLatin1String(",\"speaker\":");
        // Speaker and text may hold quotes, backslashes or line breaks, so they go through the
        // same escaping as the strings bridgeJsonText writes.
        bridgeAppendString(out, segment.speaker);
        out += QLatin1String(",\"startMs\":");
        out += QString::number(segment.startMs);
        out += QLatin1String(",\"text\":");
        bridgeAppendString(out, segment.text);
        out += QLatin1Char('}');
    }
    // "segments" sorts before "type" and "v", so the envelope's keys close the text. One segment
    // gives
    // {"segments":[{"endMs":900,"speaker":"A","startMs":0,"text":"oi"}],"type":"liveTranscript","v":1}.
    out += QLatin1String("],\"type\":\"liveTranscript\",\"v\":");
    out += QString::number(kBridgeVersion);
    out += QLatin1Char('}');
    return out;
}

} // namespace

std::optional<QString> BridgeIn::json() const
{
    // Only a transcript with segments, even an empty list of them, takes the direct way, which
    // always yields a text. One without segments is small and goes through the builder below.
    if (const auto *live = std::get_if<LiveTranscript>(&m_message); live && live->segments) {
        return liveTranscriptText(*live->segments);
    }
    return bridgeJsonText(std::visit(WireBuilder{}, m_message).object());
}

} // namespace vx
