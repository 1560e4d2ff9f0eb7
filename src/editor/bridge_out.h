/*
 * Declares the messages the editor page can send, one struct for each case, held in a single
 * variant. The decode functions are the checked way in and give a BridgeOut or none. A reader then
 * gets at the content with std::visit on message(), as the editor host does, or asks for one case
 * with as. The cases are plain values with defaulted equality, so whole messages can be compared.
 * A new case has to join Message too, or no BridgeOut can hold it.
 */
#pragma once

#include "editor/bridge_envelope.h"
#include "editor/editor_selection.h"
#include "editor/json_value.h"
#include "service/peer.h"
#include "service/preview_line.h"
#include "service/record_enums.h"

#include <QByteArray>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <type_traits>
#include <variant>

namespace vx {

// The kind of haptic feedback the page asks for.
enum class HapticStyle { hold, drop };

// The names the page uses on the wire, "hold" and "drop"; the two functions undo each other.
QString rawValue(HapticStyle style);
// None for any other text, which makes the decoder reject the message.
std::optional<HapticStyle> hapticStyleFromRaw(const QString &raw);

// A message from the editor page, decoded and checked. Anything that fails a
// check is no message at all: the editor host drops it without a word.
class BridgeOut {
public:
    // The side pane the page shows.
    enum class PaneSide { sections, authorship };
    using Rect = BridgeRect;

    struct Preview {
        QString text;
        bool operator==(const Preview &) const = default;
    };
    struct Status {
        ConnectionStatus status = ConnectionStatus::syncing;
        bool operator==(const Status &) const = default;
    };
    struct UploadImage {
        // The page's own name for the upload. The host's answers carry it back, so the page can
        // match them.
        QString localId;
        // Still encoded. Decoding the message only requires the text to be there; the host decodes
        // the bytes and answers a failure with ImageFailed.
        QString dataBase64;
        QString mime;
        bool operator==(const UploadImage &) const = default;
    };
    struct Peers {
        QList<Peer> peers;
        bool operator==(const Peers &) const = default;
    };
    struct OpenLink {
        QString href;
        bool operator==(const OpenLink &) const = default;
    };
    struct OpenNote {
        QString noteId;
        // Where to scroll once the note is open; empty when the page named no block.
        std::optional<QString> blockId;
        bool operator==(const OpenNote &) const = default;
    };
    struct NeedSourceTicket {
        QString noteId;
        bool operator==(const NeedSourceTicket &) const = default;
    };
    struct BlocksMoved {
        // The note the blocks came from, and from which the host has them removed.
        QString fromNoteId;
        QStringList blockIds;
        bool operator==(const BlocksMoved &) const = default;
    };
    struct DragBlocks {
        // Empty when the message had no payload key.
        std::optional<JSONValue> payload;
        bool operator==(const DragBlocks &) const = default;
    };
    // No selection when the page reports none.
    struct Selection {
        std::optional<EditorSelection> selection;
        bool operator==(const Selection &) const = default;
    };
    struct ListSortChanged {
        std::optional<ListSort> sort;
        bool operator==(const ListSortChanged &) const = default;
    };
    struct TaskCountsChanged {
        // None of the three counts is negative in a decoded message.
        TaskCounts counts;
        bool operator==(const TaskCountsChanged &) const = default;
    };
    struct CreateCanvas {
        QString blockId;
        QString boardId;
        bool operator==(const CreateCanvas &) const = default;
    };
    struct OpenBoard {
        QString noteId;
        bool operator==(const OpenBoard &) const = default;
    };
    struct FetchBoardAsset {
        // Comes back in the answer, whether the asset arrives or fails.
        QString requestId;
        QString boardId;
        // Has passed isBoardAsset together with boardId in a decoded message.
        QString src;
        bool operator==(const FetchBoardAsset &) const = default;
    };
    struct DictationStart {
        QString blockId;
        bool operator==(const DictationStart &) const = default;
    };
    struct DictationStop {
        QString blockId;
        bool operator==(const DictationStop &) const = default;
    };
    struct DictationPause {
        QString blockId;
        bool operator==(const DictationPause &) const = default;
    };
    struct DictationResume {
        QString blockId;
        bool operator==(const DictationResume &) const = default;
    };
    struct DictationCancel {
        QString blockId;
        bool operator==(const DictationCancel &) const = default;
    };
    struct DictationRetry {
        QString blockId;
        // Empty when the page did not name a dictation; the block alone is enough.
        std::optional<QString> dictationId;
        bool operator==(const DictationRetry &) const = default;
    };
    struct DictationDiscard {
        QString blockId;
        std::optional<QString> dictationId;
        bool operator==(const DictationDiscard &) const = default;
    };
    struct Haptic {
        HapticStyle style = HapticStyle::hold;
        bool operator==(const Haptic &) const = default;
    };
    struct SaveImage {
        QString src;
        bool operator==(const SaveImage &) const = default;
    };
    struct ImageOpen {
        // A valid image key in a decoded message; the rect beside it is well formed.
        QString src;
        Rect rect;
        bool operator==(const ImageOpen &) const = default;
    };
    struct ImagePeek {
        QString src;
        bool down = false;
        bool operator==(const ImagePeek &) const = default;
    };
    struct ProjectSuggestion {
        QString noteId;
        bool accept = false;
        bool operator==(const ProjectSuggestion &) const = default;
    };
    struct DragOutNote {
        QString noteId;
        // Both coordinates are finite in a decoded message.
        double screenX = 0;
        double screenY = 0;
        bool operator==(const DragOutNote &) const = default;
    };
    struct DeleteAggregate {
        QString noteId;
        bool operator==(const DeleteAggregate &) const = default;
    };
    struct VoiceHold {
        bool on = false;
        bool operator==(const VoiceHold &) const = default;
    };
    struct TitleOffscreen {
        bool offscreen = false;
        bool operator==(const TitleOffscreen &) const = default;
    };
    struct PaneChanged {
        // Empty when the page sent no side; an unknown side never gets this far.
        std::optional<PaneSide> side;
        bool operator==(const PaneChanged &) const = default;
    };
    struct Ready {
        bool operator==(const Ready &) const = default;
    };
    struct NeedTicket {
        bool operator==(const NeedTicket &) const = default;
    };
    struct NewProjectSticky {
        bool operator==(const NewProjectSticky &) const = default;
    };
    struct OpenCopilot {
        bool operator==(const OpenCopilot &) const = default;
    };
    struct NewMeeting {
        bool operator==(const NewMeeting &) const = default;
    };
    struct RefreshProject {
        bool operator==(const RefreshProject &) const = default;
    };

    using Message =
        std::variant<Preview, Status, UploadImage, Peers, OpenLink, OpenNote, NeedSourceTicket, BlocksMoved, DragBlocks,
                     Selection, ListSortChanged, TaskCountsChanged, CreateCanvas, OpenBoard, FetchBoardAsset,
                     DictationStart, DictationStop, DictationPause, DictationResume, DictationCancel, DictationRetry,
                     DictationDiscard, Haptic, SaveImage, ImageOpen, ImagePeek, ProjectSuggestion, DragOutNote,
                     DeleteAggregate, VoiceHold, TitleOffscreen, PaneChanged, Ready, NeedTicket, NewProjectSticky,
                     OpenCopilot, NewMeeting, RefreshProject>;

    // Why a body is no message.
    using DecodeError = BridgeDecodeError;

    // Implicit, so a case converts to a BridgeOut where one is expected. It also accepts a whole
    // Message, which is how the decoder uses it. It checks nothing: the ranges promised for
    // decoded messages hold here only if the caller keeps them.
    template <typename Case>
        requires std::is_constructible_v<Message, Case>
    BridgeOut(Case message) : m_message(std::move(message))
    {
    }

    // A body as the web view delivers it: text holding JSON, or an object or
    // array posted directly. Anything else is no message.
    static std::optional<BridgeOut> decodeBody(const QJsonValue &body, DecodeError *error = nullptr);
    // Encodes the text as UTF-8 and passes it to decode.
    static std::optional<BridgeOut> decodeText(const QString &text, DecodeError *error = nullptr);
    static std::optional<BridgeOut> decode(const QByteArray &bytes, DecodeError *error = nullptr);

    // Whether `src` names an asset a board page may fetch: "cap:" and a file
    // name, or "u/<user>/board/<id>/assets/<file name>", for an id-shaped
    // board id (36 hexadecimal digits and "-"). A file name is 64 lower-case
    // hexadecimal digits.
    static bool isBoardAsset(const QString &src, const QString &boardId);

    // The reference lives only as long as this object, so work that outlasts the message must copy
    // what it needs.
    const Message &message() const { return m_message; }
    template <typename Case>
    const Case *as() const
    {
        // Null when another case is held. The pointer leads into this object and must not outlive
        // it.
        return std::get_if<Case>(&m_message);
    }

    // Compares the active case first and then its fields.
    bool operator==(const BridgeOut &other) const;

private:
    // Set once by the constructor and reached from outside only as const.
    Message m_message;
};

} // namespace vx
