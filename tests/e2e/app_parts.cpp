/*
 * Builds the parts of an application model around one session, one clock and one API client, all
 * pointed at the local service. The session is made first because the client and the socket get
 * its token through a shared callback, which lets a later sign-in or sign-out reach both.
 * Reminders go to a fake.
 */
#include "app_parts.h"

#include "service_client.h"

#include "platform/websocket_transport.h"
#include "service/keychain.h"
#include "stores/fake_reminder_scheduling.h"

namespace vx::e2e {

AppModel::Parts livePartsFor(const LocalService &service, const Paths &paths, std::shared_ptr<Defaults> defaults,
                             SecretStore &secrets, std::optional<QString> token,
                             std::function<void(const QUrl &)> openURL)
{
    auto clock = Clock::live();
    AppModel::Parts parts;
    parts.clock = clock;
    parts.defaults = defaults;
    parts.paths = paths;
    // "session" is the entry name under which tests look for the stored token in `secrets`.
    auto keychain =
        std::make_shared<KeychainStore>(KeychainBackend::live(secrets, *defaults), QStringLiteral("session"));
    parts.session = std::make_shared<Session>(std::move(token), keychain, clock, service.url(QStringLiteral("/")),
                                              std::move(openURL));
    // The callback holds a plain pointer, so the client and the socket do not keep the session
    // alive. The session must therefore outlive their use of it.
    Session *session = parts.session.get();
    const auto readToken = [session] { return session->token(); };
    parts.api = clientFor(service, readToken);
    // One client fills all three service roles of the store.
    parts.store = std::make_shared<NotesStore>(NotesStore::Services{parts.api, parts.api, parts.api}, clock,
                                               NotesStore::defaultCacheFile(paths));
    parts.images = std::make_shared<ImageStore>(*parts.api, paths.data(QStringLiteral("uploads")),
                                                paths.cache(QStringLiteral("images")));
    parts.tasks = std::make_shared<TasksStore>(parts.api, paths.data(QStringLiteral("tasks.json")));
    parts.socket = std::make_shared<UserSocket>(
        std::shared_ptr<WebSocketTransport>(WebSocketTransport::live({service.ca()})), clock, readToken,
        [url = service.webSocketUrl(QStringLiteral("/me/ws"))] { return url; });
    parts.reachability = std::make_shared<Reachability>();
    parts.reminderCenter = std::make_shared<test::FakeReminderScheduling>();
    return parts;
}

} // namespace vx::e2e
