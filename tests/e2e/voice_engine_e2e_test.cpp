// The voice engine end to end: the microphone of a sound server of the
// test's own, the stand-in's speech-to-text session with a script, and the
// service's temporary key.

#include "local_service.h"
#include "service_client.h"
#include "wait.h"

#include "platform/clock.h"
#include "platform/websocket_transport.h"
#include "speech/audio_streamer.h"
#include "speech/soniox_realtime_client.h"
#include "speech/vocabulary_store.h"
#include "speech/voice_engine.h"
#include "speech/voice_token_provider.h"
#include "support/memory_defaults.h"
#include "support/private_pulse_server.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

namespace vx::e2e {
namespace {

using test::PrivatePulseServer;

// The order of the test is forced: the microphone must exist before the engine opens it, the
// script must be at the service before the session starts, and the recorded frames are read only
// after the engine has finished.
TEST(VoiceEngineEndToEnd, MicrophoneToTheFinalTranscriptWithTheSilenceBeforeTheFinalize)
{
    // Declared first so that it is destroyed last, after the engine that reads its microphone.
    PrivatePulseServer sound;
    const auto failure = sound.start();
    ASSERT_FALSE(failure) << failure->toStdString();
    sound.useInThisProcess();
    ASSERT_TRUE(waitUntil([] { return AudioInput::inputAvailable(); }));

    auto service = LocalService::start();
    ASSERT_TRUE(service);
    auto api = clientFor(*service, QString::fromLatin1(kAnaToken));
    auto keys = VoiceTokenProvider::live(*api);
    test::MemoryDefaults defaults;
    VocabularyStore vocabulary(defaults);
    // The only term in the store; the session's context is compared with exactly this word below.
    vocabulary.add(QStringLiteral("Tolvar"));

    auto http = HttpTransport::live({service->ca()});
    // The first answer is not final, so it must leave no trace in the committed text. The second
    // comes once 300 ms of audio have arrived, and the last word only in reply to the finalize
    // message; its leading space makes "Fala com o" + " Tolvar" read "Fala com o Tolvar".
    const QByteArray script = R"({
        "responses": [
            {"afterAudioMs": 0, "message": {"tokens": [{"text": "Fala", "is_final": false}]}},
            {"afterAudioMs": 300, "message": {"tokens": [{"text": "Fala com o", "is_final": true, "speaker": 1, "start_ms": 0, "end_ms": 300}]}}
        ],
        "onFinalize": [{"text": " Tolvar", "is_final": true, "speaker": 1, "start_ms": 350, "end_ms": 700}]
    })";
    ASSERT_EQ(finish(http->send(service->jsonRequest("PUT", QStringLiteral("/__admin/speech"), nullptr, script)))->value().status,
              204);

    const QList<QSslCertificate> cas{service->ca()};
    // The key and vocabulary callbacks hold references, so both objects have to outlive the
    // engine; the certificates are captured by value.
    VoiceEngine engine([&keys] { return keys->token(); }, std::make_shared<AudioStreamer>(),
                       [cas] { return std::shared_ptr<WebSocketTransport>(WebSocketTransport::live(cas)); },
                       [&vocabulary] { return vocabulary.contextPayload(); }, Clock::live(),
                       service->webSocketUrl(QStringLiteral("/transcribe-websocket")));
    QList<float> levels;
    engine.setOnLevel([&levels](float level) { levels.append(level); });
    QList<VoiceError> failures;
    engine.setOnFailure([&failures](const VoiceError &error) { failures.append(error); });
    LiveTranscript shown;
    // value() throws what the task threw, so a failed start ends the test here and not at a later
    // time-out.
    finish(engine.start(false, [&shown](const LiveTranscript &transcript) { shown = transcript; }))->value();

    sound.feedMicrophone(PrivatePulseServer::tone(440, 48000, 2, 1.0));
    ASSERT_TRUE(waitUntil([&] { return shown.stable == QStringLiteral("Fala com o"); }));
    // The whole second of tone has to be taken before finishing, or speech could still follow the
    // silence.
    sound.waitFed();
    const auto finished = finish(engine.finish(), 20000);
    EXPECT_EQ(finished->value().committed(), QStringLiteral("Fala com o Tolvar"));
    EXPECT_TRUE(failures.isEmpty());
    EXPECT_FALSE(levels.isEmpty());

    auto sessionsAnswer = finish(http->send(service->request("GET", QStringLiteral("/__admin/speech/sessions"))));
    const QJsonArray sessions =
        QJsonDocument::fromJson(sessionsAnswer->value().body).object().value(QLatin1String("sessions")).toArray();
    ASSERT_EQ(sessions.size(), 1);
    const QJsonObject session = sessions.first().toObject();
    EXPECT_EQ(session.value("message").toObject().value("context").toObject().value("terms").toArray(),
              QJsonArray{"Tolvar"});
    const QJsonArray frames = session.value("frames").toArray();
    qsizetype finalize = -1;
    for (qsizetype i = 0; i < frames.size(); ++i) {
        if (frames.at(i).toObject().value("text").toString() == SonioxRealtimeClient::kFinalizeMessage) {
            finalize = i;
        }
    }
    // The silence sits at finalize - 1 and frame 0 is left out of the checks, so 2 is the lowest
    // index that fits.
    ASSERT_GE(finalize, 2);
    // At 3200 bytes for 100 ms, 6400 bytes are 200 ms of silence, sent as one frame.
    EXPECT_EQ(frames.at(finalize - 1).toObject(), (QJsonObject{{"type", "binary"}, {"bytes", 6400}}));
    // Everything before it is the microphone's 100 ms chunks.
    for (qsizetype i = 1; i < finalize - 1; ++i) {
        // A text frame has no "bytes" and reads as 0, so it fails here too.
        EXPECT_EQ(frames.at(i).toObject().value("bytes").toInt(), 3200) << i;
    }
    // 1000 is the WebSocket code for a normal closure.
    EXPECT_EQ(session.value("closeCode").toInt(), 1000);
}

} // namespace
} // namespace vx::e2e
