#pragma once

#include "library/tab_item.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QUuid>

#include <optional>

namespace vx {

// One tab of the main window with its back/forward history. When the history
// is not empty, `position` is one of its indices; when it is, 0.
struct MainTab {
    QUuid id;
    // Oldest first.
    QList<TabItem> history;
    qint64 position = 0;

    // A new empty tab with a new random id.
    static MainTab fresh();
    // A new tab showing `item`.
    static MainTab showing(TabItem item);

    // The item the tab shows; none for an empty tab.
    std::optional<TabItem> current() const;

    // Browser-style navigation: the current item again adds nothing;
    // otherwise the entries after the current one go and `item` is appended.
    void navigate(const TabItem &item);
    // Takes every occurrence of `item` out of the history, without leaving
    // two equal neighbours; the tab goes on showing what it showed when that
    // stays, else the nearest entry kept before it, else the first.
    void remove(const TabItem &item);

    // {"id":…,"history":[…],"position":…}, members in that order, the id in
    // upper case.
    QByteArray toJson() const;
    // The lenient reading: history entries this build cannot read are
    // dropped and the position follows the entry it pointed at. Throws
    // json::DecodeError for a missing or mistyped member, or when a history
    // that held entries keeps none ("no item this build has").
    static MainTab fromJson(const QJsonObject &object);

    bool operator==(const MainTab &) const = default;
};

// A UUID as its 36-character text, upper case.
QString uuidText(const QUuid &id);
// A UUID read from its 36-character text, in either letter case; none for
// anything else.
std::optional<QUuid> uuidFromText(QStringView text);

} // namespace vx
