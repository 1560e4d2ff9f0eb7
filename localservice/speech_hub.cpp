/*
 * Plays the service end of a live transcription over a web socket. A connection's first message
 * must be a text with the session configuration; after it come binary audio, a finalize text and
 * an empty text that ends the stream. Answers come from the user's script if there is one,
 * otherwise from a recognizer, which may arrive late: until then events wait in a queue so that
 * they are answered in the order sent. Along the way each session fills a record held with the
 * speech state. A broken rule ends the session through refuse.
 */
#include "speech_hub.h"

#include "service_state.h"
#include "speech_recognizer.h"
#include "speech_state.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QSet>
#include <QWebSocket>

#include <deque>
#include <memory>

namespace vxs {

namespace {

Q_LOGGING_CATEGORY(lcSpeech, "dev.tarno.vellumix.localservice.speech")

const QString kSpeechPath = QStringLiteral("/transcribe-websocket");
// Compared as a whole string, so the same JSON with other spacing is refused as unexpected text.
const QString kFinalize = QStringLiteral(R"({"type":"finalize"})");
const QString kRedacted = QStringLiteral("<redacted>");
// Follows from the only audio format the configuration may name: 16000 samples a second, one
// channel, 2 bytes a sample make 32000 bytes a second, or 32 a millisecond.
constexpr qint64 kBytesPerMs = 32;

QString compact(const QJsonObject &object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

// True for 5 and 5.0. For 2.5, toInteger falls back to 0 and the comparison fails. A missing key
// is undefined, not a number, and fails too.
bool isInteger(const QJsonValue &value)
{
    return value.isDouble() && value.toDouble() == static_cast<double>(value.toInteger());
}

// An empty array passes; a missing value does not.
bool isStringArray(const QJsonValue &value)
{
    if (!value.isArray()) {
        return false;
    }
    const QJsonArray array = value.toArray();
    return std::all_of(array.begin(), array.end(), [](const QJsonValue &v) { return v.isString(); });
}

// What is wrong with a context object, or nothing.
QString contextProblem(const QJsonValue &value)
{
    // A missing context fails here as well, since an undefined value is not an object. The checks
    // answer with the first problem found.
    if (!value.isObject()) {
        return QStringLiteral("\"context\" must be an object");
    }
    const QJsonObject context = value.toObject();
    for (const QString &key : context.keys()) {
        if (key != QLatin1String("general") && key != QLatin1String("terms") && key != QLatin1String("text")) {
            return QStringLiteral("unknown key \"context.%1\"").arg(key);
        }
    }
    const QJsonValue general = context.value(QLatin1String("general"));
    if (!general.isArray()) {
        return QStringLiteral("\"context.general\" must be an array");
    }
    for (const QJsonValue &entry : general.toArray()) {
        const QJsonObject kv = entry.toObject();
        // Two members of which both "key" and "value" are strings leave no room for another key.
        if (!entry.isObject() || kv.size() != 2 || !kv.value(QLatin1String("key")).isString()
            || !kv.value(QLatin1String("value")).isString()) {
            return QStringLiteral("each \"context.general\" entry is {\"key\", \"value\"}");
        }
    }
    if (!isStringArray(context.value(QLatin1String("terms")))) {
        return QStringLiteral("\"context.terms\" must be an array of strings");
    }
    // The one optional key of the context: it may be left out, but not sent empty.
    if (context.contains(QLatin1String("text"))) {
        const QJsonValue text = context.value(QLatin1String("text"));
        if (!text.isString() || text.toString().isEmpty()) {
            return QStringLiteral("\"context.text\" must be a string that is not empty");
        }
    }
    return {};
}

// What is wrong with a session message, or nothing.
QString sessionMessageProblem(const QString &text, QJsonObject *message)
{
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8());
    if (!document.isObject()) {
        return QStringLiteral("the session message is not a JSON object");
    }
    *message = document.object();
    // Qt writes an object's keys in sorted order, so comparing the bytes with what was received
    // finds stray spaces and unsorted keys alike: {"b":1,"a":2} would come back as {"a":2,"b":1}.
    // `message` is already filled at this point, so the caller can record a message that is
    // refused.
    if (document.toJson(QJsonDocument::Compact) != text.toUtf8()) {
        return QStringLiteral("the session message is not compact JSON with sorted keys");
    }
    const QJsonObject &m = *message;
    static const QSet<QString> known{"api_key", "audio_format", "context", "enable_endpoint_detection",
        "enable_speaker_diarization", "endpoint_latency_adjustment_level", "language_hints", "max_endpoint_delay_ms",
        "model", "num_channels", "sample_rate"};
    for (const QString &key : m.keys()) {
        if (!known.contains(key)) {
            return QStringLiteral("unknown key \"%1\"").arg(key);
        }
    }
    if (!m.value(QLatin1String("api_key")).isString()) {
        return QStringLiteral("\"api_key\" must be a string");
    }
    // Here and below, a missing key compares as undefined and is refused like a wrong value.
    if (m.value(QLatin1String("audio_format")) != QJsonValue(QStringLiteral("pcm_s16le"))) {
        return QStringLiteral("\"audio_format\" must be \"pcm_s16le\"");
    }
    if (const QString problem = contextProblem(m.value(QLatin1String("context"))); !problem.isEmpty()) {
        return problem;
    }
    if (!m.value(QLatin1String("enable_endpoint_detection")).isBool()) {
        return QStringLiteral("\"enable_endpoint_detection\" must be a boolean");
    }
    // May be left out, but an explicit false is refused.
    if (m.contains(QLatin1String("enable_speaker_diarization"))
        && m.value(QLatin1String("enable_speaker_diarization")) != QJsonValue(true)) {
        return QStringLiteral("\"enable_speaker_diarization\" is sent only as true");
    }
    for (const char *key : {"endpoint_latency_adjustment_level", "max_endpoint_delay_ms"}) {
        if (!isInteger(m.value(QLatin1String(key)))) {
            return QStringLiteral("\"%1\" must be an integer").arg(QLatin1String(key));
        }
    }
    if (!isStringArray(m.value(QLatin1String("language_hints")))) {
        return QStringLiteral("\"language_hints\" must be an array of strings");
    }
    if (!m.value(QLatin1String("model")).isString()) {
        return QStringLiteral("\"model\" must be a string");
    }
    if (m.value(QLatin1String("num_channels")) != QJsonValue(1)) {
        return QStringLiteral("\"num_channels\" must be 1");
    }
    if (m.value(QLatin1String("sample_rate")) != QJsonValue(16000)) {
        return QStringLiteral("\"sample_rate\" must be 16000");
    }
    return {};
}

} // namespace

// One connection: its protocol state, the script or recognizer that answers
// it, and its record.
class SpeechHub::Session final : public QObject {
public:
    // The session is a child of the hub and the socket a child of the session, so deleting either
    // parent takes the socket along.
    Session(SpeechHub &hub, QWebSocket *socket) : QObject(&hub), m_hub(hub), m_socket(socket)
    {
        m_socket->setParent(this);
        m_record = m_hub.m_state.recordSession();
        connect(m_socket, &QWebSocket::textMessageReceived, this, &Session::onText);
        connect(m_socket, &QWebSocket::binaryMessageReceived, this, &Session::onBinary);
        connect(m_socket, &QWebSocket::disconnected, this, [this] {
            // A code already set comes from refuse, and the close that follows must not be put
            // down to the client.
            if (!m_record->closeCode) {
                m_record->closeCode = static_cast<int>(m_socket->closeCode());
                m_record->closedBy = QStringLiteral("client");
            }
            // Deferred because this runs inside a signal of the socket, which the session owns and
            // would delete with itself.
            deleteLater();
        });
    }

private:
    // Only moves forward. A refusal goes straight to ended from either of the others.
    enum class Phase { configuring, streaming, ended };

    void onText(const QString &text)
    {
        // The configuration is not added to the frames: it carries the api key, and configure
        // records it with the key replaced.
        if (m_phase == Phase::configuring) {
            configure(text);
            return;
        }
        m_record->frames.append(QJsonObject{{QStringLiteral("type"), QStringLiteral("text")}, {QStringLiteral("text"), text}});
        // What arrives after the end is still recorded, but gets no answer.
        if (m_phase == Phase::ended) {
            return;
        }
        if (text == kFinalize) {
            handle(Event{Event::Kind::finalize, {}});
        } else if (text.isEmpty()) {
            // Set before the event is handled. handle does not look at the phase, so an end that
            // is held back for the recognizer is still answered later.
            m_phase = Phase::ended;
            handle(Event{Event::Kind::end, {}});
        } else {
            refuse(QStringLiteral("unexpected text message"));
        }
    }

    void onBinary(const QByteArray &data)
    {
        if (m_phase == Phase::configuring) {
            refuse(QStringLiteral("the first message must be the session configuration"));
            return;
        }
        m_record->frames.append(QJsonObject{{QStringLiteral("type"), QStringLiteral("binary")},
            {QStringLiteral("bytes"), static_cast<qint64>(data.size())}});
        // Has to be counted before the scripted responses are looked at, so that a response due
        // within this chunk goes out now and not with the next one.
        m_record->audioBytes += data.size();
        if (m_phase == Phase::ended) {
            return;
        }
        sendScriptedResponses();
        handle(Event{Event::Kind::audio, data});
    }

    // What the recognizer answers, in the order the client sent it: held
    // back while the recognizer is still loading.
    struct Event {
        enum class Kind { audio, finalize, end };
        Kind kind;
        // Filled for audio events only.
        QByteArray audio;
    };

    // While the recognizer is loading, all events are queued, not just audio; a finalize that
    // overtook its audio would miss the words in it.
    void handle(Event event)
    {
        if (m_awaitingRecognizer) {
            m_held.push_back(std::move(event));
            return;
        }
        switch (event.kind) {
        case Event::Kind::audio:
            // With a script, or without a source of recognizers, there is none and the audio is
            // only counted.
            if (m_recognizer) {
                for (const QJsonObject &message : m_recognizer->feed(event.audio)) {
                    send(message);
                }
            }
            break;
        case Event::Kind::finalize:
            finalize();
            break;
        case Event::Kind::end:
            // Without a script the closing message is always sent; a script can hold it back.
            if (!m_script || m_script->answerFinished) {
                send(QJsonObject{{QStringLiteral("tokens"), QJsonArray()}, {QStringLiteral("finished"), true}});
            }
            break;
        }
    }

    // The flag has to be cleared first, or handle would put the held events back into the queue.
    // Without a recognizer the session is refused and the held events stay unanswered.
    void takeRecognizer(std::unique_ptr<SpeechRecognizer> recognizer, const QString &error)
    {
        m_awaitingRecognizer = false;
        if (!recognizer) {
            qCWarning(lcSpeech).noquote() << "no recognizer:" << error;
            refuse(QStringLiteral("speech recognition is unavailable"), QWebSocketProtocol::CloseCodeBadOperation);
            return;
        }
        m_recognizer = std::move(recognizer);
        // Empties the member before the replay, so the loop walks a deque that handle cannot
        // change.
        auto held = std::exchange(m_held, {});
        for (Event &event : held) {
            handle(std::move(event));
        }
    }

    void configure(const QString &text)
    {
        QJsonObject message;
        const QString problem = sessionMessageProblem(text, &message);
        // Done before the problem is reported, so that a refused message is on record too, without
        // its key. A message with no api_key is not recorded.
        if (message.contains(QLatin1String("api_key"))) {
            QJsonObject redacted = message;
            redacted.insert(QStringLiteral("api_key"), kRedacted);
            m_record->message = redacted;
        }
        if (!problem.isEmpty()) {
            refuse(QStringLiteral("invalid session message: ") + problem);
            return;
        }
        // The lookup is given the service's own clock, which a test can move ahead.
        const auto user = m_hub.m_state.userOfKey(message.value(QLatin1String("api_key")).toString(), nowMillis());
        if (!user) {
            refuse(QStringLiteral("invalid api key"));
            return;
        }
        m_record->userId = *user;
        m_script = m_hub.m_state.scriptFor(*user);
        m_phase = Phase::streaming;
        // A script wins over the recognizer. The flag is set before the request, so that even an
        // answer given at once would find it set and clear it. With neither script nor recognizer,
        // finalize and the end are still answered, but audio is not.
        if (!m_script && m_hub.m_recognizers) {
            m_awaitingRecognizer = true;
            m_hub.m_recognizers->take(this, [this](std::unique_ptr<SpeechRecognizer> recognizer, const QString &error) {
                takeRecognizer(std::move(recognizer), error);
            });
        }
        // Sends the responses due at 0 ms, before any audio has arrived.
        sendScriptedResponses();
    }

    void finalize()
    {
        QJsonArray tokens;
        if (m_script) {
            tokens = m_script->onFinalize;
        } else if (m_recognizer) {
            tokens = m_recognizer->finalize();
        }
        // The marker comes after the tokens it closes. A script can leave it out, and if it has no
        // tokens either, nothing is sent.
        if (!m_script || m_script->answerFin) {
            tokens.append(QJsonObject{{QStringLiteral("text"), QStringLiteral("<fin>")}, {QStringLiteral("is_final"), true}});
        }
        if (!tokens.isEmpty()) {
            send(QJsonObject{{QStringLiteral("tokens"), tokens}});
        }
    }

    // Sends each response once, as soon as enough audio was heard: 3200 bytes are 100 ms, so those
    // with afterAudioMs up to 100 go out. The loop stops at the first that is not due, so a script
    // must list its responses by rising time.
    void sendScriptedResponses()
    {
        if (!m_script) {
            return;
        }
        const qint64 heardMs = m_record->audioBytes / kBytesPerMs;
        while (m_nextResponse < m_script->responses.size() && m_script->responses.at(m_nextResponse).afterAudioMs <= heardMs) {
            const QJsonValue message = m_script->responses.at(m_nextResponse++).message;
            // A string goes out as it stands, which lets a script send text that is not JSON.
            // Arrays are written as JSON, and what is neither is sent as an object, empty if it
            // was none.
            if (message.isString()) {
                m_socket->sendTextMessage(message.toString());
            } else if (message.isArray()) {
                m_socket->sendTextMessage(QString::fromUtf8(QJsonDocument(message.toArray()).toJson(QJsonDocument::Compact)));
            } else {
                send(message.toObject());
            }
        }
    }

    void send(const QJsonObject &message) { m_socket->sendTextMessage(compact(message)); }

    // The service's answer to a broken session: the error, then a close.
    void refuse(const QString &error,
        QWebSocketProtocol::CloseCode code = QWebSocketProtocol::CloseCodePolicyViolated)
    {
        qCInfo(lcSpeech).noquote() << "session refused:" << error;
        // The phase and the record are settled before the close, so that later messages get no
        // answer and the disconnect handler finds the code already set.
        m_phase = Phase::ended;
        m_record->refusal = error;
        m_record->closeCode = static_cast<int>(code);
        m_record->closedBy = QStringLiteral("service");
        send(QJsonObject{{QStringLiteral("error"), error}});
        m_socket->close(code, error);
    }

    SpeechHub &m_hub;
    QWebSocket *m_socket;
    std::shared_ptr<SpeechSessionRecord> m_record;
    Phase m_phase = Phase::configuring;
    // Fixed when the session is configured; empty means that the recognizer answers, if there is
    // one.
    std::optional<SpeechScript> m_script;
    qsizetype m_nextResponse = 0;
    std::unique_ptr<SpeechRecognizer> m_recognizer;
    bool m_awaitingRecognizer = false;
    std::deque<Event> m_held;
};

// `recognizers` may be null; the hub then leaves the recognizer state as it is and sessions live
// on scripts alone. Otherwise the state starts from ready() and follows each readyChanged.
SpeechHub::SpeechHub(SpeechState &state, RecognizerSource *recognizers, QObject *parent)
    : QObject(parent), m_state(state), m_recognizers(recognizers)
{
    if (m_recognizers) {
        m_state.setRecognizer(m_recognizers->ready() ? SpeechState::Recognizer::ready : SpeechState::Recognizer::loading);
        connect(m_recognizers, &RecognizerSource::readyChanged, this, [this](bool ready) {
            m_state.setRecognizer(ready ? SpeechState::Recognizer::ready : SpeechState::Recognizer::loading);
        });
    }
}

bool SpeechHub::isSpeechPath(const QString &path)
{
    return path == kSpeechPath;
}

// Takes over the socket. The session is not stored, as it deletes itself when the socket
// disconnects, or goes with the hub.
void SpeechHub::adopt(QWebSocket *socket)
{
    new Session(*this, socket);
}

} // namespace vxs
