// A sticky's whole-window motions: deleted, it has shrunk into its undo pill
// on the paper's bottom edge; dragged over a project's sticky, it shrinks
// and dims while the project lights up.

#include "sticky_desk.h"

#include <QQmlComponent>
#include <QQuickItem>

namespace vx::shots {

namespace {

// What the page would show: a few lines in the paper's ink, in the page's slot.
void writeOnPage(Desk &desk, std::size_t index, const QStringList &lines)
{
    QQuickItem *slot = desk.windows.at(index)->pageSlot();
    const QString ink = desk.controllers.at(index)->inkHex();
    QQmlComponent component(&desk.engine);
    component.setData(QStringLiteral("import QtQuick\n"
                                     "Column { x: 16; y: 8; spacing: 6; property alias lines: repeater.model\n"
                                     "  Repeater { id: repeater; Text { required property string modelData;"
                                     " text: modelData; font.pixelSize: 15; color: '%1' } } }")
                          .arg(ink)
                          .toUtf8(),
                      QUrl());
    auto *page = qobject_cast<QQuickItem *>(component.create());
    if (!page) {
        return;
    }
    page->setProperty("lines", lines);
    page->setParent(slot);
    page->setParentItem(slot);
}

QStringList shopping()
{
    return {QStringLiteral("Compras"), QStringLiteral("☑ leite"), QStringLiteral("☐ pão"),
            QStringLiteral("☐ café")};
}

SceneRegistrar pillMorph("sticky-pill", [](Context &context) -> QCoro::Task<> {
    Desk desk(context);
    const Rect paper{200, 400, 320, 260};
    Note note = stickyNote(QStringLiteral("a"), QStringLiteral("yellow"), paper);
    note.role = QStringLiteral("owner");
    auto &controller = desk.open(note);
    writeOnPage(desk, 0, shopping());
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
    writeOnPage(desk, 0, {QStringLiteral("Mudança"), QStringLiteral("☑ caixas"), QStringLiteral("☐ transportadora")});
    auto &controller = desk.open(stickyNote(QStringLiteral("a"), QStringLiteral("yellow"), dragged));
    writeOnPage(desk, 1, shopping());
    co_await context.settle(400);
    controller.setFilingPreview(true);
    co_await context.settle(600);
    context.save(desk.picture(around({target, dragged}, 24)), QStringLiteral("sticky-filing-preview"));
});

} // namespace

} // namespace vx::shots
