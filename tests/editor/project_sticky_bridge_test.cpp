// The project page's native half on virtual time: when the store's changes
// reload the page's lists, how card loads retry, and what each project
// message of the page does.

#include "editor/project_sticky_bridge.h"

#include "style/palette.h"
#include "support/manual_clock.h"
#include "support/run_task.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <deque>

namespace vx {
namespace {

using test::ManualClock;

// The service's projects and aggregates, recording every call with the
// virtual time it was made at.
struct FakeProjects final : ProjectsAPI, ProjectAggregatesAPI {
    explicit FakeProjects(ManualClock &clock) : clock(&clock) {}
    // A pointer rather than a reference keeps this struct assignable, which the page message test
    // needs to reset the service between its cases.
    ManualClock *clock;
    // One line per call, such as "move n9 f1", written before any failure is thrown, so failed
    // calls are listed too.
    QStringList calls;
    QList<Millis> cardTimes;
    // Outcomes of the next card loads, in order; then `stickies`.
    std::deque<std::optional<APIError>> cardOutcomes;
    ProjectStickies stickies;
    ProjectAggregates tree;
    // Unlike the card outcomes, which are used up one by one, these three failures stay set and
    // hit each matching call until cleared.
    std::optional<APIError> moveFailure;
    std::optional<APIError> deleteFailure;
    std::optional<APIError> treeFailure;
    ProjectMove move;

    QCoro::Task<Project> createProject(QString) override { co_return Project{}; }
    QCoro::Task<ProjectMove> putNoteProject(QString noteId, std::optional<QString> projectId) override
    {
        calls.append(QStringLiteral("move %1 %2").arg(noteId, projectId.value_or(QStringLiteral("-"))));
        if (moveFailure) {
            throw *moveFailure;
        }
        co_return move;
    }
    QCoro::Task<ProjectStickies> projectStickies(QString projectId) override
    {
        calls.append(QStringLiteral("cards ") + projectId);
        cardTimes.append(clock->now());
        if (!cardOutcomes.empty()) {
            // Taken off the queue before throwing, so an entry counts for exactly one try. An
            // empty entry is a success: with {offline, nullopt} the first load throws and the
            // second returns the stickies.
            const auto outcome = cardOutcomes.front();
            cardOutcomes.pop_front();
            if (outcome) {
                throw *outcome;
            }
        }
        co_return stickies;
    }
    QCoro::Task<> dismissSuggestion(QString noteId) override
    {
        calls.append(QStringLiteral("dismiss ") + noteId);
        co_return;
    }
    QCoro::Task<> refreshProject(QString projectId) override
    {
        calls.append(QStringLiteral("refresh ") + projectId);
        co_return;
    }
    QCoro::Task<ProjectAggregates> projectTree(QString projectId) override
    {
        calls.append(QStringLiteral("aggregates ") + projectId);
        if (treeFailure) {
            throw *treeFailure;
        }
        co_return tree;
    }
    QCoro::Task<> deleteAggregate(QString projectId, QString noteId) override
    {
        calls.append(QStringLiteral("delete %1 %2").arg(projectId, noteId));
        if (deleteFailure) {
            throw *deleteFailure;
        }
        co_return;
    }
};

struct RecordingVoice final : EditorHoldVoice {
    QStringList calls;
    std::function<void(const QString &, bool)> onText;
    void startHold(std::function<void(const QString &, bool)> callback) override
    {
        calls.append(QStringLiteral("start"));
        onText = std::move(callback);
    }
    // The callback is kept after the stop, so a test can deliver text late, even once the bridge
    // is gone.
    void stopHold() override { calls.append(QStringLiteral("stop")); }
};

Note noteOf(const QString &id, const QString &color = QStringLiteral("yellow"), const QString &preview = {},
            qint64 contentUpdatedAt = 0)
{
    Note note;
    note.id = id;
    note.color = color;
    note.preview = preview;
    note.contentUpdatedAt = contentUpdatedAt;
    note.folderId = QStringLiteral("f1");
    return note;
}

// The defaults match the notes of the tests: "m1" is the note that the card signature leaves out
// as the project's own.
Folder folderOf(QStringList aggregates, std::optional<QString> mother = QStringLiteral("m1"))
{
    Folder folder;
    folder.id = QStringLiteral("f1");
    folder.name = QStringLiteral("Obra");
    folder.motherNoteId = std::move(mother);
    folder.aggregateNoteIds = std::move(aggregates);
    return folder;
}

QString fixturePath()
{
    return QStringLiteral(VX_SOURCE_DIR "/tests/fixtures/bridge/project-messages.json");
}

QJsonObject fixture(const char *name)
{
    QFile file(fixturePath());
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << fixturePath().toStdString();
    // An unknown name or an unreadable file gives an empty object, so the caller's comparison
    // fails rather than this read.
    return QJsonDocument::fromJson(file.readAll()).object().value(QLatin1String(name)).toObject();
}

struct ProjectStickyBridgeTest : ::testing::Test {
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
    // Needs the clock, which must therefore be declared above it.
    FakeProjects service{*clock};
    RecordingVoice voice;
    QStringList actions;
    QList<QJsonObject> sent;
    // Read once, in make(), so a test has to set it before that call.
    bool hasAggregates = true;
    // This flag and the next are read each time the action runs, so they can change after make().
    bool hasVoice = true;
    bool confirm = true;
    // Declared last, so the fixture lets go of the bridge before the service, voice and lists that
    // its callbacks point at.
    std::shared_ptr<ProjectStickyBridge> bridge;

    void make()
    {
        ProjectStickyBridge::Config config;
        config.project = BridgeProject{QStringLiteral("f1"), QStringLiteral("Obra")};
        config.api = &service;
        // One fake plays both services, so their calls land in a single ordered list. Null stands
        // for a service without aggregates.
        config.aggregatesAPI = hasAggregates ? &service : nullptr;
        config.clock = clock;
        // The dragged-out case depends on this height: a screenY of 50 is expected at y = 900 - 50
        // = 850.
        config.primaryHeight = [] { return 900.0; };
        config.send = [this](const BridgeIn &message) {
            // Messages are kept parsed, so tests compare content and not key order. One that
            // cannot be written would appear as an empty object.
            sent.append(QJsonDocument::fromJson(message.json().value_or(QString()).toUtf8()).object());
        };
        ProjectStickyBridge::Actions &a = config.actions;
        a.newSticky = [this](QString id) -> QCoro::Task<> {
            // The action ends only after a wait, which the ten seconds in handle() cover.
            co_await clock->sleep(200ms);
            actions.append(QStringLiteral("newSticky ") + id);
        };
        a.openCopilot = [this](const QString &id) { actions.append(QStringLiteral("copilot ") + id); };
        a.openMeeting = [this](const QString &id) { actions.append(QStringLiteral("meeting ") + id); };
        a.openLoose = [this](const QString &id, Point p) {
            actions.append(QStringLiteral("loose %1 %2,%3").arg(id).arg(p.x).arg(p.y));
        };
        a.voice = [this]() -> EditorHoldVoice * { return hasVoice ? &voice : nullptr; };
        a.shared = [this](const QStringList &ids) { actions.append(QStringLiteral("shared ") + ids.join(',')); };
        a.failed = [this](const APIError &error) { actions.append(QStringLiteral("failed ") + error.userMessage()); };
        a.confirmDeleteAggregate = [this](QString title) -> QCoro::Task<bool> {
            // The quotes make an empty title visible, as confirm "".
            actions.append(QStringLiteral("confirm \"%1\"").arg(title));
            co_return confirm;
        };
        // Replaces the bridge of an earlier call, so a loop can start each case with a fresh one.
        bridge = ProjectStickyBridge::make(std::move(config));
    }

    // Decodes a page message, hands it to the bridge and advances ten virtual seconds, enough for
    // the waits of the actions and reloads used here. The result is the bridge's own answer: true
    // if the message was its to handle, false if it belongs to someone else. Since time moves on
    // every call, a test that checks exact times should not go through here.
    bool handle(const QString &json)
    {
        const auto message = BridgeOut::decodeText(json);
        EXPECT_TRUE(message.has_value()) << json.toStdString();
        auto started = test::start(bridge->handle(*message));
        clock->advance(10s);
        EXPECT_TRUE(started->done());
        return started->value();
    }

    QStringList sentTypes() const
    {
        QStringList types;
        for (const QJsonObject &message : sent) {
            types.append(message.value("type").toString());
        }
        return types;
    }

    // Does not advance the clock, so a reload waiting for the quiet second stays pending until the
    // test moves time itself.
    void changeStore(const std::optional<Folder> &folder, const QHash<QString, Note> &aggregates,
                     const QList<Note> &stickies)
    {
        test::start(bridge->storeChanged(folder, aggregates, stickies));
    }
};

// --- Signatures -----------------------------------------------------------------

TEST(ProjectSignatures, CardsLeaveOutTheProjectsOwnAndAggregatesAndSortByCodePoints)
{
    // Of these four, "m1" is the project's own note and "a1" an aggregate, which leaves two. Each
    // entry is id, colour and the first line of the preview, so "Beta\nsegunda" counts as "Beta",
    // and the result is sorted although "n2" comes first here.
    const QList<Note> stickies{noteOf("n2", "blue", "Beta\nsegunda"), noteOf("m1", "yellow", "Obra"),
                               noteOf("a1", "green", "Resumo"), noteOf("n1", "pink", "Alfa")};
    EXPECT_EQ(ProjectStickyBridge::cardsSignature(stickies, folderOf({"a1"})),
              (QStringList{"n1|pink|Alfa", "n2|blue|Beta"}));
    EXPECT_EQ(ProjectStickyBridge::cardsSignature(stickies, std::nullopt).size(), 4) << "no folder leaves none out";
    // U+1F600 (a surrogate pair) comes after U+FFFD by code point.
    const QList<Note> symbols{noteOf(QString::fromUtf8("x\xF0\x9F\x98\x80")), noteOf(QString::fromUtf8("x\xEF\xBF\xBD"))};
    // Comparing UTF-16 units would give the other order, because the pair starts with 0xD83D,
    // which is below 0xFFFD.
    EXPECT_EQ(ProjectStickyBridge::cardsSignature(symbols, std::nullopt).first(),
              QString::fromUtf8("x\xEF\xBF\xBD|yellow|"));
}

TEST(ProjectSignatures, AggregatesFollowTheFoldersOrderAndCountAMissingNoteAsZeroAndEmpty)
{
    const QHash<QString, Note> notes{{"a1", noteOf("a1", "green", "Resumo\nlinha", 42)}};
    // An entry is id, content time and the whole preview, both lines included, unlike a card's.
    // "a2" has no note and still gets an entry, so the list keeps the length and order of the
    // folder's.
    EXPECT_EQ(ProjectStickyBridge::aggregateSignature(folderOf({"a2", "a1"}), notes),
              (QStringList{"a2|0|", "a1|42|Resumo\nlinha"}));
    // Without a folder there is no list to follow, even when notes are known.
    EXPECT_TRUE(ProjectStickyBridge::aggregateSignature(std::nullopt, notes).isEmpty());
}

// --- Store changes -----------------------------------------------------------------

TEST_F(ProjectStickyBridgeTest, TheFirstStoreChangeOnlyRecords)
{
    make();
    // There is nothing earlier to compare with, so this state becomes the baseline. Five seconds
    // is well past the quiet second in which a reload would have started.
    changeStore(folderOf({"a1"}), {}, {noteOf("n1")});
    clock->advance(5s);
    EXPECT_TRUE(service.calls.isEmpty());
}

TEST_F(ProjectStickyBridgeTest, WhatTheStoreChangesDecidesWhatReloads)
{
    struct Case {
        const char *name;
        QList<Note> stickies;
        QStringList aggregateIds;
        QHash<QString, Note> aggregates;
        QStringList calls;
    };
    const QList<Note> before{noteOf("n1", "yellow", "Compras\nleite"), noteOf("n2", "blue", "Obra nova")};
    const QHash<QString, Note> aggregatesBefore{{"a1", noteOf("a1", "green", "Resumo", 5)}};
    // The expected calls follow from the two signatures. Cards count only the first line and are
    // sorted, so a changed second line or a new order reloads nothing. Aggregates keep the
    // folder's order, so reordering them does reload. The arriving "a2" has time 0 and an empty
    // preview, which signs as "a2|0|" exactly as the missing note did, so nothing changes.
    const Case cases[] = {
        {"nothing changed", before, {"a1", "a2"}, aggregatesBefore, {}},
        {"a colour key", {noteOf("n1", "pink", "Compras\nleite"), before[1]}, {"a1", "a2"}, aggregatesBefore,
         {"cards f1"}},
        {"the second line", {noteOf("n1", "yellow", "Compras\npão"), before[1]}, {"a1", "a2"}, aggregatesBefore, {}},
        {"a new order", {before[1], before[0]}, {"a1", "a2"}, aggregatesBefore, {}},
        {"a new card", {before[0], before[1], noteOf("n3")}, {"a1", "a2"}, aggregatesBefore, {"cards f1"}},
        {"the aggregates reordered", before, {"a2", "a1"}, aggregatesBefore, {"aggregates f1"}},
        {"an aggregate edited", before, {"a1", "a2"}, {{"a1", noteOf("a1", "green", "Resumo", 6)}},
         {"aggregates f1"}},
        {"the missing aggregate arrives", before, {"a1", "a2"},
         {{"a1", aggregatesBefore["a1"]}, {"a2", noteOf("a2", "green", "", 0)}}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        sent.clear();
        service.calls.clear();
        // A fresh bridge has no baseline, so the first change below sets it and only the second
        // can cause a reload.
        make();
        changeStore(folderOf({"a1", "a2"}), aggregatesBefore, before);
        changeStore(folderOf(c.aggregateIds), c.aggregates, c.stickies);
        clock->advance(999ms);
        EXPECT_TRUE(service.calls.isEmpty()) << "nothing before the quiet second";
        // Together with the 999 ms above, this puts the start of the reload at exactly one second.
        clock->advance(1ms);
        // The further time lets a repeated or unexpected load show up, as the calls are compared
        // as a whole list.
        clock->advance(10s);
        EXPECT_EQ(service.calls, c.calls);
    }
}

TEST_F(ProjectStickyBridgeTest, ThreeCardChangesWithinASecondLoadOnceASecondAfterTheLast)
{
    make();
    // The baseline, which starts no wait; the three changes that follow are the ones counted.
    changeStore(folderOf({}), {}, {noteOf("n1", "yellow")});
    changeStore(folderOf({}), {}, {noteOf("n1", "pink")});
    clock->advance(400ms);
    changeStore(folderOf({}), {}, {noteOf("n1", "blue")});
    clock->advance(400ms);
    changeStore(folderOf({}), {}, {noteOf("n1", "green")});
    clock->advance(999ms);
    EXPECT_TRUE(service.calls.isEmpty());
    clock->advance(1ms);
    EXPECT_EQ(service.calls, QStringList{"cards f1"});
    // The changes come at 0, 400 and 800 ms and each restarts the wait, so the load falls at 800 +
    // 1000 = 1800 ms.
    EXPECT_EQ(service.cardTimes, QList<Millis>{1800ms});
    clock->advance(10s);
    EXPECT_EQ(sentTypes(), QStringList{"projectCards"});
}

// --- Loading -------------------------------------------------------------------------

TEST_F(ProjectStickyBridgeTest, ACardLoadTriesThreeTimesWithGrowingWaitsAndSendsHexColours)
{
    // Two failures for the first two tries; the queue is then empty, so the third try returns the
    // stickies.
    service.cardOutcomes = {APIError::offline(), APIError::server(500, "down", "down")};
    service.stickies.cards = {ProjectCardRow{"n1", "Compras", "Compras\nleite", "pink", 5}};
    service.stickies.suggestions = {ProjectSuggestionRow{"n9", "Obra da casa", "blue", {}, {}, {}}};
    make();
    auto load = test::start(bridge->loadCards(3));
    clock->advance(10s);
    ASSERT_TRUE(load->done());
    // The waits are one second and then two: tries at 0, 0 + 1000 and 1000 + 2000 ms.
    EXPECT_EQ(service.cardTimes, (QList<Millis>{0ms, 1000ms, 3000ms}));
    ASSERT_EQ(sentTypes(), QStringList{"projectCards"});
    const QJsonObject cards = sent.first();
    // The service rows carry colour keys such as "pink", while the page is sent the palette's hex
    // value.
    EXPECT_EQ(cards.value("cards").toArray().first().toObject().value("color"), Palette::hex("pink"));
    EXPECT_EQ(cards.value("suggestions").toArray().first().toObject().value("color"), Palette::hex("blue"));
    EXPECT_TRUE(cards.value("cards").toArray().first().toObject().value("color").toString().startsWith('#'));
}

TEST_F(ProjectStickyBridgeTest, ThreeFailedTriesSendNothingAndAggregatesAreTriedOnce)
{
    // The fourth entry would succeed and send cards, so a fourth try could not go unnoticed.
    service.cardOutcomes = {APIError::offline(), APIError::offline(), APIError::offline(), std::nullopt};
    service.treeFailure = APIError::invalidResponse();
    make();
    auto first = test::start(bridge->begin());
    clock->advance(10s);
    ASSERT_TRUE(first->done());
    // The aggregates are still asked for after the cards have failed for good, and their own
    // failure is not retried.
    EXPECT_EQ(service.calls, (QStringList{"cards f1", "cards f1", "cards f1", "aggregates f1"}));
    EXPECT_TRUE(sent.isEmpty());
}

TEST_F(ProjectStickyBridgeTest, WithoutTheAggregatesFacetNothingOfAggregatesHappens)
{
    hasAggregates = false;
    make();
    // The message still counts as handled, but there is no question to the user and no call.
    EXPECT_TRUE(handle(R"({"v":1,"type":"deleteAggregate","noteId":"a1"})"));
    auto loaded = test::start(bridge->loadAggregates());
    // Done without advancing the clock, so there is no hidden wait either.
    EXPECT_TRUE(loaded->done());
    EXPECT_TRUE(service.calls.isEmpty());
    EXPECT_TRUE(actions.isEmpty());
}

// --- Page messages ---------------------------------------------------------------------

TEST_F(ProjectStickyBridgeTest, EachProjectMessageDoesItsPart)
{
    struct Case {
        const char *name;
        QString message;
        QStringList actions;
        QStringList calls;
        // Runs after the aggregates are loaded, so a failure set here affects only the message
        // under test.
        std::function<void(ProjectStickyBridgeTest &)> prepare = {};
    };
    // A suggestion reloads both lists once its call has ended, whether that call failed or not. A
    // failed deletion reloads the aggregates after reporting the error, while a declined one calls
    // nothing. The id "../me" is handled without a call or an action.
    const Case cases[] = {
        {"accepted, shared with people", R"({"v":1,"type":"projectSuggestion","noteId":"n9","accept":true})",
         {"shared u-bruno"}, {"move n9 f1", "cards f1", "aggregates f1"},
         [](ProjectStickyBridgeTest &t) { t.service.move.sharedWith = {"u-bruno"}; }},
        {"accepted, shared with nobody", R"({"v":1,"type":"projectSuggestion","noteId":"n9","accept":true})", {},
         {"move n9 f1", "cards f1", "aggregates f1"}},
        {"a failed move still reloads", R"({"v":1,"type":"projectSuggestion","noteId":"n9","accept":true})",
         {"failed " + APIError::offline().userMessage()}, {"move n9 f1", "cards f1", "aggregates f1"},
         [](ProjectStickyBridgeTest &t) { t.service.moveFailure = APIError::offline(); }},
        {"dismissed", R"({"v":1,"type":"projectSuggestion","noteId":"n9","accept":false})", {},
         {"dismiss n9", "cards f1", "aggregates f1"}},
        {"an id no service path takes", R"({"v":1,"type":"projectSuggestion","noteId":"../me","accept":true})", {},
         {}},
        {"dragged out", R"({"v":1,"type":"dragOutNote","noteId":"n1","screenX":100,"screenY":50})",
         {"loose n1 100,850"}, {}},
        {"a known aggregate, declined", R"({"v":1,"type":"deleteAggregate","noteId":"a1"})", {"confirm \"Resumo\""},
         {}, [](ProjectStickyBridgeTest &t) { t.confirm = false; }},
        {"an unknown aggregate asks with no title", R"({"v":1,"type":"deleteAggregate","noteId":"zz"})",
         {"confirm \"\""}, {"delete f1 zz", "aggregates f1"}},
        {"a failed deletion still reloads", R"({"v":1,"type":"deleteAggregate","noteId":"a1"})",
         {"confirm \"Resumo\"", "failed " + APIError::server(403, "forbidden", "no").userMessage()},
         {"delete f1 a1", "aggregates f1"},
         [](ProjectStickyBridgeTest &t) { t.service.deleteFailure = APIError::server(403, "forbidden", "no"); }},
        {"refresh reloads the cards only", R"({"v":1,"type":"refreshProject"})", {}, {"refresh f1", "cards f1"}},
        {"a new sticky, then both lists", R"({"v":1,"type":"newProjectSticky"})", {"newSticky f1"},
         {"cards f1", "aggregates f1"}},
        {"the copilot", R"({"v":1,"type":"openCopilot"})", {"copilot f1"}, {}},
        {"a new meeting", R"({"v":1,"type":"newMeeting"})", {"meeting f1"}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Assigned in place, which clears old failures and rows while the address that the bridges
        // hold stays the same.
        service = FakeProjects(*clock);
        service.tree.aggregates = {ProjectAggregateRow{"a1", {}, 0, "Resumo", {}, {}}};
        confirm = true;
        make();
        // The bridge learns the aggregate titles from this load: deleting "a1" then asks about
        // "Resumo", while the unknown "zz" has an empty title.
        auto loaded = test::start(bridge->loadAggregates());
        // Drops the call made by the load above, so the list holds only what the message causes.
        service.calls.clear();
        actions.clear();
        if (c.prepare) {
            c.prepare(*this);
        }
        EXPECT_TRUE(handle(c.message));
        EXPECT_EQ(actions, c.actions);
        EXPECT_EQ(service.calls, c.calls);
    }
}

TEST_F(ProjectStickyBridgeTest, OtherMessagesAreNotTheBridges)
{
    make();
    // These messages decode properly, as handle() checks; the bridge declines them by returning
    // false and does nothing else.
    EXPECT_FALSE(handle(R"({"v":1,"type":"ready"})"));
    EXPECT_FALSE(handle(R"({"v":1,"type":"openNote","noteId":"n1"})"));
    EXPECT_TRUE(service.calls.isEmpty());
    EXPECT_TRUE(actions.isEmpty());
}

TEST_F(ProjectStickyBridgeTest, TheHeldVoiceTalksToThePageWhileTheBridgeLives)
{
    make();
    EXPECT_TRUE(handle(R"({"v":1,"type":"voiceHold","on":true})"));
    ASSERT_TRUE(voice.onText);
    // Partial text goes to the page while the hold is still on, marked as not final.
    voice.onText(QStringLiteral("obra"), false);
    EXPECT_TRUE(handle(R"({"v":1,"type":"voiceHold","on":false})"));
    EXPECT_EQ(voice.calls, (QStringList{"start", "stop"}));
    EXPECT_EQ(sent, (QList<QJsonObject>{{{"v", 1}, {"type", "voiceText"}, {"text", "obra"}, {"final", false}}}));
    // The voice still holds its callback here, so that callback has to cope with a bridge that no
    // longer exists.
    bridge.reset();
    voice.onText(QStringLiteral("Obra."), true);
    EXPECT_EQ(sent.size(), 1) << "nothing once the bridge is gone";

    hasVoice = false;
    make();
    EXPECT_TRUE(handle(R"({"v":1,"type":"voiceHold","on":true})")) << "handled, though nothing can be done";
}

// The messages the page reads, as this bridge writes them.
TEST_F(ProjectStickyBridgeTest, ItsMessagesAreThoseThePageIsTestedWith)
{
    // These rows must match the entries of the fixture file, because whole messages are compared.
    // A value changed here has to be changed there too.
    service.stickies.cards = {
        ProjectCardRow{"n1", "Orçamento", "Orçamento\nPiso: R$ 3.200\nPintura", "pink", 1700000000000},
        ProjectCardRow{"n2", "<img src=x onerror=alert(1)>", "<img src=x onerror=alert(1)>", "blue", 1699990000000}};
    service.stickies.suggestions = {
        ProjectSuggestionRow{"n9", "Lista da obra", "green", "f1", "Obra", "Menciona “Obra”"}};
    service.tree.aggregates = {
        ProjectAggregateRow{"a1", {}, 0, "Resumo", {{"Prazos", 0}, {"Entrega", 1}}, "O que foi decidido"},
        ProjectAggregateRow{"a2", "a1", 0, "Decisões", {}, {}},
        ProjectAggregateRow{"a3", {}, 1, "Compras", {}, {}}};
    make();
    auto first = test::start(bridge->begin());
    clock->advance(1s);
    ASSERT_TRUE(first->done());
    ASSERT_EQ(sent.size(), 2);
    // The order matters as well: begin() sends the cards first and the aggregates second.
    EXPECT_EQ(sent.at(0), fixture("projectCards"));
    EXPECT_EQ(sent.at(1), fixture("projectAggregates"));
}

} // namespace
} // namespace vx
