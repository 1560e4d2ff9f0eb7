#pragma once

#include "library/tab_item.h"
#include "mainwindow/open_flags.h"
#include "service/search_records.h"

#include <QString>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

class QQuickItem;

namespace vx {

class ContentSearch;
class LibraryAggregates;

// What the library sidebar reads and asks of the window's controller, which
// answers it itself.
class LibraryControls {
public:
    virtual ~LibraryControls() = default;

    virtual LibraryAggregates &libraryAggregates() = 0;
    // The window's full-text search; none without a service.
    virtual ContentSearch *contentSearch() const = 0;
    virtual SearchScope searchScope() const = 0;
    // The project the active tab belongs to.
    virtual std::optional<QString> focusedProject() const = 0;
    virtual void openRow(const TabItem &item, OpenFlags flags) = 0;
    virtual void scrollActive(const QString &stickyId, const QString &blockId) = 0;
};

// What the library sidebar reads and asks of the application, besides the
// item menus' host. The application implements it once per main window.
class LibraryPort {
public:
    virtual ~LibraryPort() = default;

    // What the window's controller answers itself.
    virtual LibraryControls &libraryControls() = 0;
    // A new sticky in its own window.
    virtual void newNote() = 0;
    // The signed-in user's name ("Você" when nobody is known) and e-mail
    // address (none while signed out).
    virtual QString userName() const = 0;
    virtual std::optional<QString> userEmail() const = 0;
    virtual void signOut() = 0;
    // The keyboard shortcuts and the assistant settings windows; false where
    // this application has none.
    virtual bool hasShortcuts() const = 0;
    virtual void showShortcuts() = 0;
    virtual bool hasSettings() const = 0;
    virtual void showSettings() = 0;
    // Asks before an aggregate sticky goes.
    virtual bool confirmDeleteAggregate(const QString &title) = 0;
    // Deletes an aggregate sticky of a project on the service; a failure is
    // shown to the user (the same sentence at most once in 10 s). Never throws.
    virtual QCoro::Task<> deleteAggregate(QString projectId, QString noteId) = 0;
    // The item's tear-off area laid over a row (clicks come back through
    // `clicked`), or none where this application has no tear-off.
    virtual QQuickItem *tearOffArea(QQuickItem *parent, const TabItem &item,
                                    std::function<void(Qt::KeyboardModifiers)> clicked) = 0;
};

} // namespace vx
