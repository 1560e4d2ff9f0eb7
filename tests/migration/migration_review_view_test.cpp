/*
 * Checks what the review screen is told to show, without drawing it. faceOf picks one face from
 * the loaded flag, the state and the presence of a proposal, and messageOf gives the words for the
 * faces that carry a message. listOf turns a MigrationReview into heading, rows, targets, preview
 * and suggestion cards. It is called again after each edit, because its result is a snapshot of
 * the review.
 */
#include "migration_fixtures.h"

#include "migration/migration_review_view.h"

#include <gtest/gtest.h>

using namespace vx;
using namespace vx::test;
using Face = MigrationReviewView::Face;
using State = MigrationStatus::State;

namespace {

MigrationReview adopted()
{
    MigrationReview review;
    review.adopt(proposal());
    return review;
}

// Reads the targets of the first row only, so the list must have at least one row; first() on an
// empty list is not allowed.
QStringList targetNames(const MigrationReviewView::ListView &list)
{
    QStringList names;
    for (const auto &target : list.rows.first().targets) {
        names.append(target.name);
    }
    return names;
}

} // namespace

TEST(MigrationReviewView, TheFaceFollowsLoadedStateAndProposal)
{
    // Loaded is weighed first: a ready state with a proposal still shows progress until then.
    // While writing, a proposal makes no difference, and ready without one shows progress rather
    // than an empty review.
    const struct Case {
        bool loaded;
        State state;
        bool proposal;
        Face face;
    } cases[] = {
        {false, State::ready, true, Face::progress},  {true, State::none, false, Face::offer},
        {true, State::classifying, false, Face::wait}, {true, State::writing, true, Face::wait},
        {true, State::ready, true, Face::review},     {true, State::ready, false, Face::progress},
        {true, State::applied, true, Face::done},     {true, State::failed, false, Face::failure},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(MigrationReviewView::faceOf(c.loaded, c.state, c.proposal), c.face) << rawValue(c.state).toStdString();
    }

    const auto offer = MigrationReviewView::messageOf(Face::offer, State::none);
    EXPECT_EQ(offer.title, "Organizar com o Tolvar");
    EXPECT_TRUE(offer.dismiss);
    EXPECT_EQ(offer.pill, "Organizar com o Tolvar");
    const auto classifying = MigrationReviewView::messageOf(Face::wait, State::classifying);
    const auto writing = MigrationReviewView::messageOf(Face::wait, State::writing);
    // Both running states share the title; only the text tells the two phases apart.
    EXPECT_EQ(classifying.title, writing.title);
    EXPECT_TRUE(classifying.text.startsWith("Lendo os stickies"));
    EXPECT_TRUE(writing.text.startsWith("Escrevendo o sticky"));
    // Waiting offers no button and no way to dismiss, just the progress.
    EXPECT_TRUE(writing.progress && writing.pill.isEmpty() && !writing.dismiss);
    const auto done = MigrationReviewView::messageOf(Face::done, State::applied);
    EXPECT_EQ(done.pill, "Fechar");
    EXPECT_FALSE(done.dismiss);
    const auto failure = MigrationReviewView::messageOf(Face::failure, State::failed);
    EXPECT_EQ(failure.pill, "Tentar de novo");
    EXPECT_TRUE(failure.dismiss);
}

TEST(MigrationReviewView, TheListShowsTheSelectionWithoutItsOwnTarget)
{
    MigrationReview review = adopted();
    auto list = MigrationReviewView::listOf(review);
    EXPECT_EQ(list.headingName, "Casa");
    EXPECT_EQ(list.headingDetail, "o que o escrivão pôs aqui, com o motivo");
    EXPECT_EQ(list.motherName, "Casa");
    // Casa is missing because the rows are already there, and the existing project without an id
    // because nothing can be moved to it.
    EXPECT_EQ(targetNames(list), (QStringList{"Viagem", "Leituras", "Sem projeto"}));
    EXPECT_EQ(list.preview, "# Casa\n- [ ] pão");
    EXPECT_EQ(list.cards.size(), 2) << "every undecided suggestion, whatever is selected";

    review.selected = QStringLiteral("__loose");
    list = MigrationReviewView::listOf(review);
    EXPECT_EQ(list.headingName, "Sem projeto");
    EXPECT_EQ(list.headingDetail, "ficam soltos, como estão hoje");
    EXPECT_EQ(targetNames(list), (QStringList{"Casa", "Viagem", "Leituras"}));
    EXPECT_EQ(list.preview, std::nullopt);

    // No selection is handled like the loose key, for the heading as well as for the missing
    // preview.
    review.selected.reset();
    EXPECT_EQ(MigrationReviewView::listOf(review).headingName, "Sem projeto") << "no selection is the loose list";
    EXPECT_EQ(MigrationReviewView::listOf(review).preview, std::nullopt);

    // An empty list says so, unless the project's own sticky shows.
    review.selected = QStringLiteral("k2");
    // n5 is the only sticky of k2, so moving it away empties the list.
    review.move("n5", MigrationReview::Destination::loose());
    list = MigrationReviewView::listOf(review);
    EXPECT_TRUE(list.rows.isEmpty());
    EXPECT_TRUE(list.showsEmpty);
    EXPECT_EQ(list.preview, std::nullopt) << "an empty preview shows no column";
    review.selected = QStringLiteral("p1");
    // Casa loses both its stickies but still has a preview of its own, so the empty notice stays
    // away.
    review.move("n1", MigrationReview::Destination::loose());
    review.move("n2", MigrationReview::Destination::loose());
    list = MigrationReviewView::listOf(review);
    EXPECT_TRUE(list.rows.isEmpty());
    EXPECT_FALSE(list.showsEmpty);

    // Decided suggestions leave the cards.
    review.accept("k1");
    review.leaveLoose("k2");
    EXPECT_TRUE(MigrationReviewView::listOf(review).cards.isEmpty());
}

TEST(MigrationReviewView, CardsSayWhyAndOfferOnlyProjectsWithAnId)
{
    MigrationProposal::Project project = proposal().projects.at(2);
    // With no stickies there is no reason to give, so the sentence is empty.
    project.notes.clear();
    EXPECT_EQ(MigrationReviewView::why(project), "");
    project.notes = {note("n3", "Passagens", 0.8)};
    EXPECT_EQ(MigrationReviewView::why(project), "“Passagens” não cabe em nenhum projeto de hoje.");
    // The title looks like placeholders and must come out as it is; filling in the title and the
    // count one after the other would replace parts of it. Of three stickies the first is named,
    // which leaves "mais 2", and the verb turns plural.
    project.notes = {note("n3", "%2 e %1", 0.8), note("n4", "b", 1), note("n6", "c", 1)};
    EXPECT_EQ(MigrationReviewView::why(project), "“%2 e %1” e mais 2 não cabem em nenhum projeto de hoje.");

    const auto card = MigrationReviewView::listOf(adopted()).cards.first();
    EXPECT_EQ(card.sentence, "Projeto novo sugerido: Viagem.");
    EXPECT_EQ(card.merges, (QList<std::pair<QString, QString>>{{"p1", "Casa"}})) << "the id-less project is left out";
    EXPECT_TRUE(card.canMerge);

    MigrationProposal onlyNew = proposal();
    // Two removals take out both existing projects, Casa and the one without an id, and leave only
    // suggestions. There is nothing to merge into, so merging is off.
    onlyNew.projects.removeFirst();
    onlyNew.projects.removeFirst();
    MigrationReview review;
    review.adopt(onlyNew);
    EXPECT_FALSE(MigrationReviewView::listOf(review).cards.first().canMerge);

    MigrationProposal idless = proposal();
    // One removal takes only Casa away. The project without an id remains, which is enough to
    // enable merging but gives no entry to choose.
    idless.projects.removeFirst();
    review = MigrationReview();
    review.adopt(idless);
    const auto shown = MigrationReviewView::listOf(review).cards.first();
    EXPECT_TRUE(shown.merges.isEmpty());
    EXPECT_TRUE(shown.canMerge) << "shown enabled with an existing project, though it offers nothing";
}
