#pragma once

#include "editor/bridge_in.h"
#include "editor/editor_services.h"
#include "platform/cancel.h"
#include "platform/clock.h"
#include "service/api_error.h"
#include "service/dictation_api.h"
#include "speech/audio_recorder.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <QCoro/QCoroTask>

#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace vx {

// Voice memos recorded into the blocks of a note's page: one memo records at
// a time in the whole application; when it stops, its file is uploaded and
// registered as a dictation of its block. Until that succeeded the file stays
// in the user's memo directory, listed in "pending.json", so that the page
// can ask for it again, also after a restart. Statuses go back to the note's
// pages (kept for a page that opens later when none took them), levels with
// the elapsed time about fifteen times a second while recording.
// Main thread only.
class DictationController final : public EditorDictation {
public:
    // A note's block.
    struct Key {
        QString note;
        QString block;
        bool operator==(const Key &) const = default;
        bool operator<(const Key &other) const
        {
            return note != other.note ? note < other.note : block < other.block;
        }
        // "note#block", as "pending.json" names it.
        QString pendingName() const { return note + QLatin1Char('#') + block; }
        // Split at the first "#"; none without one.
        static std::optional<Key> fromPendingName(const QString &name);
    };

    // A recording waiting for its upload: the file's name inside the
    // directory and the recorded milliseconds.
    struct Pending {
        QString file;
        qint64 durationMs = 0;
        bool operator==(const Pending &) const = default;
    };

    // Reaches the started pages of a note; true when one took the message.
    using Deliver = std::function<bool(const QString &noteId, const BridgeIn &message)>;
    using MakeRecorder = std::function<std::unique_ptr<DictationRecording>()>;

    static constexpr Millis kTick = 67ms;
    static constexpr Millis kMaxLength = std::chrono::minutes(90);
    static inline const QString kPendingFile = QStringLiteral("pending.json");
    static inline const QString kMime = QStringLiteral("audio/mp4");

    // Error codes of "failed".
    static inline const QString kBusy = QStringLiteral("busy");
    static inline const QString kNoInput = QStringLiteral("noInput");
    static inline const QString kUpload = QStringLiteral("upload");
    static inline const QString kQuota = QStringLiteral("quota");
    static inline const QString kTooLong = QStringLiteral("tooLong");

    // Memos are kept in `baseDirectory`/<user id> once useUser() named the
    // user; nothing records before.
    DictationController(std::shared_ptr<DictationAPI> api, MakeRecorder makeRecorder, QString baseDirectory,
                        std::shared_ptr<Clock> clock);
    ~DictationController() override;
    DictationController(const DictationController &) = delete;
    DictationController &operator=(const DictationController &) = delete;

    Deliver deliver;

    // The signed-in user: their memo directory and its queue. Memos kept for
    // any other user here are deleted.
    void useUser(const QString &userId);
    QString directory() const { return m_directory; }

    // The page's commands.
    QCoro::Task<> start(QString noteId, QString blockId) override;
    QCoro::Task<> stop(QString noteId, QString blockId) override;
    void pause(const QString &noteId, const QString &blockId) override;
    void resume(const QString &noteId, const QString &blockId) override;
    void cancel(const QString &noteId, const QString &blockId) override;
    QCoro::Task<> retry(QString noteId, QString blockId, std::optional<QString> dictationId) override;
    QCoro::Task<> discard(QString noteId, QString blockId, std::optional<QString> dictationId) override;
    std::optional<std::pair<QString, QString>> active() const override;
    QStringList undelivered(const QString &noteId) override;

    // Sign-out. The recording stops; `wipe` (the user signed out) deletes
    // every memo and the queue, otherwise (the session expired) the
    // recording joins the queue and the queue stays for the next sign-in.
    // No status is posted.
    void reset(bool wipe);
    // Quitting: a memo being recorded joins the queue and its upload is
    // waited for, `limit` at most; it stays queued when that did not end.
    QCoro::Task<> finishForQuit(Millis limit);

    const std::map<Key, Pending> &pending() const { return m_pending; }
    bool isUploading(const Key &key) const { return m_uploading.contains(key); }

    // The upload's failure as the page's error code.
    static QString uploadCode(const APIError &error);
    // The queue file's form; none when it is not an object of whole entries.
    // Entries whose key has no "#" or whose file is not a bare memo name
    // ("<UUID>.m4a") are left out.
    static std::optional<std::map<Key, Pending>> decodePending(const QByteArray &json);
    static QByteArray encodePending(const std::map<Key, Pending> &pending);
    static bool isMemoFileName(const QString &name);

private:
    class Stopwatch;
    struct Recording;
    struct Starting {
        Key key;
        enum class Abort { none, stop, cancel } abort = Abort::none;
    };

    void post(const Key &key, DictationBridgeStatus status, std::optional<QString> error = std::nullopt);
    void post(const Key &key, const BridgeIn::DictationStatus &fields);
    QCoro::Task<> tick(std::shared_ptr<Recording> recording);
    void level(float value);
    void end(const std::shared_ptr<Recording> &recording);
    void stash(const std::shared_ptr<Recording> &recording);
    void remember(const Key &key, Pending entry);
    void forget(const Key &key, const QString &file);
    void save();
    void deleteFile(const QString &name) const;
    QString path(const QString &name) const;
    QCoro::Task<> upload(Key key);
    bool recordingBlock(const Key &key) const;

    std::shared_ptr<DictationAPI> m_api;
    MakeRecorder m_makeRecorder;
    QString m_base;
    std::shared_ptr<Clock> m_clock;
    QString m_directory;
    std::shared_ptr<Recording> m_active;
    std::optional<Starting> m_starting;
    std::map<Key, Pending> m_pending;
    // The file each in-flight upload sends.
    std::map<Key, QString> m_uploading;
    std::map<Key, BridgeIn> m_missed;
    // Raised by reset() and a change of user: work begun before leaves the
    // queue alone.
    quint64 m_generation = 0;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace vx
