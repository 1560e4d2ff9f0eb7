#pragma once

#include "board/board_values.h"
#include "editor/bridge_envelope.h"

#include <QByteArray>
#include <QJsonValue>
#include <QString>
#include <QUrl>

#include <optional>
#include <type_traits>
#include <variant>

namespace vx {

// A message from the board page, decoded and checked. A body that fails any
// step is no message: the bridge drops it without a word.
class BoardOut {
public:
    struct OpenSticky {
        QString noteId;
        bool operator==(const OpenSticky &) const = default;
    };
    // The page's suggested file name and the file as a base64 data URL.
    struct ExportFile {
        QString name;
        QString dataUrl;
        bool operator==(const ExportFile &) const = default;
    };
    // An empty node id counts as none.
    struct OpenBoard {
        QString noteId;
        std::optional<QString> nodeId;
        bool operator==(const OpenBoard &) const = default;
    };
    // An https address with a host and without user or password.
    struct OpenURL {
        QUrl url;
        bool operator==(const OpenURL &) const = default;
    };
    // The page's answer to "projectAt"; a name only with a folder.
    struct ProjectAtResult {
        QString requestId;
        std::optional<QString> folderId;
        std::optional<QString> name;
        bool operator==(const ProjectAtResult &) const = default;
    };
    struct PickSticky {
        QString requestId;
        bool operator==(const PickSticky &) const = default;
    };
    // `key` is a board file key (BoardFileOpener::fileExtension).
    struct OpenFile {
        QString key;
        QString name;
        bool operator==(const OpenFile &) const = default;
    };
    struct ViewChanged {
        BoardView view = BoardView::map;
        bool operator==(const ViewChanged &) const = default;
    };
    // Never an empty folder id.
    struct OpenProject {
        QString folderId;
        bool operator==(const OpenProject &) const = default;
    };
    struct Ready {
        bool operator==(const Ready &) const = default;
    };
    struct PickImage {
        bool operator==(const PickImage &) const = default;
    };
    struct RenderFlushed {
        bool operator==(const RenderFlushed &) const = default;
    };
    struct PickFile {
        bool operator==(const PickFile &) const = default;
    };

    using Message = std::variant<OpenSticky, ExportFile, OpenBoard, OpenURL, ProjectAtResult, PickSticky, OpenFile,
                                 ViewChanged, OpenProject, Ready, PickImage, RenderFlushed, PickFile>;

    // Why a body is no message: not a JSON object with "v" and "type" of
    // their types (reader), "v" not 1 (version), or an unknown type, a
    // missing required key or a failed check (unknownType, with the type).
    using DecodeError = BridgeDecodeError;

    template <typename Case>
        requires std::is_constructible_v<Message, Case>
    BoardOut(Case message) : m_message(std::move(message))
    {
    }

    // A body as the web view delivers it: JSON text, or an object or array
    // posted directly.
    static std::optional<BoardOut> decode(const QJsonValue &body, DecodeError *error = nullptr);
    static std::optional<BoardOut> decode(const QByteArray &bytes, DecodeError *error = nullptr);

    // The address the page may have opened: the text must parse as a URL whose
    // scheme is exactly "https", with a non-empty host and no user or
    // password.
    static std::optional<QUrl> checkedURL(const QString &text);

    const Message &message() const { return m_message; }
    template <typename Case>
    const Case *as() const
    {
        return std::get_if<Case>(&m_message);
    }

    bool operator==(const BoardOut &other) const { return m_message == other.m_message; }

private:
    Message m_message;
};

} // namespace vx
