/*
 * Runs the sticky's and the project's share sheets against a fake host on a manual clock. A sheet
 * builds its rows, hint and recents from the host's notes and folders, and builds them again when
 * the host reports a change. Requests appear in the host's calls as soon as they are made, take
 * 100 ms of the clock to be answered, and fail if the test has queued a failure. Tests therefore
 * prepare the host before opening a sheet, and later edits have to be announced.
 */
#include "sharing/share_sheet_model.h"

#include "fake_share_host.h"

#include <QAbstractItemModelTester>

#include <gtest/gtest.h>

namespace vx {
namespace {

using test::FakeShareHost;
using test::member;

const QString kNote = QStringLiteral("n-1");
const QString kFolder = QStringLiteral("f-1");

// Starts as Ana, the owner, with Bia as a member and Caio only invited, so the three rows cover no
// action, removal and cancelling.
class ShareSheetTest : public ::testing::Test {
protected:
    ShareSheetTest()
    {
        host.me = QStringLiteral("u-ana");
        Note note;
        note.id = kNote;
        note.role = QStringLiteral("owner");
        note.members = {member("u-ana", "Ana", "ana@x.io", "owner"), member("u-bia", "Bia", "bia@x.io")};
        note.invites = {QStringLiteral("caio@x.io")};
        host.notes[kNote] = note;
    }

    // The tester checks the people model whenever it signals a change and aborts the run on an
    // inconsistency. The fixture keeps it, so opening another sheet replaces the tester of the one
    // before.
    std::unique_ptr<ShareSheetModel> open()
    {
        auto sheet = std::make_unique<ShareSheetModel>(host, kNote);
        tester = std::make_unique<QAbstractItemModelTester>(sheet->people(),
                                                            QAbstractItemModelTester::FailureReportingMode::Fatal);
        return sheet;
    }

    // A missing row also gives None, so None alone doesn't prove that the person is listed.
    static SharePeopleModel::Action actionOf(ShareSheetCore &sheet, const QString &key)
    {
        const auto *row = sheet.people()->find(key);
        return row ? row->action : SharePeopleModel::Action::None;
    }

    // The host is built on the clock, so the clock has to come first. Sheets are locals of the
    // tests and go before both.
    test::ManualClock clock;
    FakeShareHost host{clock};
    std::unique_ptr<QAbstractItemModelTester> tester;
};

TEST_F(ShareSheetTest, RowsReadTheStickyAsTheStoreHasIt)
{
    const auto sheet = open();
    const auto &rows = sheet->people()->rows();
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows.at(0).title, "Ana (você)");
    EXPECT_EQ(rows.at(0).detail, "Criou o sticky");
    EXPECT_EQ(rows.at(0).action, SharePeopleModel::Action::None);
    EXPECT_EQ(rows.at(1).title, "Bia");
    EXPECT_EQ(rows.at(1).detail, "bia@x.io");
    EXPECT_EQ(rows.at(1).action, SharePeopleModel::Action::Remove);
    EXPECT_EQ(rows.at(1).accessible, "Remover Bia do sticky");
    EXPECT_EQ(rows.at(2).title, "caio@x.io");
    EXPECT_EQ(rows.at(2).detail, "Convite enviado");
    EXPECT_EQ(rows.at(2).fill, "#8E8E93");
    EXPECT_EQ(rows.at(2).action, SharePeopleModel::Action::Cancel);

    // A member who accepted elsewhere shows at once.
    Note changed = host.notes[kNote];
    changed.invites.clear();
    changed.members << member("u-caio", "Caio", "caio@x.io");
    // The edit was made on a copy; replacing the note is what tells the sheet, with no move of the
    // clock. The count stays at three because the invitation's row goes as the member's arrives.
    host.replace(changed);
    EXPECT_EQ(sheet->people()->rows().size(), 3);
    EXPECT_EQ(sheet->people()->rows().at(2).title, "Caio");
}

TEST_F(ShareSheetTest, SomeoneNotTheOwnerRemovesNobodyButCancelsInvitations)
{
    host.notes[kNote].role = QStringLiteral("editor");
    host.me = QStringLiteral("u-bia");
    const auto sheet = open();
    EXPECT_EQ(actionOf(*sheet, "u-ana"), SharePeopleModel::Action::None);
    EXPECT_EQ(actionOf(*sheet, "u-bia"), SharePeopleModel::Action::None);
    EXPECT_EQ(actionOf(*sheet, "caio@x.io"), SharePeopleModel::Action::Cancel);
    // The refusal is in the sheet itself, not just in the row's lack of a button: a direct call
    // sends nothing either.
    sheet->remove("u-ana");
    EXPECT_TRUE(host.calls.isEmpty());
}

TEST_F(ShareSheetTest, HintFollowsMembersInvitationsAndTheOutbox)
{
    struct Case {
        const char *name;
        QList<Member> members;
        QStringList invites;
        bool inCreates;
        QString hint;
        QString symbol;
    };
    const QString alone = QStringLiteral("Só você neste sticky por enquanto. Quem você convidar edita junto, ao vivo.");
    const QString offline =
        QStringLiteral("Este sticky ainda não chegou ao servidor. Ele sobe assim que a conexão voltar.");
    // Waiting in the outbox matters only while the note has no members: with one member the plain
    // hint shows even though the note is still in creates. An invitation or a second member
    // removes the hint.
    const Case cases[] = {
        {"no members, not yet sent", {}, {}, true, offline, "wifi.slash"},
        {"no members, sent", {}, {}, false, alone, {}},
        {"one member", {member("u-ana", "Ana", "ana@x.io", "owner")}, {}, true, alone, {}},
        {"one member and an invitation", {member("u-ana", "Ana", "ana@x.io", "owner")}, {"z@x.io"}, false, {}, {}},
        {"two members", {member("u-ana", "Ana", "a@x.io", "owner"), member("u-b", "B", "b@x.io")}, {}, false, {}, {}},
    };
    for (const Case &c : cases) {
        host.notes[kNote].members = c.members;
        host.notes[kNote].invites = c.invites;
        host.creates = c.inCreates ? QSet<QString>{kNote} : QSet<QString>{};
        const auto sheet = open();
        EXPECT_TRUE(sheet->exists()) << c.name;
        EXPECT_EQ(sheet->hint(), c.hint) << c.name;
        EXPECT_EQ(sheet->hintSymbol(), c.symbol) << c.name;
    }
    // A sheet can be opened on an id the host doesn't know; it then has no rows.
    host.notes.remove(kNote);
    const auto gone = open();
    EXPECT_FALSE(gone->exists());
    EXPECT_TRUE(gone->people()->rows().isEmpty());
}

TEST_F(ShareSheetTest, ProjectHint)
{
    Folder folder;
    folder.id = kFolder;
    folder.role = QStringLiteral("owner");
    folder.members = {member("u-ana", "Ana", "ana@x.io", "owner")};
    host.folders[kFolder] = folder;
    FolderShareSheetModel sheet(host, kFolder);
    EXPECT_EQ(sheet.hint(), "Só você neste projeto. Quem você convidar vê os stickies dele e edita junto.");
    EXPECT_EQ(sheet.people()->rows().at(0).detail, "Criou o projeto");
    folder.invites = {QStringLiteral("z@x.io")};
    host.folders[kFolder] = folder;
    // Writing into the map notifies nobody, so the signal has to be sent by hand before the sheet
    // reads the folder again.
    emit host.changed();
    EXPECT_TRUE(sheet.hint().isEmpty());
    host.folders.remove(kFolder);
    emit host.changed();
    EXPECT_FALSE(sheet.exists());
}

TEST_F(ShareSheetTest, TheFieldDecidesTheButton)
{
    const auto sheet = open();
    struct Case {
        const char *name;
        QString text;
        bool enabled;
    };
    // The button ignores spaces and tabs but not line breaks, so a lone line break enables it and
    // is left for submit to refuse.
    const Case cases[] = {
        {"empty", {}, false},
        {"spaces and tabs only", QStringLiteral(" \t "), false},
        {"a line break only", QStringLiteral("\n"), true},
        {"an address", QStringLiteral("z@x.io"), true},
    };
    for (const Case &c : cases) {
        sheet->setEmail(c.text);
        EXPECT_EQ(sheet->canInvite(), c.enabled) << c.name;
    }
}

TEST_F(ShareSheetTest, AnInvalidAddressSendsNothingAndItsErrorStaysUntilTheTextChanges)
{
    const auto sheet = open();
    sheet->setEmail(QStringLiteral("\n"));
    // Submit trims more than the button does: the line break goes as well, what is left is empty,
    // and the check fails before a request is made. The field keeps its text as typed.
    sheet->submit();
    EXPECT_EQ(sheet->error(), "Digite um email válido, como nome@exemplo.com.");
    EXPECT_FALSE(sheet->sending());
    EXPECT_EQ(sheet->email(), "\n");
    clock.advance(1s);
    EXPECT_FALSE(sheet->error().isEmpty());
    // The new text is no valid address either; the change alone clears the error.
    sheet->setEmail(QStringLiteral("\nz"));
    EXPECT_TRUE(sheet->error().isEmpty());
    EXPECT_TRUE(host.calls.isEmpty());
}

TEST_F(ShareSheetTest, TheTrimmedAddressIsSentOnceAndTheAnsweredNoteApplied)
{
    const auto sheet = open();
    sheet->setEmail(QStringLiteral(" \tzeca@x.io\n"));
    sheet->submit();
    EXPECT_TRUE(sheet->sending());
    // The field still holds its text; it is the running request that disables the button.
    EXPECT_FALSE(sheet->canInvite());
    // Return again while the first is on its way.
    sheet->submit();
    // Recents share the guard with the field, so this second invitation is dropped, not queued:
    // only one call is listed below.
    sheet->inviteRecent(QStringLiteral("bia2@x.io"));
    clock.advance(100ms);
    EXPECT_EQ(host.calls, (QStringList{"invite n-1 zeca@x.io"}));
    EXPECT_EQ(host.applied, (QStringList{kNote}));
    EXPECT_FALSE(sheet->sending());
    EXPECT_TRUE(sheet->email().isEmpty());
    // The row comes from the note in the answer, and an invitation is keyed by its address.
    EXPECT_NE(sheet->people()->find("zeca@x.io"), nullptr);
}

TEST_F(ShareSheetTest, AFailedInvitationKeepsTheTextAndShowsTheServiceMessage)
{
    const auto sheet = open();
    host.failures.push_back(APIError::offline());
    sheet->setEmail(QStringLiteral("zeca@x.io"));
    sheet->submit();
    clock.advance(100ms);
    EXPECT_EQ(sheet->error(), "Sem conexão com o servidor.");
    EXPECT_FALSE(sheet->sending());
    EXPECT_EQ(sheet->email(), "zeca@x.io");
    // A failure brings no note, so there is nothing to apply and the store stays as it was.
    EXPECT_TRUE(host.applied.isEmpty());
}

TEST_F(ShareSheetTest, RemovingIsKeptPerRow)
{
    Note note = host.notes[kNote];
    // Caio's member address differs from the invited one, so his membership and the invitation
    // stay two separate rows.
    note.members << member("u-caio", "Caio", "caio2@x.io");
    host.notes[kNote] = note;
    const auto sheet = open();
    // The one queued failure goes to the first request, Bia's removal; the cancelling after it
    // succeeds.
    host.failures.push_back(APIError::server(403, "forbidden", "not allowed"));
    sheet->remove("u-bia");
    // The two requests overlap: the removal sent at 0 ms is answered at 100, the cancelling sent
    // at 50 is answered at 150. The checks fall at 50, 100 and 150.
    clock.advance(50ms);
    sheet->cancelInvite("caio@x.io");
    EXPECT_EQ(actionOf(*sheet, "u-bia"), SharePeopleModel::Action::Busy);
    EXPECT_EQ(actionOf(*sheet, "caio@x.io"), SharePeopleModel::Action::Busy);
    EXPECT_EQ(actionOf(*sheet, "u-caio"), SharePeopleModel::Action::Remove);
    // A second press while busy sends nothing more.
    sheet->remove("u-bia");
    clock.advance(50ms);
    // Bia's removal failed: she stays, with her button back, and the message stays.
    EXPECT_EQ(actionOf(*sheet, "u-bia"), SharePeopleModel::Action::Remove);
    // The service's own text is shown, with a capital and a full stop added.
    EXPECT_EQ(sheet->error(), "Not allowed.");
    EXPECT_EQ(actionOf(*sheet, "caio@x.io"), SharePeopleModel::Action::Busy);
    clock.advance(50ms);
    EXPECT_EQ(sheet->people()->find("caio@x.io"), nullptr);
    EXPECT_EQ(host.applied, (QStringList{kNote}));
    // Success in one row doesn't wipe the message another row left behind.
    EXPECT_EQ(sheet->error(), "Not allowed.");
    // Cancelling an invitation is the same request as removing a member, with the address in place
    // of the user id.
    EXPECT_EQ(host.calls, (QStringList{"remove n-1 u-bia", "remove n-1 caio@x.io"}));
}

TEST_F(ShareSheetTest, ARecentRowWithAnEmptyFieldKeepsAnOldError)
{
    Note other;
    other.id = QStringLiteral("n-2");
    other.members = {member("u-ana", "Ana", "ana@x.io", "owner"), member("u-davi", "Davi", "davi@x.io")};
    host.notes[other.id] = other;
    const auto sheet = open();
    // Ana is in the other note too, but she is the user and already on this sticky, so only Davi
    // is left.
    ASSERT_EQ(sheet->recents()->rows().size(), 1);
    EXPECT_EQ(sheet->recents()->rows().at(0).key, "davi@x.io");
    EXPECT_EQ(sheet->recents()->rows().at(0).help, "Convidar davi@x.io");
    EXPECT_EQ(sheet->recents()->rows().at(0).accessible, "Convidar Davi");

    host.failures.push_back(APIError::offline());
    sheet->remove("u-bia");
    clock.advance(100ms);
    ASSERT_FALSE(sheet->error().isEmpty());
    // The field is empty before and after this invitation, so no change of text clears the
    // removal's error, even though the invitation succeeds.
    sheet->inviteRecent("davi@x.io");
    clock.advance(100ms);
    EXPECT_EQ(host.calls.last(), "invite n-1 davi@x.io");
    EXPECT_EQ(sheet->error(), "Sem conexão com o servidor.");
    // Davi is invited now, so he is no longer a recent collaborator.
    EXPECT_TRUE(sheet->recents()->rows().isEmpty());
}

TEST_F(ShareSheetTest, TheFieldFiltersTheRecents)
{
    Note other;
    other.id = QStringLiteral("n-2");
    other.members = {member("u-davi", "Davi", "davi@x.io"), member("u-eva", "Eva", "eva@x.io")};
    host.notes[other.id] = other;
    const auto sheet = open();
    EXPECT_EQ(sheet->recents()->rows().size(), 2);
    // "ev" starts Eva's address and is in her name, but fits neither for Davi.
    sheet->setEmail(QStringLiteral("ev"));
    ASSERT_EQ(sheet->recents()->rows().size(), 1);
    EXPECT_EQ(sheet->recents()->rows().at(0).title, "Eva");
}

TEST_F(ShareSheetTest, ARequestOutlivesItsSheet)
{
    auto sheet = open();
    sheet->setEmail(QStringLiteral("zeca@x.io"));
    sheet->submit();
    // The tester watches the sheet's model, so it goes before the sheet.
    tester.reset();
    sheet.reset();
    clock.advance(100ms);
    // The request doesn't depend on the sheet: its answer still reaches the store after the sheet
    // is gone.
    EXPECT_EQ(host.applied, (QStringList{kNote}));
    EXPECT_TRUE(host.notes[kNote].invites.contains("zeca@x.io"));
}

TEST_F(ShareSheetTest, TheProjectSheetGoesThroughTheStore)
{
    Folder folder;
    folder.id = kFolder;
    folder.role = QStringLiteral("owner");
    folder.members = {member("u-ana", "Ana", "ana@x.io", "owner"), member("u-bia", "Bia", "bia@x.io")};
    host.folders[kFolder] = folder;
    FolderShareSheetModel sheet(host, kFolder);
    sheet.setEmail(QStringLiteral(" zeca@x.io "));
    sheet.submit();
    sheet.submit();
    // The second submit is dropped while the first is running, but a removal may run beside an
    // invitation, so a single advance answers both.
    sheet.remove("u-bia");
    clock.advance(100ms);
    EXPECT_EQ(host.calls, (QStringList{"invite f-1 zeca@x.io", "remove f-1 u-bia"}));
    EXPECT_TRUE(sheet.email().isEmpty());
    // Ana stays, Bia is gone and Zeca's invitation is new: two rows again.
    EXPECT_EQ(sheet.people()->rows().size(), 2);
    EXPECT_EQ(sheet.people()->rows().at(1).title, "zeca@x.io");
    // The owner's own row has no action, so there is no button text to read out.
    EXPECT_EQ(sheet.people()->rows().at(0).accessible, QString());
}

} // namespace
} // namespace vx
