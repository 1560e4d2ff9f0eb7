// A sticky's whole-window motions: deleted, it has shrunk into its undo pill
// on the paper's bottom edge; dragged over a project's sticky, it shrinks
// and dims while the project lights up.

#include "sticky_desk.h"


namespace vx::shots {

namespace {

SceneRegistrar pillMorph("sticky-pill", [](Context &context) -> QCoro::Task<> {
    Desk desk(context);
    const Rect paper{200, 400, 320, 260};
    Note note = stickyNote(QStringLiteral("a"), QStringLiteral("yellow"), paper);
    note.role = QStringLiteral("owner");
    note.preview = QStringLiteral("Compras\n[x] leite\n[ ] pão\n[ ] café");
    auto &controller = desk.open(note);
    co_await context.settle(500);
    controller.morphToPill(NoteViewModel::undoMessageFor(note));
    co_await context.settle(1200);
    context.save(desk.picture(around({paper}, 24)), QStringLiteral("sticky-pill"));
});

SceneRegistrar filingPreview("sticky-filing-preview", [](Context &context) -> QCoro::Task<> {
    Desk desk(context);
    const Rect target{120, 380, 300, 240};
    const Rect dragged{330, 300, 280, 220};
    Note project = stickyNote(QStringLiteral("p"), QStringLiteral("green"), target);
    project.preview = QStringLiteral("Mudança\n[x] caixas\n[ ] transportadora");
    desk.open(project).state()->setDropTargeted(true);
    Note shopping = stickyNote(QStringLiteral("a"), QStringLiteral("yellow"), dragged);
    shopping.preview = QStringLiteral("Compras\n[x] leite\n[ ] pão\n[ ] café");
    auto &controller = desk.open(shopping);
    co_await context.settle(400);
    controller.setFilingPreview(true);
    co_await context.settle(600);
    context.save(desk.picture(around({target, dragged}, 24)), QStringLiteral("sticky-filing-preview"));
});

} // namespace

} // namespace vx::shots
