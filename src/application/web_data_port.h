#pragma once

#include <QStringList>

#include <QCoro/QCoroTask>

namespace vx {

// The stored website data (local storage, IndexedDB, cookies, caches) of the
// editor pages. One user's pages never see another user's data.
class WebDataPort {
public:
    virtual ~WebDataPort() = default;

    // Removes everything the pages of these users stored (web storage,
    // IndexedDB, cookies, caches); returns when it is gone. Their pages are
    // closed by then.
    virtual QCoro::Task<> wipe(QStringList userIds) = 0;
    // The pages opened from now on belong to this user.
    virtual void useUser(const QString &userId) = 0;
};

} // namespace vx
