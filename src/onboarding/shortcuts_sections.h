#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace vx {

// One row of the shortcuts window: the keys and what they do.
struct ShortcutRow {
    QString keys;
    QString action;
    bool operator==(const ShortcutRow &) const = default;
};

struct ShortcutSection {
    QString title;
    QList<ShortcutRow> rows;
    bool operator==(const ShortcutSection &) const = default;
};

namespace ShortcutsSections {

// The five fixed sections ("Stickies", "Janela principal", "Texto",
// "Inserir", "Digitando no começo da linha"), translated when first asked for
// and kept so from then on.
const QList<ShortcutSection> &fixed();

// The copilot's two hot keys as bound: the toggle first, then hide. A slot
// without a combination reads "Sem atalho".
ShortcutSection copilot(const std::optional<QString> &toggle, const std::optional<QString> &hide);

} // namespace ShortcutsSections

} // namespace vx
