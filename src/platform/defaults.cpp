#include "platform/defaults.h"

#include "platform/json.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSettings>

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

// Each value is one JSON text (wrapped in an array so scalars survive).
class SettingsDefaults final : public Defaults {
public:
    SettingsDefaults()
        : m_settings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Vellumix"),
                     QStringLiteral("defaults"))
    {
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
    return std::make_unique<SettingsDefaults>();
}

} // namespace vx
