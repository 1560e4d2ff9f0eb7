/*
 * Keeps notes' documents in a hash that serves as a cache over the files. Saving and appending
 * change the hash at once and queue the file work on the writer thread, while document() answers
 * from the hash and reads the files only for a note it does not hold. append() does not read the
 * files, so a note already on disk has to be loaded through document() before an update is added
 * to it.
 */
#include "document_store.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QPointer>
#include <QSaveFile>

#include <unistd.h>

namespace vxs {

Q_LOGGING_CATEGORY(lcDocumentStore, "dev.tarno.vellumix.localservice.documents.store")

std::optional<StoredDocument> DocumentStore::document(const QString &noteId)
{
    // A cached note is answered without waiting for the writer, even while its own writes are
    // still queued.
    if (const auto found = m_documents.constFind(noteId); found != m_documents.cend()) {
        return *found;
    }
    if (!m_writer) {
        return std::nullopt;
    }
    StoredDocument document;
    // Either file is enough: a note that was only ever appended to has a log and no base, and
    // loads with an empty state and its updates.
    bool found = false;
    // The files hold the note once every write queued before is done.
    m_writer->flush();
    QFile base(pathOf(noteId, ".json"));
    if (base.open(QIODevice::ReadOnly)) {
        const QJsonObject object = QJsonDocument::fromJson(base.readAll()).object();
        const QJsonValue state = object.value(QStringLiteral("state"));
        if (state.isString()) {
            document.state = QByteArray::fromBase64(state.toString().toLatin1());
            document.preview = object.value(QStringLiteral("preview")).toString();
            found = true;
        }
    }
    QFile log(pathOf(noteId, ".log"));
    if (log.open(QIODevice::ReadOnly)) {
        while (!log.atEnd()) {
            const QByteArray line = log.readLine();
            if (!line.endsWith('\n')) {
                // Cut short by a crash while it was written: never confirmed.
                break;
            }
            const QJsonObject object = QJsonDocument::fromJson(line).object();
            const QJsonValue update = object.value(QStringLiteral("update"));
            // Reading stops at the first line without an update, since later ones build on it.
            // With three lines and the second unreadable, only the first update is kept.
            if (!update.isString()) {
                break;
            }
            document.updates.append(QByteArray::fromBase64(update.toString().toLatin1()));
            // Each line carries the preview as of its update, so the last line read wins over the
            // base file's.
            document.preview = object.value(QStringLiteral("preview")).toString();
            found = true;
        }
    }
    if (!found) {
        return std::nullopt;
    }
    m_documents.insert(noteId, document);
    return document;
}

namespace {

bool makeDirectory(const QString &directory, QString *error)
{
    if (!QDir().mkpath(directory)) {
        *error = QStringLiteral("cannot make %1").arg(directory);
        return false;
    }
    // mkpath() leaves the mode to the umask, so the owner-only mode is set explicitly, also on a
    // directory that already existed.
    QFile::setPermissions(directory, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return true;
}

void warn(const QString &error)
{
    qCWarning(lcDocumentStore).noquote() << "cannot store a note's document:" << error;
}

} // namespace

DocumentStore::DocumentStore(QString directory) : m_directory(std::move(directory))
{
    if (!m_directory.isEmpty()) {
        // Lives on the constructing thread, which is where the queued callbacks run. It is
        // declared before m_writer and so destroyed after it: jobs the writer still finishes find
        // it alive, but callbacks not yet delivered by then are discarded with it.
        m_context = std::make_unique<QObject>();
        m_writer = std::make_unique<DiskWriter>();
    }
}

void DocumentStore::write(std::function<void()> write, std::function<void()> stored)
{
    m_writer->post([write = std::move(write), stored = std::move(stored), context = QPointer<QObject>(m_context.get())] {
        write();
        if (stored && context) {
            QMetaObject::invokeMethod(context, stored, Qt::QueuedConnection);
        }
    });
}

DocumentStore::~DocumentStore() = default;

void DocumentStore::save(const QString &noteId, const QByteArray &state, const QString &preview,
                         std::function<void()> stored)
{
    // The new state replaces the entry with an empty update list, as the log is removed once the
    // base file is written.
    m_documents.insert(noteId, StoredDocument{state, {}, preview});
    if (!m_writer) {
        if (stored) {
            stored();
        }
        return;
    }
    // The job runs later on another thread, so it holds copies and paths worked out here and
    // touches no member.
    write([directory = m_directory, base = pathOf(noteId, ".json"), log = pathOf(noteId, ".log"), state,
                       preview] {
        QString error;
        if (!makeDirectory(directory, &error)) {
            warn(error);
            return;
        }
        QSaveFile file(base);
        if (!file.open(QIODevice::WriteOnly)) {
            warn(file.errorString());
            return;
        }
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        const QJsonObject object{{QStringLiteral("state"), QString::fromLatin1(state.toBase64())},
            {QStringLiteral("preview"), preview}};
        file.write(QJsonDocument(object).toJson(QJsonDocument::Compact));
        // Until the commit the old base file stays in place. Returning on failure also keeps the
        // log, so the earlier state and its updates can still be read back together.
        if (!file.commit()) {
            warn(file.errorString());
            return;
        }
        // The state holds every update of the log: a crash before this
        // removal only applies them twice, which changes nothing.
        QFile::remove(log);
    }, std::move(stored));
}

void DocumentStore::append(const QString &noteId, const QByteArray &update, const QString &preview,
                           std::function<void()> stored)
{
    // Creates an entry with an empty state when the note has none in memory.
    StoredDocument &document = m_documents[noteId];
    document.updates.append(update);
    document.preview = preview;
    if (!m_writer) {
        if (stored) {
            stored();
        }
        return;
    }
    write([directory = m_directory, log = pathOf(noteId, ".log"), update, preview] {
        QString error;
        if (!makeDirectory(directory, &error)) {
            warn(error);
            return;
        }
        QFile file(log);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) {
            warn(file.errorString());
            return;
        }
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        const QJsonObject object{{QStringLiteral("update"), QString::fromLatin1(update.toBase64())},
            {QStringLiteral("preview"), preview}};
        // The newline comes last and marks the line as complete for document().
        const QByteArray line = QJsonDocument(object).toJson(QJsonDocument::Compact) + '\n';
        // flush() hands QFile's own buffer to the system first; fsync() alone would not cover
        // bytes still held there.
        if (file.write(line) != line.size() || !file.flush() || ::fsync(file.handle()) != 0) {
            warn(file.errorString());
        }
    }, std::move(stored));
}

void DocumentStore::remove(const QString &noteId)
{
    m_documents.remove(noteId);
    if (m_writer) {
        // Queued rather than done here, so that writes posted earlier cannot bring the files back
        // after the removal.
        m_writer->post([base = pathOf(noteId, ".json"), log = pathOf(noteId, ".log")] {
            QFile::remove(base);
            QFile::remove(log);
        });
    }
}

QString DocumentStore::pathOf(const QString &noteId, const char *suffix) const
{
    // Whatever the id contains, the name is 64 hexadecimal characters, so slashes or dots in an id
    // do not reach the path.
    const QByteArray name = QCryptographicHash::hash(noteId.toUtf8(), QCryptographicHash::Sha256).toHex();
    return QDir(m_directory).filePath(QString::fromLatin1(name) + QLatin1String(suffix));
}

} // namespace vxs
