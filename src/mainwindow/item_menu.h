#pragma once

#include "library/library_row.h"
#include "library/tab_item.h"

#include <QList>
#include <QPoint>
#include <QString>

#include <functional>
#include <optional>

class QMenu;
class QObject;

namespace vx {

class ItemMenuHost;
struct Folder;

// One entry of an item's menu as it stands when the menu is built: what it
// shows, whether it can be chosen, and what choosing it does.
struct ItemMenuEntry {
    enum class Kind { action, toggle, submenu, separator };

    Kind kind = Kind::action;
    // Names the entry for its renderer and for tests: "rename", "move",
    // "color:yellow", "move:<project id>" ...
    QString key;
    // As shown; from data where it names a project or a colour.
    QString title;
    bool enabled = true;
    bool checked = false;
    bool destructive = false;
    QList<ItemMenuEntry> children;
    std::function<void()> action;
};

// The one menu of a board, project or sticky: in the header of the tab that
// shows it (`inTab`, no row) and as the context menu of its library row
// (with the row). Rendered as a native menu.
namespace ItemMenu {

// How choosing "Apagar projeto" or "Sair do projeto" goes on.
enum class ProjectDelete { now, confirm };

// Entries in their fixed order, evaluated from the store and the window's
// model as they are now; each action captures what it needs.
QList<ItemMenuEntry> entries(ItemMenuHost &host, const TabItem &item, bool inTab,
                             const std::optional<LibraryRow::ID> &row = std::nullopt);

// A member leaves at once; an owner deletes at once a project nobody else
// shares or is invited to; otherwise the main window asks first.
ProjectDelete projectDelete(const Folder &folder);
// "vellumix://sticky/<id>" or "vellumix://board/<id>"; empty for a project.
QString link(const TabItem &item);

// Fills a native menu with the entries. "&" in titles shows as itself.
void fill(QMenu &menu, const QList<ItemMenuEntry> &entries);
// The entries as a native menu at a point of the screen; it deletes itself
// when closed. The menu belongs to no window, so it is tied to `owner`, the
// view it was opened from: when the owner goes (its window closed by a
// sign-out while the menu is open) the menu closes, and an entry chosen after
// that does nothing.
void popup(const QList<ItemMenuEntry> &entries, QPoint screenPoint, QObject *owner);

} // namespace ItemMenu

} // namespace vx
