#include "document_store.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

#include <unistd.h>

namespace vxs {

std::optional<StoredDocument> DocumentStore::document(const QString &noteId)
{
    if (const auto found = m_documents.constFind(noteId); found != m_documents.cend()) {
        return *found;
    }
    if (m_directory.isEmpty()) {
        return std::nullopt;
    }
    StoredDocument document;
    bool found = false;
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
            if (!update.isString()) {
                break;
            }
            document.updates.append(QByteArray::fromBase64(update.toString().toLatin1()));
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

bool DocumentStore::makeDirectory(QString *error) const
{
    if (!QDir().mkpath(m_directory)) {
        *error = QStringLiteral("cannot make %1").arg(m_directory);
        return false;
    }
    QFile::setPermissions(m_directory, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return true;
}

bool DocumentStore::save(const QString &noteId, const QByteArray &state, const QString &preview, QString *error)
{
    m_documents.insert(noteId, StoredDocument{state, {}, preview});
    if (m_directory.isEmpty()) {
        return true;
    }
    if (!makeDirectory(error)) {
        return false;
    }
    QSaveFile file(pathOf(noteId, ".json"));
    if (!file.open(QIODevice::WriteOnly)) {
        *error = file.errorString();
        return false;
    }
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const QJsonObject object{{QStringLiteral("state"), QString::fromLatin1(state.toBase64())},
        {QStringLiteral("preview"), preview}};
    file.write(QJsonDocument(object).toJson(QJsonDocument::Compact));
    if (!file.commit()) {
        *error = file.errorString();
        return false;
    }
    // The state holds every update of the log: a crash before this removal
    // only applies them twice, which changes nothing.
    QFile::remove(pathOf(noteId, ".log"));
    return true;
}

bool DocumentStore::append(const QString &noteId, const QByteArray &update, const QString &preview, QString *error)
{
    StoredDocument &document = m_documents[noteId];
    document.updates.append(update);
    document.preview = preview;
    if (m_directory.isEmpty()) {
        return true;
    }
    if (!makeDirectory(error)) {
        return false;
    }
    QFile file(pathOf(noteId, ".log"));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) {
        *error = file.errorString();
        return false;
    }
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const QJsonObject object{{QStringLiteral("update"), QString::fromLatin1(update.toBase64())},
        {QStringLiteral("preview"), preview}};
    const QByteArray line = QJsonDocument(object).toJson(QJsonDocument::Compact) + '\n';
    if (file.write(line) != line.size() || !file.flush() || ::fsync(file.handle()) != 0) {
        *error = file.errorString();
        return false;
    }
    return true;
}

void DocumentStore::remove(const QString &noteId)
{
    m_documents.remove(noteId);
    if (!m_directory.isEmpty()) {
        QFile::remove(pathOf(noteId, ".json"));
        QFile::remove(pathOf(noteId, ".log"));
    }
}

QString DocumentStore::pathOf(const QString &noteId, const char *suffix) const
{
    const QByteArray name = QCryptographicHash::hash(noteId.toUtf8(), QCryptographicHash::Sha256).toHex();
    return QDir(m_directory).filePath(QString::fromLatin1(name) + QLatin1String(suffix));
}

} // namespace vxs
