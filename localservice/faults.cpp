/*
 * Reads faults from JSON, checks them, and hands them out to requests that match. fromJson()
 * checks each member that is present and then the combination; FaultPlan::take() returns the first
 * fault matching a path and method and uses up one of its count. toJson() reports what is still
 * pending.
 */
#include "faults.h"

namespace vxs {

namespace {

// An injected delay longer than this is a mistake in the test.
constexpr int kMaxDelayMs = 600000;

} // namespace

std::optional<Fault> Fault::fromJson(const QJsonObject &object, QString *error)
{
    // Absent members keep the defaults of Fault, and unknown ones are ignored. `error` is written
    // on every refusal, so it must not be null.
    Fault fault;
    const QJsonValue status = object.value(QStringLiteral("status"));
    const QJsonValue delay = object.value(QStringLiteral("delayMs"));
    const QJsonValue drop = object.value(QStringLiteral("drop"));
    const QJsonValue count = object.value(QStringLiteral("count"));
    const QJsonValue prefix = object.value(QStringLiteral("pathPrefix"));
    const QJsonValue method = object.value(QStringLiteral("method"));
    const QJsonValue code = object.value(QStringLiteral("code"));

    if (!status.isUndefined()) {
        // toInt() falls back to -1 for a fraction as well as for another type, so 503.5 is refused
        // by the range check.
        const int value = status.toInt(-1);
        if (!status.isDouble() || value < 100 || value > 599) {
            *error = QStringLiteral("status must be an HTTP status");
            return std::nullopt;
        }
        fault.status = value;
    }
    if (!delay.isUndefined()) {
        // Zero passes here, but a fault with nothing except a zero delay is refused at the end.
        fault.delayMs = delay.toInt(-1);
        if (!delay.isDouble() || fault.delayMs < 0 || fault.delayMs > kMaxDelayMs) {
            *error = QStringLiteral("delayMs must be between 0 and %1").arg(kMaxDelayMs);
            return std::nullopt;
        }
    }
    if (!drop.isUndefined()) {
        if (!drop.isBool()) {
            *error = QStringLiteral("drop must be a boolean");
            return std::nullopt;
        }
        fault.drop = drop.toBool();
    }
    if (!count.isUndefined()) {
        // The fallback of 0 makes a fraction such as 2.5 fail the test below.
        fault.count = count.toInt(0);
        if (!count.isDouble() || fault.count < 1) {
            *error = QStringLiteral("count must be a positive integer");
            return std::nullopt;
        }
    }
    if (!prefix.isUndefined()) {
        if (!prefix.isString() || !prefix.toString().startsWith(QLatin1Char('/'))) {
            *error = QStringLiteral("pathPrefix must be a path beginning with /");
            return std::nullopt;
        }
        fault.pathPrefix = prefix.toString();
    }
    if (!method.isUndefined()) {
        if (!method.isString() || method.toString().isEmpty()) {
            *error = QStringLiteral("method must be an HTTP method");
            return std::nullopt;
        }
        // take() compares methods exactly, so "get" is stored as "GET" and callers must pass the
        // method in upper case.
        fault.method = method.toString().toUpper();
    }
    if (!code.isUndefined()) {
        if (!code.isString() || code.toString().isEmpty()) {
            *error = QStringLiteral("code must be a non-empty string");
            return std::nullopt;
        }
        fault.code = code.toString();
    }
    // A delay may go with either one: drop with a delayMs of 500 is accepted, drop with a status
    // of 503 is not.
    if (fault.drop && fault.status) {
        *error = QStringLiteral("a fault either drops the connection or answers a status");
        return std::nullopt;
    }
    if (!fault.drop && !fault.status && fault.delayMs == 0) {
        *error = QStringLiteral("a fault needs status, delayMs or drop");
        return std::nullopt;
    }
    return fault;
}

QJsonObject Fault::toJson() const
{
    QJsonObject object{{QStringLiteral("delayMs"), delayMs}, {QStringLiteral("drop"), drop},
        {QStringLiteral("count"), count}, {QStringLiteral("pathPrefix"), pathPrefix}};
    if (status) {
        object.insert(QStringLiteral("status"), *status);
    }
    if (!method.isEmpty()) {
        object.insert(QStringLiteral("method"), method);
    }
    // The code is reported only beside a status; one given with a mere delay or drop is accepted
    // but not shown.
    if (status) {
        object.insert(QStringLiteral("code"), code);
    }
    return object;
}

std::optional<Fault> FaultPlan::take(const QString &path, const QString &method)
{
    for (auto it = m_faults.begin(); it != m_faults.end(); ++it) {
        // The prefix is compared as plain text, not by path segment: "/notes" also matches
        // "/notes-old". An empty method matches any.
        if (!path.startsWith(it->pathPrefix) || (!it->method.isEmpty() && it->method != method)) {
            continue;
        }
        // Copied before the count goes down, as erasing would destroy the entry. With a count of
        // 2, the first call returns 2 and leaves 1; the second returns 1 and removes the fault, so
        // a third finds it gone.
        Fault fault = *it;
        if (--it->count == 0) {
            m_faults.erase(it);
        }
        return fault;
    }
    return std::nullopt;
}

QJsonArray FaultPlan::toJson() const
{
    QJsonArray faults;
    for (const auto &fault : m_faults) {
        // The count shown is what remains, and used-up faults no longer appear.
        faults.append(fault.toJson());
    }
    return faults;
}

} // namespace vxs
