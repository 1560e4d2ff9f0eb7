/*
 * Decodes what the board page posts into a typed BoardOut, or into nothing. The two decode()
 * overloads get a JSON object from a value or from raw bytes and meet in decodeObject(), which
 * hands it to the shared bridge decoder together with the kMessages table. A builder in that table
 * receives a Wire and checks the keys its own message needs, so a refusal there means no message.
 */
#include "board/board_out.h"

#include "board/board_file_opener.h"
#include "platform/json.h"
#include "platform/url_parts.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <array>

namespace vx {

namespace {

// Every key any page message may carry, all text.
struct Wire {
    qint64 v = 0;
    QString type;
    std::optional<QString> noteId;
    std::optional<QString> name;
    std::optional<QString> dataUrl;
    std::optional<QString> nodeId;
    std::optional<QString> url;
    std::optional<QString> requestId;
    std::optional<QString> folderId;
    std::optional<QString> key;
    std::optional<QString> view;

    // Throws json::DecodeError.
    static Wire read(const QJsonObject &o)
    {
        Wire w;
        // These two are required whatever the message is. Which of the other keys are needed
        // depends on the type, so they are read as optional and the builders decide.
        w.v = json::required<qint64>(o, "v");
        w.type = json::required<QString>(o, "type");
        w.noteId = json::optional<QString>(o, "noteId");
        w.name = json::optional<QString>(o, "name");
        w.dataUrl = json::optional<QString>(o, "dataUrl");
        w.nodeId = json::optional<QString>(o, "nodeId");
        w.url = json::optional<QString>(o, "url");
        w.requestId = json::optional<QString>(o, "requestId");
        w.folderId = json::optional<QString>(o, "folderId");
        w.key = json::optional<QString>(o, "key");
        w.view = json::optional<QString>(o, "view");
        return w;
    }
};

using Built = std::optional<BoardOut::Message>;

// Makes "" and a missing key the same, so builders have one case to test.
std::optional<QString> nonEmpty(const std::optional<QString> &text)
{
    if (text && !text->isEmpty()) {
        return text;
    }
    return std::nullopt;
}

// A builder for messages made of one text. The member pointer selects the key: &Wire::noteId with
// OpenSticky builds that message from "noteId".
template <typename Case, std::optional<QString> Wire::*field>
constexpr auto oneString = bridgeOneString<BoardOut::Message, Case, Wire, field>;
// A builder for messages that carry no keys of their own.
template <typename Case>
constexpr auto bare = bridgeBare<BoardOut::Message, Case, Wire>;

using Entry = BridgeEntry<Wire, BoardOut::Message>;

// The size is written out, so a new row needs it raised: std::array refuses more rows than its
// size. A new row also needs its struct in BoardOut::Message.
const std::array<Entry, 13> kMessages{{
    {"openSticky", oneString<BoardOut::OpenSticky, &Wire::noteId>},
    {"exportFile",
     [](const Wire &w) -> Built {
         // Tests presence, not content: an empty name or data URL still makes a message.
         if (!w.name || !w.dataUrl) {
             return std::nullopt;
         }
         return BoardOut::ExportFile{*w.name, *w.dataUrl};
     }},
    {"openBoard",
     [](const Wire &w) -> Built {
         if (!w.noteId) {
             return std::nullopt;
         }
         return BoardOut::OpenBoard{*w.noteId, nonEmpty(w.nodeId)};
     }},
    {"openURL",
     [](const Wire &w) -> Built {
         // A missing address and a refused one end alike, as no message.
         const auto url = w.url ? BoardOut::checkedURL(*w.url) : std::nullopt;
         if (!url) {
             return std::nullopt;
         }
         return BoardOut::OpenURL{*url};
     }},
    {"projectAtResult",
     [](const Wire &w) -> Built {
         if (!w.requestId) {
             return std::nullopt;
         }
         const auto folder = nonEmpty(w.folderId);
         // The request id is kept without a folder, so the answer can still be matched to its
         // question. With "folderId" "" and "name" "A", both come out as none; a folder without a
         // name keeps the folder.
         return BoardOut::ProjectAtResult{*w.requestId, folder, folder ? w.name : std::nullopt};
     }},
    {"pickSticky", oneString<BoardOut::PickSticky, &Wire::requestId>},
    {"openFile",
     [](const Wire &w) -> Built {
         // The key must be one for which BoardFileOpener finds an extension; otherwise the whole
         // message is refused, not just the key.
         if (!w.key || !w.name || !BoardFileOpener::fileExtension(*w.key)) {
             return std::nullopt;
         }
         return BoardOut::OpenFile{*w.key, *w.name};
     }},
    {"viewChanged",
     [](const Wire &w) -> Built {
         // A view name that boardViewFromRaw() does not know refuses the message; no default view
         // stands in.
         const auto view = w.view ? boardViewFromRaw(*w.view) : std::nullopt;
         if (!view) {
             return std::nullopt;
         }
         return BoardOut::ViewChanged{*view};
     }},
    {"openProject",
     [](const Wire &w) -> Built {
         const auto folder = nonEmpty(w.folderId);
         if (!folder) {
             return std::nullopt;
         }
         return BoardOut::OpenProject{*folder};
     }},
    {"ready", bare<BoardOut::Ready>},
    {"pickImage", bare<BoardOut::PickImage>},
    {"renderFlushed", bare<BoardOut::RenderFlushed>},
    {"pickFile", bare<BoardOut::PickFile>},
}};

std::optional<BoardOut> decodeObject(const QJsonObject &object, BoardOut::DecodeError *error)
{
    if (auto message = decodeBridgeObject(object, kMessages, error)) {
        return BoardOut(std::move(*message));
    }
    return std::nullopt;
}

} // namespace

std::optional<BoardOut> BoardOut::decode(const QJsonValue &body, DecodeError *error)
{
    const auto object = bridgeBodyObject(body, error);
    return object ? decodeObject(*object, error) : std::nullopt;
}

std::optional<BoardOut> BoardOut::decode(const QByteArray &bytes, DecodeError *error)
{
    const auto object = bridgeTextObject(bytes, error);
    return object ? decodeObject(*object, error) : std::nullopt;
}

std::optional<QUrl> BoardOut::checkedURL(const QString &text)
{
    // The parts as written: QUrl would fold the scheme's case.
    const UrlParts parts = UrlParts::split(text);
    if (parts.scheme != QLatin1String("https") || !parts.authority || parts.host().isEmpty() ||
        parts.authority->contains(QLatin1Char('@'))) {
        return std::nullopt;
    }
    // StrictMode rejects malformed text where the default mode would repair it. Host and user are
    // tested again on this parse because this is the value the caller gets.
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty() || !url.userInfo().isEmpty()) {
        return std::nullopt;
    }
    return url;
}

} // namespace vx
