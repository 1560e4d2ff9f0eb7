// The main window's library sidebar: the files pane with an open project
// (its summary, sections, aggregate stickies and the group of all its
// stickies) and the pinned section, the same with a sticky's and a project's
// invitation (one of them being answered), the search pane with the
// service's hits, the pinned pane, and the pinned pane with nothing pinned.

#include "scene.h"
#include "tab_page.h"

#include "library/content_search.h"
#include "library/library_aggregates.h"
#include "library/search_client.h"
#include "mainwindow/fake_frame_port.h"
#include "mainwindow/library_port.h"
#include "mainwindow/main_window_view.h"
#include "mainwindow/quick_main_window.h"
#include "platform/logging.h"
#include "platform/spawn.h"
#include "platform/wait_list.h"
#include "sharing/invite_list_model.h"
#include "sharing/invites_store.h"

#include <QCoro/QCoroTimer>

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>

// Refers to the statically linked QML module so that the linker keeps it and its types get
// registered. The macro has to stand at global scope, outside the namespaces.
Q_IMPORT_QML_PLUGIN(Vellumix_MainWindowPlugin)

namespace {

// The Portuguese text comes first and the English second, in each call. Both are decoded as UTF-8.
QString tr(bool english, const char *pt, const char *en)
{
    return QString::fromUtf8(english ? en : pt);
}

// The outline of the project "Obra", as the service has it.
class OutlineAPI final : public vx::ProjectAggregatesAPI {
public:
    explicit OutlineAPI(bool english) : m_english(english) {}

    // Ignores the id and gives the same tree for whichever project is asked about. The note ids
    // "mother", "agg1" and "agg2" must match those that sidebar() adds to the host, or the outline
    // would describe stickies the library does not have.
    QCoro::Task<vx::ProjectAggregates> projectTree(QString) override
    {
        vx::ProjectAggregates tree;
        vx::ProjectOutline project;
        project.noteId = QStringLiteral("mother");
        project.outline = {{tr(m_english, "Escopo", "Scope"), 1}, {tr(m_english, "Cronograma", "Schedule"), 1},
                           {tr(m_english, "Orçamento", "Budget"), 1}};
        tree.project = project;
        vx::ProjectAggregateRow decisions;
        decisions.noteId = QStringLiteral("agg1");
        decisions.title = tr(m_english, "Decisões", "Decisions");
        decisions.description = tr(m_english, "O que ficou combinado nas reuniões", "What the meetings settled");
        decisions.position = 1;
        // Has no description, unlike the row before it, so the picture shows both kinds.
        vx::ProjectAggregateRow risks;
        risks.noteId = QStringLiteral("agg2");
        risks.title = tr(m_english, "Riscos", "Risks");
        risks.position = 2;
        tree.aggregates = {decisions, risks};
        co_return tree;
    }
    QCoro::Task<> deleteAggregate(QString, QString) override { co_return; }

private:
    bool m_english;
};

class ScenePort final : public vx::LibraryPort, public vx::LibraryControls {
public:
    // The order of the members matters here. The outlines are built from m_api, the member,
    // because the parameter of similar name has been moved from by then; m_api must therefore stay
    // declared before m_outlines.
    ScenePort(std::shared_ptr<vx::ProjectAggregatesAPI> api, vx::ContentSearch *search)
        : m_api(std::move(api)), m_outlines(m_api, vx::Clock::live()), m_search(search)
    {
    }
    // One object plays both roles: the port hands itself out as its own controls.
    vx::LibraryControls &libraryControls() override { return *this; }
    vx::LibraryAggregates &libraryAggregates() override { return m_outlines; }
    // Not owned: the caller keeps the search alive for as long as the port is used.
    vx::ContentSearch *contentSearch() const override { return m_search; }
    // With the full scope and no focused project, the search pane is not narrowed to one project.
    vx::SearchScope searchScope() const override { return vx::SearchScope::all(); }
    std::optional<QString> focusedProject() const override { return std::nullopt; }
    void openRow(const vx::TabItem &, vx::OpenFlags) override {}
    void scrollActive(const QString &, const QString &) override {}
    void newNote() override {}
    QString userName() const override { return QStringLiteral("Ana Lima"); }
    std::optional<QString> userEmail() const override { return QStringLiteral("ana@example.com"); }
    void signOut() override {}
    bool hasShortcuts() const override { return true; }
    void showShortcuts() override {}
    bool hasSettings() const override { return true; }
    void showSettings() override {}
    // Answers as if the user had declined, so no deletion starts from a scene.
    bool confirmDeleteAggregate(const QString &) override { return false; }
    QCoro::Task<> deleteAggregate(QString, QString) override { co_return; }
    QQuickItem *tearOffArea(QQuickItem *, const vx::TabItem &, std::function<void(Qt::KeyboardModifiers)>) override
    {
        return nullptr;
    }

private:
    std::shared_ptr<vx::ProjectAggregatesAPI> m_api;
    vx::LibraryAggregates m_outlines;
    vx::ContentSearch *m_search;
};

class SceneFrame final : public vx::test::FakeFramePort {
public:
    // Null until sidebar() has built the port, which needs objects made later than the frame. It
    // has to be set before the view is made from this frame.
    vx::LibraryPort *port = nullptr;
    vx::LibraryPort *library() override { return port; }
};

// The service's search, answering every query with the same hits.
class SearchAPI final : public vx::ActivitySearchAPI {
public:
    explicit SearchAPI(bool english) : m_english(english) {}
    QCoro::Task<vx::ActivityPage> activity(vx::ActivityTarget, std::optional<QString>, int, vx::CancelToken) override
    {
        co_return {};
    }
    // The query, scope and limit are all ignored, so the picture does not depend on what was
    // typed. The three hits are of different kinds: a sticky in a project, a board and a project.
    QCoro::Task<QList<vx::SearchResult>> search(QString, vx::SearchScope, int, vx::CancelToken) override
    {
        vx::SearchResult plan;
        // This id, like "b1" below, is also a note in the host, so the hit points to something the
        // library has.
        plan.noteId = QStringLiteral("plan");
        plan.title = tr(m_english, "Plano de viagem", "Travel plan");
        plan.color = QStringLiteral("blue");
        plan.folder = vx::ActivityItem::FolderRef{QStringLiteral("p1"), tr(m_english, "Obra", "House works")};
        // The match ranges below are offsets into this text, start included and end excluded. In
        // "the plan is" the word is at 4 to 8, and in "o plano é" at 2 to 7, so a change of
        // wording here means new offsets there.
        plan.snippet = tr(m_english, "o plano é sair na sexta e voltar no domingo", "the plan is to leave on Friday and be back on Sunday");
        // The matched word, in the snippet of either language.
        plan.matches = {m_english ? QList<qint64>{4, 8} : QList<qint64>{2, 7}};
        vx::SearchResult board;
        board.noteId = QStringLiteral("b1");
        board.kind = QStringLiteral("board");
        board.title = tr(m_english, "Planejamento", "Planning");
        vx::SearchResult project;
        project.kind = QStringLiteral("project");
        project.title = tr(m_english, "Plano diretor", "Master plan");
        // The hit for a project carries a folder and no note id; the folder takes the title set
        // just above as its name.
        project.folder = vx::ActivityItem::FolderRef{QStringLiteral("p3"), project.title};
        co_return QList<vx::SearchResult>{plan, board, project};
    }

private:
    bool m_english;
};

// Answers never come back, so that a row stays busy for the picture.
class HeldInvites final : public vx::InvitesAPI {
public:
    QCoro::Task<QList<vx::PendingInvite>> invites() override { co_return {}; }
    // Nothing in this class wakes the list, so the call stays suspended inside this object, which
    // must therefore outlive it.
    QCoro::Task<> answerInvite(vx::InviteKind, QString, bool) override { co_await m_never.wait(); }

private:
    vx::WaitList m_never;
};

// The creation times passed in are small plain numbers, 20 and 10, which matter only relative to
// each other.
vx::PendingInvite invitation(vx::InviteKind kind, const char *id, const QString &title, const char *inviter,
                             qint64 createdAt)
{
    vx::PendingInvite made;
    made.kind = kind;
    made.id = QLatin1String(id);
    made.title = title;
    made.inviterName = QString::fromUtf8(inviter);
    made.createdAt = createdAt;
    return made;
}

// The travel plan's page, as its tab shows it beside the sidebar.
QString planPage(bool english)
{
    // The title and sentence repeat those of the "plan" note and its search hit, so the page, the
    // tab and the sidebar agree in either language.
    return vx::shots::TabPage::taskNote(
        tr(english, "Plano de viagem", "Travel plan"),
        tr(english, "O plano é sair na sexta e voltar no domingo.", "The plan is to leave on Friday and be back on Sunday."),
        tr(english, "Reservar o hotel", "Book the hotel"), tr(english, "Comprar as passagens", "Buy the tickets"));
}

// Chooses what sidebar() varies: the mode, whether anything is pinned, and whether invitations are
// there. The rest of the library is the same in each picture.
enum class Pane { files, invites, invitesBusy, search, pinned, pinnedEmpty };

// Builds a small library, wraps it in a frame and a port, makes the window from them and saves one
// picture. The locals refer to each other, and C++ destroys them in reverse, so their order of
// declaration is part of the design: what is referred to comes first, and the exceptions are
// detached by hand at the end.
QCoro::Task<> sidebar(vx::shots::Context &context, Pane pane, QString name)
{
    // Lets the caller's turn of the event loop finish first; the window is then built from a fresh
    // turn.
    QTimer start;
    start.setSingleShot(true);
    start.start(0);
    co_await start;

    vx::AppAppearance::setShared(&context.appearance());
    const bool english = vx::rawValue(context.language()) == QStringLiteral("en");

    using vx::TabItem;
    SceneFrame frame;
    vx::test::FakeItemHost &host = frame.host;
    // The reference is used up before the next folder is added, so it does not matter whether
    // adding one moves the others. The mother note below is handled the same way.
    vx::Folder &obra = host.addFolder("p1", tr(english, "Obra", "House works"));
    // Links the project to its own sticky and to its two aggregates by id. The notes themselves
    // are added further down, before the commit.
    obra.motherNoteId = QStringLiteral("mother");
    obra.aggregateNoteIds = {QStringLiteral("agg1"), QStringLiteral("agg2")};
    host.addFolder("p2", tr(english, "Equipe", "Team"));
    vx::Note &mother = host.addNote("mother");
    mother.folderId = QStringLiteral("p1");
    mother.preview = tr(english, "Obra", "House works");
    // Without a folder the note stays outside the projects, as "plan" and "shop" do.
    const auto note = [&](const char *id, const QString &title, std::optional<QString> folder = std::nullopt) {
        vx::Note &added = host.addNote(QString::fromLatin1(id));
        added.preview = title;
        added.folderId = std::move(folder);
    };
    note("agg1", tr(english, "Decisões", "Decisions"), QStringLiteral("p1"));
    note("agg2", tr(english, "Riscos", "Risks"), QStringLiteral("p1"));
    // In the project but not in its list of aggregates, so these two appear as ordinary stickies
    // of the group that holds them all.
    note("s1", tr(english, "Lista de materiais", "Materials list"), QStringLiteral("p1"));
    note("s2", tr(english, "Orçamento do pintor", "Painter's quote"), QStringLiteral("p1"));
    note("plan", tr(english, "Plano de viagem", "Travel plan"));
    note("shop", tr(english, "Compras", "Groceries"));
    host.addNote("b1", vx::NoteKind::board).preview = tr(english, "Planejamento", "Planning");
    // Comes after the last note and folder, so the tabs, pins and view below are set up on the
    // complete library.
    host.commit();
    // A single tab on the travel plan. The titles, tints and colours that follow are looked up by
    // the same id, "plan".
    frame.model().setTabs(vx::test::tabsShowing({TabItem::sticky("plan")}));
    frame.titles = {{"plan", tr(english, "Plano de viagem", "Travel plan")}};
    frame.tints.insert("plan", vx::ContentTint::paper(QStringLiteral("#A8D8FF")));
    frame.colors = {{"plan", QStringLiteral("#A8D8FF")}};
    // Uses the same blue as the tab's tint, so the tab and its page look like one sheet.
    vx::shots::TabPage page(context, {700, 560}, QStringLiteral("#A8D8FF"), false, planPage(english));
    // The content is stored under the tab's id and not the note's, so the tabs must have been set
    // before this.
    frame.contents.insert(frame.model().tabs().tabs[0].id, page.sheet());
    // Opens both the project and, under the key with the "all:" prefix, the group of all its
    // stickies. Closed rows would hide the sections the picture is for.
    frame.model().setExpanded({QStringLiteral("p1"), QStringLiteral("all:p1")});
    // Every pane but the empty one gets the same two pins, a sticky and a board, since the files
    // pane shows a pinned section too.
    if (pane != Pane::pinnedEmpty) {
        frame.model().editPins([](vx::Pins &pins) {
            pins.items = {TabItem::sticky("shop"), TabItem::board("b1")};
            pins.save();
        });
    }

    auto searchAPI = std::make_shared<SearchAPI>(english);
    auto client = std::make_shared<vx::SearchClient>(searchAPI);
    vx::ContentSearch search(client, vx::Clock::live(), std::chrono::milliseconds(0));
    // The search is declared before the port that points to it, and so outlives it.
    ScenePort port(std::make_shared<OutlineAPI>(english), &search);
    // Set before the view is built, because the frame returns null for its library until then.
    frame.port = &port;

    // Local to the scene and declared ahead of the components and the window that use it, so it is
    // destroyed after them.
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    const vx::ThemeColors colors = context.appearance().colors();
    vx::MainWindowView view(frame, colors.boardCanvas, colors.mainPanel);
    view.setWindowScheme(context.isDark() ? vx::ColorScheme::Dark : vx::ColorScheme::Light);
    // The first three panes keep the sidebar's initial mode. There is no default branch, so a
    // compiler that checks enum switches can point out a pane added later and not handled here.
    switch (pane) {
    case Pane::files:
    case Pane::invites:
    case Pane::invitesBusy:
        break;
    case Pane::search:
        frame.model().setSidebarMode(vx::MainWindowModel::SidebarMode::search);
        frame.model().setSearchQuery(QStringLiteral("plano"));
        break;
    case Pane::pinned:
    case Pane::pinnedEmpty:
        frame.model().setSidebarMode(vx::MainWindowModel::SidebarMode::pinned);
        break;
    }
    // The invitations, in the sharing views as the application gives them.
    static HeldInvites *held = new HeldInvites;
    // The empty deleter leaves the held object alone when the store goes. A held answer is still
    // suspended inside it at that point, so the object is made once, shared by later calls and not
    // freed.
    vx::InvitesStore invites(std::shared_ptr<vx::InvitesAPI>(held, [](vx::InvitesAPI *) {}));
    vx::InviteListModel inviteRows(invites, [](const vx::PendingInvite &, bool) {});
    // These components are handed to the sidebar as pointers, so they have to be taken back from
    // it before they go out of scope.
    QQmlComponent inviteRow(&engine, QUrl(QStringLiteral("qrc:/qt/qml/Vellumix/Sharing/InviteRow.qml")));
    QQmlComponent inviteBadge(&engine, QUrl(QStringLiteral("qrc:/qt/qml/Vellumix/Sharing/InviteBadge.qml")));
    // In the other panes the sidebar is given neither the rows nor their views.
    if (pane == Pane::invites || pane == Pane::invitesBusy) {
        // Kept in a variable because the busy scene needs the same invitation twice more, to
        // answer it and to send it again.
        const vx::PendingInvite sticky =
            invitation(vx::InviteKind::note, "n9", tr(english, "Roteiro da viagem a Lisboa e ao Porto", "Lisbon and Porto trip itinerary"), "Bruno Lima", 20);
        invites.apply(vx::NoteEvent{vx::NoteEvent::InviteUpsert{sticky}});
        invites.apply(vx::NoteEvent{vx::NoteEvent::InviteUpsert{
            invitation(vx::InviteKind::folder, "f9", tr(english, "Reforma do apartamento", "Flat renovation"), "Carla Mendes", 10)}});
        if (pane == Pane::invitesBusy) {
            // Spawned and not awaited, since the answer does not finish and awaiting it would hang
            // the scene. The invitation is captured by copy, while the store is captured by
            // reference.
            vx::spawn(lcApp(), "held answer", [&invites, sticky] { return invites.answer(sticky, true); });
            // Back over the socket before the service replied.
            invites.apply(vx::NoteEvent{vx::NoteEvent::InviteUpsert{sticky}});
        }
        view.sidebar()->setInvites(&inviteRows);
        view.sidebar()->setInviteViews(&inviteRow, &inviteBadge);
    }
    vx::QuickMainWindow window(engine, view, frame.defaults);
    // Without a window there is nothing to show or save, so the scene ends with an error here,
    // before the window is used.
    if (!window.window()) {
        throw std::runtime_error("the main window was not made");
    }
    window.window()->setGeometry(40, 40, 1000, 640);
    window.show();
    // A longer wait than in the other scenes, as the outline, the search hits and the page beside
    // the sidebar all have to arrive and be drawn.
    co_await context.settle(1200);
    context.save(window.window(), name);
    // Taken out while the window and view that show the page still exist.
    page.detach();
    // The components and the invitation rows are declared after the view, so they are destroyed
    // before it. Clearing both here keeps the sidebar from holding pointers to objects that are
    // gone.
    view.sidebar()->setInviteViews(nullptr, nullptr);
    view.sidebar()->setInvites(nullptr);
    // The shared appearance was pointed at the context's at the start; this ends that once the
    // picture is saved, though the view and window are still to be destroyed.
    vx::AppAppearance::setShared(nullptr);
}

// This lambda and those below are not coroutines: they pass the name on, and sidebar() keeps its
// own copy in its frame. Each scene's name appears twice, for the registration and for the file.
const vx::shots::SceneRegistrar kFiles("sidebar-files",
                                       [](vx::shots::Context &c) { return sidebar(c, Pane::files, "sidebar-files"); });
const vx::shots::SceneRegistrar kInvites("sidebar-invites", [](vx::shots::Context &c) {
    return sidebar(c, Pane::invites, "sidebar-invites");
});
// Differs from the scene above by the answer that is still under way on the sticky's invitation.
const vx::shots::SceneRegistrar kInvitesBusy("sidebar-invites-busy", [](vx::shots::Context &c) {
    return sidebar(c, Pane::invitesBusy, "sidebar-invites-busy");
});
const vx::shots::SceneRegistrar kSearch("sidebar-search",
                                        [](vx::shots::Context &c) { return sidebar(c, Pane::search, "sidebar-search"); });
const vx::shots::SceneRegistrar kPinned("sidebar-pinned",
                                        [](vx::shots::Context &c) { return sidebar(c, Pane::pinned, "sidebar-pinned"); });
// The same mode as the pinned scene; only the pins are left out.
const vx::shots::SceneRegistrar kPinnedEmpty("sidebar-pinned-empty", [](vx::shots::Context &c) {
    return sidebar(c, Pane::pinnedEmpty, "sidebar-pinned-empty");
});

} // namespace
