// The migration review window with the real client and the stand-in: the
// offer starts a scripted run, the window polls it on virtual time until the
// proposal is ready, and the reviewed edits reach the service when applied.

#include "local_service.h"
#include "ui/item_tree.h"
#include "service_client.h"

#include "migration/migration_model.h"
#include "migration/migration_review_window_controller.h"
#include "platform/app_config.h"
#include "support/manual_clock.h"
#include "support/memory_defaults.h"
#include "support/wait_until.h"

#include <QJsonArray>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QUuid>

#include <gtest/gtest.h>

namespace vx {
namespace {

using State = MigrationStatus::State;

// The ids go into the scripted proposal as JSON and are later compared as plain text with the ids
// the service gives back, so they are made without the braces QUuid adds by default.
QString newUuid()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

// Clicks the middle of the item named `name`, as a person would.
bool click(QQuickWindow &window, const QString &name)
{
    // An item that is not there yet gives false rather than a failure, so callers can put click
    // inside waitUntil and try again until the item shows. True says that the click was sent, not
    // that anything answered it.
    QQuickItem *item = findShownItem(window.contentItem(), name);
    if (!item || !item->isVisible()) {
        return false;
    }
    // The item's own coordinates mean nothing to the window, so its middle is mapped to the scene
    // first: an item 100 by 40 is clicked 50 across and 20 down from its own corner.
    const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    QTest::mouseClick(&window, Qt::LeftButton, {}, centre.toPoint());
    return true;
}

// Members are destroyed in reverse order, so the engine and the client go before the service they
// were used with. A test's model and controller are locals of its body and are gone before any of
// these.
class MigrationReviewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        AppConfig::setBundleInfo(QJsonObject{{"VellumixAPI", "https://service.vellumix.dev"}});
        service = e2e::LocalService::start();
        // A fatal failure here ends SetUp and keeps the test body from running, so the service is
        // not dereferenced when it did not start.
        ASSERT_TRUE(service);
        client = e2e::clientFor(*service, QString::fromLatin1(e2e::kAnaToken));
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    }

    std::unique_ptr<e2e::LocalService> service;
    std::shared_ptr<APIClient> client;
    // Time moves only when a test calls advance, so a poll that is a minute away costs no real
    // waiting.
    std::shared_ptr<test::ManualClock> clock = std::make_shared<test::ManualClock>();
    test::MemoryDefaults defaults;
    QQmlEngine engine;
};

TEST_F(MigrationReviewTest, AReviewedProposalMovesTheStickiesAndMakesTheAcceptedProject)
{
    // The project must exist before the proposal is written, because the proposal names it by the
    // id the service gave it.
    const Project home = e2e::awaited(client->createProject(QStringLiteral("Casa")));
    const QString shopping = newUuid();
    const QString tickets = newUuid();
    e2e::awaited(client->createNote(e2e::newNote(shopping, QStringLiteral("Compras"))));
    e2e::awaited(client->createNote(e2e::newNote(tickets, QStringLiteral("Passagens"))));
    const auto note = [](const QString &id, const char *title, double confidence) {
        return QJsonObject{{"noteId", id}, {"title", title}, {"color", "yellow"}, {"reason", "Parece."},
                           {"confidence", confidence}};
    };
    // Scripted before the offer is accepted, since that click starts the run. "Casa" carries its
    // real id, also used as its key; "Viagem" does not exist yet, so it has only the key
    // "k-viagem", which the decision and the move below refer to.
    service->scriptMigration(QJsonObject{
        {"steps", QJsonArray{"classifying", "writing"}},
        {"proposal",
         QJsonObject{{"projects",
                      QJsonArray{QJsonObject{{"id", home.id}, {"key", home.id}, {"name", "Casa"}, {"isNew", false},
                                             {"notes", QJsonArray{note(shopping, "Compras", 0.9)}},
                                             {"preview", "# Casa\n- [ ] {{nota:x|Compras}}"}},
                                 QJsonObject{{"key", "k-viagem"}, {"name", "Viagem"}, {"isNew", true},
                                             {"notes", QJsonArray{note(tickets, "Passagens", 0.5)}},
                                             {"preview", "# Viagem"}}}},
                     {"loose", QJsonArray{}}}},
    });

    MigrationModel model(client, clock);
    MigrationReviewWindowController controller(engine, model, defaults);
    controller.show();
    QQuickWindow *window = controller.window();
    ASSERT_TRUE(window);
    EXPECT_EQ(window->title(), "Organizar com o Tolvar");
    EXPECT_EQ(window->minimumSize(), QSize(900, 480));
    using Face = MigrationReviewViewModel::Face;
    MigrationReviewViewModel &view = controller.viewModel();
    // The clock is virtual but the answers come from a running service, so states that depend on
    // them are waited for instead of checked at once.
    ASSERT_TRUE(test::waitUntil([&] { return view.face() == Face::Offer; }));

    ASSERT_TRUE(test::waitUntil([&] { return click(*window, "pillButton"); }));
    ASSERT_TRUE(test::waitUntil([&] { return model.state() == State::classifying; }));
    EXPECT_EQ(view.face(), Face::Wait);

    // Polled every minute while it runs: writing, then ready.
    clock->advance(Millis(59'000));
    // 59,000 ms is one second short of the minute, so nothing may have changed yet; the next 1,000
    // ms complete it.
    EXPECT_EQ(model.state(), State::classifying);
    clock->advance(Millis(1'000));
    ASSERT_TRUE(test::waitUntil([&] { return model.state() == State::writing; }));
    // Time moves on only after "writing" was seen, so the first poll's answer is in before the
    // second is due. The second comes a full minute later, at 120,000 ms in all.
    clock->advance(Millis(60'000));
    ASSERT_TRUE(test::waitUntil([&] { return view.face() == Face::Review; }));
    EXPECT_TRUE(view.showsPreview());

    // Accept the suggestion on its card, move "Compras" there too, apply.
    ASSERT_TRUE(test::waitUntil([&] { return click(*window, "createButton"); }));
    // The move names the new project by its key, so the test first waits until accepting it has
    // been recorded.
    ASSERT_TRUE(test::waitUntil([&] { return model.review().decisions.contains("k-viagem"); }));
    // The proposal put "Compras" in "Casa"; this overrides it by hand, so the result can show that
    // an edit made in the review wins over the suggestion.
    view.move(shopping, int(MigrationReview::Destination::Kind::newProject), QStringLiteral("k-viagem"));
    ASSERT_TRUE(click(*window, "applyButton"));
    ASSERT_TRUE(test::waitUntil([&] { return view.face() == Face::Done; }));

    // Read back through the client, not from the model, so the checks are about what the service
    // stored.
    const QList<Folder> folders = e2e::awaited(client->folders());
    const auto made = std::find_if(folders.begin(), folders.end(), [](const Folder &f) { return f.name == "Viagem"; });
    ASSERT_NE(made, folders.end()) << "the accepted project was made";
    for (const Note &note : e2e::awaited(client->notes())) {
        if (note.id == shopping || note.id == tickets) {
            // One note got here by the proposal and the other by the move, and both must carry the
            // id the service gave the new project.
            EXPECT_EQ(note.folderId, made->id) << note.id.toStdString();
        }
    }

    // "Fechar" only hides the window; the next show is the same window.
    ASSERT_TRUE(click(*window, "pillButton"));
    EXPECT_FALSE(window->isVisible());
    controller.show();
    EXPECT_EQ(controller.window(), window);
    // Showing the window again keeps the finished review and does not go back to the offer.
    EXPECT_EQ(view.face(), Face::Done);
}

} // namespace
} // namespace vx
