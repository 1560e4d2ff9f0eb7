/*
 * Turns an APIError into text for two uses: userMessage gives translated sentences for people, and
 * describe gives fixed text that includes the status and code. A server's own message passes
 * through sentence before it is shown.
 */
#include "service/api_error.h"

#include <QCoreApplication>

namespace vx {

QString APIError::sentence(const QString &message)
{
    // Without this return, at(0) below would have no character to read.
    if (message.isEmpty()) {
        return message;
    }
    // The first user-perceived letter may be a surrogate pair, and its upper
    // case may be longer than one character ("ß" gives "SS").
    const qsizetype firstLength = message.at(0).isHighSurrogate() && message.size() > 1 ? 2 : 1;
    // For example, "ßa" becomes "SSa" here and "SSa." after the next step.
    QString result = message.left(firstLength).toUpper() + message.mid(firstLength);
    if (!result.endsWith(QLatin1Char('.'))) {
        result += QLatin1Char('.');
    }
    return result;
}

QString APIError::userMessage() const
{
    switch (m_kind) {
    case Kind::Unauthorized:
        return QCoreApplication::translate("APIError", "Sua sessão expirou. Entre de novo.");
    case Kind::Offline:
        return QCoreApplication::translate("APIError", "Sem conexão com o servidor.");
    case Kind::InvalidResponse:
        return QCoreApplication::translate("APIError", "Resposta inesperada do servidor.");
    case Kind::Server:
        if (m_message.isEmpty()) {
            return QCoreApplication::translate("APIError", "O servidor recusou o pedido.");
        }
        return sentence(m_message);
    }
    // Reached only if m_kind holds no listed value; with no default case, compilers can warn when
    // a new kind is not handled.
    return {};
}

QString APIError::describe() const
{
    switch (m_kind) {
    case Kind::Server:
        // Code and message are filled in by one call, so a "%3" inside the code is not taken for
        // the message's place.
        return QStringLiteral("server(%1, %2, %3)").arg(m_status).arg(m_code, m_message);
    case Kind::Unauthorized:
        return QStringLiteral("unauthorized");
    case Kind::Offline:
        return QStringLiteral("offline");
    case Kind::InvalidResponse:
        return QStringLiteral("invalidResponse");
    }
    return {};
}

} // namespace vx
