/*
 * Drives the realtime speech client against the local service's speech endpoint, which answers
 * from a script or from a recognizer. A test starts the service, gets a key, opens a session and
 * sends audio, while a detached coroutine folds the response stream into a shared transcript. The
 * test polls that transcript until the expected state shows, then compares it with the service's
 * own record of the session, read over the admin endpoints. Refused handshakes, bad keys and
 * malformed first messages are checked through the same record or through the error the client
 * reports.
 */
#include "local_service.h"
#include "service_client.h"
#include "wait.h"

#include "platform/clock.h"
#include "platform/websocket_transport.h"
#include "speech/soniox_error.h"
#include "speech/soniox_realtime_client.h"
#include "speech/token_aggregator.h"
#include "speech/voice_token_provider.h"
#include "support/log_capture.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>

namespace vx::e2e {
namespace {

// What the owner of a session read from its stream, folded as the voice
// engine folds it.
struct Transcript {
    // Kept for the whole session, because each response is folded onto the tokens before it;
    // `live` is replaced after every response.
    TokenAggregator aggregator;
    LiveTranscript live;
    // Every final token in order of arrival, including markers such as `<end>` and `<fin>` that
    // the committed text leaves out.
    QList<ServerResponse::WireToken> finalTokens;
    // Set after `error`, so whoever has waited for it can read the outcome.
    bool ended = false;
    // Stays null when the stream ended normally.
    std::exception_ptr error;
};

// Both pointers are taken by value, so the coroutine's frame keeps the stream and the transcript
// alive after the function that launched it has returned.
QCoro::Task<> follow(std::shared_ptr<ResponseStream> stream, std::shared_ptr<Transcript> out)
{
    try {
        // An empty result is the normal end of the stream; a failure arrives as an exception
        // instead. Both paths end with `ended` set, so a waiting test need not tell them apart
        // first.
        while (auto response = co_await stream->next()) {
            QList<STTToken> tokens;
            for (const auto &token : response->tokens) {
                tokens.append(STTToken{token.text, token.isFinal, token.speaker, token.startMs, token.endMs});
                if (token.isFinal) {
                    out->finalTokens.append(token);
                }
            }
            out->live = LiveTranscript::from(out->aggregator.ingest(tokens));
        }
    } catch (...) {
        // Nobody awaits this coroutine, so the failure is stored for the test to inspect instead
        // of being thrown on.
        out->error = std::current_exception();
    }
    out->ended = true;
}

// Starts the session and follows its stream from the moment start()
// returns, as its owner does.
QCoro::Task<> startAndFollow(SonioxRealtimeClient &client, SonioxConfig config, std::shared_ptr<Transcript> out)
{
    co_await client.start(std::move(config));
    // The stream is taken only after start() has succeeded, since a refused start leaves none.
    // Following is launched without co_await: awaiting it would hold the caller until the session
    // ended, before it could send any audio.
    vx::test::start(follow(client.stream(), out));
}

// A null pointer and an exception of another type both give nullopt, so comparing the result with
// an expected SonioxError fails the check instead of throwing out of the test.
std::optional<SonioxError> sonioxFailure(std::exception_ptr error)
{
    try {
        if (error) {
            std::rethrow_exception(error);
        }
    } catch (const SonioxError &e) {
        return e;
    } catch (...) {
    }
    return std::nullopt;
}

class SpeechSession : public ::testing::Test {
protected:
    // Called by each test instead of SetUp because the service takes its arguments at launch. A
    // test may call it again, which replaces the service and everything built on it.
    void startService(const QStringList &arguments = {})
    {
        service = LocalService::start(arguments);
        ASSERT_TRUE(service);
        api = clientFor(*service, QString::fromLatin1(kAnaToken));
        keys = VoiceTokenProvider::live(*api);
        client = std::make_unique<SonioxRealtimeClient>(std::shared_ptr<WebSocketTransport>(WebSocketTransport::live({service->ca()})),
            Clock::live(), service->webSocketUrl(QStringLiteral("/transcribe-websocket")));
    }

    int admin(const QByteArray &method, const QString &path, const QByteArray &body = {}, QByteArray *answer = nullptr)
    {
        auto transport = HttpTransport::live({service->ca()});
        // An empty body sends a plain request, any other body a JSON one. The request uses a
        // transport of its own, apart from the client under test.
        const auto answered = finish(transport->send(body.isEmpty() ? service->request(method, path)
                                                                     : service->jsonRequest(method, path, nullptr, body)));
        if (answer) {
            *answer = answered->value().body;
        }
        return answered->value().status;
    }

    // A body that does not parse gives an empty object, so a poll on one of its fields simply
    // finds nothing yet.
    QJsonObject speechState()
    {
        QByteArray body;
        EXPECT_EQ(admin("GET", QStringLiteral("/__admin/speech/sessions"), {}, &body), 200);
        return QJsonDocument::fromJson(body).object();
    }

    QJsonArray sessions() { return speechState().value(QLatin1String("sessions")).toArray(); }

    // Opens a session with a fresh key and follows its stream.
    std::shared_ptr<Transcript> open(bool diarization = false)
    {
        const QString key = awaited(keys->token());
        const auto context = SonioxContextBuilder::build("Teste", "", {"Tolvar"}, std::nullopt);
        auto transcript = std::make_shared<Transcript>();
        awaited(startAndFollow(*client, SonioxConfig::standard(key, context, diarization), transcript));
        return transcript;
    }

    void sendAudio(const QByteArray &pcm)
    {
        // 3200 bytes are 100 ms of 16 kHz mono 16-bit audio (16000 samples × 2 bytes = 32000 bytes
        // a second). The last chunk may be shorter, and empty input sends nothing. Chunks follow
        // one another without waiting out the time they represent.
        constexpr qsizetype kChunk = 3200;
        for (qsizetype at = 0; at < pcm.size(); at += kChunk) {
            awaited(client->sendAudio(pcm.mid(at, kChunk)));
        }
    }

    std::unique_ptr<LocalService> service;
    std::shared_ptr<APIClient> api;
    std::unique_ptr<VoiceTokenProvider> keys;
    std::unique_ptr<SonioxRealtimeClient> client;
};

TEST_F(SpeechSession, ScriptedResponsesBecomeTheLiveTranscript)
{
    startService();
    const QByteArray script = R"({
        "responses": [
            {"afterAudioMs": 0, "message": {"tokens": [{"text": "Olá", "is_final": false}]}},
            {"afterAudioMs": 100, "message": "this is not JSON"},
            {"afterAudioMs": 200, "message": {"tokens": [{"text": "Olá", "is_final": true, "speaker": 1, "start_ms": 0, "end_ms": 300},
                                                        {"text": " mun", "is_final": false}]}}
        ],
        "onFinalize": [{"text": " mundo", "is_final": true, "speaker": 1, "start_ms": 350, "end_ms": 700}]
    })";
    // The script has to be in place before the session opens, as its first response is due at 0 ms
    // of audio.
    ASSERT_EQ(admin("PUT", QStringLiteral("/__admin/speech"), script), 204);

    vx::test::LogCapture log;
    auto transcript = open();
    ASSERT_TRUE(waitUntil([&] { return transcript->live.provisional == QStringLiteral("Olá"); }));
    // 6400 bytes are 200 ms, enough to release the responses due at 100 ms and 200 ms. Seeing "
    // mun" next therefore also shows that the undecodable message between them did not end the
    // stream.
    sendAudio(QByteArray(6400, '\0'));
    ASSERT_TRUE(waitUntil([&] { return transcript->live.provisional == QStringLiteral(" mun"); }));
    EXPECT_EQ(transcript->live.stable, "Olá");

    // Stopping asks the service to finalize, and the script then answers with the final " mundo"
    // that takes the place of the provisional " mun".
    finish(client->stopGracefully(), 10000)->value();
    ASSERT_TRUE(waitUntil([&] { return transcript->ended; }));
    EXPECT_FALSE(transcript->error);
    // The two final tokens share speaker 1, so they merge into one segment: 0–300 ms and 350–700
    // ms become 0–700 ms, across the gap.
    EXPECT_EQ(transcript->live, (LiveTranscript{"Olá mundo", "", {{"1", 0, 700, "Olá mundo"}}}));
    EXPECT_EQ(transcript->live.committed(), "Olá mundo");

    // The stand-in saw the whole exchange and the client's close.
    QJsonObject session;
    // The service may record the close a little after the client's stream has ended, so the test
    // polls until the close code is a number.
    ASSERT_TRUE(waitUntil([&] {
        const QJsonArray all = sessions();
        session = all.isEmpty() ? QJsonObject() : all.last().toObject();
        return session.value("closeCode").isDouble();
    }));
    EXPECT_EQ(session.value("closeCode").toInt(), 1000);
    EXPECT_EQ(session.value("closedBy").toString(), "client");
    EXPECT_EQ(session.value("userId").toString(), kAnaId);
    EXPECT_EQ(session.value("audioBytes").toInteger(), 6400);
    EXPECT_EQ(session.value("message").toObject().value("api_key").toString(), "<redacted>");
    EXPECT_EQ(session.value("message").toObject().value("context").toObject().value("terms").toArray(), QJsonArray{"Tolvar"});
    const QJsonArray frames = session.value("frames").toArray();
    // Two audio frames of 3200 bytes, the finalize message, and the empty text frame that closes
    // the exchange.
    ASSERT_EQ(frames.size(), 4);
    EXPECT_EQ(frames.at(0).toObject().value("bytes").toInt(), 3200);
    EXPECT_EQ(frames.at(2).toObject().value("text").toString(), SonioxRealtimeClient::kFinalizeMessage);
    EXPECT_EQ(frames.at(3).toObject(), (QJsonObject{{"type", "text"}, {"text", ""}}));

    // The key never reaches the log; the scripted junk does, as dropped.
    const QString key = awaited(keys->token());
    EXPECT_FALSE(log.lines().join('\n').contains(key));
    EXPECT_TRUE(log.contains("Dropping undecodable response"));
    EXPECT_TRUE(log.contains("Session ready in"));
}

TEST_F(SpeechSession, AHandshakeRefusedWith401IsUnauthorized)
{
    startService();
    // The fault matches the WebSocket path only, so the request for a key on the next line is
    // still answered.
    service->injectFault(R"({"status":401,"pathPrefix":"/transcribe-websocket"})");
    const QString key = awaited(keys->token());
    const auto started = finish(client->start(SonioxConfig::standard(key, {}, false)));
    try {
        // value() rethrows what start() failed with; reaching the line after it means that the
        // handshake went through.
        started->value();
        ADD_FAILURE() << "the session opened";
    } catch (const SonioxError &error) {
        EXPECT_EQ(error.kind(), SonioxError::Kind::unauthorized);
    }
    EXPECT_FALSE(client->stream());
}

TEST_F(SpeechSession, AKeyTheServiceDidNotIssueOrThatExpiredEndsTheStream)
{
    startService();
    struct Case {
        const char *name;
        bool issued;
    };
    for (const Case c : {Case{"made up", false}, Case{"expired", true}}) {
        SCOPED_TRACE(c.name);
        QString key = QStringLiteral("local-made-up");
        if (c.issued) {
            key = awaited(keys->token());
            // The key is issued first and the service's clock then moved ten minutes on, so that a
            // genuine key is presented after its expiry.
            service->advanceClock(10 * 60 * 1000);
        }
        auto transcript = std::make_shared<Transcript>();
        // Opening succeeds even with a bad key: the key travels in the first session message, not
        // in the handshake, so the refusal shows only as the end of the stream.
        awaited(startAndFollow(*client, SonioxConfig::standard(key, {}, false), transcript));
        ASSERT_TRUE(waitUntil([&] { return transcript->ended; }));
        EXPECT_EQ(sonioxFailure(transcript->error), SonioxError::closedEarly());
        const QJsonObject session = sessions().last().toObject();
        EXPECT_EQ(session.value("refusal").toString(), "invalid api key");
        EXPECT_EQ(session.value("closeCode").toInt(), 1008);
        // The same client opens the next case's session, so this one is dropped first.
        client->cancel();
    }
}

TEST_F(SpeechSession, TheStandInRefusesSessionMessagesThatBreakTheProtocol)
{
    startService();
    const QString key = awaited(keys->token());
    QJsonObject good = QJsonDocument::fromJson(SonioxConfig::standard(key, {}, false).makeSessionMessage()).object();
    // QJsonObject keeps its keys sorted, so whatever passes through here already has the order the
    // protocol asks for. The case with unsorted keys has to be written out by hand.
    const auto compact = [](const QJsonObject &object) { return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact)); };
    // Changes one member in a copy of the valid message, so that each case breaks a single rule;
    // an undefined value removes the member.
    const auto with = [&good](const char *name, const QJsonValue &value) {
        QJsonObject changed = good;
        if (value.isUndefined()) {
            changed.remove(QLatin1String(name));
        } else {
            changed.insert(QLatin1String(name), value);
        }
        return changed;
    };
    struct Case {
        const char *name;
        QString first;
        QString refusal;
    };
    const Case cases[] = {
        {"diarization sent as false", compact(with("enable_speaker_diarization", false)),
         "invalid session message: \"enable_speaker_diarization\" is sent only as true"},
        {"another sample rate", compact(with("sample_rate", 48000)), "invalid session message: \"sample_rate\" must be 16000"},
        {"no model", compact(with("model", QJsonValue::Undefined)), "invalid session message: \"model\" must be a string"},
        {"an unknown key", compact(with("translation", true)), "invalid session message: unknown key \"translation\""},
        {"an empty context text", compact(with("context", QJsonObject{{"general", QJsonArray()}, {"terms", QJsonArray()}, {"text", ""}})),
         "invalid session message: \"context.text\" must be a string that is not empty"},
        {"keys not sorted", R"({"model":"stt-rt-v5","api_key":"k"})",
         "invalid session message: the session message is not compact JSON with sorted keys"},
        {"not compact", QString::fromUtf8(QJsonDocument(good).toJson(QJsonDocument::Indented)),
         "invalid session message: the session message is not compact JSON with sorted keys"},
        {"the key of no user", compact(with("api_key", "local-nobody")), "invalid api key"},
    };
    // Uses the bare transport because the realtime client builds its own first message; here the
    // text goes out exactly as written.
    auto transport = WebSocketTransport::live({service->ca()});
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto connection = transport->open({service->webSocketUrl(QStringLiteral("/transcribe-websocket")), {}});
        finish(connection->sendText(c.first))->value();
        const auto answer = finish(connection->receive())->value();
        EXPECT_EQ(QJsonDocument::fromJson(answer.text.toUtf8()).object(), (QJsonObject{{"error", c.refusal}}));
        // The error text arrives ahead of the close, so the code is awaited separately.
        ASSERT_TRUE(waitUntil([&] { return sessions().last().toObject().value("closeCode").isDouble(); }));
        const QJsonObject session = sessions().last().toObject();
        EXPECT_EQ(session.value("closeCode").toInt(), 1008);
        EXPECT_EQ(session.value("closedBy").toString(), "service");
        EXPECT_NE(session.value("message").toObject().value("api_key").toString(), key);
    }
}

// "one two three" spoken by espeak-ng, as 16 kHz mono s16le with silence
// around it.
QByteArray spokenDigits(const QTemporaryDir &dir)
{
    const QString wav = dir.filePath("digits.wav");
    const QString raw = dir.filePath("digits.raw");
    QProcess speak;
    speak.start("espeak-ng", {"-w", wav, "one two three"});
    if (!speak.waitForFinished(vx::test::slower(20000)) || speak.exitCode() != 0) {
        ADD_FAILURE() << "espeak-ng failed (scripts/setup installs it): " << speak.errorString().toStdString();
        return {};
    }
    QProcess convert;
    // Converts to the format the session declares and pads 0.5 s of silence before the words and
    // 1.5 s after them. The later silence is the pause from which the recognizer tells that the
    // utterance is over.
    convert.start("sox", {wav, "-r", "16000", "-c", "1", "-b", "16", "-e", "signed-integer", "-t", "raw", raw, "pad", "0.5",
                             "1.5"});
    if (!convert.waitForFinished(vx::test::slower(20000)) || convert.exitCode() != 0) {
        ADD_FAILURE() << "sox failed (scripts/setup installs it): " << convert.readAllStandardError().toStdString();
        return {};
    }
    QFile file(raw);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST_F(SpeechSession, PocketSphinxHearsDigitsWithTheGrammarAndNotWithout)
{
    QTemporaryDir dir;
    const QByteArray audio = spokenDigits(dir);
    ASSERT_FALSE(audio.isEmpty());
    const QString grammar = QStringLiteral(VX_SOURCE_DIR "/tests/e2e/fixtures/digits.gram");
    struct Case {
        const char *name;
        QStringList arguments;
        QString heard;
    };
    // The same audio goes through both set-ups. The misheard "want to free" is expected: it shows
    // that the grammar, and not the recording alone, produces the right digits in the first case.
    const Case cases[] = {
        {"with the digits grammar", {"--speech", "sphinx", "--speech-grammar", grammar}, "one two three"},
        {"with the whole language model", {"--speech", "sphinx"}, "want to free"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        startService(c.arguments);
        // Loading the model takes seconds; the client's waits do not allow for that.
        ASSERT_TRUE(waitUntil([&] { return speechState().value("recognizer").toString() == "ready"; }, 60000));
        auto transcript = open();
        sendAudio(audio);
        // As a speaker would, stop once the pause after the words was heard:
        // decoding with the whole language model is slow on a busy machine,
        // and the finalize waits only 2 s.
        ASSERT_TRUE(waitUntil(
            [&] {
                return std::any_of(transcript->finalTokens.begin(), transcript->finalTokens.end(),
                    [](const auto &token) { return token.text == QLatin1String("<end>"); });
            },
            60000));
        const auto stopped = finish(client->stopGracefully(), 30000);
        // The service's session records are printed to explain a failed stop, and the checks below
        // still run.
        if (stopped->error()) {
            ADD_FAILURE() << QJsonDocument(sessions()).toJson().toStdString();
        }
        ASSERT_TRUE(waitUntil([&] { return transcript->ended; }, 30000));
        QStringList finals;
        for (const auto &token : transcript->finalTokens) {
            finals.append(token.text);
        }
        // The joined text demands exactly one `<end>`, from the pause, and one `<fin>`, from the
        // finalize, both after the words. The committed transcript must hold the words alone.
        EXPECT_EQ(finals.join(QString()), c.heard + "<end><fin>") << finals.join('|').toStdString();
        EXPECT_EQ(transcript->live.committed(), c.heard);
    }
}

} // namespace
} // namespace vx::e2e
