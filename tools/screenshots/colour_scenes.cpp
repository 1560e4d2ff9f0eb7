// The colour tools: a sticky's palette row, the custom colour's picker beside
// a small sticky, the main window's colour card with recent colours and its
// picker open, and a paper colour spreading halfway over the old one.

#include "sticky_desk.h"

#include "formatting/anchored_popup.h"
#include "formatting/color_card_model.h"
#include "formatting/recent_colors.h"

#include <QQmlComponent>
#include <QQuickItem>
#include <QtQml/qqmlextensionplugin.h>

// The plugin is linked statically, so it has to be referenced by name for the linker to keep it
// and for its QML types to be found at run time.
Q_IMPORT_QML_PLUGIN(Vellumix_NoteWindowPlugin)

namespace vx::shots {

namespace {

const QStringList kRecents{"#F28C28", "#2E8B57", "#8A2BE2", "#FF6F91", "#00A6A6", "#556B2F", "#C71585", "#4682B4",
                           "#D2691E"};

// Records the colours from last to first, so #D2691E goes in first and #F28C28 ends up as the most
// recent one. It writes to the newest stub, so a sticky must be open on the desk before this is
// called; both callers open one first.
void seedRecents(Desk &desk)
{
    for (auto it = kRecents.crbegin(); it != kRecents.crend(); ++it) {
        desk.stubs.back()->recents->record(*it);
    }
}

// The popups under an item, whose delegates hang in the item tree.
void collectPopups(QQuickItem *item, QList<AnchoredPopup *> &popups)
{
    // Only direct children are taken here because the recursion below visits the nested items
    // itself. A full search at each level would list the same popup again for each ancestor.
    popups << item->findChildren<AnchoredPopup *>(Qt::FindDirectChildrenOnly);
    for (QQuickItem *child : item->childItems()) {
        collectPopups(child, popups);
    }
}

// The desk's picture with the windows the colour tools opened over it.
QImage withPopups(Desk &desk, const QRect &area)
{
    // Popups are windows of their own and are pasted over the desk's picture afterwards, in the
    // order they are found.
    QImage image = desk.picture(area);
    QPainter painter(&image);
    for (const auto &window : desk.windows) {
        QList<AnchoredPopup *> popups;
        collectPopups(window->window()->contentItem(), popups);
        for (auto *popup : popups) {
            // A popup without a window has nothing to grab and is skipped. The others are placed
            // by subtracting the area's corner: a popup at (400, 300) over an area starting at
            // (176, 250) is drawn at (224, 50).
            if (QQuickWindow *shown = popup->window()) {
                painter.drawImage(shown->geometry().topLeft() - area.topLeft(), shown->grabWindow());
            }
        }
    }
    return image;
}

// The sticky gets time to settle before its palette opens, and the palette gets a longer wait
// before the picture, so neither is caught on its way in.
SceneRegistrar palette("colours-palette", [](Context &context) -> QCoro::Task<> {
    AppAppearance::setShared(&context.appearance());
    Desk desk(context);
    const Rect paper{200, 500, 320, 220};
    auto &controller = desk.open(stickyNote(QStringLiteral("a"), QStringLiteral("green"), paper));
    co_await context.settle(300);
    controller.openPalette();
    co_await context.settle(700);
    context.save(desk.picture(around({paper}, 24)), QStringLiteral("colours-palette"));
});

SceneRegistrar customPopover("colours-custom-popover", [](Context &context) -> QCoro::Task<> {
    AppAppearance::setShared(&context.appearance());
    Desk desk(context);
    const Rect paper{200, 600, 180, 120};
    auto &controller = desk.open(stickyNote(QStringLiteral("a"), QStringLiteral("#FFB37A"), paper));
    seedRecents(desk);
    co_await context.settle(300);
    controller.openPalette();
    co_await context.settle(500);
    // The custom colour is opened from a palette that is already open and settled, so the two
    // steps keep their order and their separate waits.
    controller.state()->setCustomColorOpen(true);
    co_await context.settle(700);
    // Only the right and bottom edges move, by 200 and 180, which makes room for the picker beside
    // and below the small sticky while the origin stays put.
    const QRect area = around({paper}, 24).adjusted(0, 0, 200, 180);
    context.save(withPopups(desk, area), QStringLiteral("colours-custom-popover"));
});

SceneRegistrar spreadHalfway("colours-spread-halfway", [](Context &context) -> QCoro::Task<> {
    AppAppearance::setShared(&context.appearance());
    Desk desk(context);
    const Rect paper{200, 500, 320, 240};
    Note note = stickyNote(QStringLiteral("a"), QStringLiteral("yellow"), paper);
    auto &controller = desk.open(note);
    co_await context.settle(400);
    // The origin is set before the new colour is applied, so it is known when the spread starts.
    // It lies near the top right of the 320 wide paper.
    controller.state()->setSpreadOrigin(QPointF(250, 16));
    note.color = QStringLiteral("purple");
    controller.apply(note, true);
    // The wait is deliberately short: the picture has to fall in the middle of the spread, and a
    // wait as long as in the other scenes would miss it.
    co_await context.settle(110);
    context.save(desk.picture(around({paper}, 24)), QStringLiteral("colours-spread-halfway"));
});

// Keeps one colour in memory and ignores the note id. What the card sets through setColor is what
// it reads back through noteColor, so a pick stays visible without a real note behind it.
struct CardHost final : ColorCardHost {
    QString color = QStringLiteral("#2E8B57");
    std::optional<QString> noteColor(const QString &) const override { return color; }
    void setColor(const QString &, const QString &value, bool) override { color = value; }
};

SceneRegistrar card("colours-card", [](Context &context) -> QCoro::Task<> {
    AppAppearance::setShared(&context.appearance());
    Desk desk(context);
    const Rect paper{200, 500, 320, 240};
    // The sticky is not in the picture. It is opened because the recents the card shows belong to
    // the stub that comes with it.
    desk.open(stickyNote(QStringLiteral("a"), QStringLiteral("#2E8B57"), paper));
    seedRecents(desk);
    CardHost host;
    ColorCardModel model(QStringLiteral("a"), host, *desk.stubs.back()->recents);
    // The picker is opened before the card is created, so the implicit height read below already
    // includes it.
    model.togglePicker();

    // Declared after the model and the desk, so it is destroyed before them and takes the card
    // with it while the model and the engine still exist.
    QQuickWindow window;
    window.setColor(context.isDark() ? QColor(0x26, 0x27, 0x2B) : QColor(0xF4, 0xF5, 0xF7));
    window.resize(340, 640);
    QQmlComponent component(&desk.engine, QUrl(QStringLiteral("qrc:/qt/qml/Vellumix/Formatting/ColorCard.qml")));
    auto *item = qobject_cast<QQuickItem *>(
        component.createWithInitialProperties({{QStringLiteral("model"), QVariant::fromValue(&model)}}));
    // A card that failed to load, or whose root is not an item, prints the component's errors and
    // ends the scene without a picture.
    if (!item) {
        std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
        co_return;
    }
    // The two parents do different jobs: the parent item puts the card in the window's visual
    // tree, and the QObject parent makes the window own it.
    item->setParentItem(window.contentItem());
    item->setParent(&window);
    item->setPosition(QPointF(28, 20));
    item->setSize(QSizeF(item->implicitWidth(), item->implicitHeight()));
    // The height of 640 was provisional. Now that the card is measured, the window fits it with 60
    // to spare: 20 above the card and 40 below.
    window.resize(340, static_cast<int>(item->implicitHeight()) + 60);
    window.show();
    co_await context.settle(600);
    context.save(&window, QStringLiteral("colours-card"));
});

} // namespace

} // namespace vx::shots
