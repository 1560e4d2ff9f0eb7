/*
 * Parses the response scripts for speech sessions, checks speech keys against their expiry, and
 * keeps a live record of each session. A script read by fromJson is stored under a user, and
 * scriptFor later picks the user's own or the shared one. Keys are stored and looked up by digest.
 * The caller of recordSession shares the record with the list, so it can go on filling it while
 * sessionsJson shows the state reached so far.
 */
#include "speech_state.h"

#include "body_reader.h"
#include "tokens.h"

namespace vxs {

std::optional<SpeechScript> SpeechScript::fromJson(const QJsonObject &object, QString *error)
{
    BodyReader reader(object);
    const auto responses = reader.list("responses", false);
    const auto onFinalize = reader.list("onFinalize", false);
    const auto answerFin = reader.flag("answerFin", false);
    const auto answerFinished = reader.flag("answerFinished", false);
    // The value is dropped because a script does not carry its user; setScript takes the user as a
    // separate argument.
    reader.text("userId", false);
    if (!reader.ok()) {
        *error = reader.error();
        return std::nullopt;
    }
    SpeechScript script;
    for (const QJsonValue &entry : responses.value_or(QJsonArray())) {
        BodyReader response(entry.toObject());
        const auto afterAudioMs = response.integer("afterAudioMs", true);
        // The order matters: *afterAudioMs is read last, once ok() has passed. toObject() turns an
        // entry of another type into an empty object, so isObject() is needed as well. A delay of
        // 0 is accepted; -1 refuses the whole script.
        if (!entry.isObject() || !response.ok() || !response.has("message") || *afterAudioMs < 0) {
            *error = QStringLiteral("each response needs a non-negative \"afterAudioMs\" and a \"message\"");
            return std::nullopt;
        }
        script.responses.append({*afterAudioMs, entry.toObject().value(QLatin1String("message"))});
    }
    script.onFinalize = onFinalize.value_or(QJsonArray());
    for (const QJsonValue &token : script.onFinalize) {
        if (!token.isObject()) {
            *error = QStringLiteral("\"onFinalize\" holds token objects");
            return std::nullopt;
        }
    }
    script.answerFin = answerFin.value_or(true);
    script.answerFinished = answerFinished.value_or(true);
    return script;
}

QJsonObject SpeechSessionRecord::toJson() const
{
    // Values that are not there are written as null, whereas an empty refusal is left out
    // altogether.
    QJsonObject object{
        {QStringLiteral("userId"), userId.isEmpty() ? QJsonValue() : QJsonValue(userId)},
        {QStringLiteral("message"), message},
        {QStringLiteral("audioBytes"), audioBytes},
        {QStringLiteral("frames"), frames},
        {QStringLiteral("closeCode"), closeCode ? QJsonValue(*closeCode) : QJsonValue()},
        {QStringLiteral("closedBy"), closedBy.isEmpty() ? QJsonValue() : QJsonValue(closedBy)},
    };
    if (!refusal.isEmpty()) {
        object.insert(QStringLiteral("refusal"), refusal);
    }
    return object;
}

void SpeechState::issueKey(const QString &key, const QString &userId, qint64 expiresAt)
{
    m_keys.insert(TokenBook::digest(key), IssuedKey{userId, expiresAt});
}

std::optional<QString> SpeechState::userOfKey(const QString &key, qint64 now) const
{
    const auto found = m_keys.constFind(TokenBook::digest(key));
    // Expiry is exclusive: a key with expiresAt 1000 works at 999 and no longer at 1000. Unknown
    // and expired keys look the same to the caller.
    if (found == m_keys.cend() || found->expiresAt <= now) {
        return std::nullopt;
    }
    return found->userId;
}

std::optional<SpeechScript> SpeechState::scriptFor(const QString &userId) const
{
    // The user's own script replaces the shared one whole; their fields are not merged.
    if (const auto own = m_scripts.constFind(userId); own != m_scripts.cend()) {
        return *own;
    }
    if (const auto any = m_scripts.constFind(QString()); any != m_scripts.cend()) {
        return *any;
    }
    return std::nullopt;
}

QString SpeechState::recognizerName() const
{
    switch (m_recognizer) {
    case Recognizer::none:
        return QStringLiteral("none");
    case Recognizer::loading:
        return QStringLiteral("loading");
    case Recognizer::ready:
        return QStringLiteral("ready");
    }
    return {};
}

std::shared_ptr<SpeechSessionRecord> SpeechState::recordSession()
{
    m_sessions.append(std::make_shared<SpeechSessionRecord>());
    return m_sessions.last();
}

QJsonArray SpeechState::sessionsJson() const
{
    QJsonArray sessions;
    for (const auto &session : m_sessions) {
        sessions.append(session->toJson());
    }
    return sessions;
}

} // namespace vxs
