/*
 * Turns a JSON body posted by the editor page into a checked BridgeOut, or into none. The entry
 * points first get a JSON object out of the body or text. decodeObject then runs it against
 * kMessages, the table that pairs a message type with a builder. A builder sees the object only as
 * a Wire, in which the keys already have their types, and returns the message case, or none when a
 * key it needs is missing or out of range. A new message thus needs a variant case, a table entry
 * and, for a new key, a field in Wire with its read.
 */
#include "editor/bridge_out.h"

#include "platform/json.h"
#include "service/image_key.h"

#include <QJsonArray>
#include <QJsonObject>

#include <array>
#include <cmath>

namespace vx {

namespace {

// Every key any page message may carry, each read with one JSON type whatever
// the message: a key of the wrong type rejects every message that holds it.
struct Wire {
    // Only v and type must be present, and no builder in this file looks at them. All other keys
    // are optional at this stage, so a builder has to test the ones it needs before it
    // dereferences them.
    qint64 v = 0;
    QString type;
    std::optional<QString> text;
    std::optional<ConnectionStatus> status;
    std::optional<QString> localId;
    std::optional<QString> dataBase64;
    std::optional<QString> mime;
    std::optional<QList<Peer>> peers;
    std::optional<QString> href;
    std::optional<QString> noteId;
    // Used by selection and imageOpen, which both refuse a rect that is not well formed.
    std::optional<BridgeRect> rect;
    std::optional<SelectionMarks> marks;
    std::optional<QString> block;
    std::optional<QString> blockId;
    std::optional<QString> fromNoteId;
    std::optional<QStringList> blockIds;
    std::optional<JSONValue> payload;
    std::optional<ListSort> sort;
    std::optional<qint64> todo;
    std::optional<qint64> doing;
    std::optional<qint64> done;
    std::optional<QString> boardId;
    std::optional<QString> requestId;
    std::optional<QString> src;
    // Handed on as it is by dictationRetry and dictationDiscard, even when absent.
    std::optional<QString> dictationId;
    std::optional<QString> style;
    std::optional<bool> down;
    std::optional<bool> accept;
    std::optional<double> screenX;
    std::optional<double> screenY;
    std::optional<bool> on;
    std::optional<bool> offscreen;
    std::optional<QString> side;

    // Throws json::DecodeError.
    static Wire read(const QJsonObject &o)
    {
        Wire w;
        w.v = json::required<qint64>(o, "v");
        w.type = json::required<QString>(o, "type");
        w.text = json::optional<QString>(o, "text");
        w.status = json::optional<ConnectionStatus>(o, "status");
        w.localId = json::optional<QString>(o, "localId");
        w.dataBase64 = json::optional<QString>(o, "dataBase64");
        w.mime = json::optional<QString>(o, "mime");
        w.peers = json::optionalList<Peer>(o, "peers");
        w.href = json::optional<QString>(o, "href");
        w.noteId = json::optional<QString>(o, "noteId");
        w.rect = json::optionalRecord<BridgeRect>(o, "rect");
        w.marks = json::optionalRecord<SelectionMarks>(o, "marks");
        w.block = json::optional<QString>(o, "block");
        w.blockId = json::optional<QString>(o, "blockId");
        w.fromNoteId = json::optional<QString>(o, "fromNoteId");
        w.blockIds = json::optional<QStringList>(o, "blockIds");
        // Read in two steps: whether the key is there, then whether its value converts. A payload
        // that is present but does not convert fails the whole object, so dragBlocks cannot take
        // it for an absent one.
        if (auto payload = json::optional<QJsonValue>(o, "payload")) {
            w.payload = JSONValue::read(*payload);
            if (!w.payload) {
                json::fail("payload", "is no JSON value");
            }
        }
        w.sort = json::optionalRecord<ListSort>(o, "sort");
        w.todo = json::optional<qint64>(o, "todo");
        w.doing = json::optional<qint64>(o, "doing");
        w.done = json::optional<qint64>(o, "done");
        w.boardId = json::optional<QString>(o, "boardId");
        w.requestId = json::optional<QString>(o, "requestId");
        w.src = json::optional<QString>(o, "src");
        w.dictationId = json::optional<QString>(o, "dictationId");
        w.style = json::optional<QString>(o, "style");
        w.down = json::optional<bool>(o, "down");
        w.accept = json::optional<bool>(o, "accept");
        w.screenX = json::optional<double>(o, "screenX");
        w.screenY = json::optional<double>(o, "screenY");
        w.on = json::optional<bool>(o, "on");
        w.offscreen = json::optional<bool>(o, "offscreen");
        w.side = json::optional<QString>(o, "side");
        return w;
    }
};

using Message = BridgeOut::Message;
using Built = std::optional<Message>;

// False for a missing text too, so a builder may dereference src once this has passed.
bool isImageKey(const std::optional<QString> &src)
{
    return src && isValidImageKey(*src);
}

// A missing number fails like an infinite one or NaN, so a screen position that passes can be
// dereferenced and used in arithmetic.
bool isFinite(const std::optional<double> &number)
{
    return number && std::isfinite(*number);
}

// Zero is a count, while a missing or negative number is not: 0 passes and -1 fails.
bool isCount(const std::optional<qint64> &count)
{
    return count && *count >= 0;
}

// Tells three outcomes apart: nothing selected, a full selection, and a message to reject.
Built selection(const Wire &w)
{
    // A message without rect reports that nothing is selected; block and marks are then ignored,
    // whatever they hold.
    if (!w.rect) {
        return BridgeOut::Selection{};
    }
    // Once there is a rect, the block kind is required as well and must be a known name, or the
    // message is dropped rather than read as an empty selection.
    if (!w.rect->isWellFormed() || !w.block) {
        return std::nullopt;
    }
    const auto kind = blockKindFromRaw(*w.block);
    if (!kind) {
        return std::nullopt;
    }
    // Missing marks are no error: the selection then carries default SelectionMarks.
    return BridgeOut::Selection{EditorSelection{*w.rect, w.marks.value_or(SelectionMarks{}), *kind}};
}

// The order of the tests matters: boardId and src must be known to be there before both are
// dereferenced for isBoardAsset.
Built fetchBoardAsset(const Wire &w)
{
    if (!w.boardId || !w.src || !BridgeOut::isBoardAsset(*w.src, *w.boardId) || !w.requestId) {
        return std::nullopt;
    }
    return BridgeOut::FetchBoardAsset{*w.requestId, *w.boardId, *w.src};
}

// An absent side is a valid message with an empty PaneSide, but an unknown name is rejected. So
// "sections" gives PaneSide::sections, no side gives an empty one, and "other" gives no message.
Built paneChanged(const Wire &w)
{
    if (!w.side) {
        return BridgeOut::PaneChanged{};
    }
    if (*w.side == QLatin1String("sections")) {
        return BridgeOut::PaneChanged{BridgeOut::PaneSide::sections};
    }
    if (*w.side == QLatin1String("authorship")) {
        return BridgeOut::PaneChanged{BridgeOut::PaneSide::authorship};
    }
    return std::nullopt;
}

// For messages made from one string of Wire. The field is a member pointer fixed at compile time,
// so "preview" and "openLink" differ only in their template arguments and need no lambda of their
// own.
template <typename Case, std::optional<QString> Wire::*field>
constexpr auto oneString = bridgeOneString<Message, Case, Wire, field>;
// For the cases that have no fields, such as Ready.
template <typename Case>
constexpr auto bare = bridgeBare<Message, Case, Wire>;

using Entry = BridgeEntry<Wire, Message>;

// The type names are the page's spelling and are matched against the message's type, so renaming
// one here breaks the page. The array size is written out: an added entry needs a higher number,
// or the table does not compile. Builders return none instead of a half-filled case.
const std::array<Entry, 38> kMessages{{
    {"ready", bare<BridgeOut::Ready>},
    {"needTicket", bare<BridgeOut::NeedTicket>},
    {"preview", oneString<BridgeOut::Preview, &Wire::text>},
    {"status",
     [](const Wire &w) -> Built {
         if (!w.status) {
             return std::nullopt;
         }
         return BridgeOut::Status{*w.status};
     }},
    {"uploadImage",
     [](const Wire &w) -> Built {
         if (!w.localId || !w.dataBase64 || !w.mime) {
             return std::nullopt;
         }
         return BridgeOut::UploadImage{*w.localId, *w.dataBase64, *w.mime};
     }},
    {"peers",
     [](const Wire &w) -> Built {
         if (!w.peers) {
             return std::nullopt;
         }
         return BridgeOut::Peers{*w.peers};
     }},
    {"openLink", oneString<BridgeOut::OpenLink, &Wire::href>},
    {"openNote",
     [](const Wire &w) -> Built {
         if (!w.noteId) {
             return std::nullopt;
         }
         // blockId may stay empty, since it only tells where to scroll after the note opens.
         return BridgeOut::OpenNote{*w.noteId, w.blockId};
     }},
    {"needSourceTicket", oneString<BridgeOut::NeedSourceTicket, &Wire::noteId>},
    {"blocksMoved",
     [](const Wire &w) -> Built {
         if (!w.fromNoteId || !w.blockIds) {
             return std::nullopt;
         }
         return BridgeOut::BlocksMoved{*w.fromNoteId, *w.blockIds};
     }},
    {"dragBlocks", [](const Wire &w) -> Built { return BridgeOut::DragBlocks{w.payload}; }},
    {"selection", selection},
    {"listSort", [](const Wire &w) -> Built { return BridgeOut::ListSortChanged{w.sort}; }},
    {"taskCounts",
     [](const Wire &w) -> Built {
         if (!isCount(w.todo) || !isCount(w.doing) || !isCount(w.done)) {
             return std::nullopt;
         }
         return BridgeOut::TaskCountsChanged{TaskCounts{*w.todo, *w.doing, *w.done}};
     }},
    {"createCanvas",
     [](const Wire &w) -> Built {
         if (!w.blockId || !w.boardId) {
             return std::nullopt;
         }
         return BridgeOut::CreateCanvas{*w.blockId, *w.boardId};
     }},
    {"openBoard", oneString<BridgeOut::OpenBoard, &Wire::noteId>},
    {"fetchBoardAsset", fetchBoardAsset},
    {"dictationStart", oneString<BridgeOut::DictationStart, &Wire::blockId>},
    {"dictationStop", oneString<BridgeOut::DictationStop, &Wire::blockId>},
    {"dictationPause", oneString<BridgeOut::DictationPause, &Wire::blockId>},
    {"dictationResume", oneString<BridgeOut::DictationResume, &Wire::blockId>},
    {"dictationCancel", oneString<BridgeOut::DictationCancel, &Wire::blockId>},
    {"dictationRetry",
     [](const Wire &w) -> Built {
         if (!w.blockId) {
             return std::nullopt;
         }
         return BridgeOut::DictationRetry{*w.blockId, w.dictationId};
     }},
    {"dictationDiscard",
     [](const Wire &w) -> Built {
         if (!w.blockId) {
             return std::nullopt;
         }
         return BridgeOut::DictationDiscard{*w.blockId, w.dictationId};
     }},
    {"haptic",
     [](const Wire &w) -> Built {
         // An absent style and an unknown one both become none here, so one test rejects both.
         const auto style = w.style ? hapticStyleFromRaw(*w.style) : std::nullopt;
         if (!style) {
             return std::nullopt;
         }
         return BridgeOut::Haptic{*style};
     }},
    {"saveImage",
     [](const Wire &w) -> Built {
         if (!isImageKey(w.src)) {
             return std::nullopt;
         }
         return BridgeOut::SaveImage{*w.src};
     }},
    {"imageOpen",
     [](const Wire &w) -> Built {
         // All three tests come before the dereferences below, and the key test also covers a
         // missing src.
         if (!isImageKey(w.src) || !w.rect || !w.rect->isWellFormed()) {
             return std::nullopt;
         }
         return BridgeOut::ImageOpen{*w.src, *w.rect};
     }},
    {"imagePeek",
     [](const Wire &w) -> Built {
         if (!isImageKey(w.src) || !w.down) {
             return std::nullopt;
         }
         return BridgeOut::ImagePeek{*w.src, *w.down};
     }},
    {"projectSuggestion",
     [](const Wire &w) -> Built {
         if (!w.noteId || !w.accept) {
             return std::nullopt;
         }
         return BridgeOut::ProjectSuggestion{*w.noteId, *w.accept};
     }},
    {"dragOutNote",
     [](const Wire &w) -> Built {
         if (!isFinite(w.screenX) || !isFinite(w.screenY) || !w.noteId) {
             return std::nullopt;
         }
         return BridgeOut::DragOutNote{*w.noteId, *w.screenX, *w.screenY};
     }},
    {"deleteAggregate", oneString<BridgeOut::DeleteAggregate, &Wire::noteId>},
    {"voiceHold",
     [](const Wire &w) -> Built {
         if (!w.on) {
             return std::nullopt;
         }
         return BridgeOut::VoiceHold{*w.on};
     }},
    {"titleOffscreen",
     [](const Wire &w) -> Built {
         if (!w.offscreen) {
             return std::nullopt;
         }
         return BridgeOut::TitleOffscreen{*w.offscreen};
     }},
    {"paneChanged", paneChanged},
    {"newProjectSticky", bare<BridgeOut::NewProjectSticky>},
    {"openCopilot", bare<BridgeOut::OpenCopilot>},
    {"newMeeting", bare<BridgeOut::NewMeeting>},
    {"refreshProject", bare<BridgeOut::RefreshProject>},
}};

// Shared last step of decodeBody and decode, for an object that is already parsed.
std::optional<BridgeOut> decodeObject(const QJsonObject &object, BridgeOut::DecodeError *error)
{
    if (auto message = decodeBridgeObject(object, kMessages, error)) {
        // The converting constructor takes the whole variant here, not a single case, and moves it
        // in with its active case unchanged.
        return BridgeOut(std::move(*message));
    }
    return std::nullopt;
}

// Exactly 36 characters, each a hexadecimal digit (either case) or "-".
bool isIdShaped(QStringView text)
{
    if (text.size() != 36) {
        return false;
    }
    for (const QChar c : text) {
        if (!(c == QLatin1Char('-') || (c >= QLatin1Char('0') && c <= QLatin1Char('9')) ||
              (c >= QLatin1Char('a') && c <= QLatin1Char('f')) || (c >= QLatin1Char('A') && c <= QLatin1Char('F')))) {
            return false;
        }
    }
    return true;
}

// Exactly 64 characters of 0-9 and a-f.
bool isAssetFileName(QStringView text)
{
    // With the length fixed first, the loop only has to look at the characters. Upper-case digits
    // are refused here, although isIdShaped takes them.
    if (text.size() != 64) {
        return false;
    }
    for (const QChar c : text) {
        if (!((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('a') && c <= QLatin1Char('f')))) {
            return false;
        }
    }
    return true;
}

// One path segment that stands for a user. It must not be empty or change the path it is put in:
// "." and ".." would step through directories, and "?" or "#" would end the path of a URL. A "/"
// cannot occur, because the caller has split on it.
bool isUserPiece(QStringView piece)
{
    return !piece.isEmpty() && piece != QLatin1String(".") && piece != QLatin1String("..") &&
           !piece.contains(QLatin1Char('?')) && !piece.contains(QLatin1Char('#'));
}

} // namespace

// Inverse of hapticStyleFromRaw; with two styles, whatever is not hold is written as "drop".
QString rawValue(HapticStyle style)
{
    return style == HapticStyle::hold ? QStringLiteral("hold") : QStringLiteral("drop");
}

// The comparison is exact, so "Hold" gives none.
std::optional<HapticStyle> hapticStyleFromRaw(const QString &raw)
{
    if (raw == QLatin1String("hold")) {
        return HapticStyle::hold;
    }
    if (raw == QLatin1String("drop")) {
        return HapticStyle::drop;
    }
    return std::nullopt;
}

// For a body that is already a JSON value. The second step runs only when the first has found an
// object, and both report through the same error pointer, which may be null.
std::optional<BridgeOut> BridgeOut::decodeBody(const QJsonValue &body, DecodeError *error)
{
    const auto object = bridgeBodyObject(body, error);
    return object ? decodeObject(*object, error) : std::nullopt;
}

// Goes through UTF-8 so that text and bytes take the same path in decode.
std::optional<BridgeOut> BridgeOut::decodeText(const QString &text, DecodeError *error)
{
    return decode(text.toUtf8(), error);
}

// For raw bytes: they are parsed to an object first and then checked like a posted body.
std::optional<BridgeOut> BridgeOut::decode(const QByteArray &bytes, DecodeError *error)
{
    const auto object = bridgeTextObject(bytes, error);
    return object ? decodeObject(*object, error) : std::nullopt;
}

bool BridgeOut::isBoardAsset(const QString &src, const QString &boardId)
{
    // The board id is checked for both forms of src, so even a "cap:" asset is refused when the id
    // has the wrong shape.
    if (!isIdShaped(boardId)) {
        return false;
    }
    static const QString kCapturePrefix = QStringLiteral("cap:");
    // What follows the prefix must be a file name and nothing more: 4 characters of prefix and 64
    // digits make 68 in all.
    if (src.startsWith(kCapturePrefix)) {
        return isAssetFileName(QStringView(src).mid(kCapturePrefix.size()));
    }
    const QStringList pieces = src.split(QLatin1Char('/'), Qt::KeepEmptyParts);
    return pieces.size() == 6 && pieces[0] == QLatin1String("u") && isUserPiece(pieces[1]) &&
           pieces[2] == QLatin1String("board") && isIdShaped(pieces[3]) && pieces[4] == QLatin1String("assets") &&
           isAssetFileName(pieces[5]);
}

// Messages are equal when they hold the same case with equal fields; different cases are never
// equal.
bool BridgeOut::operator==(const BridgeOut &other) const
{
    return m_message == other.m_message;
}

} // namespace vx
