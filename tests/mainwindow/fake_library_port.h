/*
 * Plays the library's port and its controls in one object for tests of the sidebar. Answers come
 * from public fields set by the test, and requests are added to calls. SidebarFrame puts this port
 * into a fake main window, whose own calls and host.calls remain separate logs.
 */
#pragma once

#include "fake_frame_port.h"
#include "library/content_search.h"
#include "library/library_aggregates.h"
#include "mainwindow/library_port.h"
#include "support/manual_clock.h"

#include <QStringList>

namespace vx::test {

// The controller and the application as the sidebar sees them; what it
// asks is written down ("open sticky:a ctrl").
class FakeLibraryPort final : public LibraryPort, public LibraryControls {
public:
    // Shared with outlines, so a test that moves this clock moves it there too. It must be
    // declared first, as outlines is built from it.
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
    // The empty weak pointer means there is no API to lock.
    LibraryAggregates outlines{std::weak_ptr<ProjectAggregatesAPI>(), clock};
    // Not owned, and null unless the test sets it.
    ContentSearch *search = nullptr;
    SearchScope scope;
    std::optional<QString> focused;
    QString name = QStringLiteral("Você");
    std::optional<QString> email;
    // The answer to the delete question; set it to false to play a user who refuses.
    bool confirms = true;
    QStringList calls;

    LibraryControls &libraryControls() override { return *this; }
    LibraryAggregates &libraryAggregates() override { return outlines; }
    ContentSearch *contentSearch() const override { return search; }
    SearchScope searchScope() const override { return scope; }
    std::optional<QString> focusedProject() const override { return focused; }
    void openRow(const TabItem &item, OpenFlags flags) override
    {
        // Both flags can appear, in this order: "open sticky:a ctrl loose".
        calls << QStringLiteral("open ") + item.dragString() + (flags.command ? " ctrl" : "") +
                     (flags.option ? " loose" : "");
    }
    void scrollActive(const QString &sticky, const QString &block) override
    {
        calls << QStringLiteral("scroll %1 %2").arg(sticky, block);
    }
    void newNote() override { calls << "newNote"; }
    QString userName() const override { return name; }
    std::optional<QString> userEmail() const override { return email; }
    void signOut() override { calls << "signOut"; }
    bool hasShortcuts() const override { return true; }
    void showShortcuts() override { calls << "shortcuts"; }
    bool hasSettings() const override { return true; }
    void showSettings() override { calls << "settings"; }
    bool confirmDeleteAggregate(const QString &title) override
    {
        calls << "confirm " + title;
        return confirms;
    }
    QCoro::Task<> deleteAggregate(QString projectId, QString noteId) override
    {
        // A QCoro task starts running when called, so the line is recorded even if the caller
        // doesn't await it.
        calls << QStringLiteral("delete %1 %2").arg(projectId, noteId);
        co_return;
    }
    QQuickItem *tearOffArea(QQuickItem *, const TabItem &, std::function<void(Qt::KeyboardModifiers)>) override
    {
        // No area is made and the callback is dropped, so a tear-off can't be started from here.
        return nullptr;
    }
};

class SidebarFrame final : public FakeFramePort {
public:
    FakeLibraryPort library_;
    // Replaces the base's null, which is what gives this frame a library.
    LibraryPort *library() override { return &library_; }
};

} // namespace vx::test
