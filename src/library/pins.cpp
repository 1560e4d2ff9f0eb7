/*
 * Reads the stored pins once at construction and writes the whole list back after a move. The
 * row-based move only turns rows into pin indices and leaves the change and the saving to the
 * index-based one.
 */
#include "library/pins.h"

#include "platform/json_text.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace vx {

Pins::Pins(Defaults &store) : defaults(&store)
{
    const auto stored = store.stringValue(QLatin1String(kDefaultsKey));
    if (!stored) {
        return;
    }
    const QJsonDocument document = QJsonDocument::fromJson(stored->toUtf8());
    if (!document.isArray()) {
        return;
    }
    const QJsonArray array = document.array();
    for (const QJsonValue &element : array) {
        if (auto item = TabItem::known(element)) {
            items.append(std::move(*item));
        }
    }
}

void Pins::save() const
{
    QJsonArray array;
    for (const TabItem &item : items) {
        array.append(item.toJson());
    }
    defaults->setString(QLatin1String(kDefaultsKey), QString::fromUtf8(json::compactValue(array)));
}

void Pins::move(qsizetype from, qsizetype to)
{
    if (from == to || from < 0 || to < 0 || from >= items.size() || to >= items.size()) {
        return;
    }
    items.move(from, to);
    save();
}

void Pins::move(const QList<TabItem> &rows, qsizetype from, qsizetype to)
{
    if (from < 0 || from >= rows.size() || to < 0 || to > rows.size()) {
        return;
    }
    // Rows are matched to pins by kind and id, so a repeated pin resolves to its first occurrence.
    const qsizetype source = items.indexOf(rows[from]);
    if (source < 0) {
        return;
    }
    qsizetype destination = items.size() - 1;
    if (to < rows.size()) {
        const qsizetype target = items.indexOf(rows[to]);
        const qsizetype at = target < 0 ? source : target;
        // The destination counts places after the pin has left its own: pin 0 dropped before pin 3
        // ends at 2. A target row without a pin gives the source itself, which moves nothing.
        destination = source < at ? at - 1 : at;
    }
    move(source, destination);
}

} // namespace vx
