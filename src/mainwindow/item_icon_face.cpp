/*
 * Picks an item's icon: a fixed symbol for an empty tab, board or project, a coloured dot for a
 * sticky.
 */
#include "mainwindow/item_icon_face.h"

#include "mainwindow/content_card_rules.h"
#include "style/palette.h"

namespace vx {

ItemIconFace itemIconFace(const std::optional<TabItem> &item, const std::optional<QString> &color)
{
    if (!item) {
        return {QStringLiteral("plus.square.dashed"), {}};
    }
    switch (item->kind) {
    case TabItem::Kind::board:
        return {QStringLiteral("rectangle.3.group"), {}};
    case TabItem::Kind::project:
        return {QStringLiteral("folder"), {}};
    case TabItem::Kind::sticky:
        break;
    }
    // A missing colour counts as the key "yellow"; paperColor() adds its own fallback for a hex
    // that does not read.
    return {QString(), ContentCard::paperColor(Palette::hex(color.value_or(QStringLiteral("yellow"))))};
}

} // namespace vx
