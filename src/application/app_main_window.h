#pragma once

#include "application/main_window_parts.h"
#include "library/tab_item.h"
#include "mainwindow/main_window_controller.h"
#include "mainwindow/main_window_handle.h"
#include "platform/clock.h"

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <optional>

namespace vx {

class AppModel;
class EditorHost;
class WindowManager;

// The application's one main window, as the window manager shows it: the
// desk makes this as it is made itself; the window comes the first time it
// is shown after sign-in (when this application has its parts at all), is
// kept while the user stays signed in, and is torn down at sign-out. Main
// thread only.
class AppMainWindow final : public MainWindowHandle {
public:
    AppMainWindow(AppModel &model, MainWindowParts parts, WindowManager &windows);
    ~AppMainWindow() override;

    // The command palette over the main window, in open and link mode.
    void setPalette(std::function<void()> show, std::function<void(std::function<void(std::optional<QString>)>)> pick)
    {
        m_showPalette = std::move(show);
        m_pickSticky = std::move(pick);
    }

    // MainWindowHandle
    bool present() const override { return m_parts.present(); }
    bool showsBoards() const override { return present() && m_parts.hosts->makesBoards(); }

    MainWindowController *showMain(const std::optional<TabItem> &home) override;
    void openInMain(const TabItem &item, bool newTab) override;
    void openBoard(const QString &id, const std::optional<QString> &focus, bool section) override;

    MainWindowController *controller() const override { return m_controller.get(); }
    bool showsSomething() const override;
    bool isVisible() const override;
    bool hasSavedTabs() const override;
    void sync() override;
    QCoro::Task<> flushBoards(Millis limit) override;
    QList<EditorHost *> editorHosts() const override;
    void close() override;
    QCoro::Task<> closed() override;

private:
    class Services;

    AppModel &m_model;
    MainWindowParts m_parts;
    WindowManager &m_windows;
    std::function<void()> m_showPalette;
    std::function<void(std::function<void(std::optional<QString>)>)> m_pickSticky;
    std::shared_ptr<Services> m_services;
    std::unique_ptr<MainWindowController> m_controller;
};

} // namespace vx
