/*
 * Checks in which order TextInserter types or pastes a text, presses Return, and gives back the
 * clipboard and the lent keys. One fake Desktop stands behind the interfaces the inserter uses and
 * writes the calls that matter to a single trail, so comparing that list checks the order across
 * keyboard and clipboard. Tests play the reading programs through the callback that the latest
 * offer left in onServed, and move a manual clock to let the waits run out. The value of a paste
 * tells whether the text was taken.
 */
#include "speech/text_inserter.h"

#include "support/manual_clock.h"
#include "support/run_task.h"

#include <gtest/gtest.h>

namespace vx {
namespace {

constexpr qint64 kPid = 4242;
constexpr quint32 kWindow = 0x1200007;
// Another window of the target's program, and a clipboard manager's.
constexpr quint32 kTargetsReader = 0x1200031;
constexpr quint32 kManager = 0x3400002;

// Everything the inserter reaches, writing what happens to one trail.
struct Desktop final : ForegroundApp, FocusProbe, KeyPoster, Clipboard, ScreenWindowLister {
    QStringList trail;
    // Cleared to play a keyboard that cannot type the text. The attempt still lands on the trail.
    bool types = true;
    // Empty until the first offer, so a test may call it just after a paste has put its text on
    // the clipboard. A later offer replaces it.
    std::function<void(quint32)> onServed;

    std::optional<ForegroundWindow> active() const override { return ForegroundWindow{kWindow, kPid}; }
    void activate(quint32) override {}
    bool isRunning(qint64 pid) const override { return pid == kPid; }
    // Windows of one program share the bits above the lowest 20: 0x1200007 and 0x1200031 both give
    // 0x12, while the manager's 0x3400002 gives 0x34.
    bool sameProgram(quint32 window, quint32 other) const override { return (window >> 20) == (other >> 20); }

    bool isAvailable() const override { return true; }
    void setTracking(bool) override {}
    // Answers at once that a text field has the focus, so no test has to wait for the probe.
    QCoro::Task<Verdict> verdict(qint64) override { co_return Verdict::textField; }

    bool post(quint16 keyCode, const QList<quint16> &modifiers) override
    {
        // Key code and number of modifiers. The tests expect 9+1 for a paste into a field, 9+2 for
        // one into a terminal and 36+0 for Return.
        trail << QStringLiteral("key %1+%2").arg(keyCode).arg(modifiers.size());
        return true;
    }
    bool type(const QString &text) override
    {
        trail << QStringLiteral("type %1").arg(text);
        return types;
    }
    void giveBackKeys() override { trail << QStringLiteral("give back keys"); }

    ClipboardContents contents() const override { return {}; }
    void offer(const QString &text, const ClipboardContents &, std::function<void(quint32)> served) override
    {
        trail << QStringLiteral("offer %1").arg(text);
        onServed = std::move(served);
    }
    void setText(const QString &) override {}
    void restore(const ClipboardContents &) override { trail << QStringLiteral("restore"); }
    // With a fixed count and lasting ownership, no other program seems to have put anything on the
    // clipboard during a paste.
    quint64 changeCount() const override { return 1; }
    bool ownsContents() const override { return true; }

    std::optional<QList<ScreenWindow>> onScreen() const override { return std::nullopt; }
};

struct TextInserterTest : testing::Test {
    // The inserter gets plain pointers to this fixture's desktop, so it must not outlive the test.
    TextInserter make(std::function<bool(const QString &)> ownPage = nullptr)
    {
        TextInserter::Parts parts;
        parts.foreground = &desktop;
        parts.focus = &desktop;
        parts.keys = &desktop;
        parts.clipboard = &desktop;
        parts.windows = &desktop;
        // Differs from kPid, so the target counts as another program and not as this one.
        parts.ownPid = 1;
        // Serves the offer within the call, under the reader id that stands for this application
        // itself. The offer must already have been made, or there is no callback to run.
        parts.pasteIntoOwnFocus = [this](bool) {
            desktop.trail << QStringLiteral("own paste");
            desktop.onServed(Clipboard::kOwnReader);
            return true;
        };
        parts.insertIntoOwnPage = std::move(ownPage);
        return TextInserter(std::move(parts), clock);
    }

    test::ManualClock clock;
    Desktop desktop;
};

TEST_F(TextInserterTest, WhereKeysPasteNothingTheTextIsTypedAndTheLentKeysGoBackOnce)
{
    TextInserter inserter = make();
    const DictationTarget::App xterm{kPid, kWindow, TextEntry::typing, false};
    const auto first = test::start(inserter.paste(QStringLiteral("olá "), xterm, true));
    clock.advance(TextInserter::kBeforeReturn);
    ASSERT_TRUE(first->done());
    EXPECT_TRUE(first->value());
    EXPECT_EQ(desktop.trail, (QStringList{"type olá ", "key 36+0"})) << "typed, then Return; no clipboard";
    // A second dictation within the wait keeps the keys lent.
    clock.advance(TextInserter::kLentKeysLimit / 2);
    const auto second = test::start(inserter.paste(QStringLiteral("mundo "), xterm, false));
    EXPECT_TRUE(second->value());
    // The countdown starts over with the second text. Counted from the first, it would have run
    // out by now: half a limit had passed before the second text, and all but a millisecond of a
    // whole one follows it.
    clock.advance(TextInserter::kLentKeysLimit - 1ms);
    EXPECT_FALSE(desktop.trail.contains(QStringLiteral("give back keys")));
    clock.advance(1ms);
    EXPECT_EQ(desktop.trail.count(QStringLiteral("give back keys")), 1);

    desktop.types = false;
    // No clock step is made, so a text that cannot be typed fails at once, without the pause
    // before Return.
    EXPECT_FALSE(test::start(inserter.paste(QStringLiteral("olá "), xterm, true))->value())
        << "a text the keyboard cannot type";
}

TEST_F(TextInserterTest, APasteIsTheTargetProgramsReadingNotTheManagers)
{
    TextInserter inserter = make();
    const DictationTarget::App field{kPid, kWindow, TextEntry::paste, false};
    struct Case {
        const char *name;
        QList<quint32> readers;
        bool taken;
    };
    // A reading by the clipboard manager says nothing about the target. The paste counts as taken
    // once a window of the target's program has read, whoever read before it.
    const Case cases[] = {
        {"the target reads", {kTargetsReader}, true},
        {"the manager reads, then the target", {kManager, kTargetsReader}, true},
        {"only the manager reads", {kManager}, false},
        {"nobody reads", {}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        desktop.trail.clear();
        const auto pasted = test::start(inserter.paste(QStringLiteral("olá "), field, false));
        for (const quint32 reader : c.readers) {
            desktop.onServed(reader);
        }
        // Runs the longest wait to its end, so the case in which nobody reads is over as well.
        clock.advance(ClipboardBracket::kServeLimit);
        ASSERT_TRUE(pasted->done());
        EXPECT_EQ(pasted->value(), c.taken);
        // The restore is expected whether the paste was taken or not.
        EXPECT_EQ(desktop.trail, (QStringList{"offer olá ", "key 9+1", "restore"}));
    }
}

// A program reads the clipboard in its own time after the paste keys: the
// Return follows its reading, however late, and never comes when it does not
// read at all.
TEST_F(TextInserterTest, ReturnWaitsForTheTargetsReading)
{
    TextInserter inserter = make();
    const DictationTarget::App terminal{kPid, kWindow, TextEntry::terminalPaste, false};
    const auto late = test::start(inserter.paste(QStringLiteral("olá "), terminal, true));
    clock.advance(ClipboardBracket::kServeLimit / 2);
    // This reading neither releases the Return nor brings the old clipboard back, since the target
    // has yet to read the offer.
    desktop.onServed(kManager);
    clock.advance(TextInserter::kBeforeReturn);
    EXPECT_EQ(desktop.trail, (QStringList{"offer olá ", "key 9+2"})) << "no Return before the target read";
    desktop.onServed(kTargetsReader);
    // The reading is noticed at a poll and the pause before Return follows it, so the clock has to
    // cover both.
    clock.advance(ClipboardBracket::kServePoll + TextInserter::kBeforeReturn);
    ASSERT_TRUE(late->done());
    EXPECT_TRUE(late->value());
    EXPECT_EQ(desktop.trail, (QStringList{"offer olá ", "key 9+2", "restore", "key 36+0"}));

    desktop.trail.clear();
    const auto unread = test::start(inserter.paste(QStringLiteral("olá "), terminal, true));
    // Even with time added for a Return after the limit, none may appear.
    clock.advance(ClipboardBracket::kServeLimit + TextInserter::kBeforeReturn);
    ASSERT_TRUE(unread->done());
    EXPECT_FALSE(unread->value());
    EXPECT_EQ(desktop.trail, (QStringList{"offer olá ", "key 9+2", "restore"})) << "no Return after a paste not taken";
}

TEST_F(TextInserterTest, OverThisApplicationAnEditorPageTakesTheTextWithoutTheClipboard)
{
    // Declared ahead of the inserter whose callback refers to it, so it is destroyed after it.
    QStringList pages;
    TextInserter inserter = make([&pages](const QString &text) {
        pages << text;
        return true;
    });
    const auto pasted = test::start(inserter.pasteInTolvar(QStringLiteral("olá "), true));
    clock.advance(TextInserter::kBeforeReturn);
    EXPECT_TRUE(pasted->value());
    EXPECT_EQ(pages, QStringList{"olá "});
    EXPECT_EQ(desktop.trail, QStringList{"key 36+0"}) << "Return after the text";

    // Without a page with the keyboard, the focused field pastes.
    desktop.trail.clear();
    // False means that no page took the text, and the insertion then goes through the clipboard
    // and pasteIntoOwnFocus.
    TextInserter withoutPage = make([](const QString &) { return false; });
    const auto field = test::start(withoutPage.pasteInTolvar(QStringLiteral("olá "), false));
    // One poll is enough, because the fake field has read the offer during the paste itself.
    clock.advance(ClipboardBracket::kServePoll);
    EXPECT_TRUE(field->value());
    EXPECT_EQ(desktop.trail, (QStringList{"offer olá ", "own paste", "restore"}));
}

} // namespace
} // namespace vx
