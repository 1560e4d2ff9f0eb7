#include "platform/defaults.h"

#include "platform/json.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSettings>
#include <QStandardPaths>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vx {

std::optional<bool> Defaults::boolValue(const QString &key) const
{
    auto stored = value(key);
    return stored ? json::Codec<bool>::read(*stored) : std::nullopt;
}

std::optional<qint64> Defaults::intValue(const QString &key) const
{
    auto stored = value(key);
    return stored ? json::Codec<qint64>::read(*stored) : std::nullopt;
}

std::optional<double> Defaults::doubleValue(const QString &key) const
{
    auto stored = value(key);
    return stored ? json::Codec<double>::read(*stored) : std::nullopt;
}

std::optional<QString> Defaults::stringValue(const QString &key) const
{
    auto stored = value(key);
    return stored ? json::Codec<QString>::read(*stored) : std::nullopt;
}

std::optional<QStringList> Defaults::stringListValue(const QString &key) const
{
    auto stored = value(key);
    return stored ? json::Codec<QStringList>::read(*stored) : std::nullopt;
}

void Defaults::setStringList(const QString &key, const QStringList &value)
{
    setValue(key, QJsonArray::fromStringList(value));
}

namespace {

// The file holds what the person dictated, among other things: it is kept
// readable by its owner only, in a folder only they can enter. An existing
// file and folder are tightened; a missing file is made empty and private
// first, as QSettings' atomic writes keep the mode of the file they replace.
void keepPrivate(const QString &file)
{
    const QString folder = QFileInfo(file).absolutePath();
    QDir().mkpath(folder);
    ::chmod(QFile::encodeName(folder).constData(), S_IRWXU);
    const QByteArray name = QFile::encodeName(file);
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW, S_IRUSR | S_IWUSR);
    if (fd >= 0) {
        ::fchmod(fd, S_IRUSR | S_IWUSR);
        ::close(fd);
    }
}

// Each value is one JSON text (wrapped in an array so scalars survive).
class SettingsDefaults final : public Defaults {
public:
    explicit SettingsDefaults(const QString &file) : m_settings(file, QSettings::IniFormat)
    {
        keepPrivate(file);
    }

    std::optional<QJsonValue> value(const QString &key) const override
    {
        const QVariant stored = m_settings.value(encodeKey(key));
        if (!stored.isValid()) {
            return std::nullopt;
        }
        const QJsonDocument document = QJsonDocument::fromJson(stored.toString().toUtf8());
        if (!document.isArray() || document.array().size() != 1) {
            return std::nullopt;
        }
        return document.array().first();
    }

    void setValue(const QString &key, const QJsonValue &value) override
    {
        if (value.isUndefined()) {
            remove(key);
            return;
        }
        const QByteArray text = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
        m_settings.setValue(encodeKey(key), QString::fromUtf8(text));
        m_settings.sync();
        emit changed(key);
    }

    void remove(const QString &key) override
    {
        if (!m_settings.contains(encodeKey(key))) {
            return;
        }
        m_settings.remove(encodeKey(key));
        m_settings.sync();
        emit changed(key);
    }

    QStringList keys() const override
    {
        QStringList result;
        for (const QString &stored : m_settings.allKeys()) {
            result.append(QString::fromUtf8(QByteArray::fromPercentEncoding(stored.toUtf8())));
        }
        return result;
    }

private:
    // QSettings treats "/" as a group separator; percent-encode keys so any
    // key text maps to one flat entry.
    static QString encodeKey(const QString &key)
    {
        return QString::fromLatin1(key.toUtf8().toPercentEncoding("."));
    }

    QSettings m_settings;
};

} // namespace

std::unique_ptr<Defaults> Defaults::live()
{
    return inFile(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
                  + QStringLiteral("/Vellumix/defaults.ini"));
}

std::unique_ptr<Defaults> Defaults::inFile(const QString &file)
{
    return std::make_unique<SettingsDefaults>(file);
}

} // namespace vx
