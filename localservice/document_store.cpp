#include "document_store.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QSaveFile>

namespace vxs {

std::optional<QByteArray> DocumentStore::state(const QString &noteId)
{
    if (const auto found = m_states.constFind(noteId); found != m_states.cend()) {
        return *found;
    }
    if (m_directory.isEmpty()) {
        return std::nullopt;
    }
    QFile file(pathOf(noteId));
    if (!file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    const QByteArray state = file.readAll();
    m_states.insert(noteId, state);
    return state;
}

bool DocumentStore::save(const QString &noteId, const QByteArray &state, QString *error)
{
    m_states.insert(noteId, state);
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
    file.write(state);
    if (!file.commit()) {
        *error = file.errorString();
        return false;
    }
    return true;
}

void DocumentStore::remove(const QString &noteId)
{
    m_states.remove(noteId);
    if (!m_directory.isEmpty()) {
        QFile::remove(pathOf(noteId));
    }
}

QString DocumentStore::pathOf(const QString &noteId) const
{
    const QByteArray name = QCryptographicHash::hash(noteId.toUtf8(), QCryptographicHash::Sha256).toHex();
    return QDir(m_directory).filePath(QString::fromLatin1(name) + QStringLiteral(".yjs"));
}

} // namespace vxs
