/*
 * Records one voice memo at a time for a block of a note, queues it on disk and uploads it,
 * reporting each step to the note's page through `deliver`. A memo goes from start() to stash(),
 * which writes it into the user's pending file, then to upload(), which removes it once the server
 * has created the dictation. useUser() must name a valid user before anything can be recorded.
 * Coroutines outlive calls that change the state, so after a wait they check `m_alive` before
 * touching a member, and uploads also compare `m_generation`, which moves on when the user changes
 * or signs out.
 */
#include "dictation/dictation_controller.h"

#include "platform/logging.h"
#include "platform/paths.h"
#include "platform/spawn.h"
#include "service/record_id.h"
#include "speech/main_thread.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QUuid>

#include <algorithm>

namespace vx {

// Recorded time: what was banked before the last pause, and the running
// stretch since capture last began.
class DictationController::Stopwatch {
public:
    // Runs from construction on. Four seconds of recording, a pause of ten and three more seconds
    // give an elapsed time of seven.
    explicit Stopwatch(std::shared_ptr<Clock> clock) : m_clock(std::move(clock)), m_since(m_clock->now()) {}

    bool running() const { return m_since.has_value(); }
    Millis elapsed() const { return m_banked + (m_since ? m_clock->now() - *m_since : Millis(0)); }
    void pause()
    {
        if (m_since) {
            m_banked += m_clock->now() - *m_since;
            m_since.reset();
        }
    }
    void resume()
    {
        if (!m_since) {
            m_since = m_clock->now();
        }
    }

private:
    std::shared_ptr<Clock> m_clock;
    Millis m_banked{0};
    std::optional<Millis> m_since;
};

struct DictationController::Recording {
    Recording(Key key, QString file, std::shared_ptr<DictationRecording> recorder, std::shared_ptr<Clock> clock)
        : key(std::move(key)), file(std::move(file)), recorder(std::move(recorder)), watch(std::move(clock))
    {
    }

    Key key;
    // The file's name inside the directory.
    QString file;
    std::shared_ptr<DictationRecording> recorder;
    Stopwatch watch;
    // The loudest level since the last tick.
    std::optional<float> peak;
    CancelSource ticker;
};

std::optional<DictationController::Key> DictationController::Key::fromPendingName(const QString &name)
{
    // Splits at the first '#', so a block id may contain one but a note id may not: "n#b#2" gives
    // note "n" and block "b#2".
    const qsizetype mark = name.indexOf(QLatin1Char('#'));
    if (mark < 0) {
        return std::nullopt;
    }
    return Key{name.left(mark), name.mid(mark + 1)};
}

DictationController::DictationController(std::shared_ptr<DictationAPI> api, MakeRecorder makeRecorder,
                                         QString baseDirectory, std::shared_ptr<Clock> clock)
    : m_api(std::move(api)), m_makeRecorder(std::move(makeRecorder)), m_base(std::move(baseDirectory)),
      m_clock(std::move(clock))
{
}

DictationController::~DictationController()
{
    *m_alive = false;
    if (const auto recording = std::exchange(m_active, nullptr)) {
        recording->ticker.cancel();
        recording->recorder->setOnLevel(nullptr);
        recording->recorder->stop();
    }
}

// --- The user's directory and its queue ---------------------------------------

bool DictationController::isMemoFileName(const QString &name)
{
    // The whole name must match, in upper case, as start() makes it. A name read from the pending
    // file is later joined to the directory, opened and deleted, so one with a path in it must not
    // pass.
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(
        QStringLiteral("[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\.m4a")));
    return pattern.match(name).hasMatch();
}

std::optional<std::map<DictationController::Key, DictationController::Pending>>
DictationController::decodePending(const QByteArray &json)
{
    const QJsonDocument document = QJsonDocument::fromJson(json);
    if (!document.isObject()) {
        return std::nullopt;
    }
    std::map<Key, Pending> pending;
    const QJsonObject object = document.object();
    for (auto it = object.begin(); it != object.end(); ++it) {
        const QJsonObject entry = it.value().toObject();
        const QJsonValue file = entry.value(QStringLiteral("file"));
        const QJsonValue duration = entry.value(QStringLiteral("durationMs"));
        // A malformed entry rejects the whole file, and useUser() then starts with an empty queue.
        // An entry of the right shape whose key has no '#' or whose file is not a memo name is
        // only skipped.
        if (!it.value().isObject() || !file.isString() || !duration.isDouble()) {
            return std::nullopt;
        }
        const auto key = Key::fromPendingName(it.key());
        if (!key || !isMemoFileName(file.toString())) {
            continue;
        }
        pending[*key] = Pending{file.toString(), duration.toInteger()};
    }
    return pending;
}

QByteArray DictationController::encodePending(const std::map<Key, Pending> &pending)
{
    QJsonObject object;
    for (const auto &[key, entry] : pending) {
        object.insert(key.pendingName(),
                      QJsonObject{{QStringLiteral("file"), entry.file}, {QStringLiteral("durationMs"), entry.durationMs}});
    }
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// Switches to a user's directory and removes the directories of all other users; an id that is not
// valid removes every one and leaves no directory set. Calling it again for the same user keeps
// the queue in memory and only starts the uploads again, where upload() turns away keys already on
// their way.
void DictationController::useUser(const QString &userId)
{
    const bool valid = isRecordID(userId);
    QDir base(m_base);
    for (const QString &other : base.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden)) {
        if (!valid || other != userId) {
            QDir(base.filePath(other)).removeRecursively();
        }
    }
    const QString directory = valid ? base.filePath(userId) : QString();
    if (directory != m_directory) {
        // An upload still waiting for the former user sees the new number when it resumes and
        // returns without touching the maps filled here.
        ++m_generation;
        m_directory = directory;
        m_uploading.clear();
        m_missed.clear();
        m_pending.clear();
        QFile file(path(kPendingFile));
        if (!m_directory.isEmpty() && file.open(QIODevice::ReadOnly)) {
            m_pending = decodePending(file.readAll()).value_or(std::map<Key, Pending>{});
        }
    }
    // What an earlier run left queued goes up now: the page that recorded it
    // has no way to ask for it after a restart.
    QList<Key> queued;
    // The keys are copied first because upload() can erase from `m_pending` while this runs, for
    // example when a memo's file is gone.
    for (const auto &item : m_pending) {
        queued.append(item.first);
    }
    for (const Key &key : queued) {
        spawn(lcDictation(), "upload", [this, alive = m_alive, key]() -> QCoro::Task<> {
            if (*alive) {
                co_await upload(key);
            }
        });
    }
}

QString DictationController::path(const QString &name) const
{
    return m_directory.isEmpty() ? QString() : QDir(m_directory).filePath(name);
}

void DictationController::deleteFile(const QString &name) const
{
    if (!m_directory.isEmpty()) {
        QFile::remove(path(name));
    }
}

void DictationController::save()
{
    // A failed write is only logged; the queue in memory stays as it is and is written whole again
    // at the next save.
    QString error;
    if (m_directory.isEmpty() || !writeFileAtomically(path(kPendingFile), encodePending(m_pending), &error)) {
        qCCritical(lcDictation).noquote() << QStringLiteral("pending.json: %1").arg(error);
    }
}

// Queues a memo for its block, one per block: a newer one takes the older one's place. The older
// file is deleted here unless it is being uploaded; then upload() deletes it when it finds that
// the entry names another file.
void DictationController::remember(const Key &key, Pending entry)
{
    const auto found = m_pending.find(key);
    if (found != m_pending.end() && found->second.file != entry.file) {
        // A file on its way up is deleted once its upload ended.
        const auto uploading = m_uploading.find(key);
        if (uploading == m_uploading.end() || uploading->second != found->second.file) {
            deleteFile(found->second.file);
        }
    }
    m_pending[key] = std::move(entry);
    save();
}

void DictationController::forget(const Key &key, const QString &file)
{
    // The entry goes only if it still names this file, so a memo recorded meanwhile for the same
    // block stays queued. The file itself is deleted in both cases.
    const auto found = m_pending.find(key);
    if (found != m_pending.end() && found->second.file == file) {
        m_pending.erase(found);
        save();
    }
    deleteFile(file);
}

// --- Statuses -------------------------------------------------------------------

void DictationController::post(const Key &key, DictationBridgeStatus status, std::optional<QString> error)
{
    BridgeIn::DictationStatus fields;
    fields.blockId = key.block;
    fields.status = status;
    fields.error = std::move(error);
    post(key, fields);
}

void DictationController::post(const Key &key, const BridgeIn::DictationStatus &fields)
{
    const BridgeIn message(fields);
    // A status that reaches no page is kept for undelivered(), one per block, the latest replacing
    // the earlier. A delivered status drops the kept one, which would otherwise show an outdated
    // state later.
    if (deliver && deliver(key.note, message)) {
        m_missed.erase(key);
    } else {
        m_missed.insert_or_assign(key, message);
    }
}

// Hands over the kept statuses of one note and forgets them, so a second call returns none until
// another is missed.
QStringList DictationController::undelivered(const QString &noteId)
{
    QStringList messages;
    for (auto it = m_missed.begin(); it != m_missed.end();) {
        if (it->first.note != noteId) {
            ++it;
            continue;
        }
        if (const auto json = it->second.json()) {
            messages.append(*json);
        }
        it = m_missed.erase(it);
    }
    return messages;
}

std::optional<std::pair<QString, QString>> DictationController::active() const
{
    if (!m_active) {
        return std::nullopt;
    }
    return std::pair(m_active->key.note, m_active->key.block);
}

bool DictationController::recordingBlock(const Key &key) const
{
    return m_active && m_active->key == key;
}

// --- Recording ------------------------------------------------------------------

QCoro::Task<> DictationController::start(QString noteId, QString blockId)
{
    const Key key{std::move(noteId), std::move(blockId)};
    if (m_active || m_starting) {
        post(key, DictationBridgeStatus::failed, kBusy);
        co_return;
    }
    if (m_directory.isEmpty()) {
        post(key, DictationBridgeStatus::failed, kNoInput);
        co_return;
    }
    // Must be set before the first wait, or two starts could both pass the check above.
    m_starting = Starting{key};
    const std::shared_ptr<DictationRecording> recorder = m_makeRecorder();
    if (!recorder->permissionGranted()) {
        const auto alive = m_alive;
        const bool granted = co_await recorder->requestPermission();
        if (!*alive) {
            co_return;
        }
        if (!granted) {
            post(key, DictationBridgeStatus::denied);
            m_starting.reset();
            co_return;
        }
    }
    // A stop during the start is answered with a failure, since nothing was recorded; a cancel
    // ends without a status.
    if (m_starting->abort != Starting::Abort::none) {
        if (m_starting->abort == Starting::Abort::stop) {
            post(key, DictationBridgeStatus::failed, kNoInput);
        }
        m_starting.reset();
        co_return;
    }

    // useUser() only sets the path, and a wiping reset() removes the directory, so it has to be
    // ensured before each recording.
    ensurePrivateDir(m_directory);
    const QString file = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper() + QStringLiteral(".m4a");
    try {
        recorder->start(path(file));
    } catch (const RecorderError &error) {
        // The recorder may have created the file before it failed; nothing queued refers to it, so
        // it is removed at once.
        deleteFile(file);
        qCCritical(lcDictation).noquote() << QStringLiteral("gravação não começou: %1").arg(error.describe());
        if (error.kind() == RecorderError::Kind::PermissionDenied) {
            post(key, DictationBridgeStatus::denied);
        } else {
            post(key, DictationBridgeStatus::failed, kNoInput);
        }
        m_starting.reset();
        co_return;
    }

    auto recording = std::make_shared<Recording>(key, file, recorder, m_clock);
    // The recording owns the recorder and the recorder holds this callback; a shared pointer in it
    // would keep both alive for good.
    std::weak_ptr<Recording> weak = recording;
    recorder->setOnLevel([this, alive = m_alive, weak](float value) {
        onMainThread([this, alive, weak, value] {
            const auto recording = weak.lock();
            // Checked on the main thread, when the level arrives: one sent before a pause or the
            // end can still come in after it and must not count.
            if (*alive && recording && m_active == recording && recording->watch.running()) {
                recording->peak = std::max(value, recording->peak.value_or(0.0f));
            }
        });
    });
    // Set before the ticker starts, because tick() ends as soon as its recording is not the active
    // one.
    m_active = recording;
    post(key, DictationBridgeStatus::recording);
    spawn(lcDictation(), "ticker", [this, recording]() { return tick(recording); });
    m_starting.reset();
}

// Sends the level and the elapsed time at each tick while its recording is active, and ends the
// recording at the maximum length. Paused time does not count towards that length. Holding the
// recording by shared pointer keeps it valid across the waits.
QCoro::Task<> DictationController::tick(std::shared_ptr<Recording> recording)
{
    const auto alive = m_alive;
    const std::shared_ptr<Clock> clock = m_clock;
    const CancelToken token = recording->ticker.token();
    while (*alive && m_active == recording) {
        const bool slept = co_await clock->sleep(kTick, token);
        if (!slept || !*alive || m_active != recording) {
            co_return;
        }
        const Millis elapsed = recording->watch.elapsed();
        if (elapsed >= kMaxLength) {
            // The page hears that recording stopped before upload() can report how the upload
            // went.
            post(recording->key, DictationBridgeStatus::stopped);
            stash(recording);
            co_await upload(recording->key);
            co_return;
        }
        if (deliver) {
            // Levels go straight to `deliver` and are not kept when missed, as the next tick
            // replaces them. A tick without a level, as during a pause, sends 0.
            BridgeIn::DictationLevel level;
            level.blockId = recording->key.block;
            level.level = std::clamp(double(recording->peak.value_or(0.0f)), 0.0, 1.0);
            level.elapsedMs = elapsed.count();
            deliver(recording->key.note, BridgeIn(level));
        }
        recording->peak.reset();
    }
}

// Detaches a recording and stops its recorder without queueing or deleting its file; the caller
// decides that. The ticker is not cancelled here: it ends by itself when it sees that the
// recording is no longer active.
void DictationController::end(const std::shared_ptr<Recording> &recording)
{
    if (m_active == recording) {
        m_active.reset();
    }
    recording->recorder->setOnLevel(nullptr);
    recording->recorder->stop();
}

void DictationController::stash(const std::shared_ptr<Recording> &recording)
{
    end(recording);
    // The length is checked only at ticks, so the watch can stand slightly past the maximum; the
    // queued duration is cut to it.
    const Millis duration = std::min(recording->watch.elapsed(), kMaxLength);
    remember(recording->key, Pending{recording->file, duration.count()});
}

// Ends the block's recording and uploads it. While the recording is still starting it only leaves
// word for start(). A stop for a block already uploading is ignored, because that upload reports
// its own result; in the remaining case the block is told that there is nothing.
QCoro::Task<> DictationController::stop(QString noteId, QString blockId)
{
    const Key key{std::move(noteId), std::move(blockId)};
    if (recordingBlock(key)) {
        // A copy is needed: end() clears `m_active` and goes on using the reference it was given,
        // which would be null if it were `m_active` itself.
        const auto recording = m_active;
        recording->ticker.cancel();
        stash(recording);
        co_await upload(key);
    } else if (m_starting && m_starting->key == key) {
        m_starting->abort = Starting::Abort::stop;
    } else if (!m_uploading.contains(key)) {
        post(key, DictationBridgeStatus::failed, kNoInput);
    }
}

void DictationController::pause(const QString &noteId, const QString &blockId)
{
    const Key key{noteId, blockId};
    if (!recordingBlock(key)) {
        return;
    }
    // A repeated pause changes nothing but is still answered, so the page gets the status it asked
    // for. resume() does the same.
    if (m_active->watch.running()) {
        m_active->recorder->setPaused(true);
        m_active->watch.pause();
        m_active->peak.reset();
    }
    post(key, DictationBridgeStatus::paused);
}

void DictationController::resume(const QString &noteId, const QString &blockId)
{
    const Key key{noteId, blockId};
    if (!recordingBlock(key)) {
        return;
    }
    if (!m_active->watch.running()) {
        m_active->recorder->setPaused(false);
        m_active->watch.resume();
    }
    post(key, DictationBridgeStatus::resumed);
}

void DictationController::cancel(const QString &noteId, const QString &blockId)
{
    const Key key{noteId, blockId};
    if (m_starting && m_starting->key == key) {
        // start() sees this after its wait and ends without recording.
        m_starting->abort = Starting::Abort::cancel;
    }
    if (recordingBlock(key)) {
        const auto recording = m_active;
        recording->ticker.cancel();
        end(recording);
        // The memo was never queued, so deleting the file is all that is left to do.
        deleteFile(recording->file);
    }
}

// --- Uploads ----------------------------------------------------------------------

QString DictationController::uploadCode(const APIError &error)
{
    if (error.kind() != APIError::Kind::Server) {
        return kUpload;
    }
    switch (error.status()) {
    case 409:
        // A conflict counts as busy only when the server's code says so; other conflicts are plain
        // upload failures.
        return error.code() == kBusy ? kBusy : kUpload;
    case 429:
        return kQuota;
    case 413:
        return kTooLong;
    default:
        return kUpload;
    }
}

// Sends a block's queued memo, then asks the server to start the dictation. Only one upload runs
// per block; a second call returns at once. On failure the entry and its file stay queued, so
// retry() or the next useUser() can send them again.
QCoro::Task<> DictationController::upload(Key key)
{
    if (m_uploading.contains(key)) {
        co_return;
    }
    const auto alive = m_alive;
    const std::shared_ptr<DictationAPI> api = m_api;
    const quint64 generation = m_generation;
    // A block recorded again while its memo went up: the newer memo goes up
    // next, in the same turn.
    while (true) {
        const auto found = m_pending.find(key);
        // With nothing queued, or with the file gone, there is nothing to send; a dead entry is
        // dropped so that it is not tried at each start.
        if (found == m_pending.end() || !QFile::exists(path(found->second.file))) {
            if (found != m_pending.end()) {
                m_pending.erase(found);
                save();
            }
            post(key, DictationBridgeStatus::failed, kUpload);
            co_return;
        }
        // A copy, because the entry can be replaced or erased while the calls below wait.
        const Pending entry = found->second;
        m_uploading[key] = entry.file;
        std::optional<APIError> failure;
        std::optional<DictationCreated> created;
        QString audioKey;
        try {
            audioKey = co_await api->putImage(path(entry.file), kMime);
            // After a sign-out or a change of user the audio may be up, but no dictation is
            // started for it. `m_alive` comes first, since `m_generation` may only be read while
            // the controller exists.
            if (*alive && generation == m_generation) {
                created = co_await api->startDictation(key.note, key.block, audioKey, entry.durationMs);
            }
        } catch (const APIError &error) {
            failure = error;
        }
        // Returns before the erase below: the maps were cleared meanwhile, and this key may
        // already belong to a newer upload.
        if (!*alive || generation != m_generation) {
            co_return;
        }
        m_uploading.erase(key);
        const auto now = m_pending.find(key);
        // False when the block was recorded again or its memo discarded during the upload. If memo
        // A went up while B was recorded, the entry now names B: A's result is not reported, A's
        // file is deleted and the loop sends B.
        const bool current = now != m_pending.end() && now->second.file == entry.file;
        if (failure) {
            qCCritical(lcDictation).noquote() << QStringLiteral("ditado não subiu: %1").arg(failure->describe());
            if (current) {
                post(key, DictationBridgeStatus::failed, uploadCode(*failure));
                co_return;
            }
            // remember() and discard() left this file alone while it was uploading, so it is
            // deleted here.
            deleteFile(entry.file);
        } else if (created) {
            forget(key, entry.file);
            if (current && created->state != QLatin1String("failed")) {
                BridgeIn::DictationStatus uploaded;
                uploaded.blockId = key.block;
                uploaded.status = DictationBridgeStatus::uploaded;
                uploaded.audioKey = audioKey;
                uploaded.durationMs = entry.durationMs;
                post(key, uploaded);
            }
        }
        // Goes round again only when a newer memo waits under the same key; a discarded one leaves
        // no entry and ends here.
        if (current || !m_pending.contains(key)) {
            co_return;
        }
    }
}

QCoro::Task<> DictationController::retry(QString noteId, QString blockId, std::optional<QString> dictationId)
{
    Key key{std::move(noteId), std::move(blockId)};
    // Without a dictation id the memo is still on this side, so it is uploaded again. With one,
    // the server is asked to redo it, and only a failure is posted here.
    if (!dictationId) {
        co_await upload(std::move(key));
        co_return;
    }
    const auto alive = m_alive;
    const std::shared_ptr<DictationAPI> api = m_api;
    std::optional<APIError> failure;
    try {
        co_await api->retryDictation(*dictationId);
    } catch (const APIError &error) {
        failure = error;
    }
    if (failure && *alive) {
        qCCritical(lcDictation).noquote()
            << QStringLiteral("ditado %1 não foi refeito: %2").arg(*dictationId, failure->describe());
        post(key, DictationBridgeStatus::failed, uploadCode(*failure));
    }
}

QCoro::Task<> DictationController::discard(QString noteId, QString blockId, std::optional<QString> dictationId)
{
    if (!dictationId) {
        const Key key{std::move(noteId), std::move(blockId)};
        const auto found = m_pending.find(key);
        if (found != m_pending.end()) {
            const QString file = found->second.file;
            m_pending.erase(found);
            save();
            const auto uploading = m_uploading.find(key);
            // A file on its way up is left to upload(), which finds no entry for it afterwards and
            // deletes it.
            if (uploading == m_uploading.end() || uploading->second != file) {
                deleteFile(file);
            }
        }
        co_return;
    }
    // Nothing of the controller is used after this wait, only locals, so no check of `m_alive` is
    // needed.
    const std::shared_ptr<DictationAPI> api = m_api;
    try {
        co_await api->cancelDictation(*dictationId);
    } catch (const APIError &error) {
        qCCritical(lcDictation).noquote()
            << QStringLiteral("ditado %1 não foi descartado: %2").arg(*dictationId, error.describe());
    }
}

// --- Sign-out and quitting ----------------------------------------------------------

void DictationController::reset(bool wipe)
{
    // Comes first, so that uploads now waiting return when they resume instead of reporting or
    // changing the queue.
    ++m_generation;
    if (m_active) {
        const auto recording = m_active;
        recording->ticker.cancel();
        if (wipe) {
            end(recording);
        } else {
            stash(recording);
        }
    }
    if (m_starting) {
        // start() may still be waiting for the permission; it clears `m_starting` itself when it
        // resumes.
        m_starting->abort = Starting::Abort::cancel;
    }
    m_missed.clear();
    m_uploading.clear();
    if (wipe) {
        m_pending.clear();
        if (!m_directory.isEmpty()) {
            QDir(m_directory).removeRecursively();
        }
    }
}

// Queues the running recording before quitting and gives its upload up to `limit`; with no
// recording it returns at once. Since stash() saves the queue first, a memo that does not finish
// in time goes up after the next start.
QCoro::Task<> DictationController::finishForQuit(Millis limit)
{
    if (!m_active) {
        co_return;
    }
    const auto recording = m_active;
    recording->ticker.cancel();
    stash(recording);
    // Whichever ends first: the upload, or the limit. The upload goes on
    // unwatched; the memo stays queued unless it finished.
    auto waker = std::make_shared<Waker>(*m_clock);
    // Shared with the task, which may still be running when the limit has passed and this
    // coroutine has ended.
    auto done = std::make_shared<bool>(false);
    spawn(lcDictation(), "upload", [this, alive = m_alive, key = recording->key, waker, done]() -> QCoro::Task<> {
        if (*alive) {
            co_await upload(key);
        }
        *done = true;
        waker->wake();
    });
    // The upload can end before this line is reached, for example when the memo's file is missing;
    // waiting is then pointless.
    if (!*done) {
        co_await waker->sleep(limit);
    }
}

} // namespace vx
