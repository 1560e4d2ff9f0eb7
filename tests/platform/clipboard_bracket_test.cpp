/*
 * Checks how a text is lent to the clipboard for one paste and how the earlier contents come back.
 * The bracket offers the text with some extra formats, runs the paste action, and waits until the
 * target reads it or a limit passes. A fake clipboard logs offers and restores and lets a test
 * play the reader or another program that copies, while a manual clock moves the bracket's polling
 * along.
 */
#include "platform/clipboard_bracket.h"

#include "support/manual_clock.h"
#include "support/run_task.h"

#include <gtest/gtest.h>

namespace vx {
namespace {

// Two formats, one of them binary, so a restore that brought back only the text would not compare
// equal.
const ClipboardContents kSaved{{{QStringLiteral("text/plain"), QByteArray("senha antiga")},
                                {QStringLiteral("image/png"), QByteArray("\x89PNG")}}};

// The window of the program pasting, and of a clipboard manager.
constexpr quint32 kTarget = 0x1200007;
constexpr quint32 kManager = 0x3400002;

// A clipboard that other programs read only when the test says so.
class FakeClipboard final : public Clipboard {
public:
    ClipboardContents held = kSaved;
    // Goes up with an offer, a set text, a restore and another program's copy, but not when a test
    // writes to held directly.
    quint64 changes = 0;
    bool ours = false;
    // Stays in place after a restore, so a late serve() still reaches the bracket and shows
    // whether it would put the contents back twice.
    std::function<void(quint32)> onServed;
    QStringList calls;

    ClipboardContents contents() const override { return held; }
    // The text goes first and the extra formats after it; the tests count on that order when they
    // look at the first and last formats.
    void offer(const QString &text, const ClipboardContents &extra, std::function<void(quint32)> served) override
    {
        held = {{{QStringLiteral("text/plain"), text.toUtf8()}}};
        held.formats.append(extra.formats);
        onServed = std::move(served);
        ++changes;
        ours = true;
        calls << QStringLiteral("offer:%1").arg(text);
    }
    void setText(const QString &text) override
    {
        held = {{{QStringLiteral("text/plain"), text.toUtf8()}}};
        ++changes;
        ours = true;
    }
    void restore(const ClipboardContents &contents) override
    {
        held = contents;
        ++changes;
        calls << QStringLiteral("restore");
    }
    quint64 changeCount() const override { return changes; }
    bool ownsContents() const override { return ours; }

    // A program reads what is offered (the callback runs after its request,
    // as the live clipboard's does).
    void serve(quint32 reader)
    {
        // Nothing is offered before the first offer(), and calling an empty std::function throws.
        if (onServed) {
            onServed(reader);
        }
    }
    // Another program copies something.
    void takenByOthers()
    {
        held = {{{QStringLiteral("text/plain"), QByteArray("novo")}}};
        ++changes;
        ours = false;
    }
};

const ClipboardContents kExtra{{{QStringLiteral("application/x-vellumix-dictation"), QByteArray("")},
                                {QStringLiteral("x-kde-passwordManagerHint"), QByteArray("secret")}}};

struct ClipboardBracketTest : testing::Test {
    // Starts a paste whose action ends at once with the given result, and accepts kTarget alone as
    // the reader that counts. The handle may come back with the task still waiting, so a test has
    // to serve a reader or advance the clock before it asks for the value.
    std::shared_ptr<test::Started<bool>> paste(const QString &text, bool succeeds = true)
    {
        return test::start(bracket.run(
            text, [succeeds]() -> QCoro::Task<bool> { co_return succeeds; },
            [](quint32 reader) { return reader == kTarget; }));
    }

    // The bracket is built from the clock and the clipboard, so both must stay above it.
    test::ManualClock clock;
    FakeClipboard clipboard;
    ClipboardBracket bracket{clipboard, clock, kExtra};
};

TEST_F(ClipboardBracketTest, TheTargetsReadingBringsTheSavedContentsBackAndIsThePaste)
{
    const auto pasted = paste(QStringLiteral("olá "));
    EXPECT_EQ(clipboard.held.formats.size(), 3) << "the text, its marker and the hint";
    EXPECT_EQ(clipboard.held.formats.last(), kExtra.formats.last());
    clock.advance(100ms);
    EXPECT_FALSE(pasted->done()) << "a paste waits for its reader";
    EXPECT_NE(clipboard.held, kSaved) << "still lent: nobody read it yet";
    clipboard.serve(kTarget);
    EXPECT_EQ(clipboard.held, kSaved);
    // The contents are back as soon as the target reads, but the task notices only at its next
    // poll, so the clock has to move before it is done.
    clock.advance(ClipboardBracket::kServePoll);
    ASSERT_TRUE(pasted->done());
    EXPECT_TRUE(pasted->value());
    // Neither more time nor a second reading may cause another restore.
    clock.advance(5s);
    clipboard.serve(kTarget);
    EXPECT_EQ(clipboard.calls, (QStringList{"offer:olá ", "restore"})) << "put back once";
}

TEST_F(ClipboardBracketTest, AClipboardManagersReadingLeavesTheTextLentToTheTarget)
{
    const auto pasted = paste(QStringLiteral("olá "));
    // The predicate turns this reader down, so the loan goes on; otherwise a clipboard manager
    // would take the text away before the target had pasted it.
    clipboard.serve(kManager);
    clock.advance(500ms);
    EXPECT_EQ(clipboard.held.formats.first().second, QByteArray("olá ")) << "the target has not pasted yet";
    clipboard.serve(kTarget);
    EXPECT_EQ(clipboard.held, kSaved);
    clock.advance(ClipboardBracket::kServePoll);
    EXPECT_TRUE(pasted->value());
}

TEST_F(ClipboardBracketTest, APasteNobodyTookFailsAndTheContentsComeBackAtTheLimit)
{
    // Read by no one, or by the manager only.
    for (const bool managerRead : {false, true}) {
        SCOPED_TRACE(managerRead);
        const auto pasted = paste(QStringLiteral("olá "));
        if (managerRead) {
            clipboard.serve(kManager);
        }
        // Stops one poll short of the limit, where nothing may have changed yet; the poll after it
        // reaches the limit, restores the contents and fails the paste.
        clock.advance(ClipboardBracket::kServeLimit - ClipboardBracket::kServePoll);
        EXPECT_NE(clipboard.held, kSaved);
        EXPECT_FALSE(pasted->done());
        clock.advance(ClipboardBracket::kServePoll);
        EXPECT_EQ(clipboard.held, kSaved);
        ASSERT_TRUE(pasted->done());
        EXPECT_FALSE(pasted->value());
        clipboard.serve(kTarget);
        EXPECT_EQ(clipboard.calls.count(QStringLiteral("restore")), 1);
        // Both passes share the fixture, so the log is emptied for the second one to count its own
        // restore.
        clipboard.calls.clear();
    }
}

TEST_F(ClipboardBracketTest, WhatSomeoneCopiedMeanwhileIsKept)
{
    const auto pasted = paste(QStringLiteral("olá "));
    // The change count and the ownership both move here, and the newer copy must survive: putting
    // the saved contents back would wipe out "novo".
    clipboard.takenByOthers();
    clock.advance(3s);
    EXPECT_EQ(clipboard.held.formats.first().second, QByteArray("novo"));
    EXPECT_FALSE(clipboard.calls.contains(QStringLiteral("restore")));
    EXPECT_FALSE(pasted->value()) << "the target never read our text";
}

TEST_F(ClipboardBracketTest, AFailedPasteGivesTheContentsBackAtOnce)
{
    // The action reports failure, so there is no reader to wait for: the result and the restore
    // are there without the clock moving.
    const auto pasted = paste(QStringLiteral("olá "), false);
    EXPECT_FALSE(pasted->value());
    EXPECT_EQ(clipboard.held, kSaved);
    clock.advance(3s);
    EXPECT_EQ(clipboard.calls.count(QStringLiteral("restore")), 1);
}

TEST_F(ClipboardBracketTest, AnEmptyTextNeverTouchesTheClipboard)
{
    bool ran = false;
    const auto pasted = test::start(bracket.run(
        QString(),
        [&ran]() -> QCoro::Task<bool> {
            ran = true;
            co_return true;
        },
        [](quint32) { return true; }));
    EXPECT_FALSE(pasted->value());
    // The empty text is turned down before the action runs, even though the predicate would accept
    // anyone as reader.
    EXPECT_FALSE(ran);
    EXPECT_TRUE(clipboard.calls.isEmpty());
    EXPECT_EQ(clipboard.held, kSaved);
}

TEST_F(ClipboardBracketTest, AnEmptyClipboardComesBackEmpty)
{
    // Has to be emptied before the paste starts, as the bracket saves what it finds at that point.
    clipboard.held = {};
    // The handle is dropped here, and the reading below must still put the empty contents back.
    paste(QStringLiteral("olá "));
    clipboard.serve(kTarget);
    EXPECT_TRUE(clipboard.held.isEmpty());
}

} // namespace
} // namespace vx
