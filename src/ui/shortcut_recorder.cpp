/*
 * Exposes a section's rows to QML as a read-only list whose callbacks ask rows() afresh for the
 * count and for an element.
 */
#include "ui/shortcut_recorder.h"

namespace vx {

QQmlListProperty<ShortcutRecorderRow> ShortcutRecorderSection::rowList()
{
    return {this, nullptr, &ShortcutRecorderSection::count, &ShortcutRecorderSection::at};
}

qsizetype ShortcutRecorderSection::count(QQmlListProperty<ShortcutRecorderRow> *list)
{
    return static_cast<ShortcutRecorderSection *>(list->object)->rows().size();
}

ShortcutRecorderRow *ShortcutRecorderSection::at(QQmlListProperty<ShortcutRecorderRow> *list, qsizetype index)
{
    // value() gives null for an index out of range.
    return static_cast<ShortcutRecorderSection *>(list->object)->rows().value(index);
}

} // namespace vx
