/*
 * Turns a list of peers into the texts and faces a title bar draws. avatars() builds its faces
 * through badge(), which takes its letters from initials(), and spokenLabel() reuses tooltip() for
 * the joined names. Nothing is carried over from one call to the next, so a result depends on the
 * arguments and, for the spoken label, on the installed translation.
 */
#include "notewindow/presence.h"

#include "platform/characters.h"
#include "style/palette.h"
#include "style/rgb.h"

#include <QCoreApplication>
#include <QHash>
#include <QRegularExpression>

namespace vx::Presence {

namespace {

QStringList namesOf(const QList<Peer> &peers)
{
    QStringList names;
    for (const auto &peer : peers) {
        names << peer.name;
    }
    return names;
}

} // namespace

QString initials(const QString &name)
{
    static const QRegularExpression separators(QStringLiteral("[ @.]"));
    // Skipping empty parts keeps neighbouring separators from using up one of the two places:
    // "ana..lima@x" splits into ana, lima and x and gives "AL", while " @" has no part and ends as
    // "?".
    const QStringList parts = name.split(separators, Qt::SkipEmptyParts);
    QString result;
    for (qsizetype i = 0; i < std::min<qsizetype>(2, parts.size()); ++i) {
        result += Characters::first(parts.at(i)).toUpper();
    }
    return result.isEmpty() ? QStringLiteral("?") : result;
}

QString spokenLabel(const QList<Peer> &peers)
{
    if (peers.isEmpty()) {
        return {};
    }
    if (peers.size() == 1) {
        return QCoreApplication::translate("PresenceAvatars", "%1 está nesta nota").arg(peers.first().name);
    }
    return QCoreApplication::translate("PresenceAvatars", "%1 estão nesta nota",
                                       "Several collaborators, comma-separated, are in this note")
        .arg(tooltip(peers));
}

QString tooltip(const QList<Peer> &peers)
{
    return namesOf(peers).join(QStringLiteral(", "));
}

QVariantMap badge(const QString &name, const QString &colorHex)
{
    const auto parsed = RGB::fromHex(colorHex);
    return {{QStringLiteral("initials"), initials(name)},
            {QStringLiteral("colorHex"), parsed ? parsed->hex() : QStringLiteral("#FFE680")},
            {QStringLiteral("inkHex"), Palette::textColor(colorHex)}};
}

QList<Avatar> avatars(const QList<Peer> &peers)
{
    QList<Avatar> rows;
    QHash<QString, int> seen;
    for (const Peer &peer : peers.mid(0, kMaxShown)) {
        const QVariantMap face = badge(peer.name, peer.color);
        QString key = peer.name + QChar(0x1f) + peer.color;
        // The count is tested as it was before the increment. The first of three identical peers
        // keeps the plain key, and the next two get the suffixes 1 and 2.
        if (const int earlier = seen[key]++; earlier > 0) {
            key += QChar(0x1f) + QString::number(earlier);
        }
        rows << Avatar{key, face.value(QStringLiteral("initials")).toString(),
                       face.value(QStringLiteral("colorHex")).toString(), face.value(QStringLiteral("inkHex")).toString()};
    }
    return rows;
}

} // namespace vx::Presence
