/*
 * Exercises the command palette's model without any UI: the sections it builds for an empty and a
 * typed query, the ranking of entries, the merging of content hits, and the callbacks that
 * choosing or cancelling sets off. Most cases pass a null content search, while one drives a real
 * ContentSearch through a fake API and a clock moved by hand. Recorder flattens the callbacks into
 * one string list, so a single comparison checks both which ones ran and in what order. It must be
 * wired before the model is told to choose or cancel.
 */
#include "library/command_palette_model.h"

#include "support/fake_activity_search_api.h"
#include "support/manual_clock.h"

#include <gtest/gtest.h>

using namespace vx;
using vx::test::FakeActivitySearchAPI;
using vx::test::ManualClock;
using Mode = CommandPaletteModel::Mode;
using How = CommandPaletteModel::OpenHow;

namespace {

// The values are positional. An empty title falls back to the id, and the yellow differs from the
// blue that hit() gives, so a test can tell a catalogue entry from a search hit.
PaletteEntry sticky(const QString &id, const QString &title = {})
{
    return {title.isEmpty() ? id : title, std::nullopt, PaletteEntry::Target::of(TabItem::sticky(id)),
            QStringLiteral("yellow"), std::nullopt};
}

PaletteEntry board(const QString &id, const QString &title = {})
{
    return {title.isEmpty() ? id : title, std::nullopt, PaletteEntry::Target::of(TabItem::board(id)), std::nullopt,
            std::nullopt};
}

PaletteEntry project(const QString &id, const QString &title = {})
{
    return {title.isEmpty() ? id : title, std::nullopt, PaletteEntry::Target::of(TabItem::project(id)),
            std::nullopt, std::nullopt};
}

QStringList titles(const PaletteSection &section)
{
    QStringList out;
    for (const PaletteEntry &entry : section.entries) {
        out.append(entry.title);
    }
    return out;
}

QStringList sectionTitles(const CommandPaletteModel &model)
{
    QStringList out;
    for (const PaletteSection &section : model.sections()) {
        out.append(section.title);
    }
    return out;
}

// Note id and kind are optional so that a test can build hits that lead nowhere. A folder "f" is
// named "Projeto f", the text later expected as the entry's context.
SearchResult hit(std::optional<QString> noteId, std::optional<QString> kind, const QString &title,
                 std::optional<QString> folder = std::nullopt, std::optional<QString> blockId = std::nullopt)
{
    SearchResult result;
    result.noteId = std::move(noteId);
    result.kind = std::move(kind);
    result.title = title;
    result.color = QStringLiteral("blue");
    if (folder) {
        result.folder = ActivityItem::FolderRef{*folder, QStringLiteral("Projeto ") + *folder};
    }
    result.blockId = std::move(blockId);
    return result;
}

// The callbacks capture this, so a wired recorder must stay alive, at the same address, for as
// long as the model may call back.
struct Recorder {
    QStringList calls;
    void wire(CommandPaletteModel &model)
    {
        model.onClose = [this] { calls.append(QStringLiteral("close")); };
        // The trailing number is the OpenHow value: 0 for here, 1 for newTab, 2 for loose.
        model.onOpen = [this](const PaletteEntry::Target &target, How how) {
            calls.append(QStringLiteral("open %1 %2")
                             .arg(target.isItem() ? target.item.dragString() : title(target.action))
                             .arg(static_cast<int>(how)));
        };
        // A missing id is logged as "none", which tells a cancelled link from a picked sticky.
        model.onPick = [this](std::optional<QString> id) {
            calls.append(QStringLiteral("pick ") + id.value_or(QStringLiteral("none")));
        };
        model.onItemAction = [this](const TabItem &item, PaletteItemAction action) {
            calls.append(QStringLiteral("item %1 %2").arg(item.dragString(), title(action)));
        };
        model.onScrollToBlock = [this](const QString &sticky, const QString &block) {
            calls.append(QStringLiteral("scroll %1 %2").arg(sticky, block));
        };
    }
};

} // namespace

TEST(FuzzyMatchTest, WorkedScores)
{
    // In these rows a match at the start of the title scores 10 plus 5 per letter: "nov" 25,
    // "acao" 30, "plano" 35. Case, accents and spaces in the query make no difference. "ty" scores
    // -1 and is still a match, so "no match" has to be nullopt and can't be tested by sign. A
    // blank query matches nothing.
    const struct {
        const char *query;
        const char *title;
        std::optional<int> score;
    } cases[] = {
        {"nov", "Novo sticky", 25},   {"ns", "Novo sticky", 19},   {"proj", "Novo projeto", 22},
        {"ty", "Novo sticky", -1},    {"2", "Plano 2026", 7},      {"x", "Novo sticky", std::nullopt},
        {"Ação", "acao", 30},         {"acao", "Ação", 30},        {"É", "e", 15},
        {"  n o v ", "Novo sticky", 25}, {"   ", "Novo sticky", std::nullopt}, {"plano", "Plano 10", 35},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(FuzzyMatch::score(QString::fromUtf8(c.query), QString::fromUtf8(c.title)), c.score)
            << c.query << " in " << c.title;
    }
}

TEST(CommandPaletteModelTest, EmptyQueryInBothModes)
{
    CommandPaletteModel open(Mode::open, {}, {}, nullptr, SearchScope::all());
    ASSERT_EQ(sectionTitles(open), QStringList{"Ações"});
    EXPECT_EQ(titles(open.sections()[0]),
              (QStringList{"Novo sticky", "Novo Board", "Novo projeto", "Capturas", "Mapa da equipe"}));

    // Link mode keeps its recents section even when empty and offers no actions, while open mode
    // drops the empty section.
    CommandPaletteModel emptyLink(Mode::link, {}, {}, nullptr, SearchScope::all());
    ASSERT_EQ(sectionTitles(emptyLink), QStringList{"Recentes"});
    EXPECT_TRUE(emptyLink.sections()[0].entries.isEmpty());

    QList<PaletteEntry> catalog{board("b0")};
    // "hidden" has no catalogue entry, so it is skipped before the limit of eight is applied: b0
    // and s0 to s6 fill the list.
    QList<TabItem> recents{TabItem::board("b0"), TabItem::sticky("hidden")};
    for (int i = 0; i < 20; ++i) {
        catalog.append(sticky(QString("s%1").arg(i)));
        recents.append(TabItem::sticky(QString("s%1").arg(i)));
    }
    // A second entry for the same item must not replace the first or appear beside it; the
    // expected title stays "s0".
    catalog.append(sticky("s0", "second entry for s0"));
    CommandPaletteModel link(Mode::link, catalog, recents, nullptr, SearchScope::all());
    EXPECT_EQ(titles(link.sections()[0]), (QStringList{"b0", "s0", "s1", "s2", "s3", "s4", "s5", "s6"}))
        << "the link mode catalogue is the caller's; recents missing from it take no place";
    CommandPaletteModel openWithRecents(Mode::open, catalog, recents, nullptr, SearchScope::all());
    EXPECT_EQ(sectionTitles(openWithRecents), (QStringList{"Recentes", "Ações"}));
    EXPECT_EQ(openWithRecents.sections()[0].entries.size(), 8);
}

TEST(CommandPaletteModelTest, QueryRanksByScoreThenNaturalTitleOrderAndCaps)
{
    CommandPaletteModel model(Mode::open, {sticky("a", "Plano 10"), sticky("b", "Plano 9")}, {}, nullptr,
                              SearchScope::all());
    // The three actions match "nov" equally well at their start, so title order decides between
    // them. Typing also replaces the titled sections with a single one whose title is empty.
    model.setQuery("  nov ");
    ASSERT_EQ(sectionTitles(model), QStringList{""});
    EXPECT_EQ(titles(model.sections()[0]), (QStringList{"Novo Board", "Novo projeto", "Novo sticky"}));
    // Both titles score the same, and digits compare as numbers, which puts 9 before 10.
    model.setQuery("plano");
    EXPECT_EQ(titles(model.sections()[0]), (QStringList{"Plano 9", "Plano 10"}));
    model.setQuery("zzz");
    ASSERT_EQ(model.sections().size(), 1) << "the untitled section stays, empty";
    EXPECT_TRUE(model.sections()[0].entries.isEmpty());

    QList<PaletteEntry> many;
    for (int i = 0; i < 70; ++i) {
        many.append(sticky(QString("n%1").arg(i), QString("Nota %1").arg(i)));
    }
    CommandPaletteModel capped(Mode::open, many, {}, nullptr, SearchScope::all());
    capped.setQuery("nota");
    EXPECT_EQ(capped.sections()[0].entries.size(), 50);
}

TEST(CommandPaletteModelTest, ContentHitsAreDedupedAndHiddenWhenStale)
{
    auto api = std::make_shared<FakeActivitySearchAPI>();
    auto clock = std::make_shared<ManualClock>();
    auto client = std::make_shared<SearchClient>(api, [clock] { return clock->wallMillis(); });
    // The model gets a plain pointer to this search, so the search is declared first and is
    // destroyed after the model.
    ContentSearch search(client, clock);
    CommandPaletteModel model(Mode::open, {sticky("s1", "Plano")}, {}, &search, SearchScope::folder("f"));
    model.setQuery("plano");
    // Setting the query only schedules the content search; the request goes out once 150 ms have
    // passed on the manual clock.
    clock->advance(150ms);
    ASSERT_EQ(api->searchCalls.size(), 1u);
    // Three of the seven hits survive. s1 is already listed above, the second s2 repeats the
    // first, and the project without a folder and the note without an id have no item to open. The
    // first s2 has no kind and counts as a sticky.
    api->answerSearch(0, {hit("s1", "note", "Plano"), hit("s2", std::nullopt, "Ata"), hit("s2", "note", "Ata 2"),
                          hit(std::nullopt, "project", "no folder"), hit(std::nullopt, "note", "no id"),
                          hit("b1", "board", "Quadro", "f"), hit(std::nullopt, "project", "Proj", "f")});
    ASSERT_EQ(sectionTitles(model), (QStringList{"", "No conteúdo"}));
    const PaletteSection content = model.sections()[1];
    EXPECT_EQ(titles(content), (QStringList{"Ata", "Quadro", "Proj"}));
    EXPECT_EQ(content.entries[0].color, QStringLiteral("blue")) << "a note hit keeps its colour";
    EXPECT_EQ(content.entries[1].target, PaletteEntry::Target::of(TabItem::board("b1")));
    // The hit itself was blue, but a board entry carries no colour.
    EXPECT_EQ(content.entries[1].color, std::nullopt);
    EXPECT_EQ(content.entries[2].context, QStringLiteral("Projeto f"));

    // The clock has not moved, so no new request has been sent yet; the old hits must go as soon
    // as the query differs from the one they answer.
    model.setQuery("planos");
    EXPECT_EQ(sectionTitles(model), QStringList{""}) << "answers of an older query are not shown";
}

TEST(CommandPaletteModelTest, SelectionAndOverlayWrap)
{
    CommandPaletteModel model(Mode::open, {}, {}, nullptr, SearchScope::all());
    model.setQuery("nov");
    // Three rows match, so stepping back from row 0 lands on row 2.
    model.move(-1);
    EXPECT_EQ(model.selection(), 2);
    model.move(+1);
    EXPECT_EQ(model.selection(), 0);

    // Equal scores leave the rows in title order, not catalogue order: Ata (sticky) is 0, Ata proj
    // (project) is 1 and Ata quadro (board) is 2.
    CommandPaletteModel items(Mode::open, {sticky("s", "Ata"), board("b", "Ata quadro"), project("p", "Ata proj")},
                              {}, nullptr, SearchScope::all());
    // The model asks this callback for the pin state; the board answers true and is therefore
    // offered unpin in place of pin.
    items.isPinned = [](const TabItem &item) { return item.kind == TabItem::Kind::board; };
    items.setQuery("ata");
    const struct {
        int selection;
        QList<PaletteItemAction> actions;
    } cases[] = {
        {0, {PaletteItemAction::openInNewTab, PaletteItemAction::openLoose, PaletteItemAction::pin,
             PaletteItemAction::copyLink}},
        {2, {PaletteItemAction::openInNewTab, PaletteItemAction::unpin, PaletteItemAction::copyLink}},
        {1, {PaletteItemAction::openInNewTab, PaletteItemAction::pin}},
    };
    for (const auto &c : cases) {
        items.setSelection(c.selection);
        items.showItemActions();
        EXPECT_EQ(items.itemActions(), c.actions) << c.selection;
    }
    // The last case of the table left the project's overlay open with two actions, so its order
    // matters here. While an overlay is open, move() steps through the actions: from 0 back to 1.
    items.move(-1);
    EXPECT_EQ(items.actionSelection(), 1) << "the overlay's selection wraps too";
    // Setting the query, even to the same text, closes the overlay and puts the selection back on
    // the first row.
    items.setQuery("ata");
    EXPECT_EQ(items.itemActions(), std::nullopt);
    EXPECT_EQ(items.selection(), 0);

    model.showItemActions();
    EXPECT_EQ(model.itemActions(), std::nullopt) << "an action has no item actions";
}

TEST(CommandPaletteModelTest, ChooseAndPerformActOnce)
{
    const struct {
        const char *name;
        How how;
        bool overlay;
        QStringList calls;
    } cases[] = {
        {"here", How::here, false, {"close", "open sticky:s1 0", "scroll s1 blk"}},
        {"new tab", How::newTab, false, {"close", "open sticky:s1 1", "scroll s1 blk"}},
        {"loose never scrolls", How::loose, false, {"close", "open sticky:s1 2"}},
        {"overlay runs the highlighted action", How::here, true, {"close", "open sticky:s1 1"}},
    };
    for (const auto &c : cases) {
        PaletteEntry hitEntry = sticky("s1", "Ata");
        // The block id in the snippet is what leads to a scroll after the item has opened.
        hitEntry.snippet = hit("s1", "note", "Ata", std::nullopt, QStringLiteral("blk"));
        CommandPaletteModel model(Mode::open, {hitEntry}, {}, nullptr, SearchScope::all());
        Recorder recorder;
        recorder.wire(model);
        model.setQuery("ata");
        if (c.overlay) {
            // The overlay starts on openInNewTab, and that action wins over the How passed to
            // choose(): here is given, yet 1 is logged, and no scroll follows.
            model.showItemActions();
        }
        model.choose(c.how);
        // The first choose() ends the palette. Everything after it must be ignored, or the log
        // would grow by a second close, an open or a pin.
        model.choose(c.how);
        model.perform(PaletteItemAction::pin, TabItem::sticky("s1"));
        model.cancel();
        EXPECT_EQ(recorder.calls, c.calls) << c.name;
    }

    CommandPaletteModel boardLoose(Mode::open, {board("b", "Quadro")}, {}, nullptr, SearchScope::all());
    Recorder boards;
    boards.wire(boardLoose);
    boardLoose.setQuery("quad");
    // A board can't open loose, so the request falls back to how 0, the same as here.
    boardLoose.choose(How::loose);
    EXPECT_EQ(boards.calls, (QStringList{"close", "open board:b 0"}));

    CommandPaletteModel link(Mode::link, {board("b", "Ata"), sticky("s", "Ata 2")}, {}, nullptr, SearchScope::all());
    Recorder picks;
    picks.wire(link);
    link.setQuery("ata");
    // Row 0 is the board. Since link mode picks stickies, nothing is called, not even close, and
    // the palette can still be used.
    link.choose(How::here);
    EXPECT_TRUE(picks.calls.isEmpty()) << "a board is no pick: the palette stays";
    link.move(+1);
    link.choose(How::here);
    // A cancel after a pick must stay silent; otherwise "pick none" would follow and undo the
    // caller's link.
    link.cancel();
    EXPECT_EQ(picks.calls, (QStringList{"close", "pick s"}));

    CommandPaletteModel cancelled(Mode::link, {}, {}, nullptr, SearchScope::all());
    Recorder none;
    none.wire(cancelled);
    // Cancelling in link mode still reports a pick, with no id, so the caller learns that its
    // request has ended. The second cancel adds nothing.
    cancelled.cancel();
    cancelled.cancel();
    EXPECT_EQ(none.calls, (QStringList{"close", "pick none"}));
}
