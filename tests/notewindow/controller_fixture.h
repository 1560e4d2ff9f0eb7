#pragma once

// A sticky window controller over a window and a page that record what they
// are asked, on the manual clock.

#include "notewindow/note_window_controller.h"
#include "notewindow/sticky_geometry.h"
#include "support/manual_clock.h"
#include "support/memory_defaults.h"
#include "support/note_window_stub.h"

#include <gtest/gtest.h>

namespace vx::test {

// A window that reports its moves and resizes back at once, as a desktop does.
class FakeStickyWindow final : public StickyWindowPort {
public:
    Rect frame() const override { return m_frame; }
    void setFrame(const Rect &frame) override
    {
        // The new frame is stored before anything is reported, so a controller that asks for
        // frame() inside the callback gets the new one; the old one is kept only for comparing.
        const Rect before = m_frame;
        m_frame = frame;
        // open sets this pointer after the controller has been built, so frames set during its
        // construction are stored without a report.
        if (!controller) {
            return;
        }
        // Origin and size are compared separately: going from x 200 to 210 at the same size
        // reports only a move, a change of both reports the move first, and an equal frame reports
        // nothing.
        if (frame.origin() != before.origin()) {
            controller->windowMoved();
        }
        if (frame.size() != before.size()) {
            controller->windowResized();
        }
    }
    void setFrameFollowingUser(const Rect &frame) override { setFrame(frame); }
    // Returns no display link, so this window drives no frame-by-frame animation.
    std::unique_ptr<DisplayLink> displayLink(std::function<void(double)>) override { return nullptr; }
    void setFloating(bool f) override
    {
        // The counters here count calls, not differences: setting the same value twice adds two.
        floating = f;
        ++levelChanges;
    }
    void setAlpha(double a, double seconds) override
    {
        alpha = a;
        alphaSeconds = seconds;
        ++alphaChanges;
    }
    bool darkAppearance() const override { return dark; }
    void setDarkAppearance(bool d) override
    {
        dark = d;
        ++appearanceChanges;
    }
    void setMinimumSize(Size s) override { minSize = s; }
    void setAccessibleTitle(const QString &t) override { title = t; }
    void orderFront(bool makeKey) override
    {
        // A call with makeKey false also clears an earlier key state, since the argument is stored
        // as it comes.
        visible = true;
        key = makeKey;
        ++frontOrders;
    }
    void orderOut() override
    {
        visible = false;
        ++orderOuts;
    }
    bool isKey() const override { return key; }
    bool isVisible() const override { return visible; }
    quint32 windowNumber() const override { return number; }
    // The same 1440 by 900 area that the visibleFrames hook reports, so window and desk agree on
    // the screen.
    std::optional<Rect> screenVisibleFrame() const override { return Rect{0, 0, 1440, 900}; }
    std::optional<StickyMenuEntry> showMenu(const QList<StickyMenuEntry> &entries, Point) override
    {
        // Answers at once with what the test put into pick beforehand. Left unset, it is as if no
        // entry had been chosen.
        shownMenu = entries;
        return pick;
    }

    // Snapshots are answered when the test says so, as the page's grab is.
    void snapshotPage(std::function<void(const QImage &)> done) override { snapshotRequests << std::move(done); }
    // Answers the oldest request first. It is taken off the list before it is called, so a
    // callback may ask for another snapshot without disturbing the list.
    void deliverSnapshot(const QImage &image)
    {
        ASSERT_FALSE(snapshotRequests.isEmpty());
        const auto done = snapshotRequests.takeFirst();
        done(image);
    }
    void dropKeyboardFocus() override { ++focusDrops; }
    void detach() override {}

    QList<std::function<void(const QImage &)>> snapshotRequests;
    int focusDrops = 0;
    QList<StickyMenuEntry> shownMenu;
    std::optional<StickyMenuEntry> pick;

    // Not owned. It stays null until open sets it.
    NoteWindowController *controller = nullptr;
    bool floating = false, dark = false, visible = false, key = false;
    quint32 number = 0;
    int levelChanges = 0, alphaChanges = 0, appearanceChanges = 0, orderOuts = 0, frontOrders = 0;
    double alpha = 1, alphaSeconds = 0;
    Size minSize;
    QString title;

private:
    Rect m_frame;
};

class FakePage final : public NotePage {
public:
    void applyTheme(const Theme &t) override { theme = t; }
    void applyMembers(const QList<Member> &) override {}
    void focus() override { ++focuses; }
    void takeKeyboardFocus() override { ++keyboardFocuses; }
    // Keeps every action in order, while the theme above holds just the latest one.
    void find(FindAction a) override { finds << a; }
    void setPointerOverPill(bool) override {}
    void format(const FormatCommand &) override {}
    void tearDown() override { ++tearDowns; }

    Theme theme;
    int focuses = 0, tearDowns = 0, keyboardFocuses = 0;
    QList<FindAction> finds;
};

// Uses the same id, n1, as layoutAt, so the two can be combined in one test.
inline Note noteWith(std::optional<Layout> layout)
{
    Note note;
    note.id = "n1";
    note.color = "yellow";
    note.preview = "Compras\n[ ] leite";
    note.layout = layout;
    return note;
}

// Only the paper, the collapsed flag and the stamp vary; the other two flags are fixed.
inline Layout layoutAt(Rect paper, qint64 stamp, bool collapsed = false)
{
    return Layout{"n1", paper.x, paper.y, paper.width, paper.height, false, collapsed, true, stamp};
}

class ControllerTest : public ::testing::Test {
protected:
    // May be called again for a second controller, but saves, counters, selection and defaults are
    // not reset and go on from the first.
    void open(const Note &note, Rect paper = {200, 300, 300, 250})
    {
        // Set before the controller is built, because the note hook answers from it.
        stored = note;
        window = std::make_shared<FakeStickyWindow>();
        page = std::make_shared<FakePage>();
        hooks = NoteWindowStub{};
        hooks.on.note = [this](const QString &) { return stored; };
        hooks.on.updateLayout = [this](const QString &, const Layout &layout) {
            // Each save is recorded and also written back to the stored note, so the next read
            // returns the layout just saved. This needs stored to hold a note.
            saves << layout;
            stored->layout = layout;
        };
        hooks.on.theme = [](const Note &n) {
            Theme t;
            // Graphite gets white text and other colours a near-black one, so a change of colour
            // can be seen in the page's theme.
            t.fg = n.color == "graphite" ? "#FFFFFF" : "#1D1D1F";
            return t;
        };
        hooks.on.visibleFrames = [] { return QList<Rect>{{0, 0, 1440, 900}}; };
        hooks.on.mouseButtonDown = [this] { return mouseDown; };
        hooks.on.reduceMotion = [this] { return reduce; };
        hooks.on.isSelected = [this](const QString &id) { return selection.contains(id); };
        hooks.on.clearSelection = [this] {
            // Whether anything was selected has to be read before clearing, as it is the answer
            // the hook returns.
            const bool had = !selection.isEmpty();
            selection = {};
            return had;
        };
        hooks.on.toggleSelected = [this](const QString &id) { selection.toggle(id); };
        hooks.on.paperFrames = [this](const QString &) { return others; };
        hooks.on.showGuides = [this](const QList<Guide> &g) { guides = g; };
        hooks.on.alignmentFeedback = [this] { ++taps; };
        hooks.on.closeNote = [this](const QString &) { ++closes; };
        hooks.on.closePill = [this](const QString &id) { pillCloses << id; };
        hooks.on.undoDelete = [this](const QString &id) { undos << id; };
        hooks.on.toggleCollapse = [this](const QString &id) { collapseToggles << id; };
        hooks.on.toggleFloating = [this](const QString &id) { floatToggles << id; };
        // Marks count as shown until a setting has been stored.
        hooks.on.showMarks = [this] { return defaults.boolValue(Theme::kShowAuthorMarksKey).value_or(true); };
        hooks.on.setShowMarks = [this](bool shown) { defaults.setBool(Theme::kShowAuthorMarksKey, shown); };
        hooks.on.reconcile = [this] { ++reconciles; };
        hooks.on.project = [this](const QString &) { return project; };
        hooks.on.refreshProject = [this](const QString &folder) { refreshed << folder; };
        // The one stub fills two of the controller's parameters, so the calls made through either
        // end up in the same hooks.
        controller = std::make_unique<NoteWindowController>(note, paper, window, page, hooks, hooks, clock);
        window->controller = controller.get();
    }

    // Moves the clock 3 seconds in one step, so delays of up to that length have run out before a
    // test looks at the result.
    void settle() { clock.advance(Millis(3000)); }

    ManualClock clock;
    NoteWindowStub hooks;
    std::optional<Note> stored;
    std::shared_ptr<FakeStickyWindow> window;
    std::shared_ptr<FakePage> page;
    std::unique_ptr<NoteWindowController> controller;
    QList<Layout> saves;
    StickySelection selection;
    QList<Rect> others;
    QList<Guide> guides;
    bool mouseDown = false;
    bool reduce = false;
    int taps = 0;
    int closes = 0;
    // The pills whose close reached the desk.
    QStringList pillCloses;
    QStringList undos;
    QStringList collapseToggles;
    QStringList floatToggles;
    MemoryDefaults defaults;
    int reconciles = 0;
    std::optional<StickyProject> project;
    QStringList refreshed;
};

} // namespace vx::test
