/*
 * Drives the command palette's view through keys and clicks and checks the rows it shows and the
 * calls that come out. A World joins a model and its view and turns the model's callbacks into
 * lines of one list, so a test compares both what happened and in which order. Queries go in
 * through the model, keys and clicks through the view, and rows are read back from the view
 * straight after. The last test checks where the controller places the palette on a screen.
 */
#include "mainwindow/command_palette_controller.h"
#include "mainwindow/command_palette_view.h"

#include <gtest/gtest.h>

using namespace vx;
using Key = CommandPaletteView::Key;
using Mode = CommandPaletteModel::Mode;

namespace {

PaletteEntry sticky(const QString &id, const QString &title)
{
    return {title, QStringLiteral("Casa"), PaletteEntry::Target::of(TabItem::sticky(id)), QStringLiteral("blue"),
            std::nullopt};
}

struct World {
    // Declared before the view, which is built from it.
    CommandPaletteModel model;
    CommandPaletteView view{model};
    QStringList calls;

    explicit World(Mode mode = Mode::open, QList<PaletteEntry> catalog = {sticky("s1", "Xis"), sticky("s2", "Xis 2")})
        : model(mode, std::move(catalog), {}, nullptr, SearchScope::all())
    {
        // The callbacks hold this World's address, so a World must stay where it was built and not
        // be copied or moved.
        model.onClose = [this] { calls.append("close"); };
        model.onOpen = [this](const PaletteEntry::Target &target, CommandPaletteModel::OpenHow how) {
            // OpenHow is written as its number, which ties the expected strings to the enum's
            // values: 0 for a plain Return, 1 with Ctrl, 2 with Alt.
            calls.append(QString("open %1 %2").arg(target.isItem() ? target.item.id : title(target.action)).arg(int(how)));
        };
        model.onPick = [this](std::optional<QString> id) { calls.append("pick " + id.value_or("none")); };
        model.onItemAction = [this](const TabItem &item, PaletteItemAction action) {
            calls.append(QString("item %1 %2").arg(item.id, title(action)));
        };
    }
};

QStringList rowKinds(const CommandPaletteView &view)
{
    QStringList out;
    for (const QVariant &row : view.rows()) {
        const QVariantMap map = row.toMap();
        // A kind other than Header or Entry comes out as "a", so a new kind of row would pass for
        // an action here.
        const auto kind = static_cast<CommandPaletteView::RowKind>(map.value("kind").toInt());
        out.append(QString("%1:%2")
                       .arg(kind == CommandPaletteView::RowKind::Header ? "h"
                            : kind == CommandPaletteView::RowKind::Entry ? "e"
                                                                         : "a")
                       .arg(map.value("title").toString()));
    }
    return out;
}

} // namespace

TEST(CommandPaletteViewTest, KeyTable)
{
    // With "xis" typed, s1 is selected and s2 is the next row. The palette closes before it opens
    // anything, hence "close" first. After Esc a Return is still consumed but opens nothing, while
    // Esc with the actions showing doesn't close the palette. The second action gives the same
    // "open s1 2" as Alt+Return would on that row.
    const struct {
        const char *name;
        // The flags after the key are command, option and shift, in the order handleKey takes
        // them.
        QList<std::tuple<Key, bool, bool, bool>> keys;
        QStringList calls;
        bool lastConsumed;
    } cases[] = {
        {"Return opens here", {{Key::Return, false, false, false}}, {"close", "open s1 0"}, true},
        {"keypad Enter too", {{Key::Enter, false, false, false}}, {"close", "open s1 0"}, true},
        {"Ctrl wins over Alt", {{Key::Return, true, true, false}}, {"close", "open s1 1"}, true},
        {"Alt opens loose", {{Key::Down, false, false, false}, {Key::Return, false, true, false}}, {"close", "open s2 2"}, true},
        {"Up wraps to the last", {{Key::Up, false, false, false}, {Key::Return, false, false, true}}, {"close", "open s2 0"}, true},
        {"Esc closes", {{Key::Escape, false, false, false}, {Key::Return, false, false, false}}, {"close"}, true},
        {"Ctrl+K then Esc keeps the palette", {{Key::K, true, false, false}, {Key::Escape, false, false, false}}, {}, true},
        {"Ctrl+K, Down, Return runs the second action",
         {{Key::K, true, false, false}, {Key::Down, false, false, false}, {Key::Return, false, false, false}},
         {"close", "open s1 2"}, true},
        {"Ctrl+Shift+K is typing", {{Key::K, true, false, true}}, {}, false},
        {"Ctrl+Alt+K is typing", {{Key::K, true, true, false}}, {}, false},
        {"plain k is typing", {{Key::K, false, false, false}}, {}, false},
        {"other keys are typing", {{Key::Other, true, false, false}}, {}, false},
    };
    for (const auto &c : cases) {
        // A palette gives its answer once, so each case needs a fresh one.
        World world;
        world.model.setQuery("xis");
        bool consumed = false;
        for (const auto &[key, command, option, shift] : c.keys) {
            consumed = world.view.handleKey(key, command, option, shift);
        }
        EXPECT_EQ(world.calls, c.calls) << c.name;
        EXPECT_EQ(consumed, c.lastConsumed) << c.name;
    }

    // Link mode also reports a cancelled choice, as a pick without an id. The second Esc must add
    // nothing, or the caller would get two answers.
    World link(Mode::link);
    link.view.handleKey(Key::Escape, false, false, false);
    link.view.handleKey(Key::Escape, false, false, false);
    EXPECT_EQ(link.calls, (QStringList{"close", "pick none"}));
}

TEST(CommandPaletteViewTest, RowsByState)
{
    World world;
    EXPECT_EQ(rowKinds(world.view),
              (QStringList{"h:Ações", "e:Novo sticky", "e:Novo Board", "e:Novo projeto", "e:Capturas", "e:Mapa da equipe"}));
    // Row numbers count headers: row 0 is "h:Ações", so the first entry is row 1.
    EXPECT_EQ(world.view.selectedRow(), 1);
    world.model.setQuery("xis");
    EXPECT_EQ(rowKinds(world.view), (QStringList{"e:Xis", "e:Xis 2"})) << "the untitled section has no header";
    const QVariantMap first = world.view.rows().first().toMap();
    EXPECT_EQ(first.value("label").toString(), "Sticky");
    EXPECT_EQ(first.value("context").toString(), "Casa");
    world.view.handleKey(Key::K, true, false, false);
    EXPECT_EQ(rowKinds(world.view),
              (QStringList{"h:Xis", "a:Abrir em aba nova", "a:Abrir solto", "a:Fixar", "a:Copiar link"}));
    // Actions are counted without the header: 3 is "Copiar link", though it stands at index 4 in
    // rows().
    world.view.clickAction(3);
    EXPECT_EQ(world.calls, (QStringList{"close", "item s1 Copiar link"}));

    World empty;
    empty.model.setQuery("zzz");
    EXPECT_TRUE(empty.view.nothingFound());
    EXPECT_FALSE(empty.view.offline()) << "no search: never offline";
    EXPECT_EQ(empty.view.selectedRow(), -1);
    empty.view.handleKey(Key::Return, false, false, false);
    empty.view.handleKey(Key::Down, false, false, false);
    EXPECT_TRUE(empty.calls.isEmpty()) << "with no rows Return and the arrows change nothing";

    World link(Mode::link, {});
    // The header stays even with an empty catalog, so nothingFound() can't be worked out from
    // rows() being empty.
    EXPECT_EQ(rowKinds(link.view), QStringList{"h:Recentes"});
    EXPECT_TRUE(link.view.nothingFound());
    EXPECT_TRUE(link.view.actionsHint().isEmpty()) << "link mode shows one hint";
    EXPECT_EQ(link.view.openHint(), "Vincular");
}

TEST(CommandPaletteViewTest, ClickChoosesTheRowOnce)
{
    World world;
    world.model.setQuery("xis");
    // There is no header here, so row 1 is s2, and the true flag acts like Ctrl. The palette is
    // closed by then, so the click on row 0 is dropped.
    world.view.clickRow(1, true);
    world.view.clickRow(0, false);
    EXPECT_EQ(world.calls, (QStringList{"close", "open s2 1"}));
}

TEST(CommandPaletteControllerTest, PlacementOnTheAnchorsScreen)
{
    // The box is centred across the screen: 1920 + (2560 - 720) / 2 = 2840. The expected tops fit
    // a centred box raised by 12% of the screen's height: 40 + 450 - 168 = 322, and 290 - 129.6 =
    // 160.4, which becomes 160.
    const struct {
        QRect available;
        QRect expected;
    } cases[] = {
        {{0, 0, 1920, 1080}, {600, 160, 720, 500}},
        // A second screen to the right, below a 40 px panel.
        {{1920, 40, 2560, 1400}, {2840, 322, 720, 500}},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(CommandPaletteController::placement(c.available), c.expected) << c.available.x();
    }
}
