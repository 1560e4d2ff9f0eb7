#include "document_store.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

namespace vxs {

std::optional<StoredDocument> DocumentStore::document(const QString &noteId)
{
    if (const auto found = m_documents.constFind(noteId); found != m_documents.cend()) {
        return *found;
    }
    if (m_directory.isEmpty()) {
        return std::nullopt;
    }
    QFile file(pathOf(noteId));
    if (!file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    const QJsonObject object = QJsonDocument::fromJson(file.readAll()).object();
    const QJsonValue state = object.value(QStringLiteral("state"));
    if (!state.isString()) {
        return std::nullopt;
    }
    const StoredDocument document{QByteArray::fromBase64(state.toString().toLatin1()),
        object.value(QStringLiteral("preview")).toString()};
    m_documents.insert(noteId, document);
    return document;
}

bool DocumentStore::save(const QString &noteId, const StoredDocument &document, QString *error)
{
    m_documents.insert(noteId, document);
    if (m_directory.isEmpty()) {
        return true;
    }
    if (!QDir().mkpath(m_directory)) {
        *error = QStringLiteral("cannot make %1").arg(m_directory);
        return false;
    }
    QFile::setPermissions(m_directory, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QSaveFile file(pathOf(noteId));
    if (!file.open(QIODevice::WriteOnly)) {
        *error = file.errorString();
        return false;
    }
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const QJsonObject object{{QStringLiteral("state"), QString::fromLatin1(document.state.toBase64())},
        {QStringLiteral("preview"), document.preview}};
    file.write(QJsonDocument(object).toJson(QJsonDocument::Compact));
    if (!file.commit()) {
        *error = file.errorString();
        return false;
    }
    return true;
}

void DocumentStore::remove(const QString &noteId)
{
    m_documents.remove(noteId);
    if (!m_directory.isEmpty()) {
        QFile::remove(pathOf(noteId));
    }
}

QString DocumentStore::pathOf(const QString &noteId) const
{
    const QByteArray name = QCryptographicHash::hash(noteId.toUtf8(), QCryptographicHash::Sha256).toHex();
    return QDir(m_directory).filePath(QString::fromLatin1(name) + QStringLiteral(".json"));
}

} // namespace vxs
