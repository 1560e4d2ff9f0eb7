/*
 * Answers two questions about a tab's item from the store: which text a rename starts from, and
 * whether the rename is permitted. Both branch on the item's kind, looking projects up among the
 * store's folders and everything else among its notes.
 */
#include "mainwindow/renaming.h"

#include "service/preview_line.h"
#include "service/unicode_text.h"
#include "stores/notes_store.h"

namespace vx::Renaming {

namespace {

bool spaceOrTab(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

} // namespace

QString current(const TabItem &item, const NotesStore &store)
{
    if (item.kind == TabItem::Kind::project) {
        const auto folder = store.folders().constFind(item.id);
        return folder == store.folders().cend() ? QString() : folder->name;
    }
    const std::optional<Note> note = store.note(item.id);
    if (!note) {
        return {};
    }
    // A note with no preview lines gives an empty name, just as an item absent from the store
    // does; allowed() tells the two apart.
    const QList<PreviewLine> lines = PreviewLine::parse(note->preview);
    // Only spaces and tabs: a line break at an end stays part of the name.
    return lines.isEmpty() ? QString() : text::trimmed(lines.first().text, spaceOrTab).toString();
}

bool allowed(const TabItem &item, const NotesStore &store)
{
    if (item.kind == TabItem::Kind::project) {
        const auto folder = store.folders().constFind(item.id);
        return folder != store.folders().cend() && folder->role == QLatin1String("owner");
    }
    return store.note(item.id).has_value();
}

} // namespace vx::Renaming
