#pragma once

#include <QList>
#include <QMetaObject>
#include <QString>

#include <functional>
#include <map>
#include <memory>

class QObject;
class QQmlComponent;
class QQmlEngine;
class QQuickItem;

namespace vx {

class NoteWindowState;
class ShareHost;
class ShareSheetCore;
class SharePeopleModel;

// The share popovers: each sticky window's, opened and closed by its
// "shareOpen", and the main window's for a sticky or a project, opened beside
// the button or menu entry that asked for it. Each opening makes a new sheet,
// so its state starts afresh; closing it ends the sheet but not a request it
// started.
class AppShare {
public:
    AppShare(ShareHost &host, QQmlEngine &engine);
    ~AppShare();

    // Follows one sticky window's state; `anchor` gives its share button,
    // looked up when the popover opens.
    void follow(NoteWindowState &state, const QString &noteId, std::function<QQuickItem *()> anchor);

    // The main window's share popover beside `anchor`: the sticky's sheet for
    // a sticky or board, the project's sheet for a project. `closed` is told
    // once when the popover goes (dismissed, replaced, or closeShare).
    void openSticky(const QString &noteId, QQuickItem *anchor, std::function<void()> closed = {});
    void openProject(const QString &folderId, QQuickItem *anchor, std::function<void()> closed = {});
    void closeShare(const QString &id);

    // The sheet shown for a sticky or project now, and its popover (pictures
    // and tests).
    ShareSheetCore *sheet(const QString &id) const;
    QObject *popover(const QString &id) const;

private:
    struct Shown;

    void open(const QString &id, ShareSheetCore *sheet, SharePeopleModel *recents, QQuickItem *anchor,
              std::function<void()> closed);

    ShareHost &m_host;
    QQmlEngine &m_engine;
    QQmlComponent *m_component = nullptr;
    std::map<QString, std::unique_ptr<Shown>> m_shown;
    QList<QMetaObject::Connection> m_follows;
};

} // namespace vx
