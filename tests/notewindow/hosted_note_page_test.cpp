/*
 * Runs a HostedNotePage against an EditorHost whose page is a recording double. JSON sent from the
 * page has to end up in NoteWindowState, while calls on the hosted page have to come out as
 * messages and scripts on the recorder. The services are stubbed with fixed answers and a manual
 * clock.
 */
#include "editor/editor_host.h"
#include "support/editor_services_stub.h"
#include "notewindow/hosted_note_page.h"
#include "notewindow/note_window_state.h"
#include "support/manual_clock.h"
#include "support/recording_editor_page.h"

#include <gtest/gtest.h>

namespace vx {
namespace {

class HostedNotePageTest : public ::testing::Test {
protected:
    HostedNotePageTest()
    {
        services->on.clock = clock;
        services->on.wsTicket = [](QString noteId) -> QCoro::Task<WSTicket> {
            co_return WSTicket{QStringLiteral("ticket-") + noteId, QStringLiteral("wss://s/notes/") + noteId};
        };
        services->on.me = [] { return Peer{QStringLiteral("Ana"), QStringLiteral("#123456")}; };
        services->on.myUserId = [] { return std::optional<QString>(QStringLiteral("u1")); };
        services->on.hasAgent = [] { return false; };
        services->on.language = [] { return AppLanguage::pt; };
        auto recording = std::make_unique<test::RecordingEditorPage>();
        // The raw pointer is taken before the move, because the unique_ptr is empty afterwards. It
        // does not own the page: the host receives it on the next line.
        page = recording.get();
        host = std::make_unique<EditorHost>(QStringLiteral("n1"), services, std::move(recording));
        hosted = std::make_unique<HostedNotePage>(*host, state);
    }

    void fromPage(const QString &json) { page->send(json); }

    std::shared_ptr<test::ManualClock> clock = std::make_shared<test::ManualClock>();
    std::shared_ptr<test::EditorServicesStub> services = std::make_shared<test::EditorServicesStub>();
    test::RecordingEditorPage *page = nullptr;
    std::unique_ptr<EditorHost> host;
    NoteWindowState state{QStringLiteral("n1"), 250};
    // Declared last, so it is destroyed first, while the host and the state it was built with
    // still exist.
    std::unique_ptr<HostedNotePage> hosted;
};

TEST_F(HostedNotePageTest, WhatThePageReportsLandsInTheWindowState)
{
    fromPage(R"({"v":1,"type":"taskCounts","todo":2,"doing":1,"done":3})");
    fromPage(R"({"v":1,"type":"paneChanged","side":"authorship"})");
    fromPage(R"({"v":1,"type":"titleOffscreen","offscreen":true})");
    EXPECT_EQ(state.taskCounts(), (TaskCounts{2, 1, 3}));
    EXPECT_EQ(state.pane(), "authorship");
    EXPECT_TRUE(state.titleOffscreen());
    // Without a side the message closes the pane, so the "authorship" set above has to give way to
    // an empty string.
    fromPage(R"({"v":1,"type":"paneChanged"})");
    EXPECT_EQ(state.pane(), "");
}

TEST_F(HostedNotePageTest, FindFocusAndPillHoverReachTheReadyPage)
{
    hosted->setPointerOverPill(true); // not ready yet: dropped
    fromPage(R"({"v":1,"type":"ready"})");
    clock->runDue();
    // Drops what was sent while the page became ready, so that index 0 below is the find message.
    page->scripts.clear();
    hosted->find(FindAction::previous);
    hosted->focus();
    hosted->setPointerOverPill(true);
    const auto received = page->received();
    ASSERT_GE(received.size(), 2);
    EXPECT_EQ(received[0].value("type").toString(), "find");
    EXPECT_EQ(received[0].value("action").toString(), "previous");
    EXPECT_TRUE(page->receivedTypes().contains("focus"));
    // The hover travels as a script that toggles a class, not as a typed message, so the text is
    // compared whole.
    EXPECT_EQ(page->scripts.last(), "document.documentElement.classList.toggle('pointer-over-pill', true)");
    EXPECT_GE(page->focuses, 1);

    hosted->tearDown();
    EXPECT_TRUE(host->isTornDown());
}

} // namespace
} // namespace vx
