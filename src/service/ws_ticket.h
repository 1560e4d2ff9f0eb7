#pragma once

#include <QJsonObject>
#include <QString>

namespace vx {

// A note's collaboration ticket: the run-time credential with which an editor
// page opens the note's live-editing socket at `wsUrl`. Never logged.
struct WSTicket {
    QString ticket;
    QString wsUrl;

    static WSTicket fromJson(const QJsonObject &object);
    QJsonObject toJson() const;
    bool operator==(const WSTicket &) const = default;
};

} // namespace vx
