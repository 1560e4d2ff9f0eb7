#pragma once

#include "library/activity_text.h"
#include "library/tab_item.h"
#include "mainwindow/main_tabs.h"
#include "mainwindow/main_window_model.h"
#include "service/activity_records.h"
#include "service/note.h"

#include <QList>
#include <QString>
#include <Qt>

#include <optional>

namespace vx {

class NotesStore;

// What the activity panel decides, apart from any view: whose activity it
// follows, which stickies it lists and what its bodies show.
namespace ActivityPanelRules {

inline constexpr double kHandleWidth = 6;

// The item the active tab shows now; none when its position lies outside its
// history.
std::optional<TabItem> currentItem(const MainTabs &tabs);

// The activity the panel follows: a project's, or a note's for a board or a
// sticky (boards are notes to the service).
std::optional<ActivityTarget> target(const MainTabs &tabs);

// The project the active tab belongs to: the project it shows, or the
// project of the board or sticky it shows; none for a note the store does
// not know or one in no project.
std::optional<QString> projectId(const MainTabs &tabs, const NotesStore &store);

// The project's stickies, newest content first (ties: greater id first):
// never its boards, nor its own sticky, map or aggregate stickies.
QList<Note> projectStickies(const QString &projectId, const NotesStore &store);

// What the "Atividade" body shows.
enum class ActivityBody {
    nothingToShow, // "Nada para mostrar aqui."
    list,
    blank, // the first page is on its way
    offline, // "Sem conexão"
    nothingYet, // "Nada por aqui ainda."
};
ActivityBody activityBody(bool hasTarget, bool hasItems, bool loading, bool offline);

// What the "Stickies" body shows.
enum class StickiesBody {
    nothingToShow, // "Nada para mostrar aqui."
    noStickies, // "Nenhum sticky aqui."
    list,
};
StickiesBody stickiesBody(bool hasProject, bool hasStickies);

// The header's "Sem conexão", only over the activity of a target.
bool offlineLabelShown(RightPanelTab tab, bool offline, bool hasTarget);

// What a click on an activity row opens: nothing for a deleted item or one
// that names neither a note nor a project.
std::optional<TabItem> opens(const ActivityItem &item);

// A click opens a new tab when Ctrl is held; any other modifier clicks as a
// plain click.
bool opensNewTab(Qt::KeyboardModifiers modifiers);

// The runs of a sentence cut into words, each with the white space after it
// and the weight of its run, so that a view can wrap them as one text.
QList<TextRun> words(const QList<TextRun> &runs);

// The panel's width while its handle is dragged: it grows as the pointer
// moves left, between 260 and 420.
double draggedWidth(double start, double translation);

} // namespace ActivityPanelRules

} // namespace vx
