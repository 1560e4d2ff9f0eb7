#pragma once

#include "stores/reminder_scheduling.h"

#include <QMap>
#include <QSet>

#include <vector>

namespace vx::test {

// Pending reminders kept in a map; records every add and remove.
class FakeReminderScheduling final : public ReminderScheduling {
public:
    QStringList pendingIds() const override { return m_pending.keys(); }

    void add(const ReminderRequest &request) override
    {
        added.push_back(request);
        if (refused.contains(request.id)) {
            throw ReminderError(QStringLiteral("refused"));
        }
        m_pending.insert(request.id, request);
    }

    void remove(const QStringList &ids) override
    {
        removals.push_back(ids);
        for (const QString &id : ids) {
            m_pending.remove(id);
        }
    }

    const QMap<QString, ReminderRequest> &pending() const { return m_pending; }
    void seed(const QString &id) { m_pending.insert(id, ReminderRequest{id, {}, {}, {}, {}}); }

    std::vector<ReminderRequest> added;
    // One entry per remove() call: each replacement makes exactly one.
    std::vector<QStringList> removals;
    QSet<QString> refused;

private:
    QMap<QString, ReminderRequest> m_pending;
};

} // namespace vx::test
