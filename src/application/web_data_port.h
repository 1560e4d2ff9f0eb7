#pragma once

#include <QString>

#include <QCoro/QCoroTask>

namespace vx {

// The stored website data (local storage, IndexedDB, cookies, caches) of the
// editor pages. One user's pages never see another user's data.
class WebDataPort {
public:
    virtual ~WebDataPort() = default;

    // Removes every kind of stored website data of the editor pages; returns
    // when it is gone.
    virtual QCoro::Task<> wipe() = 0;
    // The pages opened from now on belong to this user.
    virtual void useUser(const QString &userId) = 0;
};

} // namespace vx
