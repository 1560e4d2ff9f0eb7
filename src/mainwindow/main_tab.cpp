/*
 * Keeps one tab's browsing history as a list of items and a position in it, and converts it to and
 * from JSON. Navigating cuts the entries after the position and appends. Removing and decoding can
 * both drop entries, so they recompute the position against those kept. An empty history has
 * position 0 and no current item.
 */
#include "mainwindow/main_tab.h"

#include "platform/json.h"
#include "platform/json_text.h"

#include <QJsonArray>

namespace vx {

namespace {

constexpr qsizetype kUuidLength = 36;

} // namespace

MainTab MainTab::fresh()
{
    return MainTab{QUuid::createUuid(), {}, 0};
}

MainTab MainTab::showing(TabItem item)
{
    return MainTab{QUuid::createUuid(), {std::move(item)}, 0};
}

std::optional<TabItem> MainTab::current() const
{
    if (position < 0 || position >= history.size()) {
        return std::nullopt;
    }
    return history[position];
}

// Showing the current item again changes nothing, so the entries ahead survive. Otherwise they go:
// [A, B, C] at 0, given D, becomes [A, D] at 1.
void MainTab::navigate(const TabItem &item)
{
    if (current() == item) {
        return;
    }
    if (!history.isEmpty() && position >= 0 && position < history.size()) {
        history.resize(position + 1);
    }
    history.append(item);
    position = history.size() - 1;
}

void MainTab::remove(const TabItem &item)
{
    QList<TabItem> kept;
    kept.reserve(history.size());
    qint64 newPosition = 0;
    for (qsizetype i = 0; i < history.size(); ++i) {
        const TabItem &entry = history[i];
        // Also skips an entry that the removal leaves next to its equal: [A, B, A] at 2 without B
        // becomes [A] at 0.
        if (entry != item && (kept.isEmpty() || kept.last() != entry)) {
            kept.append(entry);
        }
        if (i == position) {
            newPosition = std::max<qint64>(kept.size() - 1, 0);
        }
    }
    history = std::move(kept);
    position = newPosition;
}

QByteArray MainTab::toJson() const
{
    // Joined by hand to keep this key order; a QJsonObject would sort the keys.
    QJsonArray items;
    for (const TabItem &item : history) {
        items.append(item.toJson());
    }
    return "{\"id\":" + json::compactValue(uuidText(id)) + ",\"history\":" + json::compactValue(items)
        + ",\"position\":" + QByteArray::number(position) + '}';
}

MainTab MainTab::fromJson(const QJsonObject &object)
{
    const auto id = uuidFromText(json::required<QString>(object, "id"));
    if (!id) {
        json::fail("id", "is not a UUID");
    }
    const qint64 storedPosition = json::required<qint64>(object, "position");
    const QJsonArray stored = json::required<QJsonArray>(object, "history");

    MainTab tab{*id, {}, 0};
    qsizetype keptUpToPosition = 0;
    for (qsizetype i = 0; i < stored.size(); ++i) {
        if (auto item = TabItem::known(stored[i])) {
            tab.history.append(std::move(*item));
        }
        // Unknown items are dropped, so the position falls back to the last item kept up to it:
        // [A, unknown, B] at 1 gives 0, which is A.
        if (i == storedPosition) {
            keptUpToPosition = tab.history.size();
        }
    }
    if (!stored.isEmpty() && tab.history.isEmpty()) {
        throw json::DecodeError(QStringLiteral("history: no item this build has"));
    }
    const bool inRange = storedPosition >= 0 && storedPosition < stored.size();
    const qint64 position = inRange ? std::max<qint64>(keptUpToPosition - 1, 0) : 0;
    tab.position = std::min<qint64>(position, std::max<qint64>(tab.history.size() - 1, 0));
    return tab;
}

QString uuidText(const QUuid &id)
{
    return id.toString(QUuid::WithoutBraces).toUpper();
}

std::optional<QUuid> uuidFromText(QStringView text)
{
    if (text.size() != kUuidLength) {
        return std::nullopt;
    }
    // Checked first because QUuid::fromString also takes braces and returns a null UUID on
    // malformed text.
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        const bool hyphen = i == 8 || i == 13 || i == 18 || i == 23;
        const bool hex = (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
        if (hyphen ? c != u'-' : !hex) {
            return std::nullopt;
        }
    }
    return QUuid::fromString(text);
}

} // namespace vx
