#pragma once

#include <QByteArray>
#include <QHash>
#include <QJsonArray>
#include <QString>

#include <optional>

namespace vxs {

// The files users upload, by key: "u/<owner segment>/<uuid>.<extension>".
// With a directory, the bytes are kept in files below it (named after the
// key, which is checked against the key form first); without one, in memory.
class FileStore {
public:
    struct Stored {
        QByteArray bytes;
        // The Content-Type the upload was sent with, as sent.
        QString contentType;
    };
    enum class Refusal { UnsupportedType, TooLarge, Empty, StorageFailed };

    // Uploads larger than this are refused.
    static constexpr qint64 kMaxBytes = 50 * 1024 * 1024;

    void setDirectory(QString directory) { m_directory = std::move(directory); }

    // Stores an upload of `ownerId` and answers its key. A PDF shared with a
    // board gets the extension "shared.pdf".
    std::optional<QString> put(const QString &ownerId, const QString &contentType, const QByteArray &bytes,
        bool sharedWithBoard, Refusal *refusal);
    std::optional<Stored> get(const QString &key) const;
    // The file of an owner segment whose bytes have this SHA-256 (lower-case
    // hexadecimal), as a board names its assets; the first key in order.
    std::optional<Stored> byDigest(const QString &ownerSegment, const QString &sha256) const;
    bool contains(const QString &key) const { return m_types.contains(key); }

    // The keys and their types; the bytes stay in the directory's files.
    QJsonArray toStorage() const;
    void loadStorage(const QJsonArray &files);

    // Whether `key` has the key form exactly.
    static bool isValidKey(const QString &key);
    // The key's user segment for a user id: the id itself when it has the
    // segment's form, else a digest of it.
    static QString ownerSegment(const QString &userId);
    // The extension a media type is stored under; none for types not taken.
    static std::optional<QString> extensionFor(const QString &contentType, bool sharedWithBoard);

private:
    QString pathOf(const QString &key) const;

    QString m_directory;
    // Every stored key to its Content-Type.
    QHash<QString, QString> m_types;
    // The bytes, when there is no directory.
    QHash<QString, QByteArray> m_bytes;
};

} // namespace vxs
