#pragma once

#include <QByteArray>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

namespace vxs {

// What a test scripts for the speech sessions of a user: responses sent once
// the session has received so much audio, the final tokens answering a
// finalize, and whether "<fin>" and finished are answered at all.
struct SpeechScript {
    struct Response {
        qint64 afterAudioMs = 0;
        // Sent as it is: a string verbatim, anything else as compact JSON.
        QJsonValue message;
    };
    QList<Response> responses;
    QJsonArray onFinalize;
    bool answerFin = true;
    bool answerFinished = true;

    // Reads {"responses"?, "onFinalize"?, "answerFin"?, "answerFinished"?}.
    static std::optional<SpeechScript> fromJson(const QJsonObject &object, QString *error);
};

// What one speech session did, as the test controls show it.
struct SpeechSessionRecord {
    QString userId;
    // The session message with its key redacted; null until one came or
    // when it was not a JSON object.
    QJsonValue message;
    qint64 audioBytes = 0;
    // Every frame after the session message: {"type": "text", "text"} or
    // {"type": "binary", "bytes"}.
    QJsonArray frames;
    // The close code once the connection closed, and who closed it.
    std::optional<int> closeCode;
    QString closedBy;
    // Why the service refused the session, if it did.
    QString refusal;

    QJsonObject toJson() const;
};

// The speech keys that "voice/token" issued, the scripts, and the record
// of every session. Keys are kept as digests only.
class SpeechState {
public:
    void issueKey(const QString &key, const QString &userId, qint64 expiresAt);
    // The user a key names while it has not expired at `now`.
    std::optional<QString> userOfKey(const QString &key, qint64 now) const;

    // A script for `userId`, or for every user without one of their own
    // when `userId` is empty.
    void setScript(const QString &userId, SpeechScript script) { m_scripts.insert(userId, std::move(script)); }
    void clearScripts() { m_scripts.clear(); }
    std::optional<SpeechScript> scriptFor(const QString &userId) const;

    // What recognises a session without a script.
    enum class Recognizer { none, loading, ready };
    void setRecognizer(Recognizer recognizer) { m_recognizer = recognizer; }
    QString recognizerName() const;

    std::shared_ptr<SpeechSessionRecord> recordSession();
    QJsonArray sessionsJson() const;

private:
    struct IssuedKey {
        QString userId;
        qint64 expiresAt = 0;
    };
    QHash<QByteArray, IssuedKey> m_keys;
    QHash<QString, SpeechScript> m_scripts;
    QList<std::shared_ptr<SpeechSessionRecord>> m_sessions;
    Recognizer m_recognizer = Recognizer::none;
};

} // namespace vxs
