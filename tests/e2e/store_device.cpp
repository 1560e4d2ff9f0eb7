/*
 * Builds a signed-in device around the application's notes store and tells whether that store
 * agrees with the service. The device joins a REST client, the store and, on request, a socket
 * whose events and connections feed the store. The comparison functions turn notes and folders
 * into JSON and report each differing key as a line of text. Waiting for agreement repeats that
 * comparison on freshly loaded lists while the event loop runs, so that live events can reach the
 * store between looks.
 */
#include "store_device.h"

#include "service_client.h"
#include "wait.h"

#include "platform/logging.h"
#include "platform/spawn.h"
#include "platform/websocket_transport.h"

#include <QDeadlineTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMap>
#include <QSet>

namespace vx::e2e {

namespace {

// QJsonDocument holds only an array or an object at its top level, so the value is wrapped in an
// array and the brackets are cut off again: `5` becomes `[5]`, then `5`. An absent value is caught
// first so that it reads differently from null.
QString shown(const QJsonValue &value)
{
    if (value.isUndefined()) {
        return QStringLiteral("(none)");
    }
    const QString wrapped = QString::fromUtf8(QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact));
    return wrapped.mid(1, wrapped.size() - 2);
}

// One line for each key whose values differ.
void compare(const QString &what, const QJsonObject &held, const QJsonObject &served, QStringList &out)
{
    // The keys of both sides are taken, so one that only a single side has is compared too; there
    // the other side reads as undefined. Sorting keeps the report's order stable.
    QStringList keys = held.keys() + served.keys();
    keys.removeDuplicates();
    keys.sort();
    for (const QString &key : std::as_const(keys)) {
        if (held.value(key) != served.value(key)) {
            out.append(QStringLiteral("%1 %2: store %3, service %4")
                           .arg(what, key, shown(held.value(key)), shown(served.value(key))));
        }
    }
}

} // namespace

StoreDevice::StoreDevice(const LocalService &service, const char *token, const char *userId, const QString &cacheFile,
                         Options options)
{
    const QString bearer = QString::fromLatin1(token);
    m_client = clientFor(service, bearer);
    const std::shared_ptr<FoldersAPI> folders = options.folders ? options.folders : m_client;
    const auto clock = Clock::live();
    m_store = std::make_unique<NotesStore>(NotesStore::Services{m_client, folders, m_client}, clock, cacheFile);
    // The account is set before the socket starts, so events and loads find the store already on
    // the right user.
    m_store->useAccount(QString::fromLatin1(userId));
    if (!options.liveEvents) {
        return;
    }
    m_socket = std::make_unique<UserSocket>(std::shared_ptr<WebSocketTransport>(WebSocketTransport::live({service.ca()})),
                                            clock, [bearer]() -> std::optional<QString> { return bearer; },
                                            [url = service.webSocketUrl(QStringLiteral("/me/ws"))] { return url; });
    // Both handlers are in place before start(), so the first connection already triggers a load.
    // They capture `this`, and the class cannot be copied.
    m_socket->onEvent = [this](const NoteEvent &event) { m_store->apply(event); };
    m_socket->onConnected = [this] { vx::spawn(lcStore(), "load", [this] { return m_store->load(); }); };
    m_socket->start();
}

// The socket is stopped and destroyed before the store, because its handlers call into the store.
StoreDevice::~StoreDevice()
{
    if (m_socket) {
        m_socket->stop();
    }
    m_socket.reset();
    m_store.reset();
}

QStringList noteDifferences(const NotesStore &store, const QList<Note> &notes)
{
    QStringList out;
    QMap<QString, Note> served;
    for (const Note &note : notes) {
        served.insert(note.id, note);
    }
    for (auto held = store.notes().cbegin(); held != store.notes().cend(); ++held) {
        const QString what = QStringLiteral("note ") + held.key();
        // Reported even if the service still lists the note: a pending deletion means that the two
        // have not settled.
        if (held->isDeleting) {
            out.append(what + QStringLiteral(" is still being deleted here"));
        }
        const auto found = served.constFind(held.key());
        if (found == served.cend()) {
            out.append(what + QStringLiteral(" is only in the store"));
            continue;
        }
        Note expected = *found;
        // Only the exact default window is excused, and only where the service has none; a window
        // that was moved or opened in the store still counts as a difference. The change is made
        // on a copy, so the served list stays as it came.
        if (!expected.layout && held->note.layout == Layout{held.key()}) {
            expected.layout = held->note.layout;
        }
        compare(what, held->note.toJson(), expected.toJson(), out);
    }
    for (const QString &id : served.keys()) {
        if (!store.notes().contains(id)) {
            out.append(QStringLiteral("note %1 is only on the service").arg(id));
        }
    }
    return out;
}

QStringList folderDifferences(const NotesStore &store, const QList<Folder> &folders)
{
    QStringList out;
    QSet<QString> servedFolders;
    for (const Folder &folder : folders) {
        servedFolders.insert(folder.id);
        const QString what = QStringLiteral("folder ") + folder.id;
        const auto held = store.folders().constFind(folder.id);
        if (held == store.folders().cend()) {
            out.append(what + QStringLiteral(" is only on the service"));
            continue;
        }
        compare(what, held->toJson(), folder.toJson(), out);
    }
    for (const QString &id : store.folders().keys()) {
        if (!servedFolders.contains(id)) {
            out.append(QStringLiteral("folder %1 is only in the store").arg(id));
        }
    }
    return out;
}

// Looks at least once, even with a bound of zero, since the deadline is checked after the
// comparison. A failed load counts as a difference and is tried again until then.
QStringList awaitAgreement(const NotesStore &store, APIClient &client, int boundMs, const QString &exceptNote)
{
    constexpr int kLookEveryMs = 200;
    const QDeadlineTimer deadline(vx::test::slower(boundMs));
    QStringList last;
    for (;;) {
        const auto notes = finish(client.notes());
        const auto folders = finish(client.folders());
        if (notes->error() || folders->error()) {
            last = QStringList{QStringLiteral("the service's lists could not be loaded")};
        } else {
            last = noteDifferences(store, notes->value()) + folderDifferences(store, folders->value());
            if (!exceptNote.isEmpty()) {
                // Every line about a note starts with "note", its id and a space. The trailing
                // space keeps an id that merely begins with this one from being left out as well.
                const QString about = QStringLiteral("note %1 ").arg(exceptNote);
                last.removeIf([&about](const QString &line) { return line.startsWith(about); });
            }
            if (last.isEmpty()) {
                return last;
            }
        }
        if (deadline.hasExpired()) {
            return last;
        }
        // Live events still on their way may settle the difference.
        const QDeadlineTimer pause(kLookEveryMs);
        // The event loop has to run during the pause, or the socket's events could not reach the
        // store. processEvents may return early, hence the loop.
        while (!pause.hasExpired()) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, kLookEveryMs);
        }
    }
}

} // namespace vx::e2e
