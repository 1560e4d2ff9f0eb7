#include "mainwindow/renaming.h"

#include "service/preview_line.h"
#include "stores/notes_store.h"

namespace vx::Renaming {

namespace {

bool spaceOrTab(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

// Only spaces and tabs: a line break at an end stays part of the name.
QString trimmedOfSpacesAndTabs(const QString &text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && spaceOrTab(text.at(start))) {
        ++start;
    }
    while (end > start && spaceOrTab(text.at(end - 1))) {
        --end;
    }
    return text.mid(start, end - start);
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
    const QList<PreviewLine> lines = PreviewLine::parse(note->preview);
    return lines.isEmpty() ? QString() : trimmedOfSpacesAndTabs(lines.first().text);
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
