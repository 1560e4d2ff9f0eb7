/*
 * Turns a tab's kind and id into the text a drag carries, and finds the sticky, if any, that a
 * tear-off brings out.
 */
#include "application/tab_item.h"

namespace vx {

QString TabItem::dragString() const
{
    switch (kind) {
    case Kind::board:
        return QStringLiteral("board:") + id;
    case Kind::project:
        return QStringLiteral("project:") + id;
    case Kind::sticky:
        return QStringLiteral("sticky:") + id;
    }
    return id;
}

std::optional<QString> TabItem::looseNote(const QMap<QString, Folder> &folders) const
{
    switch (kind) {
    case Kind::sticky:
        return id;
    case Kind::project: {
        const auto folder = folders.constFind(id);
        // A project gives none in two ways: its id is not among the folders, or its folder has no
        // motherNoteId.
        return folder != folders.cend() ? folder->motherNoteId : std::nullopt;
    }
    case Kind::board:
        return std::nullopt;
    }
    return std::nullopt;
}

} // namespace vx
