// Stickies on a desktop: expanded, collapsed, a long note read to its end
// above the footer, in the middle of a resize that snaps beside another
// sticky with its guide showing, their controls under the pointer, deleted
// into their undo toasts, and a project sticky.

#include "sticky_desk.h"
#include "ui/item_tree.h"

#include <QCoreApplication>
#include <QMouseEvent>

#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Vellumix_NoteWindowPlugin)

namespace vx::shots {

namespace {

using namespace StickyGeometry;

SceneRegistrar expanded("sticky-expanded", [](Context &context) -> QCoro::Task<> {
    Desk desk(context);
    const Rect paper{200, 400, 320, 260};
    desk.open(stickyNote(QStringLiteral("a"), QStringLiteral("yellow"), paper));
    co_await context.settle(500);
    context.save(desk.picture(around({paper}, 24)), QStringLiteral("sticky-expanded"));
});

// A note longer than its paper, with tasks (so the footer counts them), on
// light and dark paper, each read to its end: the last line shows whole above
// the footer, the page's scroll bar in the paper's ink.
SceneRegistrar footerLong("sticky-footer-long", [](Context &context) -> QCoro::Task<> {
    Desk desk(context);
    desk.pagesAtEnd = true;
    QStringList lines{QStringLiteral("Mudança")};
    for (int i = 1; i <= 14; ++i) {
        lines << QStringLiteral("Linha %1 da lista").arg(i);
    }
    lines << QStringLiteral("[x] caixas") << QStringLiteral("[ ] Última linha, a mais longa de todas");
    QList<Rect> papers;
    const QStringList colors{QStringLiteral("yellow"), QStringLiteral("graphite")};
    for (qsizetype i = 0; i < colors.size(); ++i) {
        const Rect paper{200.0 + static_cast<double>(i) * 340, 400, 300, 260};
        Note note = stickyNote(colors[i], colors[i], paper);
        note.preview = lines.join(QLatin1Char('\n'));
        desk.open(note);
        papers << paper;
    }
    co_await context.settle(600);
    context.save(desk.picture(around(papers, 24)), QStringLiteral("sticky-footer-long"));
});

SceneRegistrar collapsed("sticky-collapsed", [](Context &context) -> QCoro::Task<> {
    Desk desk(context);
    const Rect paper{200, 400, 320, 260};
    auto &controller = desk.open(stickyNote(QStringLiteral("a"), QStringLiteral("blue"), paper));
    co_await context.settle(300);
    controller.setCollapsed(true, true);
    co_await context.settle(900);
    context.save(desk.picture(around({paper}, 24)), QStringLiteral("sticky-collapsed"));
});

SceneRegistrar colors("sticky-colors", [](Context &context) -> QCoro::Task<> {
    Desk desk(context);
    const QStringList keys{"graphite", "yellow", "pink", "green", "blue", "purple", "gray"};
    QList<Rect> papers;
    for (qsizetype i = 0; i < keys.size(); ++i) {
        const Rect paper{60.0 + static_cast<double>(i % 4) * 300, 820.0 - static_cast<double>(i / 4) * 300, 270, 230};
        Note note = stickyNote(keys[i], keys[i], paper);
        note.preview = QStringLiteral("Viagem\n[x] passagens\n[x] hotel\n[ ] seguro");
        note.members = {{QStringLiteral("u2"), QStringLiteral("Bia Lima"), {}, std::nullopt, QStringLiteral("editor")}};
        auto &controller = desk.open(note);
        if (i == 1) {
            // Five people have this one open: three show, "+2" for the rest.
            controller.view()->setPresence(ConnectionStatus::online,
                                           {{QStringLiteral("Ana Souza"), QStringLiteral("#E5484D")},
                                            {QStringLiteral("joao@x.com"), QStringLiteral("#3E63DD")},
                                            {QStringLiteral("Caio"), QStringLiteral("#30A46C")},
                                            {QStringLiteral("Davi"), QStringLiteral("#F76B15")},
                                            {QStringLiteral("Eva"), QStringLiteral("#8E4EC6")}});
        }
        papers << paper;
    }
    co_await context.settle(600);
    context.save(desk.picture(around(papers, 24)), QStringLiteral("sticky-colors"));
});

// The pointer resting on a title bar's item, as the tooltip then shows.
void hoverOver(QuickStickyWindow &window, const QString &item)
{
    QQuickItem *target = findItem(window.window()->contentItem(), item);
    if (!target) {
        throw std::runtime_error("no item " + item.toStdString() + " in the sticky");
    }
    const QPointF at = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
    QMouseEvent move(QEvent::MouseMove, at, window.window()->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window.window(), &move);
}

// Who has the sticky open, every name in the tooltip; and offline, the dot's
// tooltip saying what happens to what is written.
SceneRegistrar presenceTooltip("sticky-presence-tooltip", [](Context &context) -> QCoro::Task<> {
    Desk desk(context);
    const Rect paper{200, 400, 360, 260};
    Note note = stickyNote(QStringLiteral("a"), QStringLiteral("green"), paper);
    note.preview = QStringLiteral("Plano da semana\n[x] roteiro\n[ ] orçamento");
    auto &controller = desk.open(note);
    controller.view()->setPresence(ConnectionStatus::online,
                                   {{QStringLiteral("Ana Souza"), QStringLiteral("#E5484D")},
                                    {QStringLiteral("joao@x.com"), QStringLiteral("#3E63DD")},
                                    {QStringLiteral("Caio"), QStringLiteral("#30A46C")},
                                    {QStringLiteral("Davi"), QStringLiteral("#F76B15")},
                                    {QStringLiteral("Eva"), QStringLiteral("#8E4EC6")}});
    co_await context.settle(600);
    hoverOver(*desk.windows.back(), QStringLiteral("presence"));
    co_await context.settle(1200);
    context.save(desk.picture(around({paper}, 24)), QStringLiteral("sticky-presence-tooltip"));
});

SceneRegistrar offlineTooltip("sticky-offline-tooltip", [](Context &context) -> QCoro::Task<> {
    Desk desk(context);
    const Rect paper{200, 400, 360, 260};
    Note note = stickyNote(QStringLiteral("a"), QStringLiteral("yellow"), paper);
    note.preview = QStringLiteral("Compras\n[ ] leite\n[ ] pão");
    auto &controller = desk.open(note);
    controller.view()->setPresence(ConnectionStatus::offline, {});
    co_await context.settle(600);
    hoverOver(*desk.windows.back(), QStringLiteral("offlineDot"));
    co_await context.settle(1200);
    context.save(desk.picture(around({paper}, 24)), QStringLiteral("sticky-offline-tooltip"));
});

SceneRegistrar collapsedProgress("sticky-collapsed-progress", [](Context &context) -> QCoro::Task<> {
    Desk desk(context);
    const Rect paper{200, 400, 320, 260};
    Note note = stickyNote(QStringLiteral("a"), QStringLiteral("purple"), paper, true);
    note.preview = QStringLiteral("Lançamento da versão 2\n[x] notas\n[ ] anúncio\n[ ] blog");
    auto &controller = desk.open(note);
    controller.view()->setPresence(ConnectionStatus::offline,
                                   {{QStringLiteral("Ana Souza"), QStringLiteral("#E5484D")}});
    co_await context.settle(500);
    context.save(desk.picture(around({paper}, 24)), QStringLiteral("sticky-collapsed-progress"));
});

// Collapsed to their bars: floating (its pin shows while the controls are
// hidden), temporary (its clock), and both.
SceneRegistrar collapsedMarks("sticky-collapsed-marks", [](Context &context) -> QCoro::Task<> {
    Desk desk(context);
    const Rect floating{200, 560, 320, 260};
    const Rect temporary{200, 480, 320, 260};
    const Rect both{200, 400, 320, 260};
    Note first = stickyNote(QStringLiteral("a"), QStringLiteral("yellow"), floating, true);
    first.layout->floating = true;
    first.preview = QStringLiteral("Flutuando por cima");
    Note second = stickyNote(QStringLiteral("b"), QStringLiteral("green"), temporary, true);
    second.temporary = true;
    second.preview = QStringLiteral("Hoje");
    Note third = stickyNote(QStringLiteral("c"), QStringLiteral("graphite"), both, true);
    third.layout->floating = true;
    third.temporary = true;
    third.preview = QStringLiteral("Hoje, por cima");
    desk.open(first);
    desk.open(second);
    desk.open(third);
    co_await context.settle(500);
    const auto bar = [](const Rect &paper) { return Rect{paper.x, paper.maxY() - 32, paper.width, 32}; };
    context.save(desk.picture(around({bar(floating), bar(temporary), bar(both)}, 24)),
                 QStringLiteral("sticky-collapsed-marks"));
});

SceneRegistrar resizing("sticky-resize-guides", [](Context &context) -> QCoro::Task<> {
    Desk desk(context);
    const Rect left{120, 400, 280, 240};
    const Rect right{440, 380, 260, 280};
    desk.open(stickyNote(QStringLiteral("left"), QStringLiteral("green"), left));
    auto &controller = desk.open(stickyNote(QStringLiteral("right"), QStringLiteral("pink"), right));
    co_await context.settle(400);
    // The right sticky's left edge dragged to 5 pt from the 8 pt gap.
    controller.beginResize(WindowSnap::left, {440, 500});
    controller.dragResize({413, 500}, true);
    co_await context.settle(400);
    context.save(desk.picture(around({left, right}, 24)), QStringLiteral("sticky-resize-guides"));
    controller.endResize();
});

Note ownNote(const QString &id, const QString &color, Rect paper, bool floating)
{
    Note n;
    n.id = id;
    n.color = color;
    n.role = QStringLiteral("owner");
    n.preview = QStringLiteral("Roteiro de domingo\n[x] feira\n[ ] bolo\n[ ] ligar pra vó");
    n.layout = Layout{id, paper.x, paper.y, paper.width, paper.height, floating, false, true, 1};
    return n;
}

Member person(const char *id, const char *name)
{
    return {QLatin1String(id), QLatin1String(name), {}, std::nullopt, QStringLiteral("editor")};
}

// Under the pointer: the capsule with its share faces, the pin on and the
// author marks on; beside it a sticky shared with nobody else and marks off.
SceneRegistrar capsule("sticky-capsule", [](Context &context) -> QCoro::Task<> {
    Desk desk(context);
    const Rect shared{120, 400, 320, 240};
    const Rect alone{480, 400, 320, 240};
    Note first = ownNote(QStringLiteral("a"), QStringLiteral("yellow"), shared, true);
    first.members = {person("me", "Eu Mesma"), person("u2", "Bia Lima"), person("u3", "Caio Reis")};
    auto &one = desk.open(first);
    one.view()->setMyId(QStringLiteral("me"));
    test::NoteWindowStub::Calls marksOff;
    marksOff.showMarks = [] { return false; };
    Note second = ownNote(QStringLiteral("b"), QStringLiteral("graphite"), alone, false);
    second.members = {person("me", "Eu Mesma")};
    auto &two = desk.open(second, marksOff);
    two.view()->setMyId(QStringLiteral("me"));
    co_await context.settle(400);
    // Under the pointer, as the user reaches for the controls.
    one.state()->setHovering(true);
    two.state()->setHovering(true);
    co_await context.settle(300);
    context.save(desk.picture(around({shared, alone}, 24)), QStringLiteral("sticky-capsule"));
});

// Deleted by its owner, and left by a member: each shrunk to its undo toast.
SceneRegistrar undoPill("sticky-undo-pill", [](Context &context) -> QCoro::Task<> {
    Desk desk(context);
    const Rect owner{120, 400, 300, 40};
    const Rect member{120, 330, 300, 40};
    // Shrunk to their undo pills, they show no page.
    Note own = ownNote(QStringLiteral("a"), QStringLiteral("pink"), owner, false);
    own.preview.clear();
    desk.open(own).state()->setDeleted(true);
    Note left = ownNote(QStringLiteral("b"), QStringLiteral("blue"), member, false);
    left.preview.clear();
    left.role = QStringLiteral("editor");
    desk.open(left).state()->setDeleted(true);
    co_await context.settle(500);
    context.save(desk.picture(around({owner, member}, 24)), QStringLiteral("sticky-undo-pill"));
});

// A project's sticky under the pointer: its badge, path and refresh button;
// beside it the same on glass.
SceneRegistrar project("sticky-project", [](Context &context) -> QCoro::Task<> {
    Desk desk(context);
    const Rect paper{120, 400, 500, 240};
    const Rect glass{660, 400, 500, 240};
    test::NoteWindowStub::Calls hooks;
    hooks.project = [](const QString &) {
        return std::optional(StickyProject{QStringLiteral("f1"), QStringLiteral("Tarno"),
                                           QStringLiteral("Lançamento da versão 2")});
    };
    Note first = ownNote(QStringLiteral("a"), QStringLiteral("green"), paper, false);
    first.preview = QStringLiteral("Status da semana\n[x] notas da versão\n[ ] anúncio");
    auto &hovered = desk.open(first, hooks);
    hooks.theme = [](const Note &) {
        Theme theme;
        theme.glass = true;
        return theme;
    };
    Note second = first;
    second.id = QStringLiteral("b");
    second.color = QStringLiteral("blue");
    second.layout = Layout{second.id, glass.x, glass.y, glass.width, glass.height, false, false, true, 1};
    desk.open(second, hooks);
    co_await context.settle(400);
    hovered.state()->setHovering(true);
    co_await context.settle(300);
    context.save(desk.picture(around({paper, glass}, 24)), QStringLiteral("sticky-project"));
});

// Project stickies whose team, project and first line are all long: at the
// narrowest width a sticky takes and at a common one, away from the pointer,
// and the common one again under it.
SceneRegistrar projectLong("sticky-project-long", [](Context &context) -> QCoro::Task<> {
    Desk desk(context);
    const Rect narrow{120, 400, 180, 240};
    const Rect away{340, 400, 300, 240};
    const Rect hovered{680, 400, 300, 240};
    test::NoteWindowStub::Calls hooks;
    hooks.project = [](const QString &) {
        return std::optional(StickyProject{QStringLiteral("f1"), QStringLiteral("Departamento de Comunicação Institucional"),
                                           QStringLiteral("Lançamento da versão 2 do aplicativo de agendamentos")});
    };
    Note first = ownNote(QStringLiteral("a"), QStringLiteral("green"), narrow, false);
    first.preview = QStringLiteral("Status da semana\n[x] notas da versão\n[ ] anúncio");
    desk.open(first, hooks);
    const auto another = [&first](const char *id, const char *color, Rect paper) {
        Note note = first;
        note.id = QLatin1String(id);
        note.color = QLatin1String(color);
        note.layout = Layout{note.id, paper.x, paper.y, paper.width, paper.height, false, false, true, 1};
        return note;
    };
    desk.open(another("b", "graphite", away), hooks);
    auto &under = desk.open(another("c", "blue", hovered), hooks);
    co_await context.settle(400);
    under.state()->setHovering(true);
    co_await context.settle(300);
    context.save(desk.picture(around({narrow, away, hovered}, 24)), QStringLiteral("sticky-project-long"));
});

// Two stickies picked with Ctrl-clicks as a group beside one that is not.
SceneRegistrar group("sticky-selected-group", [](Context &context) -> QCoro::Task<> {
    Desk desk(context);
    const Rect first{120, 420, 300, 220};
    const Rect second{460, 380, 300, 220};
    const Rect alone{800, 420, 300, 220};
    desk.open(stickyNote(QStringLiteral("a"), QStringLiteral("yellow"), first)).state()->setSelected(true);
    desk.open(stickyNote(QStringLiteral("b"), QStringLiteral("blue"), second)).state()->setSelected(true);
    desk.open(stickyNote(QStringLiteral("c"), QStringLiteral("green"), alone));
    co_await context.settle(500);
    context.save(desk.picture(around({first, second, alone}, 24)), QStringLiteral("sticky-selected-group"));
});

} // namespace

} // namespace vx::shots
