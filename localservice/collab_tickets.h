#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

#include <optional>

namespace vxs {

// The tickets that open a note's collaboration socket. A ticket is issued to
// someone who sees the note, names that note and that user, lives for
// kLifetimeMs and opens one socket: presented once, it is gone, whatever the
// outcome, so a copied ticket is worth nothing after its first use. Only
// SHA-256 digests are kept, so a lookup never compares the secret itself.
// A ticket also names the bearer token it was asked with (by its digest):
// revoking that token spends its tickets.
class CollabTickets {
public:
    // Longer than the 240 s for which the application keeps a ticket before
    // asking for a new one.
    static constexpr qint64 kLifetimeMs = 300'000;

    struct Holder {
        QString noteId;
        QString userId;
        // The digest of the bearer token the ticket was asked with.
        QByteArray tokenDigest;
    };

    // A new random ticket for `holder`.
    QString issue(const Holder &holder, qint64 now);
    // The holder of a ticket presented for `noteId`, once; none for an
    // unknown, used, expired ticket or one issued for another note.
    std::optional<Holder> redeem(const QString &ticket, const QString &noteId, qint64 now);
    // Spends every ticket asked with the token of `tokenDigest`.
    void spendFor(const QByteArray &tokenDigest);

private:
    struct Issued {
        Holder holder;
        qint64 expiresAt = 0;
    };
    void forgetExpired(qint64 now);

    QHash<QByteArray, Issued> m_issued;
};

} // namespace vxs
