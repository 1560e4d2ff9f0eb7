/*
 * Feeds notes, people and window state to a NoteViewModel and reads back what the sticky shows:
 * title, progress, avatars, share faces, glass tint and menu marks. The view model holds on to the
 * window state it was built with, so later changes there show through without setting the note
 * again. Presence is also watched as a list model, where the signals matter as much as the rows.
 */
#include "notewindow/note_view_model.h"

#include "notewindow/glass_tint.h"
#include "style/palette.h"

#include <gtest/gtest.h>

namespace vx {
namespace {

// The avatars' rows keep the people who stay: a change of who is in the
// note moves, inserts or removes rows rather than making them all again, so
// only those who come or go animate.
TEST(NoteViewModel, PresenceRowsKeepThePeopleWhoStay)
{
    NoteWindowState state("n1", 250);
    NoteViewModel view(state, [] { return qint64(0); });
    QAbstractItemModel &rows = *view.presence();
    QStringList events;
    QObject::connect(&rows, &QAbstractItemModel::rowsInserted, [&](const QModelIndex &, int first, int last) {
        events << QStringLiteral("insert %1-%2").arg(first).arg(last);
    });
    QObject::connect(&rows, &QAbstractItemModel::rowsRemoved, [&](const QModelIndex &, int first, int last) {
        events << QStringLiteral("remove %1-%2").arg(first).arg(last);
    });
    QObject::connect(&rows, &QAbstractItemModel::modelReset, [&] { events << QStringLiteral("reset"); });
    // Reads the rows through the model's first custom role, which holds the initials, as a
    // delegate would.
    const auto initials = [&rows] {
        QStringList shown;
        for (int row = 0; row < rows.rowCount(); ++row) {
            shown << rows.data(rows.index(row, 0), Qt::UserRole + 1).toString();
        }
        return shown;
    };

    const Peer ana{"Ana", "#FF0000"}, bia{"Bia", "#00FF00"}, caio{"Caio", "#0000FF"};
    view.setPresence(ConnectionStatus::online, {ana, bia});
    EXPECT_EQ(initials(), (QStringList{"A", "B"}));
    // The first fill has its own signals; clearing them leaves just those of the change under
    // test.
    events.clear();
    view.setPresence(ConnectionStatus::online, {ana, caio, bia});
    EXPECT_EQ(initials(), (QStringList{"A", "C", "B"}));
    EXPECT_EQ(events, QStringList{"insert 1-1"}) << "Caio comes in; Ana and Bia stay";
    events.clear();
    view.setPresence(ConnectionStatus::online, {caio, bia});
    EXPECT_EQ(events, QStringList{"remove 0-0"}) << "Ana leaves";
    // The same person twice (two windows) is two avatars.
    view.setPresence(ConnectionStatus::online, {ana, ana});
    // Equal peers must not be merged when rows are matched with people, or the second avatar would
    // be lost.
    EXPECT_EQ(initials(), (QStringList{"A", "A"}));
}

TEST(NoteViewModel, TitleFooterAndAvatarsFollowNoteStateAndPeople)
{
    NoteWindowState state("n1", 250);
    // A fixed time in milliseconds, so that the "5 min" label below does not depend on when the
    // test runs.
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
    // Counted from the preview's task lines, one ticked of two, as the page has reported no counts
    // yet.
    EXPECT_EQ(view.progressLabel(), "1 de 2");
    EXPECT_DOUBLE_EQ(view.progressFraction(), 0.5);
    EXPECT_EQ(view.editedLabel(), "editado há 5 min");
    // Two members, but the signed-in one is left out, which leaves Bia Lima as BL.
    ASSERT_EQ(view.faces().size(), 1);
    EXPECT_EQ(view.faces().first().toMap().value("initials").toString(), "BL");

    view.setPresence(ConnectionStatus::offline, {{"Ana", "#FF0000"}, {"Bia", "nope"}, {"Caio", "#00FF00"},
                                                 {"Davi", "#0000FF"}, {"Eva", "#FFFFFF"}});
    // Five people give three avatars and "+2", while the tooltip and the label still name all
    // five.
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
    // Counts of zero from the page win over the preview, which still has two task lines in it.
    state.setTaskCounts(TaskCounts{});
    EXPECT_FALSE(view.collapsedProgress()) << "no tasks reported: no progress";
    note.preview.clear();
    view.setNote(note);
    EXPECT_EQ(view.collapsedTitle(), "Sticky vazio");
    // The title standing in for an empty note is drawn fainter than a real one.
    EXPECT_EQ(view.collapsedTitleOpacity(), 0.7);
}

} // namespace
} // namespace vx

namespace vx {
namespace {

Member member(const QString &id, const QString &name)
{
    // The role follows from the id: "me" owns the note and everyone else is an editor.
    return {id, name, {}, std::nullopt, id == "me" ? "owner" : "editor"};
}

TEST(NoteViewModel, ShareFacesLeaveOutTheSignedInUser)
{
    struct Case {
        const char *what;
        std::optional<QString> me;
        QList<Member> members;
        QStringList initials;
        QString more;
    };
    // The signed-in user is removed before the faces are counted: six members with "me" among them
    // leave five, shown as three and "+2". With no id nobody is removed. A name of two words gives
    // two letters, a single word gives one.
    const Case cases[] = {
        {"only me: the invite symbol", QString("me"), {member("me", "Eu Mesma")}, {}, {}},
        {"two others", QString("me"), {member("me", "Eu Mesma"), member("u2", "Bia Lima"), member("u3", "Caio Reis")},
         {"BL", "CR"}, {}},
        {"signed out: everyone", std::nullopt, {member("me", "Eu Mesma"), member("u2", "Bia Lima")}, {"EM", "BL"}, {}},
        {"five others: three and the rest", QString("me"),
         {member("me", "Eu Mesma"), member("a", "Ana"), member("b", "Bia"), member("c", "Caio"), member("d", "Davi"),
          member("e", "Eva")},
         {"A", "B", "C"}, "+2"},
    };
    for (const auto &c : cases) {
        // A new state and view for each case, so no id or members carry over from the one before.
        NoteWindowState state("n1", 250);
        NoteViewModel view(state, [] { return qint64(0); });
        Note note;
        note.id = "n1";
        note.members = c.members;
        view.setMyId(c.me);
        view.setNote(note);
        QStringList initials;
        for (const auto &face : view.shareFaces()) {
            initials << face.toMap().value("initials").toString();
        }
        EXPECT_EQ(initials, c.initials) << c.what;
        EXPECT_EQ(view.shareMore(), c.more) << c.what;
    }
}

TEST(NoteViewModel, GlassPaperIsTintedWithTheNotesOwnColour)
{
    NoteWindowState state("n1", 250);
    NoteViewModel view(state, [] { return qint64(0); });
    Note note;
    note.id = "n1";
    for (const QString color : {"blue", "#FFFFFF", "graphite"}) {
        note.color = color;
        view.setNote(note);
        const QString hex = Palette::hex(color);
        // The tint is written as # with two alpha digits before the six of the colour. The last
        // six must equal the paper's own, whether the note has a named colour or a hex one.
        EXPECT_EQ(view.glassTint().right(6), hex.right(6)) << color.toStdString();
        const int alpha = view.glassTint().mid(1, 2).toInt(nullptr, 16);
        // The expected alpha depends on the ink: paper that takes white text is worked out against
        // a light backdrop, other paper against a dark one. The result is a fraction, scaled to
        // 255 and rounded to match the two hex digits.
        EXPECT_EQ(alpha, qRound(GlassTint::alpha(hex, Palette::textColor(hex) == "#FFFFFF" ? GlassTint::Backdrop::light
                                                                                            : GlassTint::Backdrop::dark) *
                                255))
            << color.toStdString();
    }
}

TEST(NoteViewModel, PinAndMarksSelectionFollowLayoutAndSwitch)
{
    NoteWindowState state("n1", 250);
    NoteViewModel view(state, [] { return qint64(0); });
    Note note;
    note.id = "n1";
    view.setNote(note);
    EXPECT_FALSE(view.pinSelected()) << "no layout: not pinned";
    EXPECT_TRUE(view.marksSelected()) << "marks show until switched off";
    // The pin is read from the note's layout, so it changes only once the note is set again.
    note.layout = Layout{"n1", 0, 0, 300, 250, true, false, true, 1};
    view.setNote(note);
    EXPECT_TRUE(view.pinSelected());
    // The marks switch belongs to the view, not to the note, so it takes effect without another
    // setNote.
    view.setShowMarks(false);
    EXPECT_FALSE(view.marksSelected());
}

} // namespace
} // namespace vx
