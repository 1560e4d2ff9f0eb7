#pragma once

#include "library/tab_item.h"
#include "mainwindow/activity_panel_rules.h"
#include "mainwindow/activity_refresh_loop.h"
#include "mainwindow/main_window_model.h"
#include "platform/clock.h"
#include "platform/date_texts.h"
#include "ui/keyed_list_model.h"

#include <QAbstractItemModel>
#include <QColor>
#include <QLocale>
#include <QObject>
#include <QTimeZone>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

namespace vx {

class ActivityFeed;
class NotesStore;

// What the activity panel asks of the application.
class ActivityPanelPort {
public:
    virtual ~ActivityPanelPort() = default;

    virtual const NotesStore &store() const = 0;
    // Opens an item of the panel in the main window: in the active tab, or
    // in a new one.
    virtual void open(const TabItem &item, bool newTab) = 0;
    // The main window is on screen, not minimised and exposed (a covered
    // window counts as seen: the desktop does not say).
    virtual bool windowSeen() const = 0;
};

// One row of the activity list: an item, with the day header above it when
// it opens its day and a rule above when that day is not the first.
struct ActivityPanelRow {
    QString key;
    bool header = false;
    QString headerLabel;
    QString headerRelative;
    bool ruleAbove = false;
    // The sentence in pieces of one weight, each a word with the space after
    // it: {"text", "bold"}.
    QVariantList pieces;
    // The sentence as one plain text, for accessibility.
    QString sentence;
    bool minor = false;
    // Empty outside today's group.
    QString time;
    bool opens = false;
    QColor actorColor;
    QString initials;
    QColor initialsInk;
    bool operator==(const ActivityPanelRow &) const = default;
};

// One sticky of the project the active tab belongs to.
struct ProjectStickyRow {
    QString key;
    QString title;
    // The first line with text after the first; empty for none.
    QString detail;
    QColor paper;
    bool current = false;
    bool operator==(const ProjectStickyRow &) const = default;
};

// The right-hand panel of the main window: the activity of what the active
// tab shows, grouped by day and paged in as the list reaches its end, or the
// stickies of that tab's project. While the main window shows it, it keeps
// the controller's activity feed pointed at the active tab and refreshed.
class ActivityPanelModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the main window")
    Q_PROPERTY(vx::ActivityPanelModel::Tab tab READ tab NOTIFY tabChanged)
    Q_PROPERTY(QString activityLabel READ activityLabel CONSTANT)
    Q_PROPERTY(QString stickiesLabel READ stickiesLabel CONSTANT)
    Q_PROPERTY(bool offlineShown READ offlineShown NOTIFY changed)
    Q_PROPERTY(QString offlineText READ offlineText CONSTANT)
    Q_PROPERTY(bool activityListed READ activityListed NOTIFY changed)
    Q_PROPERTY(QString activityMessage READ activityMessage NOTIFY changed)
    Q_PROPERTY(bool stickiesListed READ stickiesListed NOTIFY changed)
    Q_PROPERTY(QString stickiesMessage READ stickiesMessage NOTIFY changed)
    Q_PROPERTY(QAbstractItemModel *rows READ rows CONSTANT)
    Q_PROPERTY(QAbstractItemModel *stickies READ stickies CONSTANT)
    Q_PROPERTY(double width READ width NOTIFY widthChanged)

public:
    enum class Tab { Activity, Stickies };
    Q_ENUM(Tab)

    struct Texts {
        std::shared_ptr<DateTexts> dates;
        QLocale locale;
        QTimeZone zone;
    };

    ActivityPanelModel(MainWindowModel &model, ActivityFeed &feed, ActivityPanelPort &port,
                       std::shared_ptr<Clock> clock, Texts texts, QObject *parent = nullptr);
    ~ActivityPanelModel() override;

    Tab tab() const;
    static QString activityLabel();
    static QString stickiesLabel();
    bool offlineShown() const;
    static QString offlineText();
    bool activityListed() const { return m_activityBody == ActivityPanelRules::ActivityBody::list; }
    QString activityMessage() const;
    bool stickiesListed() const { return m_stickiesBody == ActivityPanelRules::StickiesBody::list; }
    QString stickiesMessage() const;
    QAbstractItemModel *rows() { return &m_rows; }
    QAbstractItemModel *stickies() { return &m_stickies; }
    const QList<ActivityPanelRow> &activityRows() const { return m_rows.rows(); }
    const QList<ProjectStickyRow> &stickyRows() const { return m_stickies.rows(); }
    double width() const;
    const ActivityRefreshLoop &loop() const { return m_loop; }

    Q_INVOKABLE void choose(vx::ActivityPanelModel::Tab tab);
    // A click on the activity row or the sticky row with that key, with the
    // modifiers held.
    Q_INVOKABLE void openActivity(const QString &key, int modifiers);
    Q_INVOKABLE void openSticky(const QString &key, int modifiers);
    // A row came into view: the last one asks the feed for the next page.
    Q_INVOKABLE void rowAppeared(const QString &key);
    // The handle's drag: its horizontal travel since it began; its end.
    Q_INVOKABLE void drag(double translation);
    Q_INVOKABLE void endDrag();

    // Reads the feed, the tabs and the store again.
    void refresh();

signals:
    void tabChanged();
    void changed();
    void widthChanged();

private:
    void follow();
    void readActivity();
    void readStickies();

    MainWindowModel &m_model;
    ActivityFeed &m_feed;
    ActivityPanelPort &m_port;
    std::shared_ptr<Clock> m_clock;
    Texts m_texts;
    ActivityRefreshLoop m_loop;
    KeyedListModel<ActivityPanelRow> m_rows;
    KeyedListModel<ProjectStickyRow> m_stickies;
    ActivityPanelRules::ActivityBody m_activityBody = ActivityPanelRules::ActivityBody::nothingToShow;
    ActivityPanelRules::StickiesBody m_stickiesBody = ActivityPanelRules::StickiesBody::nothingToShow;
    bool m_offlineShown = false;
    std::optional<double> m_dragStart;
};

} // namespace vx
