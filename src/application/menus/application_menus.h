#pragma once

#include "application/menus/menu_source.h"

#include <functional>

namespace vx {

class AppAppearance;
class Defaults;
class Updater;

// The menus' inputs and operations gathered in one place: the user defaults
// the menus own ("showAuthorMarks", "appearance"), the updater, and what the
// application model and the window manager add through `readState` and
// `actions()`. Whoever changes one of those inputs calls `notifyChanged()`.
class ApplicationMenus : public MenuSource {
    Q_OBJECT
public:
    static constexpr auto kShowAuthorMarksKey = "showAuthorMarks";

    ApplicationMenus(Defaults &defaults, AppAppearance &appearance, Updater &updater, QObject *parent = nullptr);

    MenuState state() const override;
    const MenuActions &actions() const override { return m_actions; }
    MenuActions &actions() { return m_actions; }

    // Fills in the state that the application model and the window manager hold.
    std::function<void(MenuState &)> readState;
    // Re-applies every open sticky (after "showAuthorMarks" changed).
    std::function<void()> syncWindows;

    void notifyChanged() { emit changed(); }

private:
    Defaults &m_defaults;
    AppAppearance &m_appearance;
    Updater &m_updater;
    MenuActions m_actions;
};

} // namespace vx
