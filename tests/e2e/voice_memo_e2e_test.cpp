// Voice memos end to end: the microphone of a sound server of the test's own
// recorded into an AAC file, uploaded to the stand-in and registered as a
// dictation of the block; the service's refusals reach the page as their
// codes and the memo goes up again on a retry.

#include "local_service.h"
#include "service_client.h"
#include "wait.h"

#include "dictation/dictation_controller.h"
#include "platform/clock.h"
#include "speech/audio_recorder.h"
#include "support/ffprobe.h"
#include "support/private_pulse_server.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vx::e2e {
namespace {

using test::PrivatePulseServer;

// Joins a real recorder, the controller and the service, and keeps the statuses the page would
// receive. A test records with recordAndStop(), then compares the statuses with what the service
// itself lists.
class VoiceMemoEndToEnd : public testing::Test {
protected:
    void SetUp() override
    {
        const auto failure = sound.start();
        ASSERT_FALSE(failure) << failure->toStdString();
        sound.useInThisProcess();
        ASSERT_TRUE(waitUntil([] { return AudioInput::inputAvailable(); }));
        service = LocalService::start();
        ASSERT_TRUE(service);
        api = clientFor(*service, QString::fromLatin1(kAnaToken));
        // The dictations are registered under this note's path, so the note has to exist before
        // the first recording.
        awaited(api->createNote(newNote(kNote, QStringLiteral("Reunião"))));
        controller = std::make_unique<DictationController>(
            api, [] { return std::make_unique<AudioRecorder>(); }, directory.path(), Clock::live());
        // Stands in for the page: only dictationStatus messages are kept, as the status alone or
        // as status:error. A status "failed" with the error "busy" becomes "failed:busy".
        controller->deliver = [this](const QString &, const BridgeIn &message) {
            const QJsonObject object = QJsonDocument::fromJson(message.json().value_or(QString()).toUtf8()).object();
            if (object.value(QStringLiteral("type")).toString() == QLatin1String("dictationStatus")) {
                const QString error = object.value(QStringLiteral("error")).toString();
                statuses.append(object.value(QStringLiteral("status")).toString() +
                                (error.isEmpty() ? QString() : QLatin1Char(':') + error));
            }
            return true;
        };
        controller->useUser(QStringLiteral("ana"));
    }
    // The controller's callback appends to statuses, which is declared last and so would be
    // destroyed before the controller; the reset here ends the controller while the list still
    // exists.
    void TearDown() override { controller.reset(); }

    // Asks the service and not the controller, so a memo counts only when its registration has
    // arrived.
    QJsonArray dictations() const
    {
        auto http = HttpTransport::live({service->ca()});
        const auto answer = finish(http->send(service->request("GET", QStringLiteral("/__admin/dictations"))))->value();
        return QJsonDocument::fromJson(answer.body).object().value(QStringLiteral("dictations")).toArray();
    }

    // Records a tone of `seconds` into block b1 and stops: the microphone is
    // fed (in real time) only while it is read.
    void recordAndStop(double seconds)
    {
        // The outcome is read from active(), not from the task's value; on failure the statuses
        // collected so far say why.
        finish(controller->start(kNote, QStringLiteral("b1")));
        ASSERT_TRUE(controller->active()) << statuses.join(QLatin1Char(' ')).toStdString();
        sound.feedMicrophone(PrivatePulseServer::tone(440, 48000, 2, seconds));
        // The tone takes its own length to play, so the wait gets a wider bound than the default.
        ASSERT_TRUE(waitUntil([this] { return sound.fed(); }, 20000));
        finish(controller->stop(kNote, QStringLiteral("b1")), 20000);
    }

    static inline const QString kNote = QStringLiteral("memo-note");
    PrivatePulseServer sound;
    std::unique_ptr<LocalService> service;
    std::shared_ptr<APIClient> api;
    QTemporaryDir directory;
    std::unique_ptr<DictationController> controller;
    QStringList statuses;
};

TEST_F(VoiceMemoEndToEnd, AStoppedMemoIsUploadedAndRegisteredForItsBlock)
{
    recordAndStop(1.2);
    // An ASSERT inside the helper leaves only the helper, so the test has to check for it and stop
    // by itself.
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(statuses, (QStringList{QStringLiteral("recording"), QStringLiteral("uploaded")}));
    const QJsonArray listed = dictations();
    ASSERT_EQ(listed.size(), 1);
    const QJsonObject dictation = listed.first().toObject();
    EXPECT_EQ(dictation.value(QStringLiteral("noteId")).toString(), kNote);
    EXPECT_EQ(dictation.value(QStringLiteral("sectionBlockId")).toString(), QStringLiteral("b1"));
    const qint64 duration = dictation.value(QStringLiteral("durationMs")).toInteger();
    // The tone lasts 1200 ms: 100 ms may be lost at the edges, while the upper bound leaves room
    // for a slow machine between start and stop.
    EXPECT_GE(duration, 1100);
    EXPECT_LT(duration, 5000);
    // Once uploaded, the memo must leave no local file behind.
    EXPECT_TRUE(QDir(controller->directory()).entryList({QStringLiteral("*.m4a")}).isEmpty());
}

TEST_F(VoiceMemoEndToEnd, TheServiceRefusalsBecomeTheirCodesAndARetrySendsTheMemo)
{
    struct Case {
        const char *fault;
        QString status;
    };
    // A 409 is "busy" only when the body carries that code; the same status without it is a plain
    // "upload" failure. The first three faults refuse the registration, the last one the PUT under
    // /images.
    const Case cases[] = {
        {R"({"status": 409, "code": "busy", "pathPrefix": "/notes/memo-note/dictations"})", QStringLiteral("failed:busy")},
        {R"({"status": 409, "pathPrefix": "/notes/memo-note/dictations"})", QStringLiteral("failed:upload")},
        {R"({"status": 429, "pathPrefix": "/notes/memo-note/dictations"})", QStringLiteral("failed:quota")},
        {R"({"status": 413, "pathPrefix": "/images", "method": "PUT"})", QStringLiteral("failed:tooLong")},
    };
    int registered = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.fault);
        statuses.clear();
        // Nothing clears the fault before the retry, which is expected to succeed, so the test
        // relies on it being spent by the first attempt.
        service->injectFault(c.fault);
        recordAndStop(0.3);
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_FALSE(statuses.isEmpty());
        EXPECT_EQ(statuses.last(), c.status);
        // Exactly one entry also shows that the retries of the earlier cases left nothing waiting.
        ASSERT_EQ(controller->pending().size(), 1u);
        const QString file = controller->pending().begin()->second.file;
        EXPECT_TRUE(QFile::exists(QDir(controller->directory()).filePath(file)));
        // The kept file must be a finished recording that a probe can read, not merely a name on
        // disk, since the retry sends it.
        EXPECT_EQ(test::probeAudio(QDir(controller->directory()).filePath(file)).value(QStringLiteral("codec_name")),
                  QStringLiteral("aac"));

        finish(controller->retry(kNote, QStringLiteral("b1"), std::nullopt), 20000);
        EXPECT_EQ(statuses.last(), QStringLiteral("uploaded"));
        EXPECT_TRUE(controller->pending().empty());
        // Registrations add up over the cases, 1 after the first and 4 after the last; a refused
        // attempt that had registered anyway would make the count too high.
        EXPECT_EQ(dictations().size(), ++registered);
    }
}

} // namespace
} // namespace vx::e2e
