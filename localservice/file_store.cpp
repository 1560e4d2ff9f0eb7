/*
 * Keeps uploads under generated keys: m_types holds the Content-Type of each key, and the bytes
 * lie in files below m_directory or in m_bytes. put checks the type and the size, makes the key,
 * writes the bytes and records the type last, so a failed write leaves no entry. m_types decides
 * what exists, so a file on disk without an entry there is not found. toStorage and loadStorage
 * carry only this index, so reading stored files again needs the same directory to be set.
 */
#include "file_store.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSaveFile>
#include <QUuid>

#include <algorithm>
#include <array>
#include <utility>

namespace vxs {

namespace {

// Two types share "mp4", so the extension cannot give back the media type; get answers it from
// m_types instead. An extension added here must also be added to the pattern in isValidKey, or get
// would refuse the keys that put makes.
constexpr std::array<std::pair<const char *, const char *>, 9> kExtensions{{
    {"image/png", "png"},
    {"image/jpeg", "jpg"},
    {"image/gif", "gif"},
    {"image/webp", "webp"},
    {"image/heic", "heic"},
    {"video/mp4", "mp4"},
    {"audio/mp4", "mp4"},
    {"video/quicktime", "mov"},
    {"application/pdf", "pdf"},
}};

constexpr QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
// A directory needs the execute bit to be entered; without it the files inside could not be
// opened.
constexpr QFileDevice::Permissions kOwnerOnlyDirectory = kOwnerOnly | QFileDevice::ExeOwner;

// Makes `relative` below `root`, each level readable by the user only.
bool makeDirectories(const QString &root, const QString &relative)
{
    // For the root "/data" and "u/ann" the levels are /data, /data/u and /data/u/ann. They are
    // made from the root down, stopping at the first failure; mkpath accepts a directory that
    // exists.
    QStringList levels{root};
    for (const QString &part : relative.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        levels.append(QDir(levels.last()).filePath(part));
    }
    return std::all_of(levels.cbegin(), levels.cend(), [](const QString &path) {
        return QDir().mkpath(path) && QFile::setPermissions(path, kOwnerOnlyDirectory);
    });
}

} // namespace

bool FileStore::isValidKey(const QString &key)
{
    // The anchored pattern must match the whole key. The user segment takes neither dots nor
    // slashes, so a key cannot lead pathOf out of the directory.
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(QStringLiteral(
        "u/[A-Za-z0-9_-]{1,64}/"
        "[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}"
        "\\.(png|jpg|jpeg|gif|webp|heic|mp4|mov|pdf|shared\\.pdf)")));
    return pattern.match(key).hasMatch();
}

QString FileStore::ownerSegment(const QString &userId)
{
    static const QRegularExpression segment(QRegularExpression::anchoredPattern(QStringLiteral("[A-Za-z0-9_-]{1,64}")));
    if (segment.match(userId).hasMatch()) {
        return userId;
    }
    // An id such as "ann b" has a space, so it becomes the first 40 hexadecimal digits of its
    // SHA-256, which fit the segment form. The same id gives the same segment each time.
    return QString::fromLatin1(QCryptographicHash::hash(userId.toUtf8(), QCryptographicHash::Sha256).toHex().left(40));
}

std::optional<QString> FileStore::extensionFor(const QString &contentType, bool sharedWithBoard)
{
    // Parameters, outer spaces and case are ignored: "Image/PNG; q=1" is looked up as "image/png".
    const QString type = contentType.section(QLatin1Char(';'), 0, 0).trimmed().toLower();
    for (const auto &[media, extension] : kExtensions) {
        if (type == QLatin1String(media)) {
            if (sharedWithBoard && type == QLatin1String("application/pdf")) {
                return QStringLiteral("shared.pdf");
            }
            return QString::fromLatin1(extension);
        }
    }
    return std::nullopt;
}

QString FileStore::pathOf(const QString &key) const
{
    return QDir(m_directory).filePath(key);
}

std::optional<QString> FileStore::put(const QString &ownerId, const QString &contentType, const QByteArray &bytes,
    bool sharedWithBoard, Refusal *refusal)
{
    // The type is checked before the size, so an empty upload of an unknown type is refused as
    // UnsupportedType. `refusal` is written only on failure.
    const auto extension = extensionFor(contentType, sharedWithBoard);
    if (!extension) {
        *refusal = Refusal::UnsupportedType;
        return std::nullopt;
    }
    if (bytes.isEmpty()) {
        *refusal = Refusal::Empty;
        return std::nullopt;
    }
    // An upload of exactly kMaxBytes, 52,428,800 bytes, is still taken.
    if (bytes.size() > kMaxBytes) {
        *refusal = Refusal::TooLarge;
        return std::nullopt;
    }
    const QString key = QStringLiteral("u/%1/%2.%3")
                            .arg(ownerSegment(ownerId), QUuid::createUuid().toString(QUuid::WithoutBraces), *extension);
    Q_ASSERT(isValidKey(key));
    if (m_directory.isEmpty()) {
        m_bytes.insert(key, bytes);
    } else {
        const QString path = pathOf(key);
        // QSaveFile writes to a temporary file that commit() renames, so a failure midway leaves
        // no partial file under the key. The directories must exist before open().
        QSaveFile file(path);
        if (!makeDirectories(m_directory, key.section(QLatin1Char('/'), 0, 1)) || !file.open(QIODevice::WriteOnly)) {
            *refusal = Refusal::StorageFailed;
            return std::nullopt;
        }
        // Set before the bytes are written, so they never lie in the file under wider default
        // permissions.
        file.setPermissions(kOwnerOnly);
        if (file.write(bytes) != bytes.size() || !file.commit()) {
            *refusal = Refusal::StorageFailed;
            return std::nullopt;
        }
    }
    m_types.insert(key, contentType);
    return key;
}

std::optional<FileStore::Stored> FileStore::get(const QString &key) const
{
    if (!isValidKey(key) || !m_types.contains(key)) {
        return std::nullopt;
    }
    if (m_directory.isEmpty()) {
        return Stored{m_bytes.value(key), m_types.value(key)};
    }
    QFile file(pathOf(key));
    if (!file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    return Stored{file.readAll(), m_types.value(key)};
}

std::optional<FileStore::Stored> FileStore::byDigest(const QString &ownerSegment, const QString &sha256) const
{
    const QString prefix = QStringLiteral("u/") + ownerSegment + QLatin1Char('/');
    QStringList keys;
    for (auto it = m_types.cbegin(); it != m_types.cend(); ++it) {
        if (it.key().startsWith(prefix)) {
            keys << it.key();
        }
    }
    // QHash has no fixed order; sorting makes the same key win each time when several files have
    // equal bytes.
    keys.sort();
    for (const QString &key : keys) {
        // Each candidate is read and hashed in full until one matches, so the cost grows with the
        // owner's uploads.
        auto file = get(key);
        if (file && QCryptographicHash::hash(file->bytes, QCryptographicHash::Sha256).toHex() == sha256.toLatin1()) {
            return file;
        }
    }
    return std::nullopt;
}

QJsonArray FileStore::toStorage() const
{
    QJsonArray files;
    for (auto it = m_types.cbegin(); it != m_types.cend(); ++it) {
        files.append(QJsonObject{{QStringLiteral("key"), it.key()}, {QStringLiteral("contentType"), it.value()}});
    }
    return files;
}

void FileStore::loadStorage(const QJsonArray &files)
{
    m_types.clear();
    m_bytes.clear();
    for (const auto &value : files) {
        const QJsonObject file = value.toObject();
        const QString key = file.value(QStringLiteral("key")).toString();
        // A stored key later becomes a path, so it is checked again here. A bad entry is skipped
        // and the rest still load.
        if (!isValidKey(key)) {
            continue;
        }
        m_types.insert(key, file.value(QStringLiteral("contentType")).toString());
    }
}

} // namespace vxs
