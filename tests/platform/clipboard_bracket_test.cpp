#include "platform/clipboard_bracket.h"

#include "support/manual_clock.h"
#include "support/run_task.h"

#include <gtest/gtest.h>

namespace vx {
namespace {

const ClipboardContents kSaved{{{QStringLiteral("text/plain"), QByteArray("senha antiga")},
                                {QStringLiteral("image/png"), QByteArray("\x89PNG")}}};

// A clipboard that another program reads only when the test says so.
class FakeClipboard final : public Clipboard {
public:
    ClipboardContents held = kSaved;
    quint64 changes = 0;
    bool ours = false;
    std::function<void()> onServed;
    QStringList calls;

    ClipboardContents contents() const override { return held; }
    void offer(const QString &text, const QStringList &markers, std::function<void()> served) override
    {
        held = {{{QStringLiteral("text/plain"), text.toUtf8()}}};
        for (const QString &marker : markers) {
            held.formats.append({marker, QByteArray()});
        }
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

    // Another program pastes what is offered.
    void serve()
    {
        if (onServed) {
            std::exchange(onServed, nullptr)();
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

struct ClipboardBracketTest : testing::Test {
    std::shared_ptr<test::Started<bool>> paste(const QString &text, bool succeeds = true)
    {
        return test::start(bracket.run(text, [succeeds]() -> QCoro::Task<bool> { co_return succeeds; }));
    }

    test::ManualClock clock;
    FakeClipboard clipboard;
    ClipboardBracket bracket{clipboard, clock, {QStringLiteral("application/x-vellumix-dictation")}};
};

TEST_F(ClipboardBracketTest, ServedTextBringsTheSavedContentsBack)
{
    const auto pasted = paste(QStringLiteral("olá "));
    ASSERT_TRUE(pasted->done());
    EXPECT_TRUE(pasted->value());
    EXPECT_EQ(clipboard.held.formats.size(), 2) << "the text and its marker";
    clock.advance(100ms);
    EXPECT_NE(clipboard.held, kSaved) << "still lent: nobody read it yet";
    clipboard.serve();
    EXPECT_EQ(clipboard.held, kSaved);
    clock.advance(5s);
    EXPECT_EQ(clipboard.calls, (QStringList{"offer:olá ", "restore"})) << "put back once";
}

TEST_F(ClipboardBracketTest, UnservedTextIsTakenBackAfterTheLimit)
{
    paste(QStringLiteral("olá "));
    clock.advance(ClipboardBracket::kServeLimit - 1ms);
    EXPECT_NE(clipboard.held, kSaved);
    clock.advance(1ms);
    EXPECT_EQ(clipboard.held, kSaved);
    clipboard.serve();
    EXPECT_EQ(clipboard.calls.count(QStringLiteral("restore")), 1);
}

TEST_F(ClipboardBracketTest, WhatSomeoneCopiedMeanwhileIsKept)
{
    paste(QStringLiteral("olá "));
    clipboard.takenByOthers();
    clock.advance(3s);
    EXPECT_EQ(clipboard.held.formats.first().second, QByteArray("novo"));
    EXPECT_FALSE(clipboard.calls.contains(QStringLiteral("restore")));
}

TEST_F(ClipboardBracketTest, AFailedPasteGivesTheContentsBackAtOnce)
{
    const auto pasted = paste(QStringLiteral("olá "), false);
    EXPECT_FALSE(pasted->value());
    EXPECT_EQ(clipboard.held, kSaved);
    clock.advance(3s);
    EXPECT_EQ(clipboard.calls.count(QStringLiteral("restore")), 1);
}

TEST_F(ClipboardBracketTest, AnEmptyTextNeverTouchesTheClipboard)
{
    bool ran = false;
    const auto pasted = test::start(bracket.run(QString(), [&ran]() -> QCoro::Task<bool> {
        ran = true;
        co_return true;
    }));
    EXPECT_FALSE(pasted->value());
    EXPECT_FALSE(ran);
    EXPECT_TRUE(clipboard.calls.isEmpty());
    EXPECT_EQ(clipboard.held, kSaved);
}

TEST_F(ClipboardBracketTest, AnEmptyClipboardComesBackEmpty)
{
    clipboard.held = {};
    paste(QStringLiteral("olá "));
    clipboard.serve();
    EXPECT_TRUE(clipboard.held.isEmpty());
}

} // namespace
} // namespace vx
