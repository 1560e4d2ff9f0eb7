#pragma once

#include "service/copilot_server.h"
#include "speech/token_aggregator.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

namespace vx {

// The result of ending a conversation, shown by the copilot's pill and panel.
struct CopilotReceipt {
    // Everything needed to end a conversation again after its end failed:
    // the session, the segments no turn carried, every card (newest first,
    // with their task marks) and the whole transcript as text.
    struct UnsavedEnd {
        CopilotSession session;
        QList<Segment> segments;
        QList<CopilotCard> cards;
        QString transcript;

        // The form kept on disk when a session expires in the middle of a
        // meeting; fromJson fails (none) on anything it cannot read whole.
        QJsonObject toJson() const;
        static std::optional<UnsavedEnd> fromJson(const QJsonObject &object);
        bool operator==(const UnsavedEnd &) const = default;
    };

    QString summary;
    // The conversation's sticky.
    QString noteId;
    bool failed = false;
    // Present only when the end itself failed.
    std::optional<UnsavedEnd> unsavedEnd;
    // The conversation belongs to a project.
    bool canShare = false;
    std::optional<QString> shared;

    bool unsaved() const { return unsavedEnd.has_value(); }
    bool operator==(const CopilotReceipt &) const = default;
};

} // namespace vx
