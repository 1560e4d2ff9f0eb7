/*
 * Checks the list of entries built for a sticky's menu from its note, its list sort and a line of
 * text for the top. The helpers pick a submenu by its label and read which child is ticked, so the
 * tick tests compare values rather than positions.
 */
#include "notewindow/sticky_menu.h"

#include <gtest/gtest.h>

namespace vx {
namespace {

using Entry = StickyMenuEntry;

// The reference points into the list passed in, so that list must outlive it; a temporary one
// lasts to the end of the full expression.
const Entry &submenu(const QList<Entry> &entries, const QString &label)
{
    for (const auto &entry : entries) {
        if (entry.kind == Entry::Kind::submenu && entry.label == label) {
            return entry;
        }
    }
    throw std::runtime_error("no such submenu");
}

QString checkedValue(const Entry &menu)
{
    for (const auto &child : menu.children) {
        if (child.checked) {
            return child.value;
        }
    }
    // Nothing ticked gives an empty string, which matches none of the expected values.
    return {};
}

TEST(StickyMenu, SizeAndFontTicks)
{
    struct Case {
        qint64 points;
        const char *size;
    };
    // 14 and 16 both tick M, 17 and 18 both tick L, so a size needs no exact match to get a tick.
    for (const Case c : {Case{13, "S"}, Case{14, "M"}, Case{16, "M"}, Case{17, "L"}, Case{18, "L"}}) {
        Note note;
        note.fontSize = c.points;
        EXPECT_EQ(checkedValue(submenu(StickyMenu::entries(note, std::nullopt, {}), "Tamanho do texto")), c.size)
            << c.points;
    }
    struct FontCase {
        const char *font;
        const char *ticked;
    };
    for (const FontCase c : {FontCase{"serif", "serif"}, FontCase{"mono", "mono"}, FontCase{"system", "sans"},
                             FontCase{"", "sans"}}) {
        Note note;
        note.font = c.font;
        EXPECT_EQ(checkedValue(submenu(StickyMenu::entries(note, std::nullopt, {}), "Fonte")), c.ticked) << c.font;
    }
}

TEST(StickyMenu, ItemsInOrderWithTheirTicksAndTheOwnersWord)
{
    Note note;
    note.role = "owner";
    note.translucent = true;
    note.hideDone = true;
    note.layout = Layout{"n", {}, {}, {}, {}, true, false, true, 0};
    const auto entries = StickyMenu::entries(note, ListSort{true, true}, "editado agora");
    ASSERT_EQ(entries.size(), 18);
    EXPECT_EQ(entries[0].label, "editado agora");
    EXPECT_EQ(entries[5], (Entry{Entry::Kind::toggle, Entry::Command::toggleTranslucent, "Translúcida", true, {}, {}}));
    EXPECT_TRUE(entries[6].checked) << "floating";
    EXPECT_FALSE(entries[7].checked) << "temporary";
    EXPECT_TRUE(entries[10].checked) << "hide done";
    const auto &sort = submenu(entries, "Ordenar lista");
    EXPECT_TRUE(sort.children[0].checked && sort.children[1].checked) << "both sorts can be ticked";
    EXPECT_EQ(entries[13].command, Entry::Command::sendToClaude);
    EXPECT_EQ(entries[17].label, "Apagar sticky");
    EXPECT_EQ(entries[17].kind, Entry::Kind::destructive);

    note.role = "editor";
    // An editor does not own the sticky, so the last entry offers leaving it instead of deleting
    // it.
    EXPECT_EQ(StickyMenu::entries(note, std::nullopt, {}).last().label, "Sair do sticky");
}

} // namespace
} // namespace vx
