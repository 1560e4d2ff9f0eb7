/*
 * Serves settings from a hash and emits changed() after the hash is updated, so a listener reads
 * the new state.
 */
#pragma once

#include "platform/defaults.h"

#include <QHash>

namespace vx::test {

// Defaults kept in memory for one test.
class MemoryDefaults final : public Defaults {
public:
    std::optional<QJsonValue> value(const QString &key) const override
    {
        auto found = m_values.constFind(key);
        if (found == m_values.constEnd()) {
            return std::nullopt;
        }
        return *found;
    }

    void setValue(const QString &key, const QJsonValue &value) override
    {
        m_values.insert(key, value);
        // Emitted even when the new value equals the old one.
        emit changed(key);
    }

    void remove(const QString &key) override
    {
        // Removing a key that is not there emits nothing.
        if (m_values.remove(key) > 0) {
            emit changed(key);
        }
    }

    QStringList keys() const override { return m_values.keys(); }

private:
    QHash<QString, QJsonValue> m_values;
};

} // namespace vx::test
