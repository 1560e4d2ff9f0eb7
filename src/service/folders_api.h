#pragma once

#include "service/folder.h"

#include <QList>
#include <QString>

#include <QCoro/QCoroTask>

namespace vx {

// The shared folders (shown as projects) and their members. Every call throws
// APIError.
class FoldersAPI {
public:
    virtual ~FoldersAPI() = default;

    virtual QCoro::Task<QList<Folder>> folders() = 0;
    virtual QCoro::Task<Folder> renameFolder(QString id, QString name) = 0;
    virtual QCoro::Task<> deleteFolder(QString id) = 0;
    // Asks the service to make the folder's project sticky if it has none.
    virtual QCoro::Task<Folder> ensureProjectSticky(QString id) = 0;
    virtual QCoro::Task<Folder> inviteToFolder(QString id, QString email) = 0;
    // `userId` may also be the e-mail address of a pending invitation.
    virtual QCoro::Task<Folder> removeFolderMember(QString id, QString userId) = 0;
};

} // namespace vx
