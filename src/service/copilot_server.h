#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <QCoro/QCoroTask>

#include <optional>

namespace vx {

// The service's conversation of one meeting; `noteId` is the conversation's
// own sticky. The session id goes into the paths of later calls, so only an
// id of the usual shape (1 to 80 of letters, digits, "_" and "-") decodes.
struct CopilotSession {
    QString sessionId;
    QString noteId;
    std::optional<QString> projectId;

    static CopilotSession fromJson(const QJsonObject &object);
    QJsonObject toJson() const;
    bool operator==(const CopilotSession &) const = default;
};

// A card the service writes during a conversation.
struct CopilotCard {
    enum class Kind { ideia, combinado, pergunta, tarefa, atencao };

    // A sticky the card points to.
    struct Ref {
        QString noteId;
        QString title;

        static Ref fromJson(const QJsonObject &object);
        QJsonObject toJson() const;
        bool operator==(const Ref &) const = default;
    };

    QString id;
    Kind type = Kind::ideia;
    QString text;
    std::optional<qint64> atMs;
    // Required on reading, even when empty; always written.
    QList<Ref> refs;
    std::optional<bool> task;

    // Fails on a kind outside the five and on a missing `refs`.
    static CopilotCard fromJson(const QJsonObject &object);
    QJsonObject toJson() const;
    bool operator==(const CopilotCard &) const = default;
};

QString rawValue(CopilotCard::Kind kind);
std::optional<CopilotCard::Kind> copilotCardKindFromRaw(const QString &raw);

// What a turn asks of the service.
enum class CopilotAction { autoTurn, assist, say, questions, recap, ask };

QString rawValue(CopilotAction action);
std::optional<CopilotAction> copilotActionFromRaw(const QString &raw);

// The body of one turn.
struct CopilotTurn {
    // A card as the turn reminds the service of it.
    struct ShownCard {
        QString type;
        QString text;

        QJsonObject toJson() const;
        bool operator==(const ShownCard &) const = default;
    };

    // The transcript segments as the speech engine encodes them
    // ({speaker, startMs, endMs, text}); always written, possibly empty.
    QJsonArray segments;
    CopilotAction action = CopilotAction::autoTurn;
    std::optional<QString> question;
    // The stored key of an uploaded screenshot.
    std::optional<QString> screenshotKey;
    QList<ShownCard> cards;

    QJsonObject toJson() const;
    bool operator==(const CopilotTurn &) const = default;
};

// One decoded event of a turn's stream.
struct CopilotEvent {
    enum class Kind { card, answer, error, done };

    Kind kind = Kind::done;
    // For `card`.
    std::optional<CopilotCard> card;
    // The answer piece for `answer`.
    QString text;
    // The service's message for `error`, when it gave one.
    std::optional<QString> message;

    static CopilotEvent makeCard(CopilotCard card) { return {Kind::card, std::move(card), {}, {}}; }
    static CopilotEvent makeAnswer(QString text) { return {Kind::answer, {}, std::move(text), {}}; }
    static CopilotEvent makeError(std::optional<QString> message) { return {Kind::error, {}, {}, std::move(message)}; }
    static CopilotEvent makeDone() { return {Kind::done, {}, {}, {}}; }

    // Whether the event closes its turn.
    bool closes() const { return kind == Kind::done || kind == Kind::error; }
    bool operator==(const CopilotEvent &) const = default;
};

// The meeting copilot's calls to the service. Every call throws APIError,
// except the discard, which never fails.
class CopilotServer {
public:
    virtual ~CopilotServer() = default;

    // Opens a conversation, in `projectId` when given, in the current time
    // zone.
    virtual QCoro::Task<CopilotSession> startCopilot(std::optional<QString> projectId) = 0;
    // Ends the conversation with its transcript segments (as the speech engine
    // encodes them) and cards; answers the filing run the service started, if
    // any.
    virtual QCoro::Task<std::optional<QString>> endCopilot(QString sessionId, QJsonArray segments,
                                                           QList<CopilotCard> cards) = 0;
    // Asks the service to drop a screenshot the conversation no longer needs;
    // a failure is dropped silently.
    virtual QCoro::Task<> discardCopilotScreenshot(QString sessionId, QString key) = 0;
    // Uploads a screenshot and answers its key.
    virtual QCoro::Task<QString> putImage(QByteArray bytes, QString mime, bool shareWithBoard) = 0;
};

} // namespace vx
