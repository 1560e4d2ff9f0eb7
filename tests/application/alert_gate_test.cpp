/*
 * Tests how long a dismissed alert stays hidden, on a clock moved by hand so that nothing waits.
 * dismissed() records a message with its time, and allows() answers whether a message may show
 * now. Asking allows() records nothing.
 */
#include "application/alert_gate.h"

#include "support/manual_clock.h"

#include <gtest/gtest.h>

namespace vx {
namespace {

TEST(AlertGate, ShowsEverythingUntilSomethingIsDismissed)
{
    test::ManualClock clock;
    AlertGate gate(clock);
    EXPECT_TRUE(gate.allows("Sem conexão."));
    EXPECT_TRUE(gate.allows("Sem conexão."));
    EXPECT_FALSE(gate.last().has_value());
}

TEST(AlertGate, HoldsTheDismissedMessageBackForTenSeconds)
{
    struct Case {
        Millis sinceDismissal;
        const char *message;
        bool shown;
    };
    // The limit is inclusive: 9999 ms after the dismissal the message is still held back, and at
    // 10000 ms it shows.
    const Case cases[] = {
        {0ms, "Sem conexão.", false},
        {9999ms, "Sem conexão.", false},
        {10000ms, "Sem conexão.", true},
        {60000ms, "Sem conexão.", true},
        {0ms, "Projeto não encontrado.", true},
        {0ms, "sem conexão.", true}, // messages are compared exactly
    };
    for (const auto &c : cases) {
        test::ManualClock clock;
        AlertGate gate(clock);
        // Puts the dismissal at 5000 ms instead of zero, so counting from the clock's start would
        // fail the 9999 ms case.
        clock.advance(5000ms);
        gate.dismissed("Sem conexão.", clock.now());
        clock.advance(c.sinceDismissal);
        EXPECT_EQ(gate.allows(c.message), c.shown) << c.message << " after " << c.sinceDismissal.count() << " ms";
    }
}

TEST(AlertGate, CountsFromTheDismissalNotFromTheShowing)
{
    test::ManualClock clock;
    AlertGate gate(clock);
    ASSERT_TRUE(gate.allows("Falhou."));
    clock.advance(30s); // shown for a while before the user dismisses it
    gate.dismissed("Falhou.", clock.now());
    clock.advance(9s);
    EXPECT_FALSE(gate.allows("Falhou."));
    clock.advance(1s);
    EXPECT_TRUE(gate.allows("Falhou."));
}

TEST(AlertGate, RemembersOnlyTheLastDismissal)
{
    test::ManualClock clock;
    AlertGate gate(clock);
    gate.dismissed("Primeiro.", clock.now());
    clock.advance(2s);
    gate.dismissed("Segundo.", clock.now());
    // The second dismissal replaced the first, so this message shows after only 2 s.
    EXPECT_TRUE(gate.allows("Primeiro."));
    EXPECT_FALSE(gate.allows("Segundo."));
    clock.advance(9s);
    EXPECT_FALSE(gate.allows("Segundo."));
    clock.advance(1s);
    EXPECT_TRUE(gate.allows("Segundo."));

    // Dismissing the same message again restarts its quiet period.
    gate.dismissed("Segundo.", clock.now());
    // 15 s after the earlier dismissal but 5 s after the new one, so it is still held back.
    clock.advance(5s);
    EXPECT_FALSE(gate.allows("Segundo."));
    ASSERT_TRUE(gate.last().has_value());
    EXPECT_EQ(gate.last()->message, "Segundo.");
}

} // namespace
} // namespace vx
