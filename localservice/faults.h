#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include <optional>
#include <vector>

namespace vxs {

// A fault injected into the next `count` requests whose path begins with
// `pathPrefix` (and, when `method` is set, that use that method): first a delay, then either a dropped connection or an answer
// with `status` and the error code `code`, or else the ordinary answer.
struct Fault {
    std::optional<int> status;
    int delayMs = 0;
    bool drop = false;
    int count = 1;
    QString pathPrefix = QStringLiteral("/");
    QString method;
    // The error code of the answer with `status`.
    QString code = QStringLiteral("injected_fault");

    // Reads {"status"?, "delayMs"?, "drop"?, "count"?, "pathPrefix"?, "method"?, "code"?}.
    static std::optional<Fault> fromJson(const QJsonObject &object, QString *error);
    QJsonObject toJson() const;
};

class FaultPlan {
public:
    void add(Fault fault) { m_faults.push_back(std::move(fault)); }
    void clear() { m_faults.clear(); }
    // Uses up one request of the first fault, in the order they were added,
    // whose prefix the path begins with and whose method (if any) is `method`.
    std::optional<Fault> take(const QString &path, const QString &method);
    QJsonArray toJson() const;

private:
    std::vector<Fault> m_faults;
};

} // namespace vxs
