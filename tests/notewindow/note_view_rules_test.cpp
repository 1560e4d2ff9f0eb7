/*
 * Checks the pure rules behind a sticky's look and its labels: how far it is unfolded, how its
 * content fades, what the footer says and how people are named. Each test passes literal input to
 * a rule and compares the returned value, so no window or page takes part. The current time is an
 * argument in milliseconds, which keeps the age labels independent of the real clock. The tests
 * share no state.
 */
#include "notewindow/note_footer_info.h"
#include "notewindow/note_morph.h"
#include "notewindow/presence.h"

#include <gtest/gtest.h>

namespace vx {
namespace {

TEST(NoteMorph, ProgressFollowsTheLivePaperOnlyWhileMorphing)
{
    struct Case {
        double expanded;
        bool collapsed;
        bool morphing;
        double paper;
        double progress;
    };
    // While morphing, progress is where the paper height lies between the 32 pt bar and the
    // expanded height, clamped to 0..1: (141 - 32) / (250 - 32) = 0.5. Otherwise the paper is
    // ignored and the collapsed flag decides. An expanded height of 32 or less leaves no range to
    // divide by, so the result is 1.
    const Case cases[] = {
        {250, false, false, 0, 1},  {250, true, false, 0, 0},    {250, true, true, 141, 0.5},
        {250, true, true, 0, 0},    {250, false, true, 400, 1},  {250, false, true, 20, 0},
        {32, true, false, 0, 1},    {20, true, true, 10, 1},
    };
    for (const auto &c : cases) {
        EXPECT_DOUBLE_EQ(NoteMorph::progress(c.expanded, c.collapsed, c.morphing, c.paper), c.progress)
            << c.expanded << " " << c.collapsed << " " << c.morphing << " " << c.paper;
    }
}

TEST(NoteMorph, ContentFadeAndCornerRadius)
{
    EXPECT_DOUBLE_EQ(NoteMorph::contentFade(0.35), 0);
    EXPECT_DOUBLE_EQ(NoteMorph::contentFade(0.2), 0);
    // The fade runs from 0.35 to 0.95, so 0.65 gives 0.30 / 0.60 = 0.5. The tolerance absorbs the
    // rounding of these decimals.
    EXPECT_NEAR(NoteMorph::contentFade(0.65), 0.5, 1e-12);
    EXPECT_DOUBLE_EQ(NoteMorph::contentFade(0.95), 1);
    EXPECT_DOUBLE_EQ(NoteMorph::contentFade(1), 1);

    EXPECT_EQ(NoteMorph::cornerRadius(true, true, 0.5), 20);
    // With the first flag false and the second true the radius grows with progress, 19 at one half
    // and 22 at the end; the other two combinations give fixed values here.
    EXPECT_EQ(NoteMorph::cornerRadius(false, true, 0.5), 19);
    EXPECT_EQ(NoteMorph::cornerRadius(false, true, 1), 22);
    EXPECT_EQ(NoteMorph::cornerRadius(false, false, 1), 10);

    EXPECT_TRUE(NoteMorph::showsGlass("glass", false));
    EXPECT_FALSE(NoteMorph::showsGlass("glass", true));
    EXPECT_FALSE(NoteMorph::showsGlass("dark", false));
    EXPECT_FALSE(NoteMorph::showsGlass("", false));
}

TEST(NoteMorph, PlaceholderStandsInForARemovedNote)
{
    const auto placeholder = placeholderNote("n1");
    EXPECT_EQ(placeholder.note.id, "n1");
    EXPECT_EQ(placeholder.note.color, "yellow");
    EXPECT_EQ(placeholder.note.font, "system");
    EXPECT_EQ(placeholder.note.fontSize, 14);
    EXPECT_EQ(placeholder.note.role, "owner");
    // The missing layout matters: a placeholder has no stored place on the desk.
    EXPECT_FALSE(placeholder.note.layout);
    EXPECT_EQ(placeholder.status, ConnectionStatus::syncing);
    EXPECT_TRUE(placeholder.peers.isEmpty());
}

Member member(const QString &id)
{
    // The name is the id in capitals, so the expected accessible label can be read straight from
    // the ids.
    return {id, id.toUpper(), id + "@x.com", std::nullopt, "editor"};
}

TEST(NoteFooterInfo, EditedLabelBoundaries)
{
    const qint64 now = 1'700'000'000'000;
    struct Case {
        qint64 minutes;
        bool claude;
        const char *label;
    };
    const Case cases[] = {
        {0, false, "editado agora"},         {0, true, "Claude editou agora"},
        {59, false, "editado há 59 min"},    {60, false, "editado há 1 h"},
        {1439, false, "editado há 23 h"},    {1440, false, "editado há 1 d"},
        {1440 * 3 + 5, true, "Claude editou há 3 d"}, {61, true, "Claude editou há 1 h"},
        {-30, false, "editado agora"}, // a content time in the future
    };
    for (const auto &c : cases) {
        Note note;
        // The extra 30 seconds prove that ages are cut, not rounded: 59 min 30 s must still read
        // 59 min, and 1439 min gives 23 h.
        note.contentUpdatedAt = now - c.minutes * 60'000 - 30'000;
        if (c.minutes < 0) {
            // Subtracting a negative count puts the edit 30 minutes after now, which must read as
            // just now instead of a negative age.
            note.contentUpdatedAt = now - c.minutes * 60'000;
        }
        note.lastEditor = c.claude ? std::optional<QString>("claude") : std::optional<QString>("u1");
        EXPECT_EQ(NoteFooterInfo::make(note, std::nullopt, std::nullopt, now).editedLabel(), c.label) << c.minutes;
    }
}

TEST(NoteFooterInfo, FacesLeaveOutMeAndAddClaude)
{
    Note note;
    note.members = {member("me"), member("a"), member("b"), member("c"), member("d")};
    // A set claudeEditedAt is enough to add Claude, who comes after the members although the note
    // doesn't list him.
    note.claudeEditedAt = 5;
    const auto info = NoteFooterInfo::make(note, std::nullopt, QString("me"), 0);
    EXPECT_EQ(info.faces, (QList<Member>{member("a"), member("b"), member("c"), member("d"), claudeMember()}));
    const auto row = FacesRow::of(info.faces, 3);
    EXPECT_EQ(row.shown.size(), 3);
    // Four members plus Claude make five faces; three fit, two are counted. The accessible label
    // still names all five.
    EXPECT_EQ(row.more, 2);
    EXPECT_EQ(moreLabel(row.more), "+2");
    EXPECT_EQ(row.accessibleLabel, "A, B, C, D, Claude");

    // Signed out: everyone shows.
    EXPECT_EQ(NoteFooterInfo::make(note, std::nullopt, std::nullopt, 0).faces.size(), 6);
    EXPECT_EQ(FacesRow::of(info.faces.mid(0, 3), 3).more, 0);
}

TEST(NoteFooterInfo, ReportedCountsWinOverThePreview)
{
    Note note;
    // Only unindented boxes count, so the nested item is left out; [/] adds to the total but not
    // to the done count, giving 1 of 3.
    note.preview = "Compras\n[x] leite\n[ ] pão\n  [x] sub\n[/] café";
    const auto fromPreview = NoteFooterInfo::make(note, std::nullopt, std::nullopt, 0);
    EXPECT_EQ(fromPreview.done, 1);
    EXPECT_EQ(fromPreview.total, 3);
    EXPECT_EQ(fromPreview.progressLabel(), QString("1 de 3"));

    const auto reported = NoteFooterInfo::make(note, TaskCounts{0, 0, 4}, std::nullopt, 0);
    EXPECT_EQ(reported.progressLabel(), QString("4 de 4"));
    // An all-zero report also beats the preview: the label disappears although the text holds
    // tasks.
    EXPECT_EQ(NoteFooterInfo::make(note, TaskCounts{}, std::nullopt, 0).progressLabel(), std::nullopt);
}

TEST(Presence, InitialsTakeWholeCharacters)
{
    struct Case {
        QString name;
        QString initials;
    };
    // Spaces, dots and @ separate words, and the first two words supply the initials. The literals
    // are split before B and D because those letters are hex digits and would otherwise be read as
    // part of the \x escape.
    const Case cases[] = {
        {"Ana Maria Souza", "AM"},
        {"joao@x.com", "JX"},
        {"", "?"},
        {" . @ ", "?"},
        {"Zé", "Z"},
        {QString::fromUtf8("\xF0\x9F\x98\x80 Bia"), QString::fromUtf8("\xF0\x9F\x98\x80""B")}, // an emoji
        {QString::fromUtf8("e\xCC\x81lio ramos"), QString::fromUtf8("E\xCC\x81R")},            // e + combining acute
        {QString::fromUtf8("\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x92\xBB dev"),
         QString::fromUtf8("\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x92\xBB""D")}, // a joined emoji sequence
    };
    for (const auto &c : cases) {
        EXPECT_EQ(Presence::initials(c.name), c.initials) << c.name.toStdString();
    }
}

TEST(Presence, LabelsNameEveryPeer)
{
    const QList<Peer> five{{"Ana", "#FF0000"}, {"Bia", "#00FF00"}, {"Caio", "x"}, {"Davi", "#0000FF"},
                           {"Eva", "#FFFFFF"}};
    EXPECT_EQ(Presence::spokenLabel({}), "");
    EXPECT_EQ(Presence::spokenLabel(five.mid(0, 1)), "Ana está nesta nota");
    EXPECT_EQ(Presence::spokenLabel(five.mid(0, 2)), "Ana, Bia estão nesta nota");
    EXPECT_EQ(Presence::tooltip(five), "Ana, Bia, Caio, Davi, Eva");
}

} // namespace
} // namespace vx
