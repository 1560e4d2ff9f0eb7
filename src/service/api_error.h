#pragma once

#include "platform/error.h"

#include <QString>

#include <chrono>
#include <optional>

namespace vx {

// The one error of every service call.
class APIError : public Error {
public:
    enum class Kind { Server, Unauthorized, Offline, InvalidResponse };

    static APIError server(int status, QString code, QString message)
    {
        return APIError(Kind::Server, status, std::move(code), std::move(message));
    }
    static APIError unauthorized() { return APIError(Kind::Unauthorized, 0, {}, {}); }
    static APIError offline() { return APIError(Kind::Offline, 0, {}, {}); }
    static APIError invalidResponse() { return APIError(Kind::InvalidResponse, 0, {}, {}); }

    Kind kind() const { return m_kind; }
    int status() const { return m_status; }
    QString code() const { return m_code; }
    QString message() const { return m_message; }
    bool isServer(int status) const { return m_kind == Kind::Server && m_status == status; }
    // How long the service asked callers to wait before trying again (its
    // Retry-After header, in seconds), when it said so.
    std::optional<std::chrono::seconds> retryAfter() const { return m_retryAfter; }
    APIError withRetryAfter(std::optional<std::chrono::seconds> wait) const
    {
        APIError copy = *this;
        copy.m_retryAfter = wait;
        return copy;
    }

    // The sentence shown to users; the code is never shown.
    QString userMessage() const;
    // A service message as a sentence: first letter upper-cased, "." appended
    // unless it already ends with one.
    static QString sentence(const QString &message);

    QString describe() const override;
    bool operator==(const APIError &other) const
    {
        return m_kind == other.m_kind && m_status == other.m_status && m_code == other.m_code
            && m_message == other.m_message && m_retryAfter == other.m_retryAfter;
    }

private:
    APIError(Kind kind, int status, QString code, QString message)
        : m_kind(kind), m_status(status), m_code(std::move(code)), m_message(std::move(message))
    {
    }

    Kind m_kind;
    int m_status;
    QString m_code;
    QString m_message;
    std::optional<std::chrono::seconds> m_retryAfter;
};

} // namespace vx
