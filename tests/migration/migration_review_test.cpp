/*
 * Exercises MigrationReview, which holds a proposal together with the user's edits to it. Each
 * test adopts a proposal, edits it through move, accept, merge or leaveLoose, and reads the
 * outcome back as a request, as rows or as targets. Decisions and destinations are kept apart and
 * combined only on reading, so the order of the edits matters for rows but not for the request's
 * order.
 */
#include "migration_fixtures.h"

#include "migration/migration_review.h"
#include "platform/json.h"

#include <gtest/gtest.h>

#include <functional>

using namespace vx;
using namespace vx::test;

namespace {

using Destination = MigrationReview::Destination;

// The parameter hides the fixture function of the same name, even inside its own default argument,
// so the call needs the test:: prefix.
MigrationReview adopted(const MigrationProposal &proposal = test::proposal())
{
    MigrationReview review;
    review.adopt(proposal);
    return review;
}

// Keeps the order of the rows, which is what the comparisons below are about.
QStringList ids(const QList<MigrationReview::Row> &rows)
{
    QStringList ids;
    for (const auto &row : rows) {
        ids.append(row.noteId);
    }
    return ids;
}

QStringList names(const QList<MigrationReview::Target> &targets)
{
    QStringList names;
    for (const auto &target : targets) {
        names.append(target.name);
    }
    return names;
}

} // namespace

TEST(MigrationReview, AdoptingKeepsEditsOnlyForAnEqualProposal)
{
    // The expectations rest on the fixture's order: Casa (p1) with n1 and n2, an existing project
    // without an id with n0, the suggestions k1 with n3 and n4 and k2 with n5, and finally the
    // loose l1.
    MigrationReview review = adopted();
    EXPECT_EQ(review.selected, "p1");
    EXPECT_EQ(review.destinations.value("n3"), Destination::newProject("k1"));
    EXPECT_EQ(review.destinations.value("n0"), Destination::loose()) << "an existing project without id is none";
    EXPECT_EQ(review.destinations.value("l1"), Destination::loose());

    // One edit of each kind, a destination, a decision and the selection, so that losing any of
    // them breaks the comparison with the copy.
    review.move("n1", Destination::loose());
    review.accept("k1");
    review.selected = QStringLiteral("k1");
    const MigrationReview edited = review;

    EXPECT_FALSE(review.adopt(proposal()));
    EXPECT_EQ(review, edited) << "an equal proposal keeps edits, decisions and selection";

    MigrationProposal changed = proposal();
    // This is n4 in k1. Nothing but its confidence differs, yet the proposals are no longer equal,
    // so adopt returns true and drops the edits.
    changed.projects[2].notes[1].confidence = 0.94;
    EXPECT_TRUE(review.adopt(changed));
    EXPECT_EQ(review, adopted(changed)) << "one changed confidence starts the review over";

    // With no project to select, the selection falls back to the loose list.
    MigrationProposal empty;
    empty.loose = proposal().loose;
    EXPECT_EQ(adopted(empty).selected, MigrationReview::kLooseKey);

    MigrationProposal twice = proposal();
    // n3 is now listed under Casa and again, further down, under k1. Its single destination comes
    // from the later listing.
    twice.projects[0].notes.append(note("n3", "Passagens", 0.8));
    EXPECT_EQ(adopted(twice).destinations.value("n3"), Destination::newProject("k1")) << "the last listing wins";
}

TEST(MigrationReview, RequestFollowsTheProposalAndTheDecisions)
{
    // Assignments keep the proposal's order, n1 to l1, wherever a sticky ends up. An entry holding
    // only noteId sends it to no project. The texts are compared whole, so the order of keys
    // inside an object counts as well.
    const struct Case {
        const char *name;
        std::function<void(MigrationReview &)> edit;
        const char *json;
    } cases[] = {
        {"untouched: undecided suggestions and id-less projects send no target", [](MigrationReview &) {},
         R"({"assignments":[{"noteId":"n1","projectId":"p1"},{"noteId":"n2","projectId":"p1"},{"noteId":"n0"},)"
         R"({"noteId":"n3"},{"noteId":"n4"},{"noteId":"n5"},{"noteId":"l1"}],"newProjects":[]})"},
        {"accepted and used", [](MigrationReview &r) { r.accept("k1"); },
         R"({"assignments":[{"noteId":"n1","projectId":"p1"},{"noteId":"n2","projectId":"p1"},{"noteId":"n0"},)"
         R"({"newProjectKey":"k1","noteId":"n3"},{"newProjectKey":"k1","noteId":"n4"},{"noteId":"n5"},)"
         R"({"noteId":"l1"}],"newProjects":[{"key":"k1","name":"Viagem"}]})"},
        {"accepted but emptied",
         [](MigrationReview &r) {
             // k1 is accepted, but both of its stickies then leave, so it must not appear under
             // newProjects: a new project is sent only when a sticky goes there.
             r.accept("k1");
             r.move("n3", Destination::loose());
             r.move("n4", Destination::project("p1"));
         },
         R"({"assignments":[{"noteId":"n1","projectId":"p1"},{"noteId":"n2","projectId":"p1"},{"noteId":"n0"},)"
         R"({"noteId":"n3"},{"noteId":"n4","projectId":"p1"},{"noteId":"n5"},{"noteId":"l1"}],"newProjects":[]})"},
        {"merged into an existing project", [](MigrationReview &r) { r.merge("k2", "p1"); },
         R"({"assignments":[{"noteId":"n1","projectId":"p1"},{"noteId":"n2","projectId":"p1"},{"noteId":"n0"},)"
         R"({"noteId":"n3"},{"noteId":"n4"},{"noteId":"n5","projectId":"p1"},{"noteId":"l1"}],"newProjects":[]})"},
        {"left loose after accepting",
         [](MigrationReview &r) {
             // The later decision replaces the acceptance, so n3 and n4 lose their target again.
             r.accept("k1");
             r.leaveLoose("k1");
         },
         R"({"assignments":[{"noteId":"n1","projectId":"p1"},{"noteId":"n2","projectId":"p1"},{"noteId":"n0"},)"
         R"({"noteId":"n3"},{"noteId":"n4"},{"noteId":"n5"},{"noteId":"l1"}],"newProjects":[]})"},
        {"new projects in proposal order, whatever the order of acceptance",
         [](MigrationReview &r) {
             // k2 is accepted before k1, and l1 is moved to k1 while that is still undecided.
             // Decisions are looked at when the request is built, so l1 still gets k1, and k1 is
             // still listed ahead of k2.
             r.accept("k2");
             r.move("l1", Destination::newProject("k1"));
             r.accept("k1");
         },
         R"({"assignments":[{"noteId":"n1","projectId":"p1"},{"noteId":"n2","projectId":"p1"},{"noteId":"n0"},)"
         R"({"newProjectKey":"k1","noteId":"n3"},{"newProjectKey":"k1","noteId":"n4"},)"
         R"({"newProjectKey":"k2","noteId":"n5"},{"newProjectKey":"k1","noteId":"l1"}],)"
         R"("newProjects":[{"key":"k1","name":"Viagem"},{"key":"k2","name":"Leituras"}]})"},
    };
    for (const Case &c : cases) {
        // Every case edits its own review, so no edit carries over to the next one.
        MigrationReview review = adopted();
        c.edit(review);
        EXPECT_EQ(json::compact(review.request().toJson()).toStdString(), std::string(c.json)) << c.name;
    }
    EXPECT_EQ(MigrationReview().request(), MigrationApply()) << "no proposal, nothing to send";
}

TEST(MigrationReview, RowsListMovedStickiesLastAndMarkOnlyUntouchedDoubts)
{
    MigrationReview review = adopted();
    EXPECT_EQ(ids(review.rows("p1")), (QStringList{"n1", "n2"}));
    // Holds the review by reference, so each call sees the rows as they are at that moment.
    const auto marks = [&review](const QString &key) {
        QList<bool> marks;
        for (const auto &row : review.rows(key)) {
            marks.append(row.needsCheck);
        }
        return marks;
    };
    EXPECT_EQ(marks("p1"), (QList<bool>{false, true})) << "0.59 asks for a check";
    EXPECT_EQ(marks("__loose"), (QList<bool>{false, false})) << "0.6 does not";

    // Loose: id-less projects' stickies in their colours, the loose ones in
    // gray, then what was moved there.
    review.move("n4", Destination::loose());
    // n1 is moved after n4, so it is listed after it, although the proposal has n1 first.
    review.move("n1", Destination::loose());
    EXPECT_EQ(ids(review.rows("__loose")), (QStringList{"n0", "l1", "n4", "n1"}));
    EXPECT_EQ(review.rows("__loose").at(0).color, "pink");
    EXPECT_EQ(review.rows("__loose").at(1).color, "gray");
    // A key that belongs to no project shows the loose list instead of an empty one.
    EXPECT_EQ(ids(review.rows("nothing")), ids(review.rows("__loose")));

    // A → B → A lists it last in A, and it is no longer marked.
    review.move("n2", Destination::newProject("k1"));
    // n4 has already left for the loose list, so n3 is the only one of k1's own stickies ahead of
    // the newcomer n2.
    EXPECT_EQ(ids(review.rows("k1")), (QStringList{"n3", "n2"}));
    review.move("n1", Destination::project("p1"));
    review.move("n2", Destination::project("p1"));
    EXPECT_EQ(ids(review.rows("p1")), (QStringList{"n1", "n2"}));
    // Its confidence is still 0.59, but placing it by hand has settled the doubt, even back in its
    // first project.
    EXPECT_FALSE(review.rows("p1").at(1).needsCheck);

    // Moving to where it already is changes nothing.
    MigrationReview fresh = adopted();
    const MigrationReview before = fresh;
    fresh.move("n2", Destination::project("p1"));
    // An id the proposal does not know is ignored; a destination stored for it would make the two
    // reviews differ.
    fresh.move("unknown", Destination::loose());
    EXPECT_EQ(fresh, before);
}

TEST(MigrationReview, DecisionsShapeTargetsAndSelection)
{
    MigrationReview review = adopted();
    EXPECT_EQ(names(review.moveTargets()), (QStringList{"Casa", "Viagem", "Leituras", "Sem projeto"}))
        << "existing with id, undecided suggestions, then none";
    review.accept("k1");
    // Selects the suggestion that is about to disappear, so the merge has to find another
    // selection.
    review.selected = QStringLiteral("k2");
    review.merge("k2", "p1");
    EXPECT_EQ(review.selected, "p1") << "the project that took its stickies";
    EXPECT_EQ(names(review.moveTargets()), (QStringList{"Casa", "Viagem", "Sem projeto"}));
    // Accepted and merged both count as decided, so nothing is pending. Only the accepted k1
    // remains a new project.
    EXPECT_EQ(review.pendingNew().size(), 0);
    EXPECT_EQ(review.newProjects().size(), 1);

    MigrationReview other = adopted();
    other.selected = QStringLiteral("k1");
    // The decision is recorded even though no project carries the id; only the selection has
    // nowhere to go.
    other.merge("k1", "elsewhere");
    EXPECT_EQ(other.selected, std::nullopt) << "no existing project has that id";
    EXPECT_EQ(other.decisions.value("k1"), MigrationReview::NewDecision::merged("elsewhere"));

    MigrationReview loose = adopted();
    loose.selected = QStringLiteral("k1");
    loose.leaveLoose("k1");
    EXPECT_EQ(loose.selected, MigrationReview::kLooseKey);
    // Stickies left loose by a decision come after those the proposal itself had without a
    // project.
    EXPECT_EQ(ids(loose.rows("__loose")), (QStringList{"n0", "l1", "n3", "n4"}));
}
