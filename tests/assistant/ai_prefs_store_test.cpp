/*
 * Runs AIPrefsStore against a scripted API on a clock moved by hand, so a test can look at the
 * store between making a change and getting its answer. A change is a function that edits an
 * AIPrefs; the test starts it, checks what shows at once, then moves the clock until the answer
 * arrives. `gets` and `puts` script each answer as a delay and whether it fails, `sent` keeps what
 * was saved and `stored` is the service's copy. Tests that are not about loading call loaded()
 * first, because an update on an unloaded store fetches before it saves.
 */
#include "assistant/ai_prefs_store.h"

#include "scripted_ai_prefs_api.h"
#include "support/run_task.h"

#include <gtest/gtest.h>

namespace vx {
namespace {

using test::ManualClock;
using test::ScriptedAIPrefsAPI;
using test::start;

AIPrefsStore::Change effort(const char *value)
{
    return [value = QString::fromLatin1(value)](AIPrefs &prefs) { prefs.claudeEffort = value; };
}

AIPrefsStore::Change codex(const char *value)
{
    return [value = QString::fromLatin1(value)](AIPrefs &prefs) { prefs.codexModel = value; };
}

struct AIPrefsStoreTest : ::testing::Test {
    // Members are built in this order: the API needs the clock and the store needs the API.
    ManualClock clock;
    std::shared_ptr<ScriptedAIPrefsAPI> api = std::make_shared<ScriptedAIPrefsAPI>(clock);
    AIPrefsStore store{api};

    // A failed ASSERT leaves only this helper; the test is marked failed but its body still runs
    // on.
    void loaded()
    {
        start(store.load());
        clock.runDue();
        ASSERT_TRUE(store.loaded());
    }
};

TEST_F(AIPrefsStoreTest, AChangeThatChangesNothingSendsNothing)
{
    loaded();
    // "medium" is already the effort of a default AIPrefs, so the edit gives an equal value and no
    // save is due.
    auto update = start(store.update(effort("medium")));
    clock.runDue();
    EXPECT_TRUE(update->done());
    EXPECT_TRUE(api->sent.isEmpty());
    EXPECT_FALSE(store.saveFailed());
}

TEST_F(AIPrefsStoreTest, ARefusedChangeShowsAtOnceThenRollsBackAndTheNextAcceptedOneClearsTheFlag)
{
    loaded();
    // The single entry refuses the first save after 10 ms. The second save finds no entry left and
    // is accepted without delay.
    api->puts = {{10ms, true}};
    start(store.update(effort("high")));
    EXPECT_EQ(store.prefs().claudeEffort, QStringLiteral("high"));
    clock.advance(10ms);
    EXPECT_EQ(store.prefs(), AIPrefs());
    EXPECT_TRUE(store.saveFailed());

    start(store.update(codex("gpt-5.5-codex")));
    clock.runDue();
    EXPECT_FALSE(store.saveFailed());
    EXPECT_EQ(store.prefs().codexModel, QStringLiteral("gpt-5.5-codex"));
    EXPECT_EQ(api->stored, store.prefs());
}

TEST_F(AIPrefsStoreTest, OverlappingChangesGoOneAtATimeAndARefusedOneTakesOnlyItself)
{
    loaded();
    // At 0 ms "high" is sent and the codex change waits; at 100 ms the first is refused and the
    // second goes out; at 110 ms that one is accepted.
    api->puts = {{100ms, true}, {10ms, false}};
    start(store.update(effort("high")));
    start(store.update(codex("gpt-5.5-codex")));
    // Both show while they wait; only the first has been sent.
    EXPECT_EQ(store.prefs().claudeEffort, QStringLiteral("high"));
    EXPECT_EQ(store.prefs().codexModel, QStringLiteral("gpt-5.5-codex"));
    EXPECT_EQ(api->sent.size(), 1);

    clock.advance(100ms);
    EXPECT_EQ(store.prefs().claudeEffort, QStringLiteral("medium"));
    EXPECT_EQ(store.prefs().codexModel, QStringLiteral("gpt-5.5-codex"));
    ASSERT_EQ(api->sent.size(), 2);
    // The second save is put together after the first was refused. Had it been fixed when
    // requested, it would carry the refused "high" to the service.
    EXPECT_EQ(api->sent.at(1).claudeEffort, QStringLiteral("medium"));

    clock.advance(10ms);
    EXPECT_EQ(store.prefs().codexModel, QStringLiteral("gpt-5.5-codex"));
    EXPECT_EQ(store.prefs().claudeEffort, QStringLiteral("medium"));
    EXPECT_EQ(api->stored, store.prefs());
    EXPECT_FALSE(store.saveFailed());
}

TEST_F(AIPrefsStoreTest, AChangeBeforeAnyLoadLoadsFirstSoTheStoredChoicesStay)
{
    // A save sends the whole AIPrefs, so one built on unloaded defaults would overwrite these two
    // choices.
    api->stored.codexModel = QStringLiteral("o4-mini");
    api->stored.mcpDisabled = {QStringLiteral("files")};
    start(store.update(effort("high")));
    clock.runDue();
    EXPECT_EQ(api->getCount, 1);
    ASSERT_EQ(api->sent.size(), 1);
    EXPECT_EQ(api->sent.at(0).codexModel, QStringLiteral("o4-mini"));
    EXPECT_EQ(api->sent.at(0).mcpDisabled, QStringList{QStringLiteral("files")});
    EXPECT_EQ(api->sent.at(0).claudeEffort, QStringLiteral("high"));
    EXPECT_TRUE(store.loaded());
    EXPECT_EQ(store.prefs(), api->stored);
}

TEST_F(AIPrefsStoreTest, AChangeWhoseLoadFailsIsDroppedWithoutSending)
{
    api->stored.codexModel = QStringLiteral("o4-mini");
    api->gets = {{0ms, true}};
    start(store.update(effort("high")));
    clock.runDue();
    EXPECT_TRUE(api->sent.isEmpty());
    EXPECT_EQ(store.prefs(), AIPrefs());
    EXPECT_FALSE(store.loaded());
    // No save was tried, yet the flag is raised because the person's change was lost.
    EXPECT_TRUE(store.saveFailed());
}

TEST_F(AIPrefsStoreTest, TheCodexModelIsTrimmedAndAnInvalidNameChangesNothing)
{
    loaded();
    start(store.setCodexModel(QStringLiteral("  gpt-5.5-codex\n")));
    clock.runDue();
    EXPECT_EQ(store.prefs().codexModel, QStringLiteral("gpt-5.5-codex"));
    const qsizetype sent = api->sent.size();
    // Trimming touches the ends alone: a space inside the name or a slash makes it invalid, and
    // the earlier model stays.
    for (const char *name : {"a b", "openai/gpt"}) {
        start(store.setCodexModel(QString::fromLatin1(name)));
        clock.runDue();
    }
    EXPECT_EQ(api->sent.size(), sent);
    EXPECT_FALSE(store.saveFailed());
    EXPECT_EQ(store.prefs().codexModel, QStringLiteral("gpt-5.5-codex"));
}

TEST_F(AIPrefsStoreTest, ResetForgetsEverythingAndDropsTheAnswerOfASaveInFlight)
{
    loaded();
    api->puts = {{10ms, true}};
    start(store.update(effort("high")));
    clock.runDue();
    clock.advance(10ms);
    ASSERT_TRUE(store.saveFailed());

    // The accepted answer comes 50 ms after the request, when reset() has already run; taking it
    // would bring "max" back into an emptied store.
    api->puts = {{50ms, false}};
    start(store.update(effort("max")));
    store.reset();
    EXPECT_FALSE(store.loaded());
    EXPECT_FALSE(store.saveFailed());
    EXPECT_EQ(store.prefs(), AIPrefs());
    clock.advance(50ms);
    EXPECT_EQ(store.prefs(), AIPrefs());
    EXPECT_FALSE(store.loaded());
}

} // namespace
} // namespace vx
