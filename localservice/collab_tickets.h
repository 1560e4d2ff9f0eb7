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
class CollabTickets {
public:
    // Longer than the 240 s for which the application keeps a ticket before
    // asking for a new one.
    static constexpr qint64 kLifetimeMs = 300'000;

    struct Holder {
        QString noteId;
        QString userId;
    };

    // A new random ticket for `userId` on `noteId`.
    QString issue(const QString &noteId, const QString &userId, qint64 now);
    // The holder of a ticket presented for `noteId`, once; none for an
    // unknown, used, expired ticket or one issued for another note.
    std::optional<Holder> redeem(const QString &ticket, const QString &noteId, qint64 now);

private:
    struct Issued {
        Holder holder;
        qint64 expiresAt = 0;
    };
    void forgetExpired(qint64 now);

    QHash<QByteArray, Issued> m_issued;
};

} // namespace vxs
