// The share sheets' models over the application's notes store and REST
// client, against the local service: what they send is what the service
// changes, and what changes on the service shows in an open sheet.

#include "local_service.h"
#include "service_client.h"
#include "store_device.h"
#include "wait.h"

#include "sharing/avatar_images.h"
#include "sharing/share_host.h"
#include "sharing/share_sheet_model.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vx::e2e {
namespace {

// Each test gets its own service and an Ana device with live events on, plus one note that both
// the service and her store hold. Members are destroyed in reverse order of declaration, so the
// share host goes before the device whose store and client it was built on, and the device before
// its service.
class ShareSheetE2E : public ::testing::Test {
protected:
    void SetUp() override
    {
        service = LocalService::start();
        ASSERT_TRUE(service);
        ana = std::make_unique<StoreDevice>(*service, kAnaToken, kAnaId, dir.filePath(QStringLiteral("ana.json")),
                                            StoreDevice::Options{true, nullptr});
        anaHost = std::make_unique<StoreShareHost>(ana->store(), *ana->client(),
                                                   [] { return std::optional<QString>(QString::fromLatin1(kAnaId)); });
        noteId = QStringLiteral("5b0c6f1e-0d7a-4c55-9d7e-2f1f3c9a8b10");
        // The note is created through the REST client, past the store; the load that follows is
        // what puts it into the store before a sheet opens on it.
        awaited(ana->client()->createNote(newNote(noteId, QStringLiteral("Viagem"))));
        awaited(ana->store().load());
        ASSERT_TRUE(ana->store().note(noteId));
    }

    // Asks the service afresh on each call, so a passing check does not rest on Ana's store. A
    // note that is not listed and a note without invitations both give an empty list.
    QStringList servedInvites()
    {
        for (const Note &note : awaited(ana->client()->notes())) {
            if (note.id == noteId) {
                return note.invites;
            }
        }
        return {};
    }

    // Types the address and sends it, and waits for the service's answer.
    static void inviteThroughField(ShareSheetCore &sheet, const QString &address)
    {
        sheet.setEmail(address);
        sheet.submit();
        ASSERT_TRUE(waitUntil([&sheet] { return !sheet.sending(); }));
        ASSERT_TRUE(sheet.error().isEmpty()) << sheet.error().toStdString();
    }

    QTemporaryDir dir;
    std::unique_ptr<LocalService> service;
    std::unique_ptr<StoreDevice> ana;
    std::unique_ptr<StoreShareHost> anaHost;
    QString noteId;
};

TEST_F(ShareSheetE2E, AnInvitationWithSlashAndQueryMarksIsCancelledAlone)
{
    ShareSheetModel sheet(*anaHost, noteId);
    // `/`, `?` and `#` delimit the parts of a URL. Put into a request path unescaped, this address
    // would be cut at the `?`, leaving `a/b`.
    const QString odd = QStringLiteral("a/b?c#d@x.io");
    inviteThroughField(sheet, QStringLiteral("zeca@x.io"));
    inviteThroughField(sheet, odd);
    // The lists are compared in order, so the service must keep the invitations in the order they
    // were sent.
    ASSERT_EQ(servedInvites(), (QStringList{"zeca@x.io", odd}));
    ASSERT_NE(sheet.people()->find(odd), nullptr);

    sheet.cancelInvite(odd);
    ASSERT_TRUE(waitUntil([&sheet] { return sheet.removing().isEmpty(); }));
    EXPECT_TRUE(sheet.error().isEmpty()) << sheet.error().toStdString();
    // The other invitation must survive on the service as well as in the sheet: a cancellation
    // that cleared the whole list would fail here.
    EXPECT_EQ(servedInvites(), (QStringList{"zeca@x.io"}));
    EXPECT_EQ(sheet.people()->find(odd), nullptr);
    EXPECT_NE(sheet.people()->find(QStringLiteral("zeca@x.io")), nullptr);
}

TEST_F(ShareSheetE2E, AMemberWhoAcceptsShowsInTheOpenSheetAndCannotRemoveOthers)
{
    ShareSheetModel sheet(*anaHost, noteId);
    inviteThroughField(sheet, QString::fromLatin1(kBrunoEmail));
    inviteThroughField(sheet, QStringLiteral("zeca@x.io"));

    // Bruno accepts on his own device; Ana's open sheet follows the live event.
    const auto bruno = clientFor(*service, QString::fromLatin1(kBrunoToken));
    awaited(bruno->answerInvite(InviteKind::note, noteId, true));
    // An invitation is found under its email address and a member under the user id, so this
    // lookup succeeds only once Bruno has become a member.
    ASSERT_TRUE(waitUntil([&sheet] { return sheet.people()->find(QString::fromLatin1(kBrunoId)) != nullptr; }));
    EXPECT_EQ(sheet.people()->find(QString::fromLatin1(kBrunoId))->action, SharePeopleModel::Action::Remove);

    // Bruno's own sheet: no removal anywhere, cancellation on the invitation.
    StoreDevice brunoDevice(*service, kBrunoToken, kBrunoId, dir.filePath(QStringLiteral("bruno.json")), {});
    awaited(brunoDevice.store().load());
    StoreShareHost brunoHost(brunoDevice.store(), *brunoDevice.client(),
                             [] { return std::optional<QString>(QString::fromLatin1(kBrunoId)); });
    ShareSheetModel brunoSheet(brunoHost, noteId);
    ASSERT_EQ(brunoSheet.people()->rows().size(), 3);
    for (const auto &row : brunoSheet.people()->rows()) {
        EXPECT_NE(row.action, SharePeopleModel::Action::Remove) << row.key.toStdString();
    }
    EXPECT_EQ(brunoSheet.people()->find(QStringLiteral("zeca@x.io"))->action, SharePeopleModel::Action::Cancel);
    EXPECT_TRUE(brunoSheet.people()->find(QString::fromLatin1(kBrunoId))->title.endsWith(QStringLiteral(" (você)")));
    // Photos load from https addresses only, through the application's own
    // bounded fetcher.
    EXPECT_EQ(brunoSheet.people()->find(QString::fromLatin1(kAnaId))->photo,
              AvatarImages::source(QUrl(QString::fromLatin1(kAnaAvatar))));
    EXPECT_TRUE(brunoSheet.people()->find(QString::fromLatin1(kBrunoId))->photo.isEmpty());

    // The owner removes him.
    sheet.remove(QString::fromLatin1(kBrunoId));
    ASSERT_TRUE(waitUntil([&sheet] { return sheet.removing().isEmpty(); }));
    EXPECT_EQ(sheet.people()->find(QString::fromLatin1(kBrunoId)), nullptr);
    EXPECT_TRUE(sheet.error().isEmpty()) << sheet.error().toStdString();
}

} // namespace
} // namespace vx::e2e
