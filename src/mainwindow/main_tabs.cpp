/*
 * Keeps an ordered list of tabs with the id of the active one, and turns both into stored JSON and
 * back. The active tab is held by id and looked up by activeIndex() when an index is needed, so
 * moving or inserting tabs does not change which one it means. Methods index the list without
 * testing for emptiness, which is why close() and fromJson() put a fresh tab in when none is left.
 * Stored text travels from launch() through decode() to fromJson(), and a text that cannot be read
 * ends as a fresh start.
 */
#include "mainwindow/main_tabs.h"

#include "platform/json.h"
#include "platform/json_text.h"

#include <QJsonArray>

#include <algorithm>

namespace vx {

MainTabs::MainTabs() : tabs{MainTab::fresh()}, activeId(tabs.first().id) {}

MainTabs MainTabs::launch(const Defaults &defaults, const std::optional<TabItem> &home)
{
    if (const auto stored = defaults.stringValue(QLatin1String(kDefaultsKey))) {
        if (const auto decoded = decode(stored->toUtf8())) {
            // A text can decode and still show nothing, as fromJson() fills an empty list with a
            // fresh tab; such a result is passed over so that `home` gets its turn.
            const bool showsSomething = std::any_of(decoded->tabs.cbegin(), decoded->tabs.cend(),
                                                    [](const MainTab &tab) { return tab.current().has_value(); });
            const bool activeKnown = std::any_of(decoded->tabs.cbegin(), decoded->tabs.cend(),
                                                 [&](const MainTab &tab) { return tab.id == decoded->activeId; });
            if (showsSomething && activeKnown) {
                return *decoded;
            }
        }
    }
    MainTabs fresh;
    if (home) {
        fresh.tabs.first().navigate(*home);
    }
    return fresh;
}

qsizetype MainTabs::activeIndex() const
{
    for (qsizetype i = 0; i < tabs.size(); ++i) {
        if (tabs[i].id == activeId) {
            return i;
        }
    }
    return 0;
}

MainTab MainTabs::active() const
{
    return tabs[activeIndex()];
}

void MainTabs::open(const TabItem &item, bool newTab)
{
    if (newTab) {
        insertAfterActive(MainTab::showing(item));
    } else {
        tabs[activeIndex()].navigate(item);
    }
}

void MainTabs::insertAfterActive(MainTab tab)
{
    // Taken before `activeId` changes: the new id is not in the list yet, so activeIndex() would
    // fall back to 0 and the tab would land at 1.
    const qsizetype at = activeIndex() + 1;
    activeId = tab.id;
    tabs.insert(at, std::move(tab));
}

void MainTabs::insert(const TabItem &item, qsizetype index)
{
    MainTab tab = MainTab::showing(item);
    activeId = tab.id;
    // The upper bound is size(), not the last index, so a tab can go behind the last one: with 3
    // tabs, 7 becomes 3.
    tabs.insert(std::clamp<qsizetype>(index, 0, tabs.size()), std::move(tab));
}

void MainTabs::close(const QUuid &id)
{
    const auto found = std::find_if(tabs.cbegin(), tabs.cend(), [&id](const MainTab &tab) { return tab.id == id; });
    if (found == tabs.cend()) {
        return;
    }
    const qsizetype index = found - tabs.cbegin();
    tabs.removeAt(index);
    if (tabs.isEmpty()) {
        tabs.append(MainTab::fresh());
    }
    const bool activeLeft = std::none_of(tabs.cbegin(), tabs.cend(),
                                         [this](const MainTab &tab) { return tab.id == activeId; });
    if (id == activeId || activeLeft) {
        // After the removal `index` names the right neighbour. Closing B of A, B, C gives 1, now
        // C; closing C gives min(2, 1) = 1, B.
        activeId = tabs[std::min(index, tabs.size() - 1)].id;
    }
}

void MainTabs::move(qsizetype from, qsizetype to)
{
    if (from == to || from < 0 || to < 0 || from >= tabs.size() || to >= tabs.size()) {
        return;
    }
    tabs.move(from, to);
}

void MainTabs::selectNext()
{
    activeId = tabs[(activeIndex() + 1) % tabs.size()].id;
}

void MainTabs::selectPrevious()
{
    // Adding the size keeps the left operand from going negative: of 3 tabs at index 0, (0 + 3 -
    // 1) % 3 is 2, the last.
    activeId = tabs[(activeIndex() + tabs.size() - 1) % tabs.size()].id;
}

void MainTabs::back()
{
    MainTab &tab = tabs[activeIndex()];
    if (tab.position > 0 && !tab.history.isEmpty()) {
        --tab.position;
    }
}

void MainTabs::forward()
{
    MainTab &tab = tabs[activeIndex()];
    if (tab.position + 1 < tab.history.size()) {
        ++tab.position;
    }
}

std::optional<QString> MainTabs::tearOff(const QUuid &id)
{
    for (const MainTab &tab : std::as_const(tabs)) {
        if (tab.id != id) {
            continue;
        }
        const auto item = tab.current();
        if (!item || item->kind != TabItem::Kind::sticky) {
            return std::nullopt;
        }
        const QString sticky = item->id;
        // Closing changes the list this loop walks, so the method returns right after it.
        close(id);
        return sticky;
    }
    return std::nullopt;
}

QByteArray MainTabs::toJson() const
{
    QByteArray text = "{\"tabs\":[";
    for (qsizetype i = 0; i < tabs.size(); ++i) {
        if (i > 0) {
            text += ',';
        }
        text += tabs[i].toJson();
    }
    return text + "],\"activeId\":" + json::compactValue(uuidText(activeId)) + '}';
}

MainTabs MainTabs::fromJson(const QJsonObject &object)
{
    const QJsonArray stored = json::required<QJsonArray>(object, "tabs");
    MainTabs decoded;
    // The constructor has already put in a fresh tab, which would otherwise stand before the
    // stored ones.
    decoded.tabs.clear();
    for (const QJsonValue &element : stored) {
        if (!element.isObject()) {
            continue;
        }
        try {
            decoded.tabs.append(MainTab::fromJson(element.toObject()));
        } catch (const json::DecodeError &) {
            // A tab this build cannot read is left out.
        }
    }
    if (decoded.tabs.isEmpty()) {
        decoded.tabs.append(MainTab::fresh());
    }
    const auto active = uuidFromText(json::required<QString>(object, "activeId"));
    if (!active) {
        json::fail("activeId", "is not a UUID");
    }
    const bool known = std::any_of(decoded.tabs.cbegin(), decoded.tabs.cend(),
                                   [&active](const MainTab &tab) { return tab.id == *active; });
    decoded.activeId = known ? *active : decoded.tabs.first().id;
    return decoded;
}

std::optional<MainTabs> MainTabs::decode(const QByteArray &text)
{
    try {
        return fromJson(json::parseObject(text));
    } catch (const json::DecodeError &) {
        return std::nullopt;
    }
}

} // namespace vx
