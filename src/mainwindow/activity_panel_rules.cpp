/*
 * Decides what the activity panel shows and does, in free functions that keep no state of their
 * own. The active tab's current item is the starting point for both the activity target and the
 * project, so a tab without one yields neither. The body functions reduce a few flags to one case,
 * where the order of the tests sets the priority. The rest serve the rows and the handle: what a
 * click opens, how a sentence is cut and how wide the panel may get.
 */
#include "mainwindow/activity_panel_rules.h"

#include "library/activity_feed.h"
#include "library/library_tree.h"
#include "stores/notes_store.h"

#include <algorithm>

namespace vx::ActivityPanelRules {

std::optional<TabItem> currentItem(const MainTabs &tabs)
{
    if (tabs.tabs.isEmpty()) {
        return std::nullopt;
    }
    return tabs.active().current();
}

std::optional<ActivityTarget> target(const MainTabs &tabs)
{
    const std::optional<TabItem> item = currentItem(tabs);
    if (!item) {
        return std::nullopt;
    }
    return item->kind == TabItem::Kind::project ? ActivityTarget::folder(item->id) : ActivityTarget::note(item->id);
}

std::optional<QString> projectId(const MainTabs &tabs, const NotesStore &store)
{
    const std::optional<TabItem> item = currentItem(tabs);
    if (!item) {
        return std::nullopt;
    }
    if (item->kind == TabItem::Kind::project) {
        return item->id;
    }
    const std::optional<Note> note = store.note(item->id);
    return note ? note->folderId : std::nullopt;
}

QList<Note> projectStickies(const QString &projectId, const NotesStore &store)
{
    // Stays empty for a project the store does not hold, so that the loop below then filters by
    // folder and kind alone.
    QSet<QString> hidden;
    const auto folder = store.folders().constFind(projectId);
    if (folder != store.folders().constEnd()) {
        hidden = LibraryTree::hiddenNotes({*folder});
    }
    QList<Note> stickies;
    // The loop only filters, so the order of the result is the order of store.visible().
    for (const Note &note : store.visible()) {
        if (note.folderId == projectId && note.kind != NoteKind::board && !hidden.contains(note.id)) {
            stickies.append(note);
        }
    }
    return stickies;
}

ActivityBody activityBody(bool hasTarget, bool hasItems, bool loading, bool offline)
{
    if (!hasTarget) {
        return ActivityBody::nothingToShow;
    }
    // Items win over the later flags: a list that is already there stays up during a refresh or
    // without a connection.
    if (hasItems) {
        return ActivityBody::list;
    }
    // Tested before offline, so a load still running gives blank even when both flags are set.
    if (loading) {
        return ActivityBody::blank;
    }
    return offline ? ActivityBody::offline : ActivityBody::nothingYet;
}

StickiesBody stickiesBody(bool hasProject, bool hasStickies)
{
    if (!hasProject) {
        return StickiesBody::nothingToShow;
    }
    return hasStickies ? StickiesBody::list : StickiesBody::noStickies;
}

bool offlineLabelShown(RightPanelTab tab, bool offline, bool hasTarget)
{
    return tab == RightPanelTab::activity && offline && hasTarget;
}

std::optional<TabItem> opens(const ActivityItem &item)
{
    if (item.kind == ActivityItem::Kind::deleted) {
        return std::nullopt;
    }
    return vx::target(item);
}

bool opensNewTab(Qt::KeyboardModifiers modifiers)
{
    return modifiers.testFlag(Qt::ControlModifier);
}

QList<TextRun> words(const QList<TextRun> &runs)
{
    QList<TextRun> pieces;
    for (const TextRun &run : runs) {
        qsizetype start = 0;
        for (qsizetype i = 0; i < run.text.size(); ++i) {
            const bool space = run.text.at(i).isSpace();
            // Only the last space of a stretch ends a word. In "a  b" the space at 1 is followed
            // by another, so the cut comes at 2 and gives "a  ", then "b" as the rest.
            const bool endsWord = space && (i + 1 == run.text.size() || !run.text.at(i + 1).isSpace());
            if (endsWord) {
                pieces.append({run.text.mid(start, i + 1 - start), run.bold});
                start = i + 1;
            }
        }
        if (start < run.text.size()) {
            pieces.append({run.text.mid(start), run.bold});
        }
    }
    return pieces;
}

double draggedWidth(double start, double translation)
{
    // The start is the width when the drag began, since the translation counts from there. From
    // 300, a translation of -50 gives 350, and -200 gives 500, held at 420.
    return std::min(MainWindowModel::kActivityMaxWidth, std::max(MainWindowModel::kActivityMinWidth, start - translation));
}

} // namespace vx::ActivityPanelRules
