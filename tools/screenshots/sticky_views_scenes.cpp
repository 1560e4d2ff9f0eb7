// A sticky's controls under the pointer and the toast of a deleted sticky.

#include "scene.h"

#include "notewindow/note_window_controller.h"
#include "notewindow/quick_sticky_window.h"
#include "notewindow/sticky_geometry.h"

#include <QPainter>
#include <QQmlEngine>
#include <QQuickWindow>

namespace vx::shots {

namespace {

using namespace StickyGeometry;

// Holds what one scene needs to open stickies and photograph them together. Each scene keeps it as
// a local of its coroutine, so the windows live across the co_await pauses until picture() has
// run. Members go in reverse order of declaration: controllers first, then the windows, then the
// clock and engine they were built with.
struct Stickies {
    explicit Stickies(Context &context) : clock(Clock::live()), dark(context.isDark()) {}

    // The note must carry a layout with x, y, w and h set, since each is dereferenced unchecked;
    // note() fills them in. The returned reference stays valid when more stickies are opened,
    // because the vector holds pointers and growing it does not move the controllers.
    NoteWindowController &open(const Note &note, NoteWindowHooks hooks = {})
    {
        auto window = std::make_shared<QuickStickyWindow>(engine, *clock);
        // Replaces whatever visibleFrames the caller passed. The hooks came by value, so the
        // caller's own copy is untouched and can be reused for the next sticky.
        hooks.visibleFrames = [] { return screenVisibleFrames(); };
        const auto &l = *note.layout;
        auto controller =
            std::make_unique<NoteWindowController>(note, Rect{*l.x, *l.y, *l.w, *l.h}, window, nullptr, hooks, *clock);
        // The controller takes the window in its constructor, so the window can learn of its
        // controller only afterwards, and it must do so before show(). It gets a bare pointer;
        // ownership stays with the controllers list.
        window->attach(controller.get());
        controller->show(false, false);
        windows.push_back(window);
        controllers.push_back(std::move(controller));
        return *controllers.back();
    }

    // Crops to the union of the given papers' frames plus a margin, then paints every open window
    // into it, in opening order. A window outside the given papers falls outside the image and is
    // cut off.
    QImage picture(const QList<Rect> &papers)
    {
        QRectF area;
        for (const auto &paper : papers) {
            // Uniting with the initial null rectangle yields the other one, so the first frame
            // sets the area and the screen's origin is not pulled in.
            area |= toQt(frameOf(paper), primaryScreenHeight());
        }
        // The margin makes the image 48 wider and higher than the frames; toAlignedRect rounds
        // outwards, so fractional edges are not lost.
        const QRect crop = area.adjusted(-24, -24, 24, 24).toAlignedRect();
        QImage image(crop.size(), QImage::Format_ARGB32_Premultiplied);
        // A new QImage holds uninitialised pixels, so it is filled before painting. This backdrop
        // also shows through wherever a window is transparent.
        image.fill(dark ? QColor(0x2B, 0x2D, 0x33) : QColor(0xD9, 0xDE, 0xE6));
        QPainter painter(&image);
        for (const auto &window : windows) {
            // Window geometry is in screen coordinates; taking off the crop's corner makes it
            // relative to the image. The leftmost frame thus lands about 24 from the left edge.
            painter.drawImage(window->window()->geometry().topLeft() - crop.topLeft(), window->window()->grabWindow());
        }
        return image;
    }

    QQmlEngine engine;
    std::shared_ptr<Clock> clock;
    bool dark;
    std::vector<std::shared_ptr<QuickStickyWindow>> windows;
    std::vector<std::unique_ptr<NoteWindowController>> controllers;
};

Note note(const QString &id, const QString &color, Rect paper, bool floating)
{
    Note n;
    n.id = id;
    n.color = color;
    n.role = QStringLiteral("owner");
    n.preview = QStringLiteral("Roteiro de domingo\n[x] feira\n[ ] bolo\n[ ] ligar pra vó");
    // The layout repeats the note's id, so a copy given a new id needs a new layout as well.
    n.layout = Layout{id, paper.x, paper.y, paper.width, paper.height, floating, false, true, 1};
    return n;
}

// Both strings are read as Latin-1, so pass plain ASCII; a UTF-8 accent would come out as two
// characters.
Member person(const char *id, const char *name)
{
    return {QLatin1String(id), QLatin1String(name), {}, std::nullopt, QStringLiteral("editor")};
}

// Under the pointer: the capsule with its share faces, the pin on and the
// author marks on; beside it a sticky shared with nobody else and marks off.
SceneRegistrar capsule("sticky-capsule", [](Context &context) -> QCoro::Task<> {
    Stickies desk(context);
    const Rect shared{120, 400, 320, 240};
    const Rect alone{480, 400, 320, 240};
    Note first = note(QStringLiteral("a"), QStringLiteral("yellow"), shared, true);
    first.members = {person("me", "Eu Mesma"), person("u2", "Bia Lima"), person("u3", "Caio Reis")};
    auto &one = desk.open(first);
    one.view()->setMyId(QStringLiteral("me"));
    NoteWindowHooks marksOff;
    // Set for the second sticky alone; the first is opened with default hooks.
    marksOff.showMarks = [] { return false; };
    Note second = note(QStringLiteral("b"), QStringLiteral("graphite"), alone, false);
    second.members = {person("me", "Eu Mesma")};
    auto &two = desk.open(second, marksOff);
    two.view()->setMyId(QStringLiteral("me"));
    co_await context.settle(400);
    // Under the pointer, as the user reaches for the controls.
    one.state()->setHovering(true);
    two.state()->setHovering(true);
    // The hover is set once the windows have settled; this second wait lets the controls it brings
    // up finish appearing before the grab.
    co_await context.settle(300);
    context.save(desk.picture({shared, alone}), QStringLiteral("sticky-capsule"));
});

// Deleted by its owner, and left by a member: each shrunk to its undo toast.
SceneRegistrar undoPill("sticky-undo-pill", [](Context &context) -> QCoro::Task<> {
    Stickies desk(context);
    const Rect owner{120, 400, 300, 40};
    const Rect member{120, 330, 300, 40};
    // The role tells the two toasts apart: this note keeps the owner role from note(), the other
    // is changed to editor before it is opened.
    desk.open(note(QStringLiteral("a"), QStringLiteral("pink"), owner, false)).state()->setDeleted(true);
    Note left = note(QStringLiteral("b"), QStringLiteral("blue"), member, false);
    left.role = QStringLiteral("editor");
    desk.open(left).state()->setDeleted(true);
    co_await context.settle(500);
    context.save(desk.picture({owner, member}), QStringLiteral("sticky-undo-pill"));
});

// A project's sticky under the pointer: its badge, path and refresh button;
// beside it the same on glass.
SceneRegistrar project("sticky-project", [](Context &context) -> QCoro::Task<> {
    Stickies desk(context);
    const Rect paper{120, 400, 500, 240};
    const Rect glass{660, 400, 500, 240};
    NoteWindowHooks hooks;
    // Ignores its argument, so both stickies get the same project although their ids differ.
    hooks.project = [](const QString &) {
        return std::optional(StickyProject{QStringLiteral("f1"), QStringLiteral("Tarno"),
                                           QStringLiteral("Lançamento da versão 2")});
    };
    Note first = note(QStringLiteral("a"), QStringLiteral("green"), paper, false);
    first.preview = QStringLiteral("Status da semana\n[x] notas da versão\n[ ] anúncio");
    auto &hovered = desk.open(first, hooks);
    // Added after the first sticky was opened with its own copy of the hooks, so glass applies to
    // the second one alone.
    hooks.theme = [](const Note &) {
        Theme theme;
        theme.glass = true;
        return theme;
    };
    Note second = first;
    second.id = QStringLiteral("b");
    second.color = QStringLiteral("blue");
    // The copy still has the first note's id and rectangle in its layout; without this it would
    // open on top of the first.
    second.layout = Layout{second.id, glass.x, glass.y, glass.width, glass.height, false, false, true, 1};
    desk.open(second, hooks);
    co_await context.settle(400);
    // The glass sticky is left without the pointer, so the picture shows both states.
    hovered.state()->setHovering(true);
    co_await context.settle(300);
    context.save(desk.picture({paper, glass}), QStringLiteral("sticky-project"));
});

} // namespace

} // namespace vx::shots
