/*
 * Drives a note page through a real editor host whose web page is replaced by a recorder, and
 * checks which messages and scripts come out for focus, find, the pointer over the pill and
 * tear-down.
 */
#include "notewindow/editor_note_page.h"

#include "editor/editor_host.h"
#include "platform/app_config.h"
#include "support/manual_clock.h"
#include "support/recording_editor_page.h"

#include <gtest/gtest.h>

namespace vx {
namespace {

TEST(EditorNotePage, TheWindowsRequestsReachThePageThroughItsHost)
{
    AppConfig::setBundleInfo(QJsonObject{{"VellumixAPI", "https://service.vellumix.dev"}});
    auto services = std::make_shared<EditorServices>();
    services->clock = std::make_shared<test::ManualClock>();
    auto recording = std::make_unique<test::RecordingEditorPage>();
    // The host takes ownership of the page below, so this plain pointer is good only while the
    // host lives.
    test::RecordingEditorPage *page = recording.get();
    auto host = std::make_shared<EditorHost>(QStringLiteral("n1"), services, std::move(recording));
    EditorNotePage notePage(host);

    // Focus asked for before the page is ready waits for its start.
    notePage.focus();
    EXPECT_TRUE(page->scripts.isEmpty());
    page->send(QStringLiteral(R"({"v":1,"type":"ready"})"));
    EXPECT_EQ(page->receivedTypes().last(), QStringLiteral("focus"));

    // Drops the start-up scripts, so that received() holds the find message and nothing else.
    page->scripts.clear();
    notePage.find(FindAction::next);
    EXPECT_EQ(page->received(), (QList<QJsonObject>{{{"v", 1}, {"type", "find"}, {"action", "next"}}}));
    notePage.setPointerOverPill(true);
    EXPECT_EQ(page->scripts.last(),
              QStringLiteral("document.documentElement.classList.toggle('pointer-over-pill', true)"));

    notePage.tearDown();
    EXPECT_TRUE(host->isTornDown());
}

} // namespace
} // namespace vx
