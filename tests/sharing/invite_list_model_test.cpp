/*
 * Drives the list model from the store beneath it and checks what rows say, which model signals a
 * change produces, and what the buttons do. Events and answers go into the store, which updates
 * its list and busy state, and the model turns that into row signals and role values. The buttons
 * go the other way, through a callback that here only records the choice, so a test that needs an
 * answer under way starts it on the store itself. Replies arrive on virtual time, when the clock
 * is run or advanced.
 */
#include "sharing/invite_list_model.h"

#include "scripted_invites_api.h"
#include "sharing/invites_store.h"
#include "support/manual_clock.h"
#include "support/run_task.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace vx {
namespace {

using test::ManualClock;
using test::ScriptedInvitesAPI;

PendingInvite invite(InviteKind kind, const QString &id, qint64 createdAt, const QString &title = QStringLiteral("Plano"),
                     const QString &inviter = QStringLiteral("Bruno"))
{
    PendingInvite made;
    made.kind = kind;
    made.id = id;
    made.title = title;
    made.inviterName = inviter;
    made.createdAt = createdAt;
    return made;
}

NoteEvent upsert(const PendingInvite &value)
{
    return NoteEvent{NoteEvent::InviteUpsert{value}};
}

// Declaration order matters: the store takes the api, the model takes the store, and the tester
// watches the model, so each is built after what it uses and destroyed before it.
struct InviteListModelTest : ::testing::Test {
    ManualClock clock;
    std::shared_ptr<ScriptedInvitesAPI> api = std::make_shared<ScriptedInvitesAPI>(clock);
    InvitesStore store{api};
    QStringList answered;
    InviteListModel model{store, [this](const PendingInvite &value, bool accept) {
                              // The flag is written as a number, so accepting "a" records "a:1"
                              // and declining "b" records "b:0". Nothing reaches the store, so the
                              // row stays after a button is pressed.
                              answered << QStringLiteral("%1:%2").arg(value.id).arg(accept);
                          }};
    // Checks the model's signals against its contents during the tests and aborts on the first
    // mismatch.
    QAbstractItemModelTester tester{&model, QAbstractItemModelTester::FailureReportingMode::Fatal};

    QVariant at(int row, InviteListModel::Role role) const { return model.data(model.index(row), role); }
    QStringList ids() const
    {
        QStringList out;
        for (int row = 0; row < model.rowCount(); ++row) {
            // The first word of the spoken sentence is the inviter, so a row reads "Bruno/C". This
            // holds only while the inviter's name has no space.
            out << at(row, InviteListModel::AccessibleNameRole).toString().section(QLatin1Char(' '), 0, 0) + "/" +
                       at(row, InviteListModel::TitleRole).toString();
        }
        return out;
    }
};

TEST_F(InviteListModelTest, ARowSaysWhatItIsAndWhoSentIt)
{
    const struct {
        const char *name;
        PendingInvite invite;
        QString title, subtitle, symbol, spoken;
        // Titles are trimmed, so " Viagem \n" shows as "Viagem", and one made only of white space
        // becomes "Sem título" in the row and in the spoken sentence alike.
        InviteListModel::Kind kind;
    } cases[] = {
        {"a sticky", invite(InviteKind::note, "n1", 1, " Viagem \n", "Bruno Lima"), "Viagem", "Nota de Bruno Lima",
         "note.text.badge.plus", "Bruno Lima convidou você para o sticky “Viagem”.", InviteListModel::Note},
        {"a project", invite(InviteKind::folder, "f1", 1, "Obra", "Bia"), "Obra", "Projeto de Bia",
         "folder.badge.person.crop", "Bia convidou você para o projeto “Obra”.", InviteListModel::Folder},
        {"no title", invite(InviteKind::note, "n2", 1, " \n\t", "Bia"), "Sem título", "Nota de Bia",
         "note.text.badge.plus", "Bia convidou você para o sticky “Sem título”.", InviteListModel::Note},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        store.reset();
        store.apply(upsert(c.invite));
        ASSERT_EQ(model.rowCount(), 1);
        EXPECT_EQ(at(0, InviteListModel::TitleRole).toString(), c.title);
        EXPECT_EQ(at(0, InviteListModel::SubtitleRole).toString(), c.subtitle);
        EXPECT_EQ(at(0, InviteListModel::SymbolRole).toString(), c.symbol);
        EXPECT_EQ(at(0, InviteListModel::AccessibleNameRole).toString(), c.spoken);
        EXPECT_EQ(at(0, InviteListModel::KindRole).toInt(), c.kind);
        EXPECT_FALSE(at(0, InviteListModel::BusyRole).toBool());
        EXPECT_EQ(at(0, InviteListModel::InvitesRole).value<InviteListModel *>(), &model);
    }
}

TEST_F(InviteListModelTest, RowsAreInsertedMovedAndRemovedNeverReset)
{
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy moved(&model, &QAbstractItemModel::rowsMoved);
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    QSignalSpy counted(&model, &InviteListModel::countChanged);

    store.apply(upsert(invite(InviteKind::note, "a", 1, "A")));
    store.apply(upsert(invite(InviteKind::note, "b", 2, "B")));
    store.apply(upsert(invite(InviteKind::folder, "c", 3, "C")));
    EXPECT_EQ(ids(), (QStringList{"Bruno/C", "Bruno/B", "Bruno/A"}));
    ASSERT_EQ(inserted.count(), 3);
    // The outer index picks the second signal and the inner one its argument "first", the row
    // where the insertion begins.
    EXPECT_EQ(inserted.at(1).at(1).toInt(), 0) << "the newer one goes on top";

    // A newer copy of the oldest moves it to the top.
    store.apply(upsert(invite(InviteKind::note, "a", 9, "A2")));
    EXPECT_EQ(ids(), (QStringList{"Bruno/A2", "Bruno/C", "Bruno/B"}));
    EXPECT_EQ(moved.count(), 1);

    // The row leaves as soon as the answer starts, before the clock runs and the service replies.
    auto answer = test::start(store.answer(invite(InviteKind::folder, "c", 3, "C"), true));
    EXPECT_EQ(ids(), (QStringList{"Bruno/A2", "Bruno/B"}));
    EXPECT_EQ(removed.count(), 1);
    clock.runDue();
    EXPECT_TRUE(answer->done());
    EXPECT_EQ(reset.count(), 0);
    // Three insertions and one removal change the count; the move does not.
    EXPECT_EQ(counted.count(), 4);
}

TEST_F(InviteListModelTest, ButtonsAnswerThroughTheApplicationUnlessTheRowIsBusy)
{
    const PendingInvite first = invite(InviteKind::note, "a", 2);
    store.apply(upsert(first));
    store.apply(upsert(invite(InviteKind::folder, "b", 1)));
    model.accept(0);
    model.decline(1);
    // There is no row 7, so this must be ignored and leave no record.
    model.accept(7);
    EXPECT_EQ(answered, (QStringList{"a:1", "b:0"}));

    // Answered here and back over the socket before the service replied:
    // the row shows busy and its buttons do nothing.
    api->replies.push_back({100ms, std::nullopt});
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    auto answer = test::start(store.answer(first, true));
    store.apply(upsert(first));
    EXPECT_TRUE(at(0, InviteListModel::BusyRole).toBool());
    EXPECT_FALSE(at(1, InviteListModel::BusyRole).toBool());
    model.decline(0);
    EXPECT_EQ(answered.size(), 2);
    clock.advance(100ms);
    EXPECT_FALSE(at(0, InviteListModel::BusyRole).toBool());
    // Only a lower bound is asked, so further dataChanged signals between the start of the answer
    // and its reply do not fail the test.
    EXPECT_GE(changed.count(), 2);
}

} // namespace
} // namespace vx
