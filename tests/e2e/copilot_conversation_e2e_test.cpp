// A meeting conversation end to end: the application's copilot controller
// with its real engines over a sound server of the test's own (the
// microphone and what the desktop plays), the stand-in's scripted speech
// sessions, turn stream, end and scribe.

#include "app_parts.h"
#include "local_service.h"
#include "service_client.h"
#include "wait.h"

#include "application/app_copilot.h"
#include "application/app_entry.h"
#include "platform/app_config.h"
#include "platform/paths.h"
#include "copilot/copilot_controller.h"
#include "copilot/copilot_fakes.h"
#include "platform/audio_input.h"
#include "platform/clock.h"
#include "speech/vocabulary_store.h"
#include "speech/voice_token_provider.h"
#include "support/memory_defaults.h"
#include "support/memory_secret_store.h"
#include "support/private_pulse_server.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vx::e2e {
namespace {

using test::PrivatePulseServer;

// Every speech session of the test hears "Bom dia" from its first speaker as
// soon as audio arrives.
constexpr const char *kSpeech = R"({
    "responses": [
        {"afterAudioMs": 200, "message": {"tokens": [{"text": "Bom dia", "is_final": true, "speaker": 1, "start_ms": 0, "end_ms": 600}]}}
    ],
    "onFinalize": [{"text": " pessoal", "is_final": true, "speaker": 1, "start_ms": 700, "end_ms": 1100}]
})";

// Reads one list from the service's admin side over a transport of its own, apart from the client
// under test. A body that is not JSON, or one without the member, comes out as an empty array, so
// a caller that polls can take empty as "nothing yet".
QJsonArray adminArray(const LocalService &service, const QString &path, const QString &member)
{
    auto transport = HttpTransport::live({service.ca()});
    const auto answered = finish(transport->send(service.request("GET", path)));
    return QJsonDocument::fromJson(answered->value().body).object().value(member).toArray();
}

// The steps build on each other: the sound server and the speech script stand before the
// controller opens a session, and both sources are on before a sound is played. Conditions are
// polled up to a bound rather than slept for, so the timeouts are upper limits and not the usual
// duration.
TEST(CopilotConversationEndToEnd, HearsBothSourcesSendsAnAutoTurnAndFilesTheTranscriptIntoTheSticky)
{
    PrivatePulseServer sound;
    const auto failure = sound.start();
    ASSERT_FALSE(failure) << failure->toStdString();
    // The process is pointed at the sound server once that has started and before an audio input
    // is asked for. The wait below then holds the test until an input shows up, which the
    // conversation needs.
    sound.useInThisProcess();
    ASSERT_TRUE(waitUntil([] { return AudioInput::inputAvailable(); }));

    auto service = LocalService::start();
    ASSERT_TRUE(service);
    auto api = clientFor(*service, QString::fromLatin1(kAnaToken));
    auto keys = VoiceTokenProvider::live(*api);
    test::MemoryDefaults defaults;
    VocabularyStore vocabulary(defaults);
    auto http = HttpTransport::live({service->ca()});
    // The script has to be in place before the controller opens its speech sessions. The 204
    // confirms that the service took it.
    ASSERT_EQ(
        finish(http->send(service->jsonRequest("PUT", QStringLiteral("/__admin/speech"), nullptr, kSpeech)))->value().status,
        204);

    auto app = std::make_shared<test::FakeCopilotApp>();
    // The controller is built on the key provider and the vocabulary, which are declared above it
    // and therefore destroyed after it. API calls and speech sockets go to the same local service,
    // whose certificate is passed along.
    std::unique_ptr<CopilotController> copilot = AppCopilot::liveController(
        api, *keys, vocabulary, Clock::live(), service->webSocketUrl(QStringLiteral("/transcribe-websocket")),
        {service->ca()}, app);
    // No window here: the receipt waits for one, and nothing chimes.
    copilot->setPanelVisible(false);
    // Connected before the start so that no update is missed. An entry without a value differs
    // from an empty list: it says there is no live transcript at all, which the end of the test
    // looks for.
    QList<std::optional<QList<Segment>>> live;
    QObject::connect(copilot.get(), &CopilotController::liveTranscript,
                     [&live](const QString &, const std::optional<QList<Segment>> &segments) { live.append(segments); });

    finish(copilot->start(std::nullopt), 20000)->value();
    ASSERT_EQ(copilot->phase(), CopilotController::Phase::live);
    // Taken while the session is live, to find the conversation's note among the user's notes
    // after the stop.
    const QString noteId = copilot->session()->noteId;
    finish(copilot->setHearsMac(true), 20000)->value();
    ASSERT_TRUE(copilot->hearsMac());

    // The pitch of the tones does not matter. The scripted sessions answer with their words once
    // 200 ms of audio has arrived, whatever it holds.
    sound.feedMicrophone(PrivatePulseServer::tone(440, 48000, 2, 1.0));
    const auto player = sound.playIntoSink(PrivatePulseServer::tone(660, 48000, 2, 1.0), 48000, 2);
    // Both sessions say the same words, so the speaker is what tells the sources apart: "eu" for
    // the microphone, "eles" for what the desktop plays. One voice alone leaves the condition
    // false.
    const auto heardBoth = [&] {
        bool me = false;
        bool them = false;
        for (const Segment &segment : copilot->segments()) {
            me = me || (segment.speaker == QLatin1String("eu") && segment.text == QLatin1String("Bom dia"));
            them = them || (segment.speaker == QLatin1String("eles") && segment.text == QLatin1String("Bom dia"));
        }
        return me && them;
    };
    ASSERT_TRUE(waitUntil(heardBoth, 20000));
    ASSERT_FALSE(live.isEmpty());

    // A pause of 1.5 s after the last change sends the automatic turn.
    ASSERT_TRUE(waitUntil([&] { return !adminArray(*service, "/__admin/copilot/turns", "turns").isEmpty(); }, 20000));
    // The test never asks for a turn, so the first one received must be the controller's own,
    // marked "auto" and carrying what was heard.
    const QJsonObject turn = adminArray(*service, "/__admin/copilot/turns", "turns").first().toObject();
    EXPECT_EQ(turn.value("body").toObject().value("action").toString(), "auto");
    EXPECT_FALSE(turn.value("body").toObject().value("segments").toArray().isEmpty());
    // The service lists a turn when the request arrives, which can be before its answer has been
    // read here. The answer is compared once the controller has stopped thinking. The text goes on
    // with the number of segments, as in "Recebi 2 trechos.", and that depends on timing, so the
    // fixed beginning is what is checked.
    ASSERT_TRUE(waitUntil([&] { return !copilot->isThinking(); }, 10000));
    EXPECT_TRUE(copilot->answer().startsWith(QStringLiteral("Recebi "))) << copilot->answer().toStdString();
    // Both sounds are waited for before the stop, so that the end does not cut into them.
    player->waitForFinished(5000);
    sound.waitFed();

    // Stopping collects both engines' last words and files the conversation.
    finish(copilot->stop(), 40000)->value();
    EXPECT_EQ(copilot->phase(), CopilotController::Phase::off);
    ASSERT_TRUE(copilot->receipt());
    EXPECT_FALSE(copilot->receipt()->failed);
    EXPECT_EQ(copilot->receipt()->summary, QStringLiteral("Reunião arquivada."));
    ASSERT_FALSE(live.isEmpty());
    // The last update withdraws the live transcript instead of leaving the final segments in view.
    EXPECT_EQ(live.last(), std::nullopt);

    const QList<Note> notes = awaited(api->notes());
    const auto sticky = std::find_if(notes.begin(), notes.end(), [&](const Note &n) { return n.id == noteId; });
    ASSERT_NE(sticky, notes.end());
    // Both voices, the words of the turn and the last words of the end.
    EXPECT_TRUE(sticky->preview.startsWith(QStringLiteral("Reunião\n[00:00] eu: Bom dia"))) << sticky->preview.toStdString();
    EXPECT_TRUE(sticky->preview.contains(QStringLiteral("eles: Bom dia"))) << sticky->preview.toStdString();
    // This word stands only in the script's "onFinalize" part. Finding it in the note shows that
    // the stop waited for the speech sessions' final words before it filed the transcript.
    EXPECT_TRUE(sticky->preview.contains(QStringLiteral("pessoal"))) << sticky->preview.toStdString();
}

// The copilot's window as far as these tests see it.
class RecordingPanel final : public CopilotPanelPresenting {
public:
    void show() override { visible = true; }
    void hide() override { visible = false; }
    bool isVisible() const override { return visible; }
    // Public so that a test holding the panel can read it directly, while the copilot drives the
    // same object through the interface.
    bool visible = false;
};

// A session that expires while the meeting ends keeps what the service has
// not got for the user's next sign-in, which offers it again and files it.
TEST(CopilotConversationEndToEnd, AnExpiryMidMeetingKeepsTheUnsavedEndForTheNextSignIn)
{
    PrivatePulseServer sound;
    const auto failure = sound.start();
    ASSERT_FALSE(failure) << failure->toStdString();
    sound.useInThisProcess();
    ASSERT_TRUE(waitUntil([] { return AudioInput::inputAvailable(); }));

    auto service = LocalService::start();
    ASSERT_TRUE(service);
    auto http = HttpTransport::live({service->ca()});
    ASSERT_EQ(
        finish(http->send(service->jsonRequest("PUT", QStringLiteral("/__admin/speech"), nullptr, kSpeech)))->value().status,
        204);
    QTemporaryDir dir;
    const Paths paths = Paths::under(dir.path());
    auto defaults = std::make_shared<test::MemoryDefaults>();
    test::MemorySecretStore secrets;
    // Set before the parts and the model are built, so that whatever reads the service's address
    // from the configuration finds the local one.
    AppConfig::setBundleInfo(QJsonObject{{"VellumixAPI", service->url(QStringLiteral("/")).toString()}});
    AppModel::Parts parts = livePartsFor(*service, paths, defaults, secrets, QString::fromLatin1(kAnaToken), [](const QUrl &) {});
    // The client is copied out first because the next line moves the parts away. The test uses it
    // for the controller and for reading the notes at the end.
    const std::shared_ptr<APIClient> api = parts.api;
    auto model = std::make_unique<AppModel>(std::move(parts));

    auto keys = VoiceTokenProvider::live(*api);
    VocabularyStore vocabulary(*defaults);
    auto panel = std::make_shared<RecordingPanel>();
    AppCopilot::Parts copilotParts;
    copilotParts.controller = AppCopilot::liveController(api, *keys, vocabulary, Clock::live(),
                                                         service->webSocketUrl(QStringLiteral("/transcribe-websocket")),
                                                         {service->ca()}, std::make_shared<test::FakeCopilotApp>());
    copilotParts.panel = panel;
    copilotParts.paths = paths;
    auto appCopilot = std::make_shared<AppCopilot>(*model, std::move(copilotParts));
    CopilotController &copilot = appCopilot->controller();
    // The copilot is put into the model before the launch, so the launch and the later sign-in
    // find it there.
    model->seams().copilot = appCopilot;
    model->launch();
    // Used for both sign-ins. It turns false when the session expires, so the second wait cannot
    // pass on the state of the first.
    const auto loaded = [&] { return model->syncing() && !model->launchLoading(); };
    ASSERT_TRUE(waitUntil(loaded, 20000));

    model->startConversation(std::nullopt);
    // The panel shows at once, before the session is live; the phase has to be waited for.
    EXPECT_TRUE(panel->visible);
    ASSERT_TRUE(waitUntil([&] { return copilot.phase() == CopilotController::Phase::live; }, 20000));
    // Both ids are needed after the session is gone: one to aim the fault at this session's end,
    // the other to find its note after the second sign-in.
    const QString noteId = copilot.session()->noteId;
    const QString sessionId = copilot.session()->sessionId;
    sound.feedMicrophone(PrivatePulseServer::tone(440, 48000, 2, 1.0));
    ASSERT_TRUE(waitUntil([&] { return !copilot.segments().isEmpty(); }, 20000));
    sound.waitFed();

    // The end is answered 401: the session expires while the meeting ends.
    service->injectFault(QStringLiteral(R"({"status": 401, "pathPrefix": "/copilot/sessions/%1/end"})")
                             .arg(sessionId)
                             .toUtf8());
    model->stopConversation();
    const QString kept = AppCopilot::keptEndPath(paths, QString::fromLatin1(kAnaId));
    // The sign-out and the writing of the file are awaited together, so their order does not
    // matter.
    ASSERT_TRUE(waitUntil([&] { return !model->syncing() && QFile::exists(kept); }, 40000));
    EXPECT_EQ(copilot.phase(), CopilotController::Phase::off);
    EXPECT_EQ(copilot.receipt(), std::nullopt);
    EXPECT_FALSE(panel->visible);
    const QFileDevice::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther
                                            | QFile::WriteOther | QFile::ExeOther;
    // The mask leaves just the group's and others' bits. A file with mode 0600 gives nothing,
    // while 0640 would leave the group's read bit and fail.
    EXPECT_EQ(QFile::permissions(kept) & others, QFileDevice::Permissions());

    // The same user signs in again: the unsaved end is offered in the window.
    model->session().signIn(AuthProvider::google);
    // The callback given to the parts does nothing with the address it gets, so the test itself
    // hands over the link that completes the sign-in.
    entry::openLinks(*model, {QStringLiteral("vellumix://auth#token=") + QString::fromLatin1(kAnaToken)});
    ASSERT_TRUE(waitUntil([&] { return loaded() && copilot.receipt().has_value(); }, 20000));
    EXPECT_TRUE(copilot.receipt()->unsaved());
    EXPECT_TRUE(panel->visible);
    // The transcript kept for the end writes the speaker as "Eu", the filed note as "eu". Both
    // comparisons are case sensitive.
    EXPECT_TRUE(copilot.receipt()->unsavedEnd->transcript.contains(QStringLiteral("Eu: Bom dia")));

    // Once the retry succeeds the receipt stays but no longer counts as unsaved, and the kept file
    // is gone, so a later sign-in has nothing to offer again.
    finish(copilot.retryEnd(), 20000)->value();
    ASSERT_TRUE(copilot.receipt());
    EXPECT_FALSE(copilot.receipt()->unsaved());
    EXPECT_FALSE(QFile::exists(kept));
    const QList<Note> notes = awaited(api->notes());
    const auto sticky = std::find_if(notes.begin(), notes.end(), [&](const Note &n) { return n.id == noteId; });
    ASSERT_NE(sticky, notes.end());
    EXPECT_TRUE(sticky->preview.startsWith(QStringLiteral("Reunião\n[00:00] eu: Bom dia"))) << sticky->preview.toStdString();

    // Released by hand because of the order of declaration. At the end of the scope the model
    // would go after the key provider and the vocabulary, which are declared later and which the
    // copilot's controller was built on.
    appCopilot.reset();
    model.reset();
}

} // namespace
} // namespace vx::e2e
