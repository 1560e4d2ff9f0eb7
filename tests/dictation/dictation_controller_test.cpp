/*
 * Runs a DictationController against a fake recorder, a fake service and a manual clock, with real
 * memo files and a real queue file in a temporary directory. A test gives commands for a note and
 * a block, advances the clock to let ticks, prompts and slow uploads through, and then checks the
 * posted messages, the files on disk and what the fakes noted down. The fakes take their answers
 * from plain fields that the test sets beforehand. These fields live in the fixture and not in the
 * controller, so a test can destroy the controller and build another on the same directory, as a
 * relaunch would.
 */
#include "dictation/dictation_controller.h"

#include "support/log_capture.h"
#include "support/manual_clock.h"
#include "support/run_task.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <deque>

namespace vx {
namespace {

using test::ManualClock;
using test::start;

// What the fake recorders of one test did, and how they answer.
struct RecorderScript {
    // False sends a start through the permission prompt, which then holds it until the clock has
    // moved by 1 s.
    bool granted = true;
    // The answer to the permission prompt, given 1 s after it is asked.
    bool grants = true;
    // Stays set after it was thrown, unlike the failure queues of the fake service, so later
    // starts fail too until a test clears it.
    std::optional<RecorderError> startError;
    // Paths of the starts that succeeded. A start that throws adds nothing here.
    QStringList started;
    int stops = 0;
    QList<bool> pauses;
    // The handler set through setOnLevel. Tests call it directly to play the part of the
    // microphone.
    LevelHandler onLevel;
};

// Keeps its state in the RecorderScript, so a test can still read it once the controller has
// dropped the recorder. It holds the script and the clock by reference, and both must outlive it.
class FakeRecorder final : public DictationRecording {
public:
    FakeRecorder(RecorderScript &script, ManualClock &clock) : m_script(script), m_clock(clock) {}

    bool permissionGranted() const override { return m_script.granted; }
    QCoro::Task<bool> requestPermission() override
    {
        // The answer comes only when the test advances the clock, which leaves a gap where a stop
        // or cancel can arrive. The value of grants is read after the wait.
        co_await m_clock.sleep(1000ms);
        co_return m_script.grants;
    }
    LevelHandler onLevel() const override { return m_script.onLevel; }
    void setOnLevel(LevelHandler handler) override { m_script.onLevel = std::move(handler); }
    void start(const QString &path) override
    {
        if (m_script.startError) {
            // Leaves an empty file behind before throwing, so that a test can see whether the
            // controller removes it.
            QFile(path).open(QIODevice::WriteOnly);
            throw *m_script.startError;
        }
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        // The content is a filler. The tests look at the name and presence of the file, not at its
        // audio.
        file.write("aac");
        m_script.started.append(path);
    }
    void stop() override { ++m_script.stops; }
    void setPaused(bool paused) override { m_script.pauses.append(paused); }

private:
    RecorderScript &m_script;
    ManualClock &m_clock;
};

// The service: uploads take `uploadDelay` on the clock, then fail with the
// next queued failure, if any.
class FakeDictationAPI final : public DictationAPI {
public:
    explicit FakeDictationAPI(ManualClock &clock) : m_clock(clock) {}

    // At zero an upload never waits, so its outcome is there without any advance of the clock.
    Millis uploadDelay{0};
    // Each upload takes one failure from the front. Once the queue is empty, uploads succeed.
    std::deque<APIError> uploadFailures;
    // The state that startDictation reports back. A test sets "failed" to have the service turn
    // down a memo whose upload went through.
    QString createdState = QStringLiteral("queued");
    std::deque<APIError> retryFailures;
    QStringList uploadedFiles;
    struct Registered {
        QString note, block, audioKey;
        qint64 durationMs;
    };
    QList<Registered> registered;
    QStringList retried, cancelled;

    QCoro::Task<QString> putImage(QString file, QString mime) override
    {
        // Memos go through putImage as well, so the mime type is what marks them as audio.
        EXPECT_EQ(mime, QStringLiteral("audio/mp4"));
        // Read once, so a change of uploadDelay does not shorten or lengthen an upload already
        // under way.
        const Millis delay = uploadDelay;
        if (delay > 0ms) {
            co_await m_clock.sleep(delay);
        }
        // Looked up after the wait: the queue as it stands when the upload ends decides its
        // outcome.
        if (!uploadFailures.empty()) {
            // Copied before the pop, which destroys the queued element.
            const APIError failure = uploadFailures.front();
            uploadFailures.pop_front();
            throw failure;
        }
        // Lists only uploads that succeeded. The size after the append numbers the key, so the
        // first one gets "audio-1".
        uploadedFiles.append(QFileInfo(file).fileName());
        co_return QStringLiteral("audio-%1").arg(uploadedFiles.size());
    }
    QCoro::Task<DictationCreated> startDictation(QString noteId, QString sectionBlockId, QString audioKey,
                                                 qint64 durationMs) override
    {
        // Appended before the id is built, so the first dictation is "d1".
        registered.append({noteId, sectionBlockId, audioKey, durationMs});
        co_return DictationCreated{QStringLiteral("d%1").arg(registered.size()), createdState};
    }
    QCoro::Task<> retryDictation(QString id) override
    {
        // Noted before a queued failure is thrown, so a failed retry is listed too.
        retried.append(id);
        if (!retryFailures.empty()) {
            const APIError failure = retryFailures.front();
            retryFailures.pop_front();
            throw failure;
        }
        co_return;
    }
    QCoro::Task<> cancelDictation(QString id) override
    {
        cancelled.append(id);
        co_return;
    }

private:
    ManualClock &m_clock;
};

const QString kUser = QStringLiteral("u1");
const QString kNote = QStringLiteral("n1");

// Builds one controller for the user u1 before each test and offers views of what it posted and
// stored. The fakes, the clock and the list of posted messages belong to the fixture and are
// shared by every controller that make returns.
class DictationControllerTest : public testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure here skips the test body, which could not work without the directory.
        ASSERT_TRUE(base.isValid());
        controller = make();
    }

    // The deliver callback must be in place before useUser, because signing in uploads the memos
    // still queued on disk and reports their outcome at once. With the two swapped, the first
    // messages after a relaunch would not reach the list.
    std::unique_ptr<DictationController> make()
    {
        auto made = std::make_unique<DictationController>(
            api, [this] { return std::make_unique<FakeRecorder>(recorder, *clock); }, base.path(), clock);
        // Stores each message as the note id, a space and the JSON, even when no page is open. The
        // returned value tells the controller whether a page took the message; on false it keeps a
        // status for undelivered.
        made->deliver = [this](const QString &noteId, const BridgeIn &message) {
            posted.append(noteId + QLatin1Char(' ') + message.json().value_or(QString()));
            return pageOpen;
        };
        made->useUser(kUser);
        return made;
    }

    // Names the directory of u1 whatever user the controller has now, so a test can check that it
    // went away after another user signed in.
    QString directory() const { return QDir(base.path()).filePath(kUser); }
    QStringList memoFiles() const
    {
        return QDir(directory()).entryList({QStringLiteral("*.m4a")}, QDir::Files, QDir::Name);
    }
    // Reads the queue from disk, as a relaunch would find it, and not from the controller's
    // memory. A missing file and one that does not decode both give an empty map, so an empty
    // result does not prove that the file exists.
    std::map<DictationController::Key, DictationController::Pending> storedQueue() const
    {
        QFile file(QDir(directory()).filePath(QStringLiteral("pending.json")));
        if (!file.open(QIODevice::ReadOnly)) {
            return {};
        }
        return DictationController::decodePending(file.readAll()).value_or(std::map<DictationController::Key, DictationController::Pending>{});
    }

    // The statuses posted for a block, as "status" or "status:error".
    QStringList statuses(const QString &block = QStringLiteral("b1")) const
    {
        QStringList found;
        for (const QString &line : posted) {
            // Drops the text up to the first space and keeps the rest, including spaces inside the
            // JSON. This holds as long as note ids contain no space.
            const QJsonObject message = QJsonDocument::fromJson(line.section(QLatin1Char(' '), 1).toUtf8()).object();
            if (message.value(QStringLiteral("type")).toString() == QLatin1String("dictationStatus") &&
                message.value(QStringLiteral("blockId")).toString() == block) {
                const QString error = message.value(QStringLiteral("error")).toString();
                // A status "failed" with the error "busy" becomes "failed:busy"; a status without
                // an error stays bare, as in "recording".
                found.append(message.value(QStringLiteral("status")).toString() +
                             (error.isEmpty() ? QString() : QLatin1Char(':') + error));
            }
        }
        return found;
    }
    // Takes the level messages of all notes and blocks in the order they were posted.
    QList<QJsonObject> levels() const
    {
        QList<QJsonObject> found;
        for (const QString &line : posted) {
            const QJsonObject message = QJsonDocument::fromJson(line.section(QLatin1Char(' '), 1).toUtf8()).object();
            if (message.value(QStringLiteral("type")).toString() == QLatin1String("dictationLevel")) {
                found.append(message);
            }
        }
        return found;
    }

    // Expects permission to be granted already, because it does not advance the clock. The
    // assertion leaves only this helper, so the calling test runs on after a failure.
    void record(const QString &block = QStringLiteral("b1"))
    {
        start(controller->start(kNote, block));
        ASSERT_TRUE(controller->active().has_value());
    }

    QTemporaryDir base;
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
    RecorderScript recorder;
    // Uses the clock while it is constructed, so clock has to be declared before it.
    std::shared_ptr<FakeDictationAPI> api = std::make_shared<FakeDictationAPI>(*clock);
    QStringList posted;
    bool pageOpen = true;
    // Declared last and so destroyed first, while the objects its callbacks refer to still exist.
    std::unique_ptr<DictationController> controller;
};

TEST_F(DictationControllerTest, ASecondBlockIsRefusedAsBusyWhileTheFirstRecords)
{
    record(QStringLiteral("a"));
    start(controller->start(kNote, QStringLiteral("b")));
    // The refusal goes to the block that asked, and the recording of the first block goes on.
    EXPECT_EQ(statuses(QStringLiteral("b")), QStringList{QStringLiteral("failed:busy")});
    EXPECT_EQ(controller->active(), std::pair(kNote, QStringLiteral("a")));
    EXPECT_EQ(recorder.started.size(), 1);
}

TEST_F(DictationControllerTest, StopOrCancelDuringThePermissionPromptRecordsNothing)
{
    struct Case {
        const char *name;
        bool stop;
        // A stop promises a memo and so has to report that there is none, while a cancel ends
        // without a status.
        QStringList expected;
    };
    for (const Case &c : {Case{"stop", true, {QStringLiteral("failed:noInput")}}, Case{"cancel", false, {}}}) {
        SCOPED_TRACE(c.name);
        posted.clear();
        recorder.granted = false;
        // The task is now waiting in the prompt, and the handle shows later that it ran to its
        // end.
        auto started = start(controller->start(kNote, QStringLiteral("b1")));
        if (c.stop) {
            start(controller->stop(kNote, QStringLiteral("b1")));
        } else {
            controller->cancel(kNote, QStringLiteral("b1"));
        }
        // The prompt is answered with yes after the stop or cancel. The late permission must not
        // start the recorder.
        clock->advance(1000ms);
        ASSERT_TRUE(started->done());
        EXPECT_EQ(statuses(), c.expected);
        EXPECT_TRUE(recorder.started.isEmpty());
        EXPECT_FALSE(controller->active());
    }
    // Nothing is left preparing: the next start records.
    recorder.granted = true;
    record();
}

TEST_F(DictationControllerTest, ARefusedPromptIsDeniedAndFreesTheNextStart)
{
    recorder.granted = false;
    recorder.grants = false;
    start(controller->start(kNote, QStringLiteral("b1")));
    clock->advance(1000ms);
    EXPECT_EQ(statuses(), QStringList{QStringLiteral("denied")});
    recorder.granted = true;
    // Would fail as busy if the refused start were still held as active.
    record(QStringLiteral("b2"));
}

TEST_F(DictationControllerTest, ARecorderThatFailsToStartLeavesNoFile)
{
    struct Case {
        RecorderError error;
        QString status;
    };
    // The page learns only "denied" or "noInput". An engine error is posted as "noInput" too, and
    // its details go to the log.
    for (const Case &c : {Case{RecorderError::permissionDenied(), QStringLiteral("denied")},
                          Case{RecorderError::noInput(), QStringLiteral("failed:noInput")},
                          Case{RecorderError::engine(QStringLiteral("sem dispositivo")), QStringLiteral("failed:noInput")}}) {
        posted.clear();
        recorder.startError = c.error;
        test::LogCapture log;
        start(controller->start(kNote, QStringLiteral("b1")));
        EXPECT_EQ(statuses(), QStringList{c.status});
        EXPECT_TRUE(log.contains(QStringLiteral("gravação não começou: ") + c.error.describe()));
        EXPECT_TRUE(memoFiles().isEmpty());
        EXPECT_FALSE(controller->active());
    }
}

TEST_F(DictationControllerTest, PauseTwicePostsTwiceAndResumeWithoutPauseChangesNothing)
{
    record();
    controller->resume(kNote, QStringLiteral("b1"));
    EXPECT_TRUE(recorder.pauses.isEmpty());
    controller->pause(kNote, QStringLiteral("b1"));
    controller->pause(kNote, QStringLiteral("b1"));
    EXPECT_EQ(recorder.pauses, QList<bool>{true});
    controller->resume(kNote, QStringLiteral("b1"));
    EXPECT_EQ(recorder.pauses, (QList<bool>{true, false}));
    // Five statuses stand against two recorder calls. A command that changes nothing is still
    // answered, here the early resume and the second pause, but the recorder is not called again.
    EXPECT_EQ(statuses(), (QStringList{QStringLiteral("recording"), QStringLiteral("resumed"), QStringLiteral("paused"),
                                       QStringLiteral("paused"), QStringLiteral("resumed")}));
    // Another block's commands touch nothing.
    controller->pause(kNote, QStringLiteral("other"));
    EXPECT_TRUE(statuses(QStringLiteral("other")).isEmpty());
}

TEST_F(DictationControllerTest, ElapsedTimeStandsStillWhilePausedAndLevelsAreTheLoudestSinceTheLastTick)
{
    record();
    // Stops 1 ms short of the tenth tick, so the three levels fall into the same interval. The
    // tick then reports 0.7, the highest, and not 0.4, the latest.
    clock->advance(DictationController::kTick * 10 - 1ms);
    recorder.onLevel(0.2f);
    recorder.onLevel(0.7f);
    recorder.onLevel(0.4f);
    clock->advance(1ms);
    ASSERT_FALSE(levels().isEmpty());
    // The level starts as a float, so the expected value is widened from 0.7f. The double 0.7 is a
    // different number.
    EXPECT_DOUBLE_EQ(levels().last().value(QStringLiteral("level")).toDouble(), double(0.7f));
    const qint64 atPause = levels().last().value(QStringLiteral("elapsedMs")).toInteger();
    EXPECT_EQ(atPause, (DictationController::kTick * 10).count());

    controller->pause(kNote, QStringLiteral("b1"));
    recorder.onLevel(0.9f);
    // Marks where the pause begins, so that only messages posted during it are counted.
    const qsizetype before = levels().size();
    // Ticks go on during a pause: 30 ticks give 30 messages, each with the time frozen at 10
    // ticks. Their level is 0 although 0.9 was fed in after the pause.
    clock->advance(DictationController::kTick * 30);
    const QList<QJsonObject> paused = levels().mid(before);
    ASSERT_EQ(paused.size(), 30);
    for (const QJsonObject &level : paused) {
        EXPECT_EQ(level.value(QStringLiteral("elapsedMs")).toInteger(), atPause);
        EXPECT_EQ(level.value(QStringLiteral("level")).toDouble(), 0.0);
    }
    controller->resume(kNote, QStringLiteral("b1"));
    clock->advance(DictationController::kTick);
    // One tick after the resume the total is 11 ticks, so none of the 30 paused ones was added.
    EXPECT_EQ(levels().last().value(QStringLiteral("elapsedMs")).toInteger(), atPause + DictationController::kTick.count());
}

TEST_F(DictationControllerTest, NinetyMinutesOfRecordingStopsAndUploadsTheCap)
{
    record();
    clock->advance(10min);
    controller->pause(kNote, QStringLiteral("b1"));
    clock->advance(30min);
    controller->resume(kNote, QStringLiteral("b1"));
    // Counted time is now 10 min plus 80 min less one tick, just under the cap. The 30 paused
    // minutes would have passed it long ago. Two more ticks cross it.
    clock->advance(80min - DictationController::kTick);
    EXPECT_TRUE(controller->active()) << "pauses do not count";
    clock->advance(DictationController::kTick * 2);
    EXPECT_FALSE(controller->active());
    EXPECT_EQ(statuses().mid(statuses().size() - 2), (QStringList{QStringLiteral("stopped"), QStringLiteral("uploaded")}));
    ASSERT_EQ(api->registered.size(), 1);
    // 90 × 60 × 1000 ms. The duration is the cap itself, although the clock ran one tick beyond
    // it.
    EXPECT_EQ(api->registered[0].durationMs, 5'400'000);
    // The page is told what plays the memo back.
    const QJsonObject uploaded = QJsonDocument::fromJson(posted.last().section(QLatin1Char(' '), 1).toUtf8()).object();
    EXPECT_EQ(uploaded.value(QStringLiteral("audioKey")).toString(), QStringLiteral("audio-1"));
    EXPECT_EQ(uploaded.value(QStringLiteral("durationMs")).toInteger(), 5'400'000);
    EXPECT_EQ(api->registered[0].block, QStringLiteral("b1"));
    EXPECT_TRUE(memoFiles().isEmpty());
    EXPECT_TRUE(storedQueue().empty());
}

TEST_F(DictationControllerTest, CancelDeletesTheRecordingAndPostsNothing)
{
    record();
    controller->cancel(kNote, QStringLiteral("b1"));
    EXPECT_FALSE(controller->active());
    // The recorder has to be stopped on a cancel too, before its file is of no more use.
    EXPECT_EQ(recorder.stops, 1);
    EXPECT_TRUE(memoFiles().isEmpty());
    // This status comes from the start; the cancel adds none.
    EXPECT_EQ(statuses(), QStringList{QStringLiteral("recording")});
    EXPECT_TRUE(storedQueue().empty());
}

TEST_F(DictationControllerTest, UploadFailuresKeepTheMemoWithTheirCodeAndARetrySendsItAgain)
{
    struct Case {
        APIError error;
        QString code;
    };
    // For status 409 the code in the answer decides: "busy" is passed on, while "conflict" becomes
    // "upload". 429 gives "quota", 413 gives "tooLong", and the other errors here fall back to
    // "upload".
    const std::vector<Case> cases{
        {APIError::server(409, QStringLiteral("busy"), {}), QStringLiteral("busy")},
        {APIError::server(409, QStringLiteral("conflict"), {}), QStringLiteral("upload")},
        {APIError::server(429, QStringLiteral("rate_limited"), {}), QStringLiteral("quota")},
        {APIError::server(413, QStringLiteral("too_large"), {}), QStringLiteral("tooLong")},
        {APIError::server(500, QStringLiteral("internal"), {}), QStringLiteral("upload")},
        {APIError::unauthorized(), QStringLiteral("upload")},
        {APIError::offline(), QStringLiteral("upload")},
        {APIError::invalidResponse(), QStringLiteral("upload")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.error.describe().toStdString());
        EXPECT_EQ(DictationController::uploadCode(c.error), c.code);
        posted.clear();
        // Holds a single failure, so the upload after the stop fails and the one after the retry
        // succeeds.
        api->uploadFailures = {c.error};
        record();
        test::LogCapture log;
        start(controller->stop(kNote, QStringLiteral("b1")));
        EXPECT_EQ(statuses().last(), QStringLiteral("failed:") + c.code);
        EXPECT_TRUE(log.contains(QStringLiteral("ditado não subiu: ") + c.error.describe()));
        ASSERT_EQ(memoFiles().size(), 1);
        ASSERT_EQ(storedQueue().size(), 1u);
        // The queue stores the bare file name, without its directory.
        EXPECT_EQ(storedQueue().begin()->second.file, memoFiles().first());

        // Without a dictation id there is nothing at the service to retry, so the queued memo is
        // sent again.
        start(controller->retry(kNote, QStringLiteral("b1"), std::nullopt));
        EXPECT_EQ(statuses().last(), QStringLiteral("uploaded"));
        EXPECT_TRUE(memoFiles().isEmpty());
        EXPECT_TRUE(storedQueue().empty());
    }
}

TEST_F(DictationControllerTest, AServiceThatFailsTheDictationDeletesTheMemoAndPostsNothing)
{
    api->createdState = QStringLiteral("failed");
    record();
    start(controller->stop(kNote, QStringLiteral("b1")));
    // The upload itself went through, yet neither "uploaded" nor "failed" is posted. A stop by
    // command also posts no "stopped", unlike the stop at the cap.
    EXPECT_EQ(statuses(), QStringList{QStringLiteral("recording")});
    EXPECT_TRUE(memoFiles().isEmpty());
    EXPECT_TRUE(storedQueue().empty());
}

TEST_F(DictationControllerTest, RetryOrStopWithNothingQueuedFails)
{
    start(controller->retry(kNote, QStringLiteral("b1"), std::nullopt));
    start(controller->stop(kNote, QStringLiteral("b2")));
    // The two errors differ: a retry lacks a memo to upload, a stop lacks a recording.
    EXPECT_EQ(statuses(), QStringList{QStringLiteral("failed:upload")});
    EXPECT_EQ(statuses(QStringLiteral("b2")), QStringList{QStringLiteral("failed:noInput")});

    // A queued memo whose file went: the entry goes too.
    api->uploadFailures = {APIError::offline()};
    record();
    start(controller->stop(kNote, QStringLiteral("b1")));
    // Removed behind the controller's back, so its queue still names a file that is gone.
    QFile::remove(QDir(directory()).filePath(memoFiles().first()));
    start(controller->retry(kNote, QStringLiteral("b1"), std::nullopt));
    EXPECT_EQ(statuses().last(), QStringLiteral("failed:upload"));
    EXPECT_TRUE(storedQueue().empty());
}

TEST_F(DictationControllerTest, RecordingABlockAgainDuringItsUploadKeepsAndUploadsTheNewerMemo)
{
    // The first upload runs from 0 to 3000 ms. The block is recorded again from 1000 to 2000 ms,
    // so its queue entry changes to the newer memo while the older one is still being sent.
    api->uploadDelay = 3000ms;
    record();
    auto first = start(controller->stop(kNote, QStringLiteral("b1")));
    const QString older = storedQueue().begin()->second.file;
    clock->advance(1000ms);
    record();
    clock->advance(1000ms);
    start(controller->stop(kNote, QStringLiteral("b1")));
    const QString newer = storedQueue().begin()->second.file;
    ASSERT_NE(older, newer);
    EXPECT_EQ(memoFiles().size(), 2) << "the file on its way up stays until its upload ended";

    clock->advance(1000ms); // the first upload ends
    // The end of the first upload may delete only its own file. Removing the entry by note and
    // block alone would lose the newer memo, which now stands under the same key.
    EXPECT_EQ(memoFiles(), QStringList{newer});
    ASSERT_EQ(storedQueue().size(), 1u);
    EXPECT_EQ(storedQueue().begin()->second.file, newer);
    clock->advance(3000ms); // the newer one went up in the same turn
    EXPECT_TRUE(first->done());
    EXPECT_EQ(api->uploadedFiles, (QStringList{older, newer}));
    ASSERT_EQ(api->registered.size(), 2);
    // The second recording ran from 1000 to 2000 ms.
    EXPECT_EQ(api->registered[1].durationMs, 1000);
    EXPECT_TRUE(memoFiles().isEmpty());
    EXPECT_TRUE(storedQueue().empty());
    EXPECT_EQ(statuses().last(), QStringLiteral("uploaded"));
}

TEST_F(DictationControllerTest, ARecordingReplacingAQueuedOneDeletesTheOlderFile)
{
    api->uploadFailures = {APIError::offline()};
    record();
    start(controller->stop(kNote, QStringLiteral("b1")));
    const QString older = memoFiles().first();
    record();
    clock->advance(500ms);
    controller->pause(kNote, QStringLiteral("b1"));
    // The first failure was used up by the first stop. Without a new one this upload would succeed
    // and delete the file the test wants to see.
    api->uploadFailures = {APIError::offline()};
    start(controller->stop(kNote, QStringLiteral("b1")));
    ASSERT_EQ(memoFiles().size(), 1);
    EXPECT_NE(memoFiles().first(), older);
    // 500 ms were recorded before the pause, and a stop while paused keeps that time.
    EXPECT_EQ(storedQueue().begin()->second.durationMs, 500);
}

TEST_F(DictationControllerTest, AnExpiredSessionKeepsTheMemosAndAUserSignOutDeletesThem)
{
    api->uploadFailures = {APIError::unauthorized()};
    record(QStringLiteral("b1"));
    start(controller->stop(kNote, QStringLiteral("b1")));
    record(QStringLiteral("b2"));
    clock->advance(700ms);
    posted.clear();

    // Ends the running recording of b2 and queues it with its 700 ms, next to b1, whose upload
    // failed. Nothing is posted for either.
    controller->reset(false);
    EXPECT_FALSE(controller->active());
    EXPECT_TRUE(posted.isEmpty());
    EXPECT_EQ(memoFiles().size(), 2);
    EXPECT_EQ(storedQueue().size(), 2u);
    EXPECT_EQ(storedQueue().at({kNote, QStringLiteral("b2")}).durationMs, 700);

    // The same user back: both go up.
    controller->useUser(kUser);
    EXPECT_EQ(api->registered.size(), 2);
    EXPECT_TRUE(memoFiles().isEmpty());

    api->uploadFailures = {APIError::offline()};
    record();
    start(controller->stop(kNote, QStringLiteral("b1")));
    record(QStringLiteral("b3"));
    // Covers both kinds at once: b1 is queued and b3 is still recording. The files, the queue and
    // the kept statuses all go.
    controller->reset(true);
    EXPECT_FALSE(QDir(directory()).exists());
    EXPECT_TRUE(controller->pending().empty());
    EXPECT_TRUE(controller->undelivered(kNote).isEmpty());
}

TEST_F(DictationControllerTest, AnotherUserSigningInDeletesTheMemosKeptForTheLastOne)
{
    api->uploadFailures = {APIError::unauthorized()};
    record();
    start(controller->stop(kNote, QStringLiteral("b1")));
    controller->reset(false);
    ASSERT_EQ(memoFiles().size(), 1);
    // A different id, so the memos of u1 are deleted and not uploaded under the account of u2.
    controller->useUser(QStringLiteral("u2"));
    EXPECT_FALSE(QDir(directory()).exists());
    EXPECT_TRUE(controller->pending().empty());
    EXPECT_TRUE(api->registered.isEmpty());
    // A user id that is no plain id names no directory.
    controller->useUser(QStringLiteral("../u2"));
    // An id such as "../u2" would lead out of the base directory. The controller is left without a
    // directory, and the start below fails as "noInput".
    EXPECT_TRUE(controller->directory().isEmpty());
    start(controller->start(kNote, QStringLiteral("b1")));
    EXPECT_EQ(statuses().last(), QStringLiteral("failed:noInput"));
}

TEST_F(DictationControllerTest, TheQueueFileKeepsOnlyBareMemoNames)
{
    const QString good = QStringLiteral("0F8C6A39-5D3B-4C21-9E3A-2B7D6C1A0E55.m4a");
    // The single arg call fills in every %1. Of the six entries, those with a path in the file
    // name and the one without "#" in its key must be dropped, and the others kept.
    const QByteArray json = QStringLiteral(R"({"n1#b1": {"file": "%1", "durationMs": 1200},
        "n1#b2": {"file": "../x", "durationMs": 5}, "n1#b3": {"file": "/etc/passwd", "durationMs": 5},
        "n1#b4": {"file": "sub/%1", "durationMs": 5}, "nohash": {"file": "%1", "durationMs": 5},
        "n2#b#c": {"file": "%1", "durationMs": 7}})")
                               .arg(good)
                               .toUtf8();
    const auto decoded = DictationController::decodePending(json);
    ASSERT_TRUE(decoded.has_value());
    // A key is split at its first "#", so "n2#b#c" gives the note n2 and the block "b#c".
    const std::map<DictationController::Key, DictationController::Pending> expected{
        {{QStringLiteral("n1"), QStringLiteral("b1")}, {good, 1200}},
        {{QStringLiteral("n2"), QStringLiteral("b#c")}, {good, 7}},
    };
    EXPECT_EQ(*decoded, expected);
    EXPECT_EQ(DictationController::decodePending(DictationController::encodePending(expected)), expected);
    // An entry missing a member spoils the whole file.
    EXPECT_FALSE(DictationController::decodePending(R"({"n1#b1": {"file": "x.m4a"}})").has_value());
    EXPECT_FALSE(DictationController::decodePending("[]").has_value());
}

TEST_F(DictationControllerTest, AFailedRetryOfAServiceDictationIsPostedAndLogged)
{
    struct Case {
        APIError error;
        QString status;
    };
    // With a dictation id the retry goes to the service and needs no memo. Errors get the same
    // codes as failed uploads, and 429 means "quota" whatever its code text says.
    for (const Case &c : {Case{APIError::server(500, QStringLiteral("internal"), {}), QStringLiteral("failed:upload")},
                          Case{APIError::server(409, QStringLiteral("busy"), {}), QStringLiteral("failed:busy")},
                          Case{APIError::server(429, QStringLiteral("slow_down"), {}), QStringLiteral("failed:quota")},
                          Case{APIError::offline(), QStringLiteral("failed:upload")}}) {
        posted.clear();
        api->retryFailures = {c.error};
        test::LogCapture log;
        start(controller->retry(kNote, QStringLiteral("b1"), QStringLiteral("d7")));
        EXPECT_EQ(statuses(), QStringList{c.status});
        EXPECT_TRUE(log.contains(QStringLiteral("d7")));
    }
    posted.clear();
    // The failure queue is empty by now, so the service accepts this retry.
    start(controller->retry(kNote, QStringLiteral("b1"), QStringLiteral("d7")));
    EXPECT_TRUE(posted.isEmpty()) << "a retry taken posts nothing";
}

TEST_F(DictationControllerTest, DiscardWithoutADictationDeletesTheQueuedMemo)
{
    api->uploadFailures = {APIError::offline()};
    record();
    start(controller->stop(kNote, QStringLiteral("b1")));
    ASSERT_EQ(memoFiles().size(), 1);
    start(controller->discard(kNote, QStringLiteral("b1"), std::nullopt));
    EXPECT_TRUE(memoFiles().isEmpty());
    EXPECT_TRUE(storedQueue().empty());

    // With an id the dictation is cancelled at the service, even though no memo is queued any
    // more.
    start(controller->discard(kNote, QStringLiteral("b1"), QStringLiteral("d3")));
    EXPECT_EQ(api->cancelled, QStringList{QStringLiteral("d3")});
}

TEST_F(DictationControllerTest, QuittingWaitsFiveSecondsAtMostAndARelaunchUploadsTheMemo)
{
    // Longer than the 5 s limit, so the upload cannot end before the quit does.
    api->uploadDelay = 20s;
    record();
    clock->advance(2000ms);
    auto quit = start(controller->finishForQuit(5000ms));
    EXPECT_FALSE(controller->active());
    EXPECT_EQ(storedQueue().size(), 1u) << "queued before the upload starts";
    // The limit is exact: still waiting at 4999 ms, done at 5000 ms. The memo stays queued because
    // its upload has not ended.
    clock->advance(4999ms);
    EXPECT_FALSE(quit->done());
    clock->advance(1ms);
    EXPECT_TRUE(quit->done());
    EXPECT_EQ(storedQueue().size(), 1u);

    // The next run: its page is not open yet, so the outcome waits for it.
    controller.reset();
    // The reset before this is that of unique_ptr and destroys the controller, whereas
    // controller->reset(bool) ends the session of a user.
    api->uploadDelay = 0ms;
    pageOpen = false;
    posted.clear();
    // Signs u1 in again, which picks up the queue from disk. With no delay the upload is finished
    // when make returns.
    controller = make();
    ASSERT_EQ(api->registered.size(), 1);
    EXPECT_EQ(api->registered[0].durationMs, 2000);
    EXPECT_TRUE(memoFiles().isEmpty());
    // Hands over the kept messages and forgets them, so the second call below gets none.
    const QStringList replay = controller->undelivered(kNote);
    ASSERT_EQ(replay.size(), 1);
    EXPECT_TRUE(replay.first().contains(QStringLiteral("\"uploaded\"")));
    EXPECT_TRUE(controller->undelivered(kNote).isEmpty());
}

TEST_F(DictationControllerTest, QuittingReturnsAsSoonAsTheUploadEnds)
{
    api->uploadDelay = 1000ms;
    record();
    // The upload takes 1000 ms, so the quit is done well before its limit of 5000 ms.
    auto quit = start(controller->finishForQuit(5000ms));
    clock->advance(1000ms);
    EXPECT_TRUE(quit->done());
    EXPECT_TRUE(storedQueue().empty());
    // Nothing recording: nothing to wait for.
    EXPECT_TRUE(start(controller->finishForQuit(5000ms))->done());
}

TEST_F(DictationControllerTest, StatusesNoPageTookAreReplayedLastOnePerBlockAndLevelsAreNot)
{
    pageOpen = false;
    record(QStringLiteral("b1"));
    clock->advance(DictationController::kTick * 3);
    controller->pause(kNote, QStringLiteral("b1"));
    api->uploadFailures = {APIError::server(429, QStringLiteral("q"), {})};
    start(controller->stop(kNote, QStringLiteral("b1")));
    start(controller->start(QStringLiteral("n2"), QStringLiteral("x")));

    QStringList replay = controller->undelivered(kNote);
    // Block b1 went through "recording", "paused" and "failed", but only the last is kept. The
    // level messages of the three ticks are not replayed, as they would be out of date.
    ASSERT_EQ(replay.size(), 1);
    const QJsonObject message = QJsonDocument::fromJson(replay.first().toUtf8()).object();
    EXPECT_EQ(message.value(QStringLiteral("status")).toString(), QStringLiteral("failed"));
    EXPECT_EQ(message.value(QStringLiteral("error")).toString(), QStringLiteral("quota"));
    // Kept statuses are held apart by note, so the call for n1 left this one alone.
    EXPECT_EQ(controller->undelivered(QStringLiteral("n2")).size(), 1);

    // A page that takes a status clears what was kept for its block.
    controller->cancel(QStringLiteral("n2"), QStringLiteral("x"));
    // Possible only because the cancel ended the recording in n2; otherwise b2 would be refused as
    // busy. The page is still closed here, so "recording" is kept until the page takes "paused".
    start(controller->start(kNote, QStringLiteral("b2")));
    pageOpen = true;
    controller->pause(kNote, QStringLiteral("b2"));
    EXPECT_TRUE(controller->undelivered(kNote).isEmpty());
}

} // namespace
} // namespace vx
