#pragma once

#include "platform/wait_list.h"
#include "service/download.h"
#include "service/images_api.h"
#include "service/session.h"

#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QString>

#include <QCoro/QCoroTask>

#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <utility>

namespace vx {

// A stored file as the editor pages receive it: its bytes and its media type.
struct MediaFile {
    QByteArray bytes;
    QString mime;

    bool operator==(const MediaFile &) const = default;
};

// What the stickies embed (images, videos, PDFs), known to the service by an
// image key. Two halves, both on disk:
// - an upload queue: a file is written to the queue directory before it is
//   uploaded, and stays there until the service has given it a key and its
//   sticky's editor has received that key;
// - a download cache: one file per key, downloaded once and read from disk on
//   every request.
// It also fronts site icons (remembered for the run) and link previews.
// Main thread only.
class ImageStore {
public:
    // One queued upload, stored as "<safe local id>.json" beside its bytes in
    // "<safe local id>.bin".
    struct PendingUpload {
        QString noteId;
        // The id the editor page gave the file before it had a key.
        QString localId;
        // Sent as the upload's Content-Type.
        QString mime;
        // The service's key once the upload succeeded.
        std::optional<QString> key;
        // The account that queued it, when one was named.
        std::optional<QString> account;

        // "noteId", "localId" and "mime" required; throws json::DecodeError.
        static PendingUpload fromJson(const QJsonObject &object);
        QJsonObject toJson() const;

        bool operator==(const PendingUpload &) const = default;
    };

    using FaviconFetch = std::function<QCoro::Task<Download>(QString domain)>;
    // Reads a whole file, off the main thread in the application; none when it
    // cannot be read.
    using FileReader = std::function<QCoro::Task<std::optional<QByteArray>>(QString path)>;

    // Creates both directories (user-only) when they are missing.
    ImageStore(ImagesAPI &api, QString queueDir, QString cacheDir, FileReader readFile = backgroundReader());
    ~ImageStore();
    ImageStore(const ImageStore &) = delete;
    ImageStore &operator=(const ImageStore &) = delete;

    // Called when a retry pass has uploaded a queued file, with its record
    // (as it was queued) and its new key.
    std::function<void(const PendingUpload &, const QString &key)> onUploaded;
    // Fetches one site icon; the service's icon endpoint unless replaced.
    FaviconFetch faviconFetch;

    // Queues a file for upload (on disk before the request leaves) and makes
    // the first try: the key, or none when that try failed (the file stays
    // queued unless the service refused it for good). A local id with no
    // file-name-safe characters, or one whose files already hold another
    // upload, is refused without touching the queue.
    QCoro::Task<std::optional<QString>> enqueue(QString noteId, QString localId, QByteArray data, QString mime);
    // One pass over the queue, one upload at a time, retrying every record
    // that has no key yet.
    QCoro::Task<> retryPending();
    // The queued records of a sticky that have a key (waiting for delivery)...
    QList<PendingUpload> undelivered(const QString &noteId) const;
    // ...and those that have none.
    QList<PendingUpload> waiting(const QString &noteId) const;
    // Deletes an upload's record and bytes.
    void forget(const QString &localId);

    // The stored file of a key: from the cache, or downloaded once and cached.
    // Concurrent calls for one key share one download. An invalid key throws
    // APIError::invalidResponse before any disk or network access.
    QCoro::Task<MediaFile> image(QString key);
    // A site icon, remembered for the life of the store. A domain the service
    // answered about with a definitive failure is not asked for again.
    QCoro::Task<MediaFile> favicon(QString domain);
    // The service's preview of a page (its JSON data), or its image.
    QCoro::Task<MediaFile> linkPreview(QString page, bool image);

    // --- Accounts ------------------------------------------------------------
    // Every queued record carries the account that queued it, and only the
    // records of the named account (or, while none is named, those of no
    // account) are listed, retried, delivered or forgotten.
    //
    // Names the signed-in account, once it is known and before the first
    // retry pass. Records queued while no account was named become this
    // account's; another account's records are set aside, untouched, until
    // that account is named again. Switching from another named account
    // empties the download cache and drops the outcome of work under way.
    void useAccount(const QString &userId);
    const std::optional<QString> &account() const { return m_account; }
    // Forgets the account and empties the download cache; uploads and
    // downloads still under way write nothing afterwards. A user's sign-out
    // deletes the account's queued records; an expired session keeps them
    // for the same account's next sign-in. Records of no account and files
    // that are no record are deleted, other accounts' records stay set aside.
    void reset(SignOutReason reason = SignOutReason::user);

    static bool isValidKey(const QString &key);
    // The media type a key's extension names.
    static QString mime(const QString &key);
    // The local id with every code point removed that is neither a letter, a
    // number nor "-".
    static QString safe(const QString &localId);
    // The cache file's name of a valid key ("/" replaced by "_"); none for an
    // invalid key.
    static std::optional<QString> cacheFileName(const QString &key);

    // Reads on the global thread pool and resumes on the main thread.
    static FileReader backgroundReader();

private:
    // One request shared by every caller that asks for the same thing while it
    // runs.
    struct Shared {
        std::optional<MediaFile> result;
        std::exception_ptr error;
        bool done = false;
        WaitList waiters;
    };
    static QCoro::Task<MediaFile> outcomeOf(std::shared_ptr<Shared> shared);
    static void finish(Shared &shared);

    QCoro::Task<std::optional<QString>> attempt(PendingUpload record, QByteArray data);
    void write(const PendingUpload &record);
    // The records of the current account.
    QList<PendingUpload> pending() const;
    // Every readable record in the queue, with its record file.
    QList<std::pair<QString, PendingUpload>> allRecords() const;
    bool isCurrent(const PendingUpload &record) const { return record.account == m_account; }
    void emptyDownloadCache();
    std::optional<PendingUpload> readRecord(const QString &path) const;
    QString recordPath(const QString &localId) const;
    QString bytesPath(const QString &localId) const;
    void createDirectories() const;

    ImagesAPI &m_api;
    QString m_queueDir;
    QString m_cacheDir;
    FileReader m_readFile;
    QHash<QString, MediaFile> m_faviconCache;
    QSet<QString> m_missingFavicons;
    std::map<QString, std::shared_ptr<Shared>> m_faviconDownloads;
    QSet<QString> m_inFlight;
    std::map<QString, std::shared_ptr<Shared>> m_downloads;
    // Bumped by reset() and a change of account: work that started before
    // it writes nothing after it.
    quint64 m_generation = 0;
    std::optional<QString> m_account;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace vx
