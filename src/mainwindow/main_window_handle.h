#pragma once

#include "library/tab_item.h"
#include "platform/clock.h"

#include <QList>
#include <QString>

#include <QCoro/QCoroTask>

#include <optional>

namespace vx {

class EditorHost;
class MainWindowController;

// The application's one main window as the desk holds it: made the first
// time it is shown, kept while the user stays signed in, torn down at
// sign-out. The application implements it once; the desk never sees more of
// it than this.
class MainWindowHandle {
public:
    virtual ~MainWindowHandle() = default;

    // Whether this application has a main window, and board tabs in it, at all.
    virtual bool present() const = 0;
    virtual bool showsBoards() const = 0;

    // Makes the window when there is none, shows `home` in it when it shows
    // nothing, reconciles it with the store and brings it to the front.
    virtual MainWindowController *showMain(const std::optional<TabItem> &home) = 0;
    // Shows the window, then the item in its active tab or a new tab.
    virtual void openInMain(const TabItem &item, bool newTab) = 0;
    virtual void openBoard(const QString &id, const std::optional<QString> &focus, bool section) = 0;

    // The window's controller while the window exists.
    virtual MainWindowController *controller() const = 0;
    virtual bool showsSomething() const = 0;
    virtual bool isVisible() const = 0;
    // Whether the tabs saved in the defaults show something.
    virtual bool hasSavedTabs() const = 0;
    // After a change of the store.
    virtual void sync() = 0;
    virtual QCoro::Task<> flushBoards(Millis limit) = 0;
    // The editor pages of its sticky tabs.
    virtual QList<EditorHost *> editorHosts() const = 0;
    // Sign-out: the window, its tabs' pages and its timers go.
    virtual void close() = 0;
    // Ends once the pages close() let go of are destroyed (its boards may
    // flush for a while first).
    virtual QCoro::Task<> closed() = 0;
};

} // namespace vx
