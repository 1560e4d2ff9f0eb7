#pragma once

#include "board/board_values.h"
#include "platform/app_language.h"

#include <QString>

#include <optional>
#include <type_traits>
#include <variant>

namespace vx {

// A message from the native side to the board page: one flat object with "v"
// 1, "type" and the message's own keys. An absent optional key is left out,
// except the two that are always written and may be null ("folderId" of
// "dropHint", "noteId" of "stickyPicked").
class BoardIn {
public:
    // "init": once per "ready" from the page, when signed in.
    struct Initialize {
        QString noteId;
        // The service's base address, absolute. The session's token is not
        // sent: the page reaches the service through its ticket and the
        // native side only.
        QString apiBase;
        BoardUser user;
        BoardTheme theme;
        AppLanguage locale = AppLanguage::pt;
        qint64 build = 0;
        // Written only as true.
        bool main = false;
        // Left out when no fresh ticket is held.
        std::optional<BoardTicket> ticket;
    };
    struct Theme {
        BoardTheme theme;
    };
    // "src" is the storage key; "url" loads it through the private scheme.
    struct InsertImage {
        QString key;
    };
    struct FocusNode {
        QString nodeId;
    };
    // A point of the board view, in points from its top-left corner.
    struct ProjectAt {
        QString requestId;
        double x = 0;
        double y = 0;
    };
    // No folder clears the highlight.
    struct DropHint {
        std::optional<QString> folderId;
    };
    // No note: nothing was picked.
    struct StickyPicked {
        QString requestId;
        std::optional<QString> noteId;
    };
    struct InsertFile {
        QString key;
        QString name;
        qint64 size = 0;
        QString mime;
    };
    struct Command {
        BoardCommand name = BoardCommand::exportBoard;
    };
    struct SetView {
        BoardView view = BoardView::map;
    };
    struct FlushRender {};

    using Message = std::variant<Initialize, Theme, InsertImage, FocusNode, ProjectAt, DropHint, StickyPicked,
                                 InsertFile, Command, SetView, FlushRender>;

    // The address at which the page loads a stored image.
    static QString imageURL(const QString &key);

    template <typename Case>
        requires std::is_constructible_v<Message, Case>
    BoardIn(Case message) : m_message(std::move(message))
    {
    }

    const Message &message() const { return m_message; }

    // The message as JSON text: keys sorted ascending, "/" unescaped, no
    // spaces. None when a value cannot be written (a point that is not a
    // finite number); the sender then drops the message.
    std::optional<QString> json() const;

private:
    Message m_message;
};

} // namespace vx
