/*
 * Tickets sit in one hash keyed by their digest. Issuing sweeps out expired entries, and redeeming
 * checks the expiry itself, so a stale entry may linger but opens nothing.
 */
#include "collab_tickets.h"

#include "tokens.h"

namespace vxs {

QString CollabTickets::issue(const Holder &holder, qint64 now)
{
    forgetExpired(now);
    const QString ticket = randomToken();
    m_issued.insert(TokenBook::digest(ticket), Issued{holder, now + kLifetimeMs});
    return ticket;
}

std::optional<CollabTickets::Holder> CollabTickets::redeem(const QString &ticket, const QString &noteId, qint64 now)
{
    if (ticket.isEmpty()) {
        return std::nullopt;
    }
    // The entry leaves the hash before the checks, so a ticket shown for the wrong note is spent
    // too; an unknown one gives a default Issued, whose empty noteId is refused.
    const auto issued = m_issued.take(TokenBook::digest(ticket));
    if (issued.holder.noteId.isEmpty() || issued.expiresAt <= now || issued.holder.noteId != noteId) {
        return std::nullopt;
    }
    return issued.holder;
}

void CollabTickets::spendFor(const QByteArray &tokenDigest)
{
    m_issued.removeIf([&tokenDigest](const auto &entry) { return entry.value().holder.tokenDigest == tokenDigest; });
}

void CollabTickets::forgetExpired(qint64 now)
{
    m_issued.removeIf([now](const auto &entry) { return entry.value().expiresAt <= now; });
}

} // namespace vxs
