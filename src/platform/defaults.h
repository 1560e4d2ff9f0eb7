#pragma once

#include <QJsonValue>
#include <QObject>
#include <QStringList>

#include <memory>
#include <optional>

namespace vx {

// The user's defaults: small typed values under dotted keys. Every value is
// kept as JSON so that its type survives storage; a read of the wrong type, or
// of an absent key, gives none.
class Defaults : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    virtual std::optional<QJsonValue> value(const QString &key) const = 0;
    virtual void setValue(const QString &key, const QJsonValue &value) = 0;
    virtual void remove(const QString &key) = 0;
    virtual QStringList keys() const = 0;

    bool contains(const QString &key) const { return value(key).has_value(); }

    std::optional<bool> boolValue(const QString &key) const;
    std::optional<qint64> intValue(const QString &key) const;
    std::optional<double> doubleValue(const QString &key) const;
    std::optional<QString> stringValue(const QString &key) const;
    std::optional<QStringList> stringListValue(const QString &key) const;

    void setBool(const QString &key, bool value) { setValue(key, value); }
    void setInt(const QString &key, qint64 value) { setValue(key, value); }
    void setDouble(const QString &key, double value) { setValue(key, value); }
    void setString(const QString &key, const QString &value) { setValue(key, value); }
    void setStringList(const QString &key, const QStringList &value);

    // QSettings under the application's configuration directory.
    static std::unique_ptr<Defaults> live();
    // QSettings in `file`, private to the user (0600 in a 0700 folder).
    static std::unique_ptr<Defaults> inFile(const QString &file);

signals:
    void changed(const QString &key);
};

} // namespace vx
