/*
 * Turns the activity feed and the notes store into the rows, messages and width of the main
 * window's side panel. Apart from a width change, the signals it listens to run refresh(), which
 * first points the feed's loop at the current target and then rebuilds both lists from the sources
 * as they stand. User actions go the other way, to the model, the port or the feed; a chosen tab
 * or a dragged width comes back through the model's signals.
 */
#include "mainwindow/activity_panel_model.h"

#include "library/activity_feed.h"
#include "library/activity_groups.h"
#include "library/activity_text.h"
#include "library/library_tree.h"
#include "mainwindow/content_card_rules.h"
#include "notewindow/presence.h"
#include "platform/logging.h"
#include "platform/spawn.h"
#include "service/preview_line.h"
#include "stores/notes_store.h"
#include "style/palette.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QPointer>

namespace vx {

namespace {

using namespace ActivityPanelRules;

// Who an activity row shows when the actor has no colour of their own.
constexpr auto kNoActorColor = "#8E8E93";

// Pairs each name with the function that reads its value from a row; a member added to the row
// needs an entry here to be reached by name.
QList<std::pair<QByteArray, KeyedListModel<ActivityPanelRow>::Field>> activityFields()
{
    using Row = ActivityPanelRow;
    return {
        {"key", [](const Row &row) { return QVariant(row.key); }},
        {"header", [](const Row &row) { return QVariant(row.header); }},
        {"headerLabel", [](const Row &row) { return QVariant(row.headerLabel); }},
        {"headerRelative", [](const Row &row) { return QVariant(row.headerRelative); }},
        {"ruleAbove", [](const Row &row) { return QVariant(row.ruleAbove); }},
        {"pieces", [](const Row &row) { return QVariant(row.pieces); }},
        {"sentence", [](const Row &row) { return QVariant(row.sentence); }},
        {"minor", [](const Row &row) { return QVariant(row.minor); }},
        {"time", [](const Row &row) { return QVariant(row.time); }},
        {"opens", [](const Row &row) { return QVariant(row.opens); }},
        {"actorColor", [](const Row &row) { return QVariant(row.actorColor); }},
        {"initials", [](const Row &row) { return QVariant(row.initials); }},
        {"initialsInk", [](const Row &row) { return QVariant(row.initialsInk); }},
    };
}

QList<std::pair<QByteArray, KeyedListModel<ProjectStickyRow>::Field>> stickyFields()
{
    using Row = ProjectStickyRow;
    return {
        {"key", [](const Row &row) { return QVariant(row.key); }},
        {"title", [](const Row &row) { return QVariant(row.title); }},
        {"detail", [](const Row &row) { return QVariant(row.detail); }},
        {"paper", [](const Row &row) { return QVariant(row.paper); }},
        {"current", [](const Row &row) { return QVariant(row.current); }},
    };
}

// The detail under a sticky's title: the first preview line after the title's that is not blank,
// returned untrimmed. Parsed lines "Compras", "" and "leite" give "leite"; a note with a single
// line gives an empty text.
QString secondLine(const Note &note)
{
    const QList<PreviewLine> lines = PreviewLine::parse(note.preview);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        if (!lines.at(i).text.trimmed().isEmpty()) {
            return lines.at(i).text;
        }
    }
    return {};
}

} // namespace

// The clock is copied into m_clock and then moved into m_loop. Members are initialised in the
// order the class declares them, so m_clock has to be declared before m_loop, or it would copy an
// emptied pointer. The loop's callback holds the port by reference, so the port must outlive the
// loop.
ActivityPanelModel::ActivityPanelModel(MainWindowModel &model, ActivityFeed &feed, ActivityPanelPort &port,
                                       std::shared_ptr<Clock> clock, Texts texts, QObject *parent)
    : QObject(parent), m_model(model), m_feed(feed), m_port(port), m_clock(clock), m_texts(std::move(texts)),
      m_loop(feed, std::move(clock), [&port] { return port.windowSeen(); }), m_rows(activityFields()),
      m_stickies(stickyFields())
{
    const auto reread = [this] { refresh(); };
    connect(&m_feed, &ActivityFeed::itemsChanged, this, reread);
    connect(&m_feed, &ActivityFeed::loadingChanged, this, reread);
    connect(&m_feed, &ActivityFeed::offlineChanged, this, reread);
    connect(&m_feed, &ActivityFeed::targetChanged, this, reread);
    connect(&m_model, &MainWindowModel::tabsChanged, this, reread);
    // tab() reads the model directly, so listeners see the new tab at once. The refresh is needed
    // as well because the offline label depends on the chosen tab.
    connect(&m_model, &MainWindowModel::rightTabChanged, this, [this] {
        emit tabChanged();
        refresh();
    });
    connect(&m_model, &MainWindowModel::activityVisibleChanged, this, reread);
    connect(&m_model, &MainWindowModel::activityWidthChanged, this, &ActivityPanelModel::widthChanged);
    connect(&m_port.store(), &NotesStore::notesChanged, this, reread);
    connect(&m_port.store(), &NotesStore::foldersChanged, this, reread);
    // Fills the lists and starts following right away; otherwise the panel would stay empty until
    // the first signal.
    refresh();
}

ActivityPanelModel::~ActivityPanelModel()
{
    // Stopping the loop ends the feed's load, which notifies: nothing here
    // listens any more, or a new loop would start.
    disconnect(&m_feed, nullptr, this, nullptr);
    disconnect(&m_model, nullptr, this, nullptr);
    // The store is asked for again here, so the port must still be alive and give the same store
    // as at construction.
    disconnect(&m_port.store(), nullptr, this, nullptr);
    m_loop.stop();
}

ActivityPanelModel::Tab ActivityPanelModel::tab() const
{
    return m_model.rightTab() == RightPanelTab::stickies ? Tab::Stickies : Tab::Activity;
}

QString ActivityPanelModel::activityLabel()
{
    return rightPanelLabel(RightPanelTab::activity);
}

QString ActivityPanelModel::stickiesLabel()
{
    return rightPanelLabel(RightPanelTab::stickies);
}

bool ActivityPanelModel::offlineShown() const
{
    return m_offlineShown;
}

QString ActivityPanelModel::offlineText()
{
    return QCoreApplication::translate("ActivityPanel", "Sem conexão");
}

// The text shown in place of the list. A list and a blank body both give an empty text, so the
// text alone does not tell them apart.
QString ActivityPanelModel::activityMessage() const
{
    switch (m_activityBody) {
    case ActivityBody::nothingToShow:
        return QCoreApplication::translate("ActivityPanel", "Nada para mostrar aqui.");
    case ActivityBody::offline:
        return offlineText();
    case ActivityBody::nothingYet:
        return QCoreApplication::translate("ActivityPanel", "Nada por aqui ainda.");
    case ActivityBody::list:
    case ActivityBody::blank:
        break;
    }
    return {};
}

QString ActivityPanelModel::stickiesMessage() const
{
    switch (m_stickiesBody) {
    case StickiesBody::nothingToShow:
        return QCoreApplication::translate("ActivityPanel", "Nada para mostrar aqui.");
    case StickiesBody::noStickies:
        return QCoreApplication::translate("ActivityPanel", "Nenhum sticky aqui.");
    case StickiesBody::list:
        break;
    }
    return {};
}

double ActivityPanelModel::width() const
{
    return m_model.activityWidth();
}

void ActivityPanelModel::choose(Tab tab)
{
    m_model.setRightTab(tab == Tab::Stickies ? RightPanelTab::stickies : RightPanelTab::activity);
}

// Looks the key up in the feed's present items, which may have changed since the row was drawn. A
// key no longer there, or an item that opens nothing, is ignored.
void ActivityPanelModel::openActivity(const QString &key, int modifiers)
{
    for (const ActivityItem &item : m_feed.items()) {
        if (item.id == key) {
            if (const std::optional<TabItem> opened = opens(item)) {
                m_port.open(*opened, opensNewTab(Qt::KeyboardModifiers(modifiers)));
            }
            return;
        }
    }
}

// The key is the note's id, as readStickies() sets it, and goes to the port without a check that
// the note still exists.
void ActivityPanelModel::openSticky(const QString &key, int modifiers)
{
    m_port.open(TabItem::sticky(key), opensNewTab(Qt::KeyboardModifiers(modifiers)));
}

// Loads the next page when the feed's last item comes into view; other rows do nothing, and
// neither does an empty feed.
void ActivityPanelModel::rowAppeared(const QString &key)
{
    if (!m_feed.items().isEmpty() && m_feed.items().last().id == key) {
        // The task holds a guarded pointer because the feed may be gone by the time it runs.
        spawn(lcApp(), "mais atividade", [feed = QPointer<ActivityFeed>(&m_feed)]() -> QCoro::Task<> {
            if (feed) {
                co_await feed->loadMore();
            }
        });
    }
}

void ActivityPanelModel::drag(double translation)
{
    // The translation counts from where the drag began, so the starting width is kept for the
    // whole drag. From 300, translations of 10 and then 20 are both applied to 300; applying the
    // second to the already changed width would count the first twice.
    if (!m_dragStart) {
        m_dragStart = m_model.activityWidth();
    }
    m_model.setActivityWidth(draggedWidth(*m_dragStart, translation));
}

void ActivityPanelModel::endDrag()
{
    // Without this the next drag would start from the previous drag's width.
    m_dragStart.reset();
}

void ActivityPanelModel::refresh()
{
    // Following comes first because it may change the feed. If the feed signals at once, a nested
    // refresh() runs and announces its own changes; the old values are read after that, so this
    // run compares with what the nested one left.
    follow();
    const bool wasOffline = m_offlineShown;
    const ActivityBody wasActivity = m_activityBody;
    const StickiesBody wasStickies = m_stickiesBody;
    readActivity();
    readStickies();
    // One signal covers the offline label and both messages; changes to the rows themselves go
    // through the two list models.
    if (wasOffline != m_offlineShown || wasActivity != m_activityBody || wasStickies != m_stickiesBody) {
        emit changed();
    }
}

void ActivityPanelModel::follow()
{
    // What counts is whether the panel is visible, not which tab is chosen: the feed is followed
    // behind the stickies tab too.
    if (m_model.activityVisible()) {
        m_loop.follow(target(m_model.tabs()));
    } else {
        m_loop.stop();
    }
}

void ActivityPanelModel::readActivity()
{
    const bool hasTarget = target(m_model.tabs()).has_value();
    m_offlineShown = offlineLabelShown(m_model.rightTab(), m_feed.offline(), hasTarget);
    m_activityBody = activityBody(hasTarget, !m_feed.items().isEmpty(), m_feed.loading(), m_feed.offline());
    if (m_activityBody != ActivityBody::list) {
        // Rows of an earlier target must not stay behind a message or a blank body.
        m_rows.setRows({});
        return;
    }
    const NotesStore &store = m_port.store();
    // A folder the store does not hold gives no name, and the wording for that is left to the
    // sentence.
    const ActivityText::FolderName folderName = [&store](const QString &id) -> std::optional<QString> {
        const auto folder = store.folders().constFind(id);
        return folder != store.folders().constEnd() ? std::optional(folder->name) : std::nullopt;
    };
    // Read once, so that all items are grouped against the same moment, in the same zone as the
    // times shown below.
    const QDateTime now = QDateTime::fromMSecsSinceEpoch(m_clock->wallMillis(), m_texts.zone);
    const QList<ActivityGroup> groups =
        ActivityGroups::make(m_feed.items(), now, m_texts.zone, m_texts.locale, *m_texts.dates);
    QList<ActivityPanelRow> rows;
    rows.reserve(m_feed.items().size());
    for (qsizetype g = 0; g < groups.size(); ++g) {
        const ActivityGroup &group = groups.at(g);
        for (qsizetype i = 0; i < group.items.size(); ++i) {
            const ActivityItem &item = group.items.at(i);
            ActivityPanelRow row;
            row.key = item.id;
            // Headers are not rows of their own: the first item of a group carries its header, so
            // there is one row for each item. Groups of 2 and 3 items put headers on rows 0 and 2,
            // and the rule above on row 2 alone.
            row.header = i == 0;
            if (row.header) {
                row.headerLabel = group.label;
                row.headerRelative = group.relative.value_or(QString());
                row.ruleAbove = g > 0;
            }
            const QList<TextRun> runs =
                ActivityText::runs(ActivityText::sentence(item, folderName, *m_texts.dates, m_texts.locale));
            for (const TextRun &piece : words(runs)) {
                row.pieces.append(QVariantMap{{QStringLiteral("text"), piece.text}, {QStringLiteral("bold"), piece.bold}});
                // The full sentence is joined from the very pieces shown, so the two cannot
                // differ.
                row.sentence += piece.text;
            }
            row.minor = item.isMinor();
            // Outside today's group the time stays empty.
            if (group.isToday) {
                row.time = m_texts.locale.toString(QDateTime::fromMSecsSinceEpoch(item.at, m_texts.zone).time(),
                                                   QLocale::ShortFormat);
            }
            row.opens = opens(item).has_value();
            // The same colour, fallback included, feeds both the actor's paint and the badge, so
            // the ink of the initials is chosen for the colour behind them.
            const QString hex = item.actor.color.value_or(QString::fromLatin1(kNoActorColor));
            row.actorColor = ContentCard::paperColor(hex);
            // For the user's own activity the initials come from the translated "Você", not from
            // the account's name.
            const QString name = item.actor.isSelf ? QCoreApplication::translate("ActivityText", "Você") : item.actor.name;
            const QVariantMap badge = Presence::badge(name, hex);
            row.initials = badge.value(QStringLiteral("initials")).toString();
            row.initialsInk = QColor(badge.value(QStringLiteral("inkHex")).toString());
            rows.append(row);
        }
    }
    m_rows.setRows(rows);
}

// Rebuilds the project's stickies whichever tab is chosen, so the list is ready when the user
// switches to it.
void ActivityPanelModel::readStickies()
{
    const NotesStore &store = m_port.store();
    const std::optional<QString> project = projectId(m_model.tabs(), store);
    const QList<Note> notes = project ? projectStickies(*project, store) : QList<Note>();
    // Having no project and having a project without stickies both leave the list empty; they are
    // told apart here because their messages differ.
    m_stickiesBody = stickiesBody(project.has_value(), !notes.isEmpty());
    const std::optional<TabItem> shown = currentItem(m_model.tabs());
    QList<ProjectStickyRow> rows;
    rows.reserve(notes.size());
    for (const Note &note : notes) {
        // Kind and id must both match for a row to be current: an open board with the same id does
        // not count, and with no current item no row is marked.
        rows.append({note.id, LibraryTree::title(note), secondLine(note), ContentCard::paperColor(Palette::hex(note.color)),
                     shown == TabItem::sticky(note.id)});
    }
    m_stickies.setRows(rows);
}

} // namespace vx
