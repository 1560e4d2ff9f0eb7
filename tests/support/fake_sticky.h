/*
 * Plays a sticky, its window and its editor page in one object, so a test can check the order of
 * calls across all three and across several stickies. Most calls append a line to the shared log,
 * while the state queries just return public fields that the test sets. Nothing animates or
 * finishes by itself: dismiss() and fileAway() keep their completions for the test to run, and
 * becomeReady() plays the page's ready signal.
 */
#pragma once

#include "desk/desk_sticky.h"

#include <QStringList>

#include <functional>
#include <memory>

namespace vx::test {

// A sticky, window and page at once, that records what it was asked, in one
// list shared by every window of a test, as "<id>:<call>".
class FakeSticky final : public DeskSticky, public StickyWindow, public EditorChannel {
public:
    // `log` is dereferenced on each record, so it must not be null; passing the same pointer to
    // several stickies interleaves their calls in one list.
    FakeSticky(QString id, Rect paper, std::shared_ptr<QStringList> log)
        : id(std::move(id)), paper(paper), log(std::move(log))
    {
    }

    QString id;
    Rect paper;
    std::shared_ptr<QStringList> log;
    bool pill = false;
    bool dismissing = false;
    bool crossfading = false;
    bool visible = false;
    bool key = false;
    bool ready = false;
    bool isCollapsed = false;
    bool shareOpen = false;
    bool paletteOpen = false;
    bool filedAway = false;
    quint32 number = 0;
    std::function<void()> onReady;
    // Holds the completion of the latest dismiss(); the test calls it to end the dismissal.
    // `filed` does the same for fileAway().
    std::function<void()> dismissed;
    std::function<void()> filed;
    // Messages posted to the page are kept here whole and in order, and leave no line in the log.
    QStringList posts;

    void record(const QString &call) { log->append(id + QLatin1Char(':') + call); }

    StickyWindow &window() override { return *this; }
    EditorChannel &editor() override { return *this; }

    void apply(const Note &, bool) override { record(QStringLiteral("apply")); }
    void show(bool spawn, bool focus) override
    {
        // Only show() sets `visible`, and dismiss() does not clear it. With spawn and focus both
        // true the line reads "<id>:show+spawn+focus"; with neither it is "<id>:show".
        visible = true;
        record(QStringLiteral("show%1%2").arg(spawn ? "+spawn" : "", focus ? "+focus" : ""));
    }
    void highlight(bool bump) override { record(bump ? QStringLiteral("bump") : QStringLiteral("highlight")); }
    void dismiss(bool crumple, std::function<void()> completion) override
    {
        dismissing = true;
        // A pill logs "vanish" whatever `crumple` says; the flag chooses between "crumple" and
        // "fade" only for a full sticky.
        record(pill ? QStringLiteral("vanish") : crumple ? QStringLiteral("crumple") : QStringLiteral("fade"));
        dismissed = std::move(completion);
    }
    bool isPill() const override { return pill; }
    bool isDismissing() const override { return dismissing; }
    bool isCrossfading() const override { return crossfading; }
    bool isVisible() const override { return visible; }
    bool isKey() const override { return key; }
    // Logs the request only: `key` stays as it was, so a test that needs a key window sets the
    // field itself.
    void orderFront(bool makeKey) override { record(makeKey ? QStringLiteral("key") : QStringLiteral("front")); }
    // The window's frame is the paper plus a margin of 16 on the left and right, 24 on the y side
    // and 10 opposite. Paper at (100, 100) sized 200 x 150 gives a frame at (84, 76) sized 232 x
    // 184.
    Rect frame() const override { return {paper.x - 16, paper.y - 24, paper.width + 32, paper.height + 34}; }
    Rect expandedPaperFrame() const override { return paper; }
    void comeToCursor(const Rect &to) override
    {
        paper = to;
        record(QStringLiteral("cursor %1,%2").arg(to.x).arg(to.y));
    }
    void follow(const Rect &to) override
    {
        // `to` is a window frame here, not a paper rectangle, so the offsets of frame() are
        // undone: following to (84, 76) puts the paper at (100, 100). The paper keeps its own size
        // and the size in `to` is ignored. Change these offsets together with those in frame().
        paper = {to.x + 16, to.y + 24, paper.width, paper.height};
        record(QStringLiteral("follow %1,%2").arg(to.x).arg(to.y));
    }
    void saveLayoutSoon() override { record(QStringLiteral("save")); }
    quint32 windowNumber() const override { return number; }
    bool isFiledAway() const override { return filedAway; }
    void setDropTargeted(bool on) override { record(on ? QStringLiteral("targeted") : QStringLiteral("untargeted")); }
    void fileAway(Point into, const Rect &origin, std::function<void()> completion) override
    {
        record(QStringLiteral("file %1,%2 from %3,%4").arg(into.x).arg(into.y).arg(origin.x).arg(origin.y));
        // `filedAway` is left alone, so isFiledAway() changes only when the test sets the field.
        filed = std::move(completion);
    }
    // The target is logged but `paper` does not move, unlike in comeToCursor() and follow().
    void comeBack(const Rect &to) override { record(QStringLiteral("back to %1,%2").arg(to.x).arg(to.y)); }
    void setFilingPreview(bool on) override { record(on ? QStringLiteral("preview") : QStringLiteral("no preview")); }
    void setSelected(bool on) override { record(on ? QStringLiteral("selected") : QStringLiteral("unselected")); }
    bool collapsed() const override { return isCollapsed; }
    void setShareOpen(bool open) override { shareOpen = open; }
    void setPaletteOpen(bool open) override { paletteOpen = open; }
    void clearSpreadOrigin() override { record(QStringLiteral("clear spread origin")); }
    void morphToPill(const QString &message) override
    {
        pill = true;
        record(QStringLiteral("pill ") + message);
    }
    void morphBack() override
    {
        pill = false;
        record(QStringLiteral("back"));
    }
    bool isReady() const override { return ready; }
    void setOnReady(std::function<void()> callback) override { onReady = std::move(callback); }
    void post(const QString &json) override { posts.append(json); }
    void applyNotes(const EditorNoteRefs::Message &) override { record(QStringLiteral("notes")); }
    void applyProjects(const EditorNoteRefs::Message &) override {}
    void applyProjectStore(const NotesStore &) override {}
    void scroll(const QString &blockId) override { record(QStringLiteral("scroll ") + blockId); }
    void wakeTicket() override { record(QStringLiteral("wake")); }
    void deliver(const QString &, const QString &) override {}

    // The page says ready.
    void becomeReady()
    {
        // Set before the callback runs, so code that asks isReady() from inside it gets true.
        ready = true;
        // The callback is called through a copy, so it may replace `onReady` while it is running.
        if (auto callback = onReady) {
            callback();
        }
    }
};

} // namespace vx::test
