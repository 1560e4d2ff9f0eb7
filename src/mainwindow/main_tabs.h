#pragma once

#include "library/tab_item.h"
#include "mainwindow/main_tab.h"
#include "platform/defaults.h"

#include <QByteArray>
#include <QList>
#include <QUuid>

#include <optional>

namespace vx {

// The tabs of the main window, left to right, and the one it shows. Never
// empty: whatever would leave no tab puts a fresh empty one in. Where
// `activeId` names no tab, the first tab counts as the active one.
struct MainTabs {
    static constexpr auto kDefaultsKey = "mainWindow.tabs";

    QList<MainTab> tabs;
    QUuid activeId;

    // One fresh empty tab, active.
    MainTabs();

    // What the main window starts with: the tabs stored under
    // "mainWindow.tabs" when they read and one of them shows something and
    // the active id names one; otherwise a fresh tab, showing `home` when
    // given. Writes nothing.
    static MainTabs launch(const Defaults &defaults, const std::optional<TabItem> &home);

    // Index of the active tab (0 when the active id names none).
    qsizetype activeIndex() const;
    // A copy of the active tab.
    MainTab active() const;

    // Shows `item` in a new tab right after the active one, or in the active
    // tab's history.
    void open(const TabItem &item, bool newTab);
    // Inserts `tab` right after the active tab and activates it.
    void insertAfterActive(MainTab tab);
    // A new tab showing `item` at `index` (clamped to the ends), activated.
    void insert(const TabItem &item, qsizetype index);
    // Closes a tab; a closed active tab hands over to its right neighbour,
    // or to the new last tab. An unknown id changes nothing.
    void close(const QUuid &id);
    // Moves the tab at `from` so that it ends at `to`; nothing when they are
    // equal or either is not a tab's index.
    void move(qsizetype from, qsizetype to);
    // Cycle the active tab, wrapping around.
    void selectNext();
    void selectPrevious();
    // Move the active tab within its history; nothing at either end.
    void back();
    void forward();
    // Closes a tab showing a sticky and returns the sticky's id, for its
    // floating window; any other tab stays and none is returned.
    std::optional<QString> tearOff(const QUuid &id);

    // {"tabs":[…],"activeId":…}, members in that order.
    QByteArray toJson() const;
    // The lenient reading: tabs that do not read are dropped (none left: a
    // fresh empty tab) and an active id that names no tab becomes the first
    // tab's. Throws json::DecodeError when "tabs" or "activeId" is missing
    // or mistyped.
    static MainTabs fromJson(const QJsonObject &object);
    // Reads a stored text; none when it does not read at all.
    static std::optional<MainTabs> decode(const QByteArray &text);

    bool operator==(const MainTabs &) const = default;
};

} // namespace vx
