#pragma once

#include "library/command_palette_model.h"
#include "mainwindow/command_palette_controller.h"

#include <QObject>

#include <functional>
#include <memory>
#include <optional>

class QQmlEngine;
class QWindow;

namespace vx {

class AppModel;
class AppMainWindow;
class WindowManager;

// Feeds the command palette: what it lists (the projects, the visible
// stickies and boards, the recently viewed ones, the service's full-text
// search scoped by the main window's active tab) and what its choices do.
// Main thread only.
class AppPalette : public QObject {
    Q_OBJECT
public:
    static constexpr int kRecentLimit = 16;

    AppPalette(AppModel &model, WindowManager &windows, AppMainWindow &mainWindow, QQmlEngine &engine,
               QObject *parent = nullptr);

    // Shows the palette over `over` (none: the focused window); signed out
    // nothing shows and `pick` gets none at once.
    void showPalette(CommandPaletteModel::Mode mode, QWindow *over = nullptr,
                     std::function<void(std::optional<QString>)> pick = {});
    // Closes a palette still shown, as cancelled.
    void close() { m_controller.close(true); }

    // What the palette can open: every project, then the visible stickies
    // and boards that the library lists, newest content first.
    QList<PaletteEntry> catalog() const;
    // The viewed stickies and boards, most recently viewed first, at most 16.
    QList<TabItem> recents() const;

    void open(const PaletteEntry::Target &target, CommandPaletteModel::OpenHow how);
    void itemAction(const TabItem &item, PaletteItemAction action);
    // Creates a project, opens it in the active tab and starts renaming it.
    void newProject();

    CommandPaletteController &controller() { return m_controller; }

private:
    AppModel &m_model;
    WindowManager &m_windows;
    AppMainWindow &m_mainWindow;
    CommandPaletteController m_controller;
};

} // namespace vx
