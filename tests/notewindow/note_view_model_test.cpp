#include "notewindow/note_view_model.h"

#include <gtest/gtest.h>

namespace vx {
namespace {

TEST(NoteViewModel, TitleFooterAndAvatarsFollowNoteStateAndPeople)
{
    NoteWindowState state("n1", 250);
    const qint64 now = 1'700'000'000'000;
    NoteViewModel view(state, [now] { return now; });
    Note note;
    note.id = "n1";
    note.preview = "Viagem\n[x] passagens\n[ ] seguro";
    note.contentUpdatedAt = now - 5 * 60'000;
    note.members = {{"me", "Eu Mesma", {}, std::nullopt, "owner"}, {"u2", "Bia Lima", {}, std::nullopt, "editor"}};
    view.setMyId(QString("me"));
    view.setNote(note);

    EXPECT_EQ(view.collapsedTitle(), "Viagem");
    EXPECT_EQ(view.accessibleLabel(), "Sticky: Viagem");
    EXPECT_EQ(view.progressLabel(), "1 de 2");
    EXPECT_DOUBLE_EQ(view.progressFraction(), 0.5);
    EXPECT_EQ(view.editedLabel(), "editado há 5 min");
    ASSERT_EQ(view.faces().size(), 1);
    EXPECT_EQ(view.faces().first().toMap().value("initials").toString(), "BL");

    view.setPresence(ConnectionStatus::offline, {{"Ana", "#FF0000"}, {"Bia", "nope"}, {"Caio", "#00FF00"},
                                                 {"Davi", "#0000FF"}, {"Eva", "#FFFFFF"}});
    EXPECT_EQ(view.avatars().size(), 3);
    EXPECT_EQ(view.avatarsMore(), "+2");
    EXPECT_EQ(view.avatarsTooltip(), "Ana, Bia, Caio, Davi, Eva");
    EXPECT_EQ(view.avatarsLabel(), "Ana, Bia, Caio, Davi, Eva estão nesta nota");
    // A colour that is not one: the fallback paper, with the ink worked out for the text as given.
    EXPECT_EQ(view.avatars()[1].toMap().value("colorHex").toString(), "#FFE680");
    EXPECT_TRUE(view.offlineDot());

    // The bar follows the window state.
    state.setCollapsed(true);
    EXPECT_TRUE(view.collapsedTitleShown());
    EXPECT_TRUE(view.collapsedProgress());
    state.setTaskCounts(TaskCounts{});
    EXPECT_FALSE(view.collapsedProgress()) << "no tasks reported: no progress";
    note.preview.clear();
    view.setNote(note);
    EXPECT_EQ(view.collapsedTitle(), "Sticky vazio");
    EXPECT_EQ(view.collapsedTitleOpacity(), 0.7);
}

} // namespace
} // namespace vx
