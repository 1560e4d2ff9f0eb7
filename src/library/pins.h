#pragma once

#include "library/tab_item.h"
#include "platform/defaults.h"

#include <QList>

namespace vx {

// The items the user pinned, in the user's order, saved under
// "mainWindow.favorites" as a JSON list of items. Whoever pins or unpins an
// item appends it when absent, else removes its first occurrence, then saves.
struct Pins {
    static constexpr auto kDefaultsKey = "mainWindow.favorites";

    QList<TabItem> items;
    Defaults *defaults = nullptr;

    // Reads the stored list element by element: an element that does not
    // read is dropped; anything but a list means no pins. Writes nothing.
    explicit Pins(Defaults &defaults);

    void save() const;

    // Moves the pin at `from` so that it ends at `to`, then saves; nothing
    // unless both are pins' indices and differ.
    void move(qsizetype from, qsizetype to);
    // A move in the pinned pane, whose rows (`rows`, their items) need not
    // match the pins one to one: pins whose note or project is gone have no
    // row. The row at `from` is dropped before the row at `to`, or after the
    // last row when `to` is the number of rows. Any other `to`, a `from`
    // outside the rows or a row without its pin changes nothing.
    void move(const QList<TabItem> &rows, qsizetype from, qsizetype to);
};

} // namespace vx
