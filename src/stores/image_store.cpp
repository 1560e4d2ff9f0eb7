/*
 * Queues image uploads on disk and serves images through a disk cache and favicons through memory.
 * An upload is a JSON record beside a file of bytes: enqueue() writes both, attempt() sends them
 * and puts the returned key in the record, and retryPending() tries the keyless ones again.
 * Callers asking for the same image or icon share one download. After a suspension, m_alive tells
 * whether the store still exists, and m_generation whether a sign-out or account switch has made
 * the running work stale.
 */
#include "stores/image_store.h"

#include "platform/json.h"
#include "platform/logging.h"
#include "platform/paths.h"
#include "service/api_error.h"
#include "service/image_key.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMetaObject>
#include <QThreadPool>

#include <coroutine>

namespace vx {

namespace {

const QString kRecordSuffix = QStringLiteral("json");
const QString kBytesSuffix = QStringLiteral("bin");
const QString kDefaultFaviconType = QStringLiteral("image/x-icon");
const QString kPreviewImageType = QStringLiteral("image/png");
const QString kPreviewDataType = QStringLiteral("application/json");

// Upload answers that mean the service will never take this file.
constexpr int kPayloadTooLarge = 413;
constexpr int kUnsupportedMediaType = 415;

// Reads one file on the global thread pool and resumes the awaiting coroutine
// on the main thread.
class BackgroundRead {
public:
    explicit BackgroundRead(QString path) : m_path(std::move(path)) {}

    // Suspends even for a tiny file, so that no read happens on the calling thread.
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> handle)
    {
        QObject *mainThread = QCoreApplication::instance();
        // Capturing this is sound because the awaiter lives in the suspended coroutine's frame
        // until the handle resumes. The pool thread fills m_bytes before it posts the resumption,
        // so the two threads do not use it at the same time.
        QThreadPool::globalInstance()->start([this, handle, mainThread] {
            QFile file(m_path);
            if (file.open(QIODevice::ReadOnly)) {
                QByteArray bytes = file.readAll();
                // A read that fails midway leaves no value instead of partial bytes; an empty file
                // gives an empty array, which still counts as read.
                if (file.error() == QFileDevice::NoError) {
                    m_bytes = std::move(bytes);
                }
            }
            QMetaObject::invokeMethod(mainThread, [handle] { handle.resume(); }, Qt::QueuedConnection);
        });
    }
    std::optional<QByteArray> await_resume() { return std::move(m_bytes); }

private:
    QString m_path;
    std::optional<QByteArray> m_bytes;
};

// Whether a failed icon fetch says something lasting about the domain. Being
// offline, signed out, or a service in trouble says nothing about it, so the
// domain is asked for again later.
bool isLastingIconFailure(const APIError &error)
{
    switch (error.kind()) {
    case APIError::Kind::InvalidResponse:
        return true;
    case APIError::Kind::Server:
        // A 404 is lasting, for example, while 401, 408, 429 and 503 leave the domain open for
        // another try.
        return error.status() >= 400 && error.status() < 500 && error.status() != 401 && error.status() != 408
            && error.status() != 429;
    case APIError::Kind::Unauthorized:
    case APIError::Kind::Offline:
        return false;
    }
    return false;
}

} // namespace

// The key is absent until an upload has succeeded, and the account is absent when the upload was
// queued before one was named.
ImageStore::PendingUpload ImageStore::PendingUpload::fromJson(const QJsonObject &object)
{
    return {json::required<QString>(object, "noteId"), json::required<QString>(object, "localId"),
            json::required<QString>(object, "mime"), json::optional<QString>(object, "key"),
            json::optional<QString>(object, "account")};
}

QJsonObject ImageStore::PendingUpload::toJson() const
{
    QJsonObject object;
    json::put(object, "noteId", noteId);
    json::put(object, "localId", localId);
    json::put(object, "mime", mime);
    json::put(object, "key", key);
    json::put(object, "account", account);
    return object;
}

ImageStore::ImageStore(ImagesAPI &api, QString queueDir, QString cacheDir, FileReader readFile)
    : m_api(api), m_queueDir(std::move(queueDir)), m_cacheDir(std::move(cacheDir)), m_readFile(std::move(readFile))
{
    // The client is held by reference, so it must outlive every call of this function.
    faviconFetch = [&api](QString domain) { return api.favicon(std::move(domain)); };
    createDirectories();
}

ImageStore::~ImageStore()
{
    *m_alive = false;
}

void ImageStore::createDirectories() const
{
    ensurePrivateDir(m_queueDir);
    ensurePrivateDir(m_cacheDir);
}

bool ImageStore::isValidKey(const QString &key)
{
    return isValidImageKey(key);
}

QString ImageStore::mime(const QString &key)
{
    // The last non-empty piece decides, in lower case: "a/b.JPG" gives "jpg" and so image/jpeg. A
    // key without a dot is its own last piece and normally ends at the general binary type.
    const QStringList pieces = key.split(QLatin1Char('.'), Qt::SkipEmptyParts);
    const QString last = pieces.isEmpty() ? QString() : pieces.last().toLower();
    static const QHash<QString, QString> types{
        {QStringLiteral("png"), QStringLiteral("image/png")},
        {QStringLiteral("jpg"), QStringLiteral("image/jpeg")},
        {QStringLiteral("jpeg"), QStringLiteral("image/jpeg")},
        {QStringLiteral("gif"), QStringLiteral("image/gif")},
        {QStringLiteral("webp"), QStringLiteral("image/webp")},
        {QStringLiteral("heic"), QStringLiteral("image/heic")},
        {QStringLiteral("mp4"), QStringLiteral("video/mp4")},
        {QStringLiteral("mov"), QStringLiteral("video/quicktime")},
        {QStringLiteral("pdf"), QStringLiteral("application/pdf")},
    };
    return types.value(last, QStringLiteral("application/octet-stream"));
}

QString ImageStore::safe(const QString &localId)
{
    // Code point by code point: a user-perceived character can carry a "/"
    // or "." behind a letter (a prepended sign), which must never reach the
    // file name.
    QString name;
    name.reserve(localId.size());
    // Dropping characters can make two ids equal: "a/b" and "ab" both become "ab". Callers that
    // find a record therefore compare its full localId before treating the files as theirs. An id
    // with no usable character gives an empty name.
    for (const char32_t codePoint : localId.toUcs4()) {
        if (QChar::isLetterOrNumber(codePoint) || codePoint == U'-') {
            name += QString::fromUcs4(&codePoint, 1);
        }
    }
    return name;
}

std::optional<QString> ImageStore::cacheFileName(const QString &key)
{
    if (!isValidKey(key)) {
        return std::nullopt;
    }
    // The cache is one flat directory, so "a/b.png" is stored as "a_b.png".
    return QString(key).replace(QLatin1Char('/'), QLatin1Char('_'));
}

ImageStore::FileReader ImageStore::backgroundReader()
{
    // The lambda captures nothing and takes the path by value, so the coroutine depends on neither
    // the function object nor the caller's string.
    return [](QString path) -> QCoro::Task<std::optional<QByteArray>> {
        std::optional<QByteArray> bytes = co_await BackgroundRead(std::move(path));
        co_return bytes;
    };
}

QString ImageStore::recordPath(const QString &localId) const
{
    return m_queueDir + QLatin1Char('/') + safe(localId) + QLatin1Char('.') + kRecordSuffix;
}

QString ImageStore::bytesPath(const QString &localId) const
{
    return m_queueDir + QLatin1Char('/') + safe(localId) + QLatin1Char('.') + kBytesSuffix;
}

// A missing, unreadable or undecodable file all give nullopt; a caller that must tell absence from
// damage has to test for the file itself.
std::optional<ImageStore::PendingUpload> ImageStore::readRecord(const QString &path) const
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    try {
        return PendingUpload::fromJson(json::parseObject(file.readAll()));
    } catch (const json::DecodeError &) {
        return std::nullopt;
    }
}

void ImageStore::write(const PendingUpload &record)
{
    writeFileAtomically(recordPath(record.localId), json::compact(record.toJson()));
}

// Covers every account, in no particular order, and skips records that do not decode. The path
// comes along so that a caller can rewrite or keep exactly the file it was read from.
QList<std::pair<QString, ImageStore::PendingUpload>> ImageStore::allRecords() const
{
    QList<std::pair<QString, PendingUpload>> records;
    const QFileInfoList entries = QDir(m_queueDir).entryInfoList(QDir::Files, QDir::Unsorted);
    for (const QFileInfo &entry : entries) {
        if (entry.suffix() != kRecordSuffix) {
            continue;
        }
        if (auto record = readRecord(entry.filePath())) {
            records.append({entry.filePath(), std::move(*record)});
        }
    }
    return records;
}

QList<ImageStore::PendingUpload> ImageStore::pending() const
{
    QList<PendingUpload> records;
    for (auto &[path, record] : allRecords()) {
        if (isCurrent(record)) {
            records.append(std::move(record));
        }
    }
    return records;
}

QList<ImageStore::PendingUpload> ImageStore::undelivered(const QString &noteId) const
{
    QList<PendingUpload> found;
    for (const PendingUpload &record : pending()) {
        // A record with a key has its bytes at the service but has not been forgotten yet;
        // waiting() lists the opposite case, records still without a key.
        if (record.noteId == noteId && record.key) {
            found.append(record);
        }
    }
    return found;
}

QList<ImageStore::PendingUpload> ImageStore::waiting(const QString &noteId) const
{
    QList<PendingUpload> found;
    for (const PendingUpload &record : pending()) {
        if (record.noteId == noteId && !record.key) {
            found.append(record);
        }
    }
    return found;
}

void ImageStore::forget(const QString &localId)
{
    if (safe(localId).isEmpty()) {
        return;
    }
    // Files that hold another upload whose id has the same safe form, or
    // another account's upload, stay.
    const auto record = readRecord(recordPath(localId));
    if (record && (record->localId != localId || !isCurrent(*record))) {
        return;
    }
    // An absent or undecodable record does not stop the removal, so damaged leftovers go as well.
    QFile::remove(recordPath(localId));
    QFile::remove(bytesPath(localId));
}

QCoro::Task<std::optional<QString>> ImageStore::enqueue(QString noteId, QString localId, QByteArray data,
                                                        QString mime)
{
    if (safe(localId).isEmpty()) {
        qCWarning(lcImages) << "upload recusado: id local sem caracteres utilizáveis";
        co_return std::nullopt;
    }
    // Existence is tested apart from decoding, so a damaged record also blocks its id. The same id
    // queued again for the current account passes and replaces the earlier upload, key included.
    if (QFile::exists(recordPath(localId))) {
        const auto existing = readRecord(recordPath(localId));
        if (!existing || existing->localId != localId || !isCurrent(*existing)) {
            qCWarning(lcImages) << "upload recusado: os arquivos deste id local pertencem a outro envio";
            co_return std::nullopt;
        }
    }
    const PendingUpload record{std::move(noteId), std::move(localId), std::move(mime), std::nullopt, m_account};
    // Both files are written before the network is used, so the upload survives the end of the
    // process. The record goes first: a record without bytes is found and dropped by
    // retryPending(), while bytes without a record would appear in no listing.
    write(record);
    writeFileAtomically(bytesPath(record.localId), data);
    const std::optional<QString> key = co_await attempt(record, std::move(data));
    co_return key;
}

QCoro::Task<std::optional<QString>> ImageStore::attempt(PendingUpload record, QByteArray data)
{
    // One upload per id at a time. The nullopt given here means that this call sent nothing, not
    // that the upload failed.
    if (m_inFlight.contains(record.localId)) {
        co_return std::nullopt;
    }
    m_inFlight.insert(record.localId);
    const auto alive = m_alive;
    const quint64 generation = m_generation;
    // Every way out after the request must pass through this, or the id would stay marked as in
    // flight and later attempts would be turned away.
    const auto settle = [this, &alive, &record] {
        if (*alive) {
            m_inFlight.remove(record.localId);
        }
    };

    std::optional<APIError> failure;
    QString key;
    try {
        key = co_await m_api.putImage(data, record.mime, false);
    } catch (const APIError &error) {
        failure = error;
    } catch (...) {
        settle();
        throw;
    }
    settle();
    if (!*alive || generation != m_generation) {
        // The queue was emptied meanwhile (sign-out): nothing is written back.
        co_return failure ? std::nullopt : std::optional<QString>(key);
    }
    if (failure) {
        qCInfo(lcImages).noquote() << "upload falhou:" << failure->userMessage();
        // These two refusals would repeat on each retry, so the record and bytes are dropped;
        // after other API failures both stay for retryPending().
        if (failure->isServer(kPayloadTooLarge) || failure->isServer(kUnsupportedMediaType)) {
            forget(record.localId);
        }
        co_return std::nullopt;
    }
    record.key = key;
    // A record queued while no account was named may have been taken over
    // by the account named since.
    if (!record.account) {
        record.account = m_account;
    }
    // The key is saved before the bytes are deleted. In the reverse order, an interruption between
    // the steps would leave a keyless record without bytes, which retryPending() would drop
    // although the upload had succeeded.
    write(record);
    QFile::remove(bytesPath(record.localId));
    co_return key;
}

QCoro::Task<> ImageStore::retryPending()
{
    const auto alive = m_alive;
    // Uploads run one after another. The loop keeps the listed records alive across its
    // suspensions, so the reference stays valid.
    for (const PendingUpload &listed : pending()) {
        // Each record is read again right before its turn: an overlapping pass
        // may have uploaded or dropped it since the listing.
        const auto current = [this, &listed]() -> std::optional<PendingUpload> {
            auto record = readRecord(recordPath(listed.localId));
            if (!record || record->localId != listed.localId || !isCurrent(*record) || record->key
                || m_inFlight.contains(listed.localId)) {
                return std::nullopt;
            }
            return record;
        };
        if (!current()) {
            continue;
        }
        const std::optional<QByteArray> data = co_await m_readFile(bytesPath(listed.localId));
        if (!*alive) {
            co_return;
        }
        // The read suspended this coroutine, so the earlier check no longer holds and is repeated
        // before sending.
        const auto record = current();
        if (!record) {
            continue;
        }
        // Without its bytes the upload can no longer be sent, so its record is given up.
        if (!data) {
            forget(record->localId);
            continue;
        }
        const std::optional<QString> key = co_await attempt(*record, *data);
        if (!*alive) {
            co_return;
        }
        // The record handed over is the copy from before the upload, with its own key still empty;
        // the new key is the second argument.
        if (key && onUploaded) {
            onUploaded(*record, *key);
        }
    }
}

void ImageStore::finish(Shared &shared)
{
    // Set before waking, because outcomeOf() goes back to waiting while it reads false.
    shared.done = true;
    shared.waiters.wakeAll();
}

// Owning the entry by value keeps the result readable after the download has left its map.
QCoro::Task<MediaFile> ImageStore::outcomeOf(std::shared_ptr<Shared> shared)
{
    while (!shared->done) {
        co_await shared->waiters.wait();
    }
    if (shared->error) {
        std::rethrow_exception(shared->error);
    }
    // A copy: co_return of an lvalue moves from it, and every caller reads
    // the same result.
    MediaFile result = *shared->result;
    co_return result;
}

QCoro::Task<MediaFile> ImageStore::image(QString key)
{
    const std::optional<QString> name = cacheFileName(key);
    if (!name) {
        throw APIError::invalidResponse();
    }
    const QString path = m_cacheDir + QLatin1Char('/') + *name;
    const auto alive = m_alive;
    std::optional<QByteArray> cached = co_await m_readFile(path);
    if (cached) {
        // Only bytes are kept on disk, so a cached image takes its type from the key, while a
        // fresh download prefers the type the service reported.
        co_return MediaFile{std::move(*cached), mime(key)};
    }
    if (!*alive) {
        throw APIError::offline();
    }
    // Nothing suspends between this lookup and the insertion below, so two callers that both
    // missed the disk cache cannot start two downloads.
    if (const auto running = m_downloads.find(key); running != m_downloads.end()) {
        MediaFile shared = co_await outcomeOf(running->second);
        co_return shared;
    }

    const auto shared = std::make_shared<Shared>();
    m_downloads.emplace(key, shared);
    const quint64 generation = m_generation;
    try {
        const Download download = co_await m_api.image(key);
        // A download that outlived a sign-out or account switch still answers its callers but must
        // not put its file into the emptied cache.
        if (*alive && generation == m_generation) {
            writeFileAtomically(path, download.bytes);
        }
        shared->result = MediaFile{download.bytes, download.contentType.value_or(mime(key))};
    } catch (...) {
        // The error is stored, not thrown on, so that the entry is removed and the waiters are
        // woken first; outcomeOf() then rethrows it to each caller.
        shared->error = std::current_exception();
    }
    if (*alive) {
        // Removed before the waiters wake, so that a later request starts afresh instead of
        // joining a finished failure.
        m_downloads.erase(key);
    }
    finish(*shared);
    MediaFile result = co_await outcomeOf(shared);
    co_return result;
}

QCoro::Task<MediaFile> ImageStore::favicon(QString domain)
{
    if (const auto cached = m_faviconCache.constFind(domain); cached != m_faviconCache.constEnd()) {
        co_return *cached;
    }
    // A domain with a lasting failure is refused here without another request.
    if (m_missingFavicons.contains(domain)) {
        throw APIError::invalidResponse();
    }
    if (const auto running = m_faviconDownloads.find(domain); running != m_faviconDownloads.end()) {
        MediaFile shared = co_await outcomeOf(running->second);
        co_return shared;
    }

    const auto shared = std::make_shared<Shared>();
    m_faviconDownloads.emplace(domain, shared);
    const auto alive = m_alive;
    try {
        const Download download = co_await faviconFetch(domain);
        shared->result = MediaFile{download.bytes, download.contentType.value_or(kDefaultFaviconType)};
        if (*alive) {
            m_faviconCache.insert(domain, *shared->result);
        }
    } catch (const APIError &error) {
        if (*alive && isLastingIconFailure(error)) {
            m_missingFavicons.insert(domain);
        }
        shared->error = std::current_exception();
    } catch (...) {
        shared->error = std::current_exception();
    }
    if (*alive) {
        m_faviconDownloads.erase(domain);
    }
    finish(*shared);
    MediaFile result = co_await outcomeOf(shared);
    co_return result;
}

QCoro::Task<MediaFile> ImageStore::linkPreview(QString page, bool image)
{
    // Nothing is cached or shared here: each call makes its own request.
    const Download download = co_await m_api.linkPreview(std::move(page), image);
    co_return MediaFile{download.bytes, download.contentType.value_or(image ? kPreviewImageType : kPreviewDataType)};
}

void ImageStore::emptyDownloadCache()
{
    QDir(m_cacheDir).removeRecursively();
    createDirectories();
}

void ImageStore::useAccount(const QString &userId)
{
    if (m_account == userId) {
        return;
    }
    // Going from account A to B empties the cache and makes running work stale. Going from none to
    // A does neither, so an upload already running can still save its key, under A.
    if (m_account) {
        ++m_generation;
        emptyDownloadCache();
    }
    m_account = userId;
    // Records without an owner are taken over by the account now named. The pair is copied because
    // the record is changed before it is written back to its own path.
    for (auto [path, record] : allRecords()) {
        if (!record.account) {
            record.account = userId;
            writeFileAtomically(path, json::compact(record.toJson()));
        }
    }
}

void ImageStore::reset(SignOutReason reason)
{
    ++m_generation;
    // What stays: other accounts' records, and after an expiry the named
    // account's own. Everything else goes, records of no account included
    // (kept, they would go to whoever signs in next).
    QSet<QString> kept;
    for (const auto &[path, record] : allRecords()) {
        if (record.account && (record.account != m_account || reason == SignOutReason::expired)) {
            // The base name stands for both files of an upload: "ab" keeps ab.json and ab.bin.
            kept.insert(QFileInfo(path).completeBaseName());
        }
    }
    const QFileInfoList entries =
        QDir(m_queueDir).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    for (const QFileInfo &entry : entries) {
        // A link to a directory is removed as a link, and what it points to stays untouched.
        if (entry.isDir() && !entry.isSymLink()) {
            QDir(entry.filePath()).removeRecursively();
        } else if (!entry.isFile() || !kept.contains(entry.completeBaseName())) {
            QFile::remove(entry.filePath());
        }
    }
    emptyDownloadCache();
    // Cleared last, since the choice of records to keep compares against it.
    m_account.reset();
}

} // namespace vx
