#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include <QCoro/QCoroTask>

#include <optional>

namespace vx {

// The service's conversation of one meeting; `noteId` is the conversation's
// own sticky.
struct CopilotSession {
    QString sessionId;
    QString noteId;
    std::optional<QString> projectId;

    static CopilotSession fromJson(const QJsonObject &object);
    QJsonObject toJson() const;
    bool operator==(const CopilotSession &) const = default;
};

// The meeting copilot's calls to the service. Every call throws APIError.
class CopilotServer {
public:
    virtual ~CopilotServer() = default;

    // Opens a conversation, in `projectId` when given, in the current time
    // zone.
    virtual QCoro::Task<CopilotSession> startCopilot(std::optional<QString> projectId) = 0;
    // Ends the conversation with its transcript segments and cards, as the
    // copilot wrote them; answers the filing run the service started, if any.
    virtual QCoro::Task<std::optional<QString>> endCopilot(QString sessionId, QJsonArray segments,
                                                           QJsonArray cards) = 0;
    // Uploads a screenshot and answers its key.
    virtual QCoro::Task<QString> putImage(QByteArray bytes, QString mime, bool shareWithBoard) = 0;
};

} // namespace vx
