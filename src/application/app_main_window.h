#pragma once

#include "application/main_window_parts.h"
#include "library/tab_item.h"
#include "mainwindow/main_window_controller.h"
#include "platform/clock.h"

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <optional>

namespace vx {

class AppModel;
class EditorHost;
class WindowManager;

// The application's one main window, as the window manager shows it: made
// the first time it is shown after sign-in (when this application has its
// parts at all), kept while the user stays signed in, torn down at
// sign-out. Main thread only.
class AppMainWindow {
public:
    AppMainWindow(AppModel &model, MainWindowParts parts);
    ~AppMainWindow();

    // The window manager that owns this; set once, right after it is made.
    void setManager(WindowManager *windows) { m_windows = windows; }
    // The command palette over the main window, in open and link mode.
    void setPalette(std::function<void()> show, std::function<void(std::function<void(std::optional<QString>)>)> pick)
    {
        m_showPalette = std::move(show);
        m_pickSticky = std::move(pick);
    }

    bool present() const { return m_parts.present(); }
    bool showsBoards() const { return present() && m_parts.hosts->makesBoards(); }

    // Makes the window when there is none, shows `home` in it when it shows
    // nothing, reconciles it with the store and brings it to the front.
    MainWindowController *showMain(const std::optional<TabItem> &home);
    // Shows the window, then the item in its active tab or a new tab.
    void openInMain(const TabItem &item, bool newTab);
    void openBoard(const QString &id, const std::optional<QString> &focus, bool section);

    MainWindowController *controller() const { return m_controller.get(); }
    bool showsSomething() const;
    bool isVisible() const;
    // Whether the tabs saved in the defaults show something.
    bool hasSavedTabs() const;
    // After a change of the store.
    void sync();
    QCoro::Task<> flushBoards(Millis limit);
    QList<EditorHost *> editorHosts() const;
    // Sign-out: the window, its tabs' pages and its timers go.
    void close();
    // Ends once the pages close() let go of are destroyed (its boards may
    // flush for a while first).
    QCoro::Task<> closed();

private:
    class Services;

    AppModel &m_model;
    MainWindowParts m_parts;
    WindowManager *m_windows = nullptr;
    std::function<void()> m_showPalette;
    std::function<void(std::function<void(std::optional<QString>)>)> m_pickSticky;
    std::shared_ptr<Services> m_services;
    std::unique_ptr<MainWindowController> m_controller;
};

} // namespace vx
