#pragma once

#include "editor/bridge_records.h"
#include "editor/format_command.h"
#include "editor/json_value.h"
#include "editor/theme.h"
#include "platform/app_language.h"
#include "service/peer.h"
#include "service/project_records.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <type_traits>
#include <variant>

namespace vx {

// A message from the native side to the editor page. On the wire every message
// is one flat object: "v" 1, "type", and the message's own keys beside them;
// a key without a value is left out.
class BridgeIn {
public:
    // "init": the first message after the page's "ready". The three flags
    // become the "capabilities" array.
    struct Initialize {
        QString noteId;
        QString wsUrl;
        // Empty when no fresh ticket is held; a "ticket" message follows.
        QString ticket;
        Peer user;
        vx::Theme theme;
        AppLanguage locale = AppLanguage::pt;
        // Only for a project's own sticky.
        std::optional<BridgeProject> project;
        // The application has the in-app hold voice.
        bool voice = false;
        // The editor is in a main-window tab.
        bool tab = false;
        // The editor is not in a tab.
        bool chrome = false;
    };
    struct ThemeChanged {
        vx::Theme theme;
    };
    struct Ticket {
        QString ticket;
    };
    struct ImageUploaded {
        QString localId;
        QString key;
    };
    struct ImageFailed {
        QString localId;
    };
    struct Members {
        QList<BridgeMember> members;
    };
    struct Notes {
        QList<BridgeNote> notes;
    };
    struct Projects {
        QList<BridgeProjectRef> projects;
    };
    struct Format {
        FormatCommand command;
    };
    struct SourceTicket {
        QString noteId;
        QString ticket;
        QString wsUrl;
    };
    struct SourceDenied {
        QString noteId;
    };
    struct RemoveBlocks {
        QStringList blockIds;
    };
    // "payload" is always written: the dragged value, or null.
    struct DropPayload {
        std::optional<JSONValue> payload;
    };
    struct ScrollToBlock {
        QString blockId;
    };
    struct Find {
        FindAction action = FindAction::open;
    };
    struct ScrollPhaseChanged {
        ScrollPhase phase = ScrollPhase::mouse;
    };
    struct CanvasReady {
        QString blockId;
        QString boardId;
    };
    struct BoardAsset {
        QString requestId;
        // Standard Base64 without line breaks.
        QString dataBase64;
        QString mime;
    };
    struct BoardAssetFailed {
        QString requestId;
    };
    struct DictationLevel {
        QString blockId;
        // 0 to 1.
        double level = 0;
        qint64 elapsedMs = 0;
    };
    struct DictationStatus {
        QString blockId;
        DictationBridgeStatus status = DictationBridgeStatus::recording;
        std::optional<QString> error;
        // "uploaded" only: the recording's stored file and its length, so
        // that the page keeps the memo as a block that plays.
        std::optional<QString> audioKey = std::nullopt;
        std::optional<qint64> durationMs = std::nullopt;
    };
    struct ImageSaved {
        bool ok = false;
    };
    // The colours of cards and suggestions are already "#RRGGBB".
    struct ProjectCards {
        QList<ProjectCardRow> cards;
        QList<ProjectSuggestionRow> suggestions;
    };
    struct ProjectAggregates {
        QList<ProjectAggregateRow> items;
    };
    struct VoiceText {
        QString text;
        bool final = false;
    };
    // Without segments when the conversation stopped; an empty list is
    // written as an empty array.
    struct LiveTranscript {
        std::optional<QList<BridgeLiveSegment>> segments;
    };
    struct Focus {};
    struct ToggleAuthorship {};
    struct ToggleSections {};
    struct ToggleRight {};

    using Message = std::variant<Initialize, ThemeChanged, Ticket, ImageUploaded, ImageFailed, Members, Notes, Projects,
                                 Format, SourceTicket, SourceDenied, RemoveBlocks, DropPayload, ScrollToBlock, Find,
                                 ScrollPhaseChanged, CanvasReady, BoardAsset, BoardAssetFailed, DictationLevel,
                                 DictationStatus, ImageSaved, ProjectCards, ProjectAggregates, VoiceText,
                                 LiveTranscript, Focus,
                                 ToggleAuthorship, ToggleSections, ToggleRight>;

    template <typename Case>
        requires std::is_constructible_v<Message, Case>
    BridgeIn(Case message) : m_message(std::move(message))
    {
    }

    const Message &message() const { return m_message; }

    // The message as JSON text: sorted keys, "/" unescaped, no spaces (see
    // bridgeJsonText). None when a value cannot be written, such as a level
    // that is not a finite number; the sender then drops the message.
    std::optional<QString> json() const;

private:
    Message m_message;
};

} // namespace vx
