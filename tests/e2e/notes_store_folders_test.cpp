// The notes store's folder and project operations against the local service:
// after every step, what a fresh load through another client of the same
// user sees agrees with the store.

#include "local_service.h"
#include "service_client.h"
#include "store_device.h"
#include "wait.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vx::e2e {
namespace {

// Counts the project-sticky requests the store sends, and passes every call on.
class CountingFolders : public FoldersAPI {
public:
    explicit CountingFolders(std::shared_ptr<FoldersAPI> inner) : m_inner(std::move(inner)) {}

    int ensureRequests = 0;

    QCoro::Task<QList<Folder>> folders() override { return m_inner->folders(); }
    QCoro::Task<Folder> renameFolder(QString id, QString name) override
    {
        return m_inner->renameFolder(std::move(id), std::move(name));
    }
    QCoro::Task<> deleteFolder(QString id) override { return m_inner->deleteFolder(std::move(id)); }
    QCoro::Task<Folder> ensureProjectSticky(QString id) override
    {
        ++ensureRequests;
        return m_inner->ensureProjectSticky(std::move(id));
    }
    QCoro::Task<Folder> inviteToFolder(QString id, QString email) override
    {
        return m_inner->inviteToFolder(std::move(id), std::move(email));
    }
    QCoro::Task<Folder> removeFolderMember(QString id, QString userId) override
    {
        return m_inner->removeFolderMember(std::move(id), std::move(userId));
    }

private:
    std::shared_ptr<FoldersAPI> m_inner;
};

std::string lines(const QStringList &list)
{
    return list.join(QLatin1Char('\n')).toStdString();
}

class NotesStoreFolders : public ::testing::Test {
protected:
    void SetUp() override
    {
        service = LocalService::start();
        ASSERT_TRUE(service);
        counting = std::make_shared<CountingFolders>(clientFor(*service, QString::fromLatin1(kAnaToken)));
        device = std::make_unique<StoreDevice>(*service, kAnaToken, kAnaId, dir.filePath(QStringLiteral("notes.json")),
                                               StoreDevice::Options{false, counting});
        otherDevice = clientFor(*service, QString::fromLatin1(kAnaToken));
        bruno = clientFor(*service, QString::fromLatin1(kBrunoToken));
        awaited(store().load());
    }

    NotesStore &store() { return device->store(); }

    // The folders the store holds now, without loading anything, agree with
    // the service's.
    void expectFoldersAgree()
    {
        EXPECT_EQ(lines(folderDifferences(store(), awaited(otherDevice->folders()))), "");
    }

    // After the store loads, notes and folders agree with the service's.
    void expectAgreementAfterLoad()
    {
        awaited(store().load());
        EXPECT_EQ(lines(awaitAgreement(store(), *otherDevice, 0)), "");
    }

    std::optional<Note> servedNote(const QString &id)
    {
        for (const Note &note : awaited(otherDevice->notes())) {
            if (note.id == id) {
                return note;
            }
        }
        return std::nullopt;
    }

    QTemporaryDir dir;
    std::unique_ptr<LocalService> service;
    std::shared_ptr<CountingFolders> counting;
    std::unique_ptr<StoreDevice> device;
    std::shared_ptr<APIClient> otherDevice;
    std::shared_ptr<APIClient> bruno;
};

TEST_F(NotesStoreFolders, ProjectLifeRoundTripsThroughTheService)
{
    const QString paint = store().create(QPointF(40, 60), QStringLiteral("green"));
    awaited(store().flush());
    expectAgreementAfterLoad();

    // The project comes with its sticky, which the store knows as the
    // project's own at once.
    const QString project = awaited(store().createProject(QStringLiteral("Casa")));
    expectFoldersAgree();
    ASSERT_TRUE(store().folders().contains(project));
    const std::optional<QString> firstSticky = store().folders().value(project).motherNoteId;
    ASSERT_TRUE(firstSticky);
    EXPECT_EQ(store().projectFolder(*firstSticky)->id, project);
    EXPECT_EQ(awaited(store().ensureProjectSticky(project)), *firstSticky);
    EXPECT_EQ(counting->ensureRequests, 0);
    expectAgreementAfterLoad();
    EXPECT_EQ(store().note(*firstSticky)->folderId, project);

    // Shared with Bruno, a note moved in is shared with him too.
    awaited(store().inviteToFolder(project, QString::fromLatin1(kBrunoEmail)));
    expectFoldersAgree();
    awaited(bruno->answerInvite(InviteKind::folder, project, true));
    expectAgreementAfterLoad();
    EXPECT_EQ(awaited(store().moveNoteToProject(paint, project)), QStringList{QString::fromLatin1(kBrunoId)});
    EXPECT_EQ(store().note(paint)->folderId, project);
    EXPECT_EQ(servedNote(paint)->folderId, project);
    expectAgreementAfterLoad();

    // Renaming the project renames its sticky; renaming a note cleans the
    // title it sends.
    awaited(store().renameFolder(project, QStringLiteral("Casa nova")));
    expectFoldersAgree();
    awaited(store().renameNote(paint, QStringLiteral("  Tinta \u00A0para\ta casa\n")));
    EXPECT_EQ(store().note(paint)->preview, QStringLiteral("Tinta para a casa"));
    EXPECT_EQ(servedNote(paint)->preview, QStringLiteral("Tinta para a casa"));
    expectAgreementAfterLoad();
    EXPECT_EQ(store().note(*firstSticky)->preview, QStringLiteral("Casa nova"));

    // Without its sticky the project gets a new one on demand: two callers
    // at once share one request.
    store().deleteNote(*firstSticky);
    awaited(store().commitPendingDeletes());
    EXPECT_FALSE(servedNote(*firstSticky));
    expectAgreementAfterLoad();
    EXPECT_FALSE(store().projectFolder(*firstSticky));
    const auto first = vx::test::start(store().ensureProjectSticky(project));
    const auto second = vx::test::start(store().ensureProjectSticky(project));
    ASSERT_TRUE(waitUntil([&] { return first->done() && second->done(); }));
    const QString newSticky = first->value();
    EXPECT_EQ(second->value(), newSticky);
    EXPECT_NE(newSticky, *firstSticky);
    EXPECT_EQ(counting->ensureRequests, 1);
    expectFoldersAgree();
    expectAgreementAfterLoad();
    EXPECT_EQ(store().projectFolder(newSticky)->id, project);

    // Deleting the project keeps its notes, in no project, and Bruno no
    // longer sees what he saw through it.
    awaited(store().deleteFolder(project));
    EXPECT_FALSE(store().note(paint)->folderId);
    EXPECT_FALSE(store().note(newSticky)->folderId);
    expectFoldersAgree();
    expectAgreementAfterLoad();
    EXPECT_TRUE(awaited(bruno->notes()).isEmpty());
}

TEST_F(NotesStoreFolders, RefusalsLeaveTheStoreAsTheServiceKeptIt)
{
    const QString project = awaited(store().createProject(QStringLiteral("Casa")));
    expectAgreementAfterLoad();
    const QString sticky = *store().folders().value(project).motherNoteId;

    // A blank name and a project sticky leaving its project are refused; the
    // optimistic change is taken back.
    EXPECT_EQ(failureOf(store().renameFolder(project, QStringLiteral("   "))).status(), 400);
    EXPECT_EQ(store().folders().value(project).name, QStringLiteral("Casa"));
    expectFoldersAgree();
    EXPECT_EQ(failureOf(store().moveNoteToProject(sticky, std::nullopt)).status(), 409);
    EXPECT_EQ(store().note(sticky)->folderId, project);
    expectAgreementAfterLoad();

    // A folder another device deleted first is as good as deleted here.
    awaited(otherDevice->deleteFolder(project));
    awaited(store().deleteFolder(project));
    EXPECT_FALSE(store().folders().contains(project));
    EXPECT_FALSE(store().note(sticky)->folderId);
    expectFoldersAgree();
    expectAgreementAfterLoad();
}

TEST_F(NotesStoreFolders, LoadingFoldersFollowsAnotherDevice)
{
    const QString note = store().create(QPointF(0, 0), QStringLiteral("blue"));
    awaited(store().flush());
    const Project trip = awaited(otherDevice->createProject(QStringLiteral("Viagem")));

    // Folders alone: the project made elsewhere arrives, and a folder deleted
    // elsewhere goes, taking its notes out of it.
    awaited(store().loadFolders());
    expectFoldersAgree();
    awaited(store().moveNoteToProject(note, trip.id));
    expectAgreementAfterLoad();
    awaited(otherDevice->deleteFolder(trip.id));
    awaited(store().loadFolders());
    EXPECT_FALSE(store().note(note)->folderId);
    EXPECT_EQ(lines(awaitAgreement(store(), *otherDevice, 0)), "");
}

} // namespace
} // namespace vx::e2e
