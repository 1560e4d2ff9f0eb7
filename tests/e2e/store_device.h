#pragma once

#include "local_service.h"

#include "service/api_client.h"
#include "service/user_socket.h"
#include "stores/notes_store.h"

#include <QStringList>

#include <memory>

namespace vx::e2e {

// One machine of a signed-in user: the application's notes store on the live
// clock, with its cache file, talking to the service through its own REST
// client. With live events, the user's socket is wired to the store as the
// application wires it: every event goes to the store and every new
// connection starts a load.
class StoreDevice {
public:
    struct Options {
        bool liveEvents = false;
        // Stands between the store and the client's folder endpoints when set.
        std::shared_ptr<FoldersAPI> folders;
    };

    StoreDevice(const LocalService &service, const char *token, const char *userId, const QString &cacheFile,
                Options options);
    ~StoreDevice();
    StoreDevice(const StoreDevice &) = delete;
    StoreDevice &operator=(const StoreDevice &) = delete;

    NotesStore &store() { return *m_store; }
    const std::shared_ptr<APIClient> &client() const { return m_client; }

private:
    std::shared_ptr<APIClient> m_client;
    std::unique_ptr<NotesStore> m_store;
    std::unique_ptr<UserSocket> m_socket;
};

// What differs between the store and the service's own lists, one line per
// difference; empty when they agree. A note the service keeps no window for
// agrees with the closed, never-placed window the store gives such a note.
QStringList noteDifferences(const NotesStore &store, const QList<Note> &notes);
QStringList folderDifferences(const NotesStore &store, const QList<Folder> &folders);

// Loads the service's lists afresh through `client` until they agree with
// the store, within a bound; the differences of the last look. Differences
// of the note `exceptNote` do not count.
QStringList awaitAgreement(const NotesStore &store, APIClient &client, int boundMs = 10000,
                           const QString &exceptNote = {});

} // namespace vx::e2e
