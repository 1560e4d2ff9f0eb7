// The formatting pill over a sticky's selected word: the bar in each of its
// three widths, every sub-pill open, the own colour's picker beside the
// pill, and the same on glass.

#include "sticky_desk.h"
#include "ui/item_tree.h"

#include "formatting/anchored_popup.h"
#include "notewindow/quick_pill_host.h"

#include <QQuickItem>

namespace vx::shots {

namespace {

// One sticky of a scene: its paper and what its pill shows.
struct Pilled {
    // Field order matters, since the scenes fill this struct by position: a third value is the
    // open sub-pill, a fourth the own colour.
    Rect paper;
    QString color = QStringLiteral("yellow");
    // Empty leaves the pill as its plain bar, because showPill toggles a sub-pill only when one is
    // given.
    std::optional<PillSub> sub;
    bool ownColor = false;
};

// The index keeps the ids of one scene apart: the first sticky is p0, the second p1. The preview
// holds three lines, and the selection of selectedWord belongs to the second of them.
Note pillNote(int index, const Pilled &sticky)
{
    Note note = stickyNote(QStringLiteral("p%1").arg(index), sticky.color, sticky.paper);
    note.preview = QStringLiteral("Reunião de quinta\nrevisar o orçamento com a equipe\nconfirmar a sala");
    return note;
}

// The word "orçamento" on the page's second line, bold and highlighted.
EditorSelection selectedWord()
{
    SelectionMarks marks;
    marks.bold = true;
    marks.highlight = QStringLiteral("#FFEE8A");
    // The rectangle is fixed rather than measured from the text, so it has to be adjusted by hand
    // whenever the preview or the layout of the page moves the word.
    return {{92, 80, 84, 22}, marks, BlockKind::paragraph};
}

// Gives one window's pill a host, enables it and hands it the selection, and only then opens the
// sub-pill or the own colour through the pill's model. The window's items must already exist,
// since the host is built around the item found by the name selectionPill; pillScene therefore
// waits once before calling this.
void showPill(NoteWindowController &controller, QuickStickyWindow &window, const Pilled &sticky)
{
    SelectionPillController *pill = controller.formatting();
    pill->setHost(std::make_unique<QuickPillHost>(findItem(window.window()->contentItem(), "selectionPill"),
                                                  window.pageSlot()));
    pill->setEnabled(true);
    pill->setLast(selectedWord());
    if (sticky.sub) {
        pill->model()->toggle(*sticky.sub, true);
    }
    if (sticky.ownColor) {
        pill->model()->chooseOwnColor(false, true);
    }
}

// The desk's picture with the pickers that opened beside the pills.
QImage withPopups(Desk &desk, const QRect &area)
{
    // The pickers live in windows of their own, so they are grabbed one by one and painted over
    // the desk's picture. Their geometry is moved from the screen to the picture by subtracting
    // the area's corner: with an area starting at x 100, a picker at x 340 lands at x 240.
    QImage image = desk.picture(area);
    QPainter painter(&image);
    for (const auto &window : desk.windows) {
        for (auto *popup : window->window()->contentItem()->findChildren<AnchoredPopup *>()) {
            // A popup that has no window adds nothing to the picture.
            if (QQuickWindow *shown = popup->window()) {
                painter.drawImage(shown->geometry().topLeft() - area.topLeft(), shown->grabWindow());
            }
        }
    }
    return image;
}

// The name and the stickies are taken by value, so the coroutine owns them across its waits
// instead of pointing at the caller's temporaries. The context stays a reference and must outlive
// the task.
QCoro::Task<> pillScene(Context &context, QString name, QList<Pilled> stickies, bool glass, QSize extra = {})
{
    AppAppearance::setShared(&context.appearance());
    Desk desk(context);
    test::NoteWindowStub::Calls hooks;
    // Without glass the theme hook stays unset and the desk's stub is left to its own theme.
    if (glass) {
        hooks.theme = [](const Note &) {
            Theme theme;
            theme.glass = true;
            return theme;
        };
    }
    QList<Rect> papers;
    for (int i = 0; i < stickies.size(); ++i) {
        desk.open(pillNote(i, stickies.at(i)), hooks);
        papers << stickies.at(i).paper;
    }
    // Every window is opened before this wait and every pill is shown after it, so one pause
    // serves the whole scene.
    co_await context.settle(500);
    for (int i = 0; i < stickies.size(); ++i) {
        // Controllers and windows are matched to the stickies by position, so the desk must keep
        // them in the order in which they were opened.
        showPill(*desk.controllers.at(static_cast<std::size_t>(i)), *desk.windows.at(static_cast<std::size_t>(i)),
                 stickies.at(i));
    }
    // Gives the pills, their sub-pills and the pickers time to appear before the picture is taken.
    co_await context.settle(1200);
    // The extra size is added to the right and bottom edges alone; an extra of 40 by 260 leaves
    // the top left corner where it was.
    const QRect area = around(papers, 24).adjusted(0, 0, extra.width(), extra.height());
    context.save(withPopups(desk, area), name);
}

// The papers are 480, 330 and 240 wide, one for each width of the bar, and keep the default yellow
// with nothing open.
SceneRegistrar tiers("formatting-pill-tiers", [](Context &context) {
    return pillScene(context, QStringLiteral("formatting-pill-tiers"),
                     {{{100, 500, 480, 240}}, {{620, 500, 330, 240}}, {{990, 500, 240, 240}}}, false);
});

SceneRegistrar darkPaper("formatting-pill-dark-paper", [](Context &context) {
    return pillScene(context, QStringLiteral("formatting-pill-dark-paper"),
                     {{{100, 500, 480, 240}, QStringLiteral("graphite")},
                      {{620, 500, 480, 260}, QStringLiteral("graphite"), PillSub::highlight}},
                     false);
});

SceneRegistrar subsWide("formatting-pill-subs-wide", [](Context &context) {
    return pillScene(context, QStringLiteral("formatting-pill-subs-wide"),
                     {{{100, 560, 480, 260}, QStringLiteral("yellow"), PillSub::color},
                      {{620, 560, 480, 260}, QStringLiteral("blue"), PillSub::highlight},
                      {{100, 240, 480, 260}, QStringLiteral("green"), PillSub::block},
                      {{620, 240, 480, 260}, QStringLiteral("pink"), PillSub::insert}},
                     false);
});

// Highlight is opened at both 330 and 240, so the same sub-pill can be compared at two widths.
SceneRegistrar subsNarrow("formatting-pill-subs-narrow", [](Context &context) {
    return pillScene(context, QStringLiteral("formatting-pill-subs-narrow"),
                     {{{100, 560, 330, 280}, QStringLiteral("yellow"), PillSub::highlight},
                      {{470, 560, 240, 280}, QStringLiteral("purple"), PillSub::highlight},
                      {{750, 560, 240, 280}, QStringLiteral("gray"), PillSub::block},
                      {{1030, 560, 240, 280}, QStringLiteral("green"), PillSub::more}},
                     false);
});

SceneRegistrar ownColor("formatting-pill-own-color", [](Context &context) {
    // The explicit nullopt is needed to reach the fourth field by position. The extra 40 by 260
    // makes room for the picker, which opens beyond the paper.
    return pillScene(context, QStringLiteral("formatting-pill-own-color"),
                     {{{200, 560, 330, 240}, QStringLiteral("yellow"), std::nullopt, true}}, false, {40, 260});
});

SceneRegistrar glassPills("formatting-pill-glass", [](Context &context) {
    return pillScene(context, QStringLiteral("formatting-pill-glass"),
                     {{{100, 560, 480, 260}, QStringLiteral("blue")},
                      {{620, 560, 330, 260}, QStringLiteral("yellow"), PillSub::highlight},
                      {{990, 560, 240, 260}, QStringLiteral("green"), PillSub::more}},
                     true);
});

} // namespace

} // namespace vx::shots
