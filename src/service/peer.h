#pragma once

#include <QJsonObject>
#include <QString>

namespace vx {

// A person present in a note's open editor (the signed-in user or a
// collaborator), as the editor page shows and reports them.
struct Peer {
    QString name;
    // "#RRGGBB"
    QString color;

    // Both keys required, as strings. Throws json::DecodeError.
    static Peer fromJson(const QJsonObject &object);
    QJsonObject toJson() const;

    // The colour of a person from a stable string, in practice a user id: the
    // same string always gives the same one of eight colours.
    static QString cursorColor(const QString &stableId);

    bool operator==(const Peer &) const = default;
};

} // namespace vx
