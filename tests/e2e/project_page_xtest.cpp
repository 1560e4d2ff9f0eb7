// A project's own sticky in the running application's object graph, against
// the stand-in service, under a virtual display of its own: the project page
// shows the seeded cards, suggestion and nested aggregates; accepting the
// suggestion, a card recoloured elsewhere, a card dragged out and a deleted
// aggregate all reach the page, the store and the service.

#include "live_app.h"
#include "local_service.h"
#include "note_page.h"
#include "service_client.h"
#include "wait.h"

#include "application/app_delegate.h"
#include "application/app_editor_services.h"
#include "application/live_stickies.h"
#include "desk/window_manager.h"
#include "editor/editor_host.h"
#include "editor/editor_scheme.h"
#include "editor/quick_editor_page.h"
#include "notewindow/sticky_geometry.h"
#include "platform/screen_frames.h"
#include "support/before_application.h"
#include "support/memory_defaults.h"
#include "support/memory_secret_store.h"
#include "support/virtual_display.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QQmlEngine>
#include <QQuickItem>
#include <QTemporaryDir>
#include <QtWebEngineQuick/qtwebenginequickglobal.h>

#include <gtest/gtest.h>

namespace vx::e2e {
namespace {

// The vertical size matters later: with 800 as the primary screen's height, a release at screen y
// 200 becomes 600 once counted from the bottom.
constexpr int kScreenWidth = 1280;
constexpr int kScreenHeight = 800;
const test::ProgramDisplay display(kScreenWidth, kScreenHeight);
// Qt WebEngine has to be initialised, and custom URL schemes registered, before the application
// object exists, so this cannot wait for SetUp. Objects at namespace scope in one source file are
// constructed in order, so the display comes first.
const test::BeforeApplication engineSetUp([] {
    registerEditorScheme();
    QtWebEngineQuick::initialize();
});

struct ProjectPage : ::testing::Test {
    // Started while the fixture is constructed, so SetUp only checks the result. Members are
    // destroyed in reverse order, which leaves the service running until every other member is
    // gone.
    std::unique_ptr<LocalService> service = LocalService::start();
    QTemporaryDir dir;
    std::shared_ptr<test::MemoryDefaults> defaults = std::make_shared<test::MemoryDefaults>();
    test::MemorySecretStore secrets;
    std::shared_ptr<APIClient> elsewhere;
    std::unique_ptr<AppDelegate> delegate;
    ScriptResults results;
    int nextScript = 0;
    QString projectId;
    QString motherId;
    // The service's answer to the seeding: arrays of note ids under "cards", "suggestions" and
    // "aggregates", which seededId reads by position.
    QJsonObject seeded;
    QStringList confirmed;

    void SetUp() override
    {
        // A failed assertion here ends SetUp and skips the test body, but TearDown still runs.
        ASSERT_FALSE(test::ProgramDisplay::failure()) << test::ProgramDisplay::failure()->toStdString();
        ASSERT_TRUE(service);

        // Ana's project, seeded from the stand-in's fixture on another device.
        elsewhere = clientFor(*service, QString::fromLatin1(kAnaToken));
        const Project project = awaited(elsewhere->createProject(QStringLiteral("Reforma")));
        projectId = project.id;
        motherId = project.noteId.value_or(QString());
        // Seeding comes before the launch, so the application finds the whole project when it
        // first loads.
        const HttpResponse answer = service->seedProject(projectId, LocalService::projectFixture());
        ASSERT_EQ(answer.status, 201) << answer.body.toStdString();
        seeded = QJsonDocument::fromJson(answer.body).object();

        delegate = liveDelegateFor(*service, dir.path(), defaults, secrets, QString::fromLatin1(kAnaToken));
        app().showAlert = [](const QString &, const QString &) {};
        // Answering true stands for the user agreeing, so no dialog waits for a click. The
        // messages are kept so that the test can check what was asked. Both handlers are set
        // before launch, in time for anything it raises.
        app().confirmAlert = [this](const QString &message, const QString &, const QString &, const QString &) {
            confirmed.append(message);
            return true;
        };
        app().launch();
        // The project and its sticky must be in the store before the page is opened. Waiting for
        // the socket as well keeps the test from making changes elsewhere before the application
        // is connected.
        ASSERT_TRUE(waitUntil(
            [this] {
                return app().syncing() && app().store().folders().contains(projectId) && app().store().note(motherId) &&
                       app().socket().state() == UserSocket::State::connected;
            },
            20000));
    }
    // The application goes first, while the service, directory, defaults and secrets it was built
    // on still exist. After a SetUp that failed early the pointer is null and the reset does
    // nothing.
    void TearDown() override { delegate.reset(); }

    AppModel &app() { return *delegate->model(); }
    // The cast is unchecked: it holds only while the live delegate's windows seam is a
    // WindowManager.
    WindowManager &windows() { return static_cast<WindowManager &>(*app().seams().windows); }
    QString seededId(const char *list, int index) const { return seeded.value(list).toArray().at(index).toString(); }

    EditorHost *motherHost()
    {
        // Null until an editor for the project's sticky has started. The evaluate method
        // dereferences the result, so a test has to wait for a host before running scripts.
        const QList<EditorHost *> hosts = delegate->stickies()->editorServices().startedEditors().of(motherId);
        return hosts.isEmpty() ? nullptr : hosts.first();
    }

    QVariant evaluate(const QString &script)
    {
        auto *page = dynamic_cast<QuickEditorPage *>(&motherHost()->page());
        // Every script gets a new number, from 1 up, and the results object is shared between
        // them.
        return evaluateIn(*qmlEngine(page->item()), *page->item(), results, ++nextScript, script, 10000);
    }

    // What the project view shows: every card and suggestion as
    // "id:colour:title", every aggregate as "id@depth".
    QStringList shown(const char *selector)
    {
        // Elements come in document order, so the list also shows their order on the page. One
        // with a depth gives "id@0"; one without gives its id and paper colour, as in
        // "id:#B9F0B0".
        return evaluate(QStringLiteral("[...document.querySelectorAll('%1')].map((e) => e.dataset.noteId + "
                                       "(e.dataset.depth !== undefined ? '@' + e.dataset.depth : ':' + "
                                       "e.style.getPropertyValue('--card-paper')))")
                            .arg(QLatin1String(selector)))
            .toStringList();
    }
    bool shows(const char *selector, const QStringList &expected, int boundMs = 15000)
    {
        // Runs the script again at each try and compares whole lists, so an extra, missing or
        // misplaced element keeps it waiting until the bound.
        return waitUntil([&] { return shown(selector) == expected; }, boundMs);
    }
};

TEST_F(ProjectPage, AProjectStickyShowsItsProjectAndFollowsWhatHappensToIt)
{
    finish(app().openProjectSticky(projectId), 20000);
    ASSERT_TRUE(waitUntil([this] { return motherHost() != nullptr; }, 30000)) << "the project sticky's page started";

    // The seeded project: three cards newest first, the suggestion, and the
    // aggregates as a two-level tree.
    const QString card0 = seededId("cards", 0), card1 = seededId("cards", 1), card2 = seededId("cards", 2);
    const QString suggestion = seededId("suggestions", 0);
    const QString summary = seededId("aggregates", 0), decisions = seededId("aggregates", 1),
                  purchases = seededId("aggregates", 2);
    EXPECT_TRUE(shows(".project-card", {card2 + ":#B9F0B0", card1 + ":#A8D8FF", card0 + ":#FFB8D1"}))
        << shown(".project-card").join(' ').toStdString();
    EXPECT_TRUE(shows(".project-suggestion", {suggestion + ":#D7C4FF"}));
    // The decisions aggregate, at depth 1, directly follows the summary it is nested under;
    // purchases is back at depth 0.
    EXPECT_TRUE(shows(".project-aggregate", {summary + "@0", decisions + "@1", purchases + "@0"}));

    // Accepting the suggestion moves that sticky: the service and the store
    // agree, and the cards reload with it.
    evaluate(QStringLiteral("document.querySelector('.project-suggestion .accept').click()"));
    EXPECT_TRUE(shows(".project-suggestion", {}));
    // Only the card's presence is checked, not its place among the others.
    EXPECT_TRUE(waitUntil([&] { return shown(".project-card").contains(suggestion + ":#D7C4FF"); }));
    // Stays empty if the sticky is not served or is in no folder, so the comparison below fails in
    // both cases.
    std::optional<QString> onTheService;
    for (const Note &note : awaited(elsewhere->notes())) {
        if (note.id == suggestion) {
            onTheService = note.folderId;
        }
    }
    EXPECT_EQ(onTheService, projectId);
    EXPECT_TRUE(waitUntil([&] {
        const auto note = app().store().note(suggestion);
        return note && note->folderId == projectId;
    }));

    // A card recoloured on another device reloads the cards.
    NotesAPI::Patch patch;
    // Card 0 starts as #FFB8D1, and blue is shown as #A8D8FF. Card 1 already has that paper, so
    // the check looks for the id and colour together.
    patch.color = QStringLiteral("blue");
    patch.updatedAt = QDateTime::currentMSecsSinceEpoch();
    awaited(elsewhere->patch(card0, patch));
    EXPECT_TRUE(waitUntil([&] { return shown(".project-card").contains(card0 + ":#A8D8FF"); }))
        << shown(".project-card").join(' ').toStdString();

    // A card dragged out of the page opens that sticky at the release point.
    evaluate(QStringLiteral("(() => { const card = document.querySelector('.project-card[data-note-id=\"%1\"]');"
                            " const at = (type, x, y, extra = {}) => card.dispatchEvent(new PointerEvent(type,"
                            " { bubbles: true, button: 0, pointerId: 1, clientX: x, clientY: y, ...extra }));"
                            " at('pointerdown', 10, 10); at('pointermove', -60, 20);"
                            " at('pointerup', -60, 20, { screenX: 300, screenY: 200 }); })()")
                 .arg(card1));
    // The page's screenY counts down from the top, while window frames count up from the bottom,
    // hence the subtraction.
    const double releaseY = primaryScreenHeight() - 200;
    const auto paper = [&]() -> std::optional<Rect> {
        StickyWindow *window = windows().sticky(card1);
        return window ? std::optional(StickyGeometry::paperOf(window->frame())) : std::nullopt;
    };
    // Centred on the release point, which lies within its paper.
    EXPECT_TRUE(waitUntil([&] {
        // This local is the paper's rectangle and hides the fixture's method of the same name. Its
        // middle must lie between 299 and 301 across; vertically it only has to contain the
        // release point.
        const auto shown = paper();
        return shown && std::abs(shown->midX() - 300) <= 1 && shown->y <= releaseY && shown->maxY() >= releaseY;
    })) << (paper() ? QStringLiteral("%1,%2 %3x%4").arg(paper()->x).arg(paper()->y).arg(paper()->width).arg(paper()->height)
                    : QStringLiteral("no window")).toStdString();

    // "Apagar agregado", confirmed, removes the aggregate.
    evaluate(QStringLiteral("document.querySelector('.project-aggregate[data-note-id=\"%1\"] .project-aggregate-more')"
                            ".click(); document.querySelector('.project-menu-item').click()")
                 .arg(purchases));
    EXPECT_TRUE(shows(".project-aggregate", {summary + "@0", decisions + "@1"}));
    // Comparing the whole list also proves that nothing else asked for confirmation during the
    // test.
    EXPECT_EQ(confirmed, QStringList{QStringLiteral("Apagar o agregado “Compras”?")});
    // The nested aggregate counts here too: the two left are summary and decisions.
    EXPECT_EQ(awaited(elsewhere->projectTree(projectId)).aggregates.size(), 2);
}

} // namespace
} // namespace vx::e2e
