#include "service_state.h"

#include <QFile>
#include <QJsonDocument>
#include <QSaveFile>

namespace vxs {

bool ServiceState::load(QString *error)
{
    if (m_dataFile.isEmpty() || !QFile::exists(m_dataFile)) {
        return true;
    }
    QFile file(m_dataFile);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read %1: %2").arg(m_dataFile, file.errorString());
        return false;
    }
    const auto document = QJsonDocument::fromJson(file.readAll());
    if (!document.isObject() || !m_notes.loadStorage(document.object())) {
        *error = QStringLiteral("%1 is not a data file of this service").arg(m_dataFile);
        return false;
    }
    return true;
}

bool ServiceState::save(QString *error) const
{
    if (m_dataFile.isEmpty()) {
        return true;
    }
    QSaveFile file(m_dataFile);
    if (!file.open(QIODevice::WriteOnly)) {
        *error = file.errorString();
        return false;
    }
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    file.write(QJsonDocument(m_notes.toStorage()).toJson(QJsonDocument::Indented));
    if (!file.commit()) {
        *error = file.errorString();
        return false;
    }
    return true;
}

} // namespace vxs
