// The main window's activity panel: a sticky's activity over several days
// (today with times, yesterday, days ago), and the stickies of its project
// with the one shown marked.

#include "scene.h"
#include "tab_page.h"

#include "library/activity_feed.h"
#include "mainwindow/activity_panel_model.h"
#include "mainwindow/fake_frame_port.h"
#include "mainwindow/main_window_view.h"
#include "mainwindow/quick_main_window.h"
#include "service/note_event.h"

#include <QQmlEngine>
#include <QQuickWindow>
#include <QTimer>

#include <QCoro/QCoroTimer>

namespace vx::shots {

namespace {

// Both texts are decoded as UTF-8, which the accented Portuguese literals need. Neither pointer
// may be null here, as the choice between them is the only check made.
QString say(bool english, const char *pt, const char *en)
{
    return QString::fromUtf8(english ? en : pt);
}

// The service answering the first page at once, and nothing older.
class Answered : public ActivitySearchAPI {
public:
    explicit Answered(QList<ActivityItem> items) : m_items(std::move(items)) {}
    // The target, the cursor, the limit and the cancel token are all ignored, so every request
    // gets a fresh copy of the same full list. Nothing is awaited inside, so the task is finished
    // by the time the caller has it. The nullopt beside the items is what says that no older page
    // follows.
    QCoro::Task<ActivityPage> activity(ActivityTarget, std::optional<QString>, int, CancelToken) override
    {
        ActivityPage page{m_items, std::nullopt};
        co_return page;
    }
    QCoro::Task<QList<SearchResult>> search(QString, SearchScope, int, CancelToken) override { co_return {}; }

private:
    QList<ActivityItem> m_items;
};

// Holds the store by reference, so the store has to outlive it. In panel() that store is a member
// of the fake port's host, which is declared earlier and so destroyed later.
class Port : public ActivityPanelPort {
public:
    explicit Port(const NotesStore &store) : m_store(store) {}
    const NotesStore &store() const override { return m_store; }
    void open(const TabItem &, bool) override {}
    bool windowSeen() const override { return true; }

private:
    const NotesStore &m_store;
};

// Builds one sticky's events relative to `now` and returns them newest first. All of them share
// the same note and folder, whose ids "s" and "p" are the ones panel() gives its tab and its
// project.
QList<ActivityItem> week(bool english, qint64 now)
{
    const qint64 hour = 3600 * 1000;
    const qint64 day = 24 * hour;
    const QString title = say(english, "Mudança de escritório", "Office move");
    const auto item = [&](const char *id, ActivityItem::Kind kind, const char *actor, const char *color, qint64 at,
                          bool self = false) {
        ActivityItem made;
        made.id = QString::fromLatin1(id);
        made.kind = kind;
        // The one actor text fills both of the first two fields, so events with the same name also
        // carry the same first field. A null colour becomes nullopt and not an empty string, as in
        // the event marked `self`.
        made.actor = {QString::fromLatin1(actor), QString::fromUtf8(actor),
                      color ? std::optional(QString::fromLatin1(color)) : std::nullopt, self};
        made.note = ActivityItem::NoteRef{"s", title, "note", QStringLiteral("yellow")};
        made.folder = ActivityItem::FolderRef{"p", say(english, "Obra da casa", "House works")};
        made.at = at;
        return made;
    };
    // Today's events stay after midnight of the machine's day.
    const QDateTime local = QDateTime::fromMSecsSinceEpoch(now);
    const qint64 sinceMidnight = local.time().msecsSinceStartOfDay();
    // Goes back half of the time since midnight, but two hours at most, so the result can't slip
    // into yesterday. At 01:00 half of the hour is 30 minutes, which gives 00:30; at 15:00 half
    // would be 7.5 hours, so the cap applies and gives 13:00.
    const qint64 today = now - std::min<qint64>(sinceMidnight / 2, 2 * hour);
    ActivityItem task = item("t", ActivityItem::Kind::taskDone, "Ana Lima", "#E5484D", today);
    // Detail is filled by position: the task uses the first of the four fields, the meeting below
    // the second (45 * 60 * 1000 = 2,700,000) and the filed event the fourth, with the folder's
    // id. The others stay nullopt.
    task.detail = ActivityItem::Detail{say(english, "Reservar o caminhão", "Book the truck"), std::nullopt, std::nullopt,
                                       std::nullopt};
    ActivityItem meeting = item("m", ActivityItem::Kind::meeting, "Bruno Reis", "#3E63DD", now - day - 3 * hour);
    meeting.detail = ActivityItem::Detail{std::nullopt, 45 * 60 * 1000, std::nullopt, std::nullopt};
    ActivityItem filed = item("f", ActivityItem::Kind::filed, "Ana Lima", "#E5484D", now - 3 * day);
    filed.detail = ActivityItem::Detail{std::nullopt, std::nullopt, std::nullopt, QStringLiteral("p")};
    // The order is written by hand and nothing sorts it: today, one second before that, 25 and 27
    // hours ago, then 72 and 73 hours, then nine days. A new event has to be put in at its own
    // place in time.
    return {task,
            item("e1", ActivityItem::Kind::edited, "Você", nullptr, today - 1000, true),
            item("e2", ActivityItem::Kind::edited, "Bruno Reis", "#3E63DD", now - day - hour),
            meeting,
            filed,
            item("c", ActivityItem::Kind::created, "Ana Lima", "#E5484D", now - 3 * day - hour),
            item("d", ActivityItem::Kind::deleted, "Carla Dias", "#30A46C", now - 9 * day)};
}

// The tab and the name are taken by value because the coroutine suspends: its frame keeps its own
// copies. The context is only referenced and must live until the task ends.
QCoro::Task<> panel(Context &context, ActivityPanelModel::Tab tab, QString name)
{
    // A zero timer fires on the next turn of the event loop, so everything after the wait runs
    // from inside that loop and not in the call that started the scene.
    QTimer start;
    start.setSingleShot(true);
    start.start(0);
    co_await start;

    AppAppearance::setShared(&context.appearance());
    const bool english = rawValue(context.language()) == QStringLiteral("en");
    // The id "s" ties the scene together: the tab, its title, colour and tint, the first note in
    // the host and the note of every activity event all use it. Changing it in one place alone
    // would split the shown sticky from its data.
    test::FakeFramePort port(test::tabsShowing({TabItem::sticky("s")}));
    port.titles = {{"s", say(english, "Mudança de escritório", "Office move")}};
    const QString paper = QStringLiteral("#FFE680");
    port.colors = {{"s", paper}};
    port.tints.insert("s", ContentTint::paper(paper));
    TabPage page(context, {600, 560}, paper, false,
                 QStringLiteral("<h1>%1</h1><p>%2</p>")
                     .arg(say(english, "Mudança de escritório", "Office move"),
                          say(english, "Tudo pronto até sexta-feira.", "Everything ready by Friday.")));
    // The page's item is filed under the id of the tab it belongs to. Index 0 is valid because the
    // port was made with exactly one tab.
    port.contents.insert(port.model().tabs().tabs[0].id, page.sheet());
    port.model().setActivityVisible(true);
    port.model().setRightTab(tab == ActivityPanelModel::Tab::Stickies ? RightPanelTab::stickies : RightPanelTab::activity);
    test::FakeItemHost &host = port.host;
    host.addFolder("p", say(english, "Obra da casa", "House works"));
    // The first line of each text is the sticky's title and the rest its body. The `at` values are
    // small, distinct numbers that fall from 9 to 3, so the edit order is fixed and doesn't depend
    // on when the tool runs.
    const struct {
        const char *id;
        const char *pt;
        const char *en;
        const char *color;
        qint64 at;
    } stickies[] = {
        {"s", "Mudança de escritório\nTudo pronto até sexta-feira.", "Office move\nEverything ready by Friday.", "yellow", 9},
        {"s2", "Orçamento da reforma\n[ ] Pedir três cotações", "Renovation budget\n[ ] Ask for three quotes", "pink", 7},
        {"s3", "Ideias para o quarto", "Ideas for the bedroom", "green", 5},
        {"s4", "Contatos\nEletricista: Jorge", "Contacts\nElectrician: Jorge", "blue", 3},
    };
    for (const auto &sticky : stickies) {
        // The reference is filled in completely before the next note is added and isn't kept
        // beyond its turn of the loop.
        Note &note = host.addNote(QString::fromLatin1(sticky.id));
        note.preview = say(english, sticky.pt, sticky.en);
        note.color = QString::fromLatin1(sticky.color);
        note.folderId = QStringLiteral("p");
        note.contentUpdatedAt = sticky.at;
    }
    // The fields are written straight into the notes after each was added, so the commit comes
    // once all four are complete.
    host.commit();

    // Read once, so that all the events are offsets from the same instant. The model gets the live
    // clock and the system's time zone, which match this time and the local midnight that week()
    // works from.
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    ActivityFeed feed(std::make_shared<Answered>(week(english, now)));
    Port panelPort(host.notes);
    const QLocale locale(localeIdentifier(context.language()));
    // The model is given the feed, the panel port and the tabs, all declared above it, so it is
    // destroyed before them.
    ActivityPanelModel model(port.model(), feed, panelPort, Clock::live(),
                             {DateTexts::live(), locale, QTimeZone::systemTimeZone()});

    // Declared before the view and the window, so that the engine is still there when the window
    // made from it is destroyed.
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    const ThemeColors colors = context.appearance().colors();
    MainWindowView view(port, colors.boardCanvas, colors.mainPanel);
    view.setWindowScheme(context.isDark() ? ColorScheme::Dark : ColorScheme::Light);
    view.setActivityPanel(&model);
    QuickMainWindow window(engine, view, port.defaults);
    // Checked before the first use of the pointer below; a failure ends the scene with a message
    // and no picture.
    if (!window.window()) {
        throw std::runtime_error("the main window was not made");
    }
    window.window()->setGeometry(40, 40, 1000, 640);
    window.show();
    co_await context.settle(800);
    context.save(window.window(), name);
    // The page's item was lent to the port's contents and shown in the window, so it is taken out
    // while the window, the port and the page all still exist.
    page.detach();
    // Takes back the pointer set at the start, so that no later scene goes on using this context's
    // appearance.
    AppAppearance::setShared(nullptr);
}

// A namespace-scope object, built during static initialisation, so the scene needs no call
// elsewhere in the file. The lambda captures nothing and just hands on the task that panel()
// returns.
const SceneRegistrar kActivity("activity-panel", [](Context &c) {
    return panel(c, ActivityPanelModel::Tab::Activity, QStringLiteral("activity-panel"));
});
const SceneRegistrar kStickies("activity-panel-stickies", [](Context &c) {
    return panel(c, ActivityPanelModel::Tab::Stickies, QStringLiteral("activity-panel-stickies"));
});

} // namespace

} // namespace vx::shots
