/*
 * Gives an editor host under test one object that plays the application and its three optional
 * services. A test fills the fields of `on`, and each override reads them when it is called, so
 * behaviour can change in mid-test. The host reaches boards, dictation and hold voice through
 * boards(), dictation() and holdVoice(), which return this same object or null depending on what
 * is set. Plain calls forward through callIfSet or fall back to a default. Coroutine calls copy
 * their callback first and then await it.
 */
#pragma once

#include "editor/editor_services.h"
#include "service/api_error.h"

#include "support/call_if_set.h"

#include <functional>

namespace vx::test {

// An editor host's application for tests: each answer comes from the value
// or callback of the same name in `on` when one is set, else the plain one
// (no stores, no ticket, nothing routed). Boards, dictation and the hold
// voice are there once one of their callbacks is set.
class EditorServicesStub final : public EditorServices, EditorBoards, EditorDictation, EditorHoldVoice {
public:
    // Setting one or more of these callbacks makes dictation() return the stub; those left empty
    // then do nothing or give an empty answer.
    struct Dictation {
        std::function<QCoro::Task<>(QString noteId, QString blockId)> start;
        std::function<QCoro::Task<>(QString noteId, QString blockId)> stop;
        std::function<void(const QString &noteId, const QString &blockId)> pause;
        std::function<void(const QString &noteId, const QString &blockId)> resume;
        std::function<void(const QString &noteId, const QString &blockId)> cancel;
        std::function<QCoro::Task<>(QString noteId, QString blockId, std::optional<QString> dictationId)> retry;
        std::function<QCoro::Task<>(QString noteId, QString blockId, std::optional<QString> dictationId)> discard;
        std::function<std::optional<std::pair<QString, QString>>()> active;
        std::function<QStringList(const QString &noteId)> undelivered;
    };
    // These two are checked separately from the optional that holds them, so either may stay empty
    // while hold voice is offered.
    struct HoldVoice {
        std::function<void(std::function<void(const QString &text, bool final)> onText)> startHold;
        std::function<void()> stopHold;
    };
    struct Calls {
        // The three raw pointers are borrowed: the stub never deletes them, so the test must keep
        // the objects alive for as long as the host may use them. Null is the default answer.
        NotesStore *notes = nullptr;
        ImageStore *images = nullptr;
        ImageViewer *viewer = nullptr;
        std::shared_ptr<Clock> clock;
        std::function<QCoro::Task<WSTicket>(QString noteId)> wsTicket;
        std::function<QCoro::Task<>(QString noteId, QString boardId)> createCanvas;
        std::function<QCoro::Task<Download>(QString boardId, QString src)> boardAsset;
        std::function<Peer()> me;
        std::function<std::optional<QString>()> myUserId;
        std::function<bool()> hasAgent;
        std::function<AppLanguage()> language;
        std::function<Theme(const Note &)> theme;
        std::function<bool(const QString &)> openAppLink;
        std::function<bool(const QUrl &)> openMeeting;
        std::function<void(const QUrl &)> openExternal;
        std::function<void()> beep;
        std::function<void(const QString &noteId)> openNote;
        std::function<void(const QString &noteId, const QString &blockId)> scrollNoteTo;
        std::function<void(const QStringList &blockIds, const QString &fromNoteId)> removeBlocks;
        std::function<void(const std::optional<JSONValue> &payload, const QString &fromNoteId)> broadcastDrag;
        std::function<void(const QString &boardId)> openBoard;
        Dictation dictation;
        // Presence is decided by the optional, not by its callbacks: assigning an empty
        // HoldVoice{} already makes holdVoice() non-null, with both calls doing nothing. This lets
        // a test offer the service without watching it.
        std::optional<HoldVoice> voice;
        std::function<std::shared_ptr<ProjectPageLink>(const BridgeProject &project,
                                                       std::function<void(const QString &json)> send)>
            makeProjectLink;
    };
    Calls on;

    NotesStore *notes() override { return on.notes; }
    ImageStore *images() override { return on.images; }
    ImageViewer *viewer() override { return on.viewer; }
    std::shared_ptr<Clock> clock() override { return on.clock; }
    QCoro::Task<WSTicket> wsTicket(QString noteId) override
    {
        // The throw happens inside a coroutine, so the caller meets the error when it awaits the
        // task, not at the call itself.
        if (!on.wsTicket) {
            throw APIError::offline();
        }
        // The copy lives in this coroutine's frame. A lambda coroutine reads its captures from the
        // closure object, so awaiting `on.wsTicket` directly would leave it with dangling captures
        // if the test replaced the callback while the fetch was suspended.
        auto fetch = on.wsTicket;
        co_return co_await fetch(std::move(noteId));
    }
    Peer me() const override { return on.me ? on.me() : Peer{}; }
    std::optional<QString> myUserId() const override { return on.myUserId ? on.myUserId() : std::nullopt; }
    bool hasAgent() const override { return on.hasAgent && on.hasAgent(); }
    // Unlike the other defaults, this one is not a fixed value: with no callback it follows
    // currentLanguage(), so a test that depends on the language should set it.
    AppLanguage language() const override { return on.language ? on.language() : currentLanguage(); }
    Theme theme(const Note &note) const override { return on.theme ? on.theme(note) : Theme{}; }
    // False when no callback is set, which is the same answer as a callback that declines the
    // link; openMeeting() works alike.
    bool openAppLink(const QString &link) override { return on.openAppLink && on.openAppLink(link); }
    bool openMeeting(const QUrl &url) override { return on.openMeeting && on.openMeeting(url); }
    void openExternal(const QUrl &url) override { callIfSet(on.openExternal, url); }
    void beep() override { callIfSet(on.beep); }
    void openNote(const QString &noteId) override { callIfSet(on.openNote, noteId); }
    void scrollNoteTo(const QString &noteId, const QString &blockId) override { callIfSet(on.scrollNoteTo, noteId, blockId); }
    void removeBlocks(const QStringList &blockIds, const QString &fromNoteId) override
    {
        callIfSet(on.removeBlocks, blockIds, fromNoteId);
    }
    void broadcastDrag(const std::optional<JSONValue> &payload, const QString &fromNoteId) override
    {
        callIfSet(on.broadcastDrag, payload, fromNoteId);
    }
    // The service bases are inherited privately, so outside code cannot convert the stub to
    // EditorBoards itself and has to come through here. One callback of the three is enough: with
    // just openBoard set, the host gets the whole interface, createCanvas() completes without
    // doing anything and boardAsset() fails as offline.
    EditorBoards *boards() override { return on.createCanvas || on.boardAsset || on.openBoard ? this : nullptr; }
    EditorDictation *dictation() override
    {
        const Dictation &d = on.dictation;
        // Evaluated on each call, so clearing the last callback makes the next dictation() return
        // null, while a pointer the host took earlier still points at this stub. A callback added
        // to Dictation must be added here too, or setting it alone would not make the service
        // appear.
        const bool any = d.start || d.stop || d.pause || d.resume || d.cancel || d.retry || d.discard || d.active ||
                         d.undelivered;
        return any ? this : nullptr;
    }
    EditorHoldVoice *holdVoice() override { return on.voice ? this : nullptr; }
    std::shared_ptr<ProjectPageLink> makeProjectLink(const BridgeProject &project,
                                                     std::function<void(const QString &json)> send) override
    {
        // `send` is moved into the test's callback, which then decides how long to keep it. With
        // no callback it is dropped and the host gets a null link.
        return on.makeProjectLink ? on.makeProjectLink(project, std::move(send)) : nullptr;
    }

    // EditorBoards
    QCoro::Task<> createCanvas(QString noteId, QString boardId) override
    {
        // Copied for the same reason as in wsTicket(): the callable must outlive the suspension.
        // With none set the task finishes without suspending.
        auto create = on.createCanvas;
        if (create) {
            co_await create(std::move(noteId), std::move(boardId));
        }
    }
    QCoro::Task<Download> boardAsset(QString boardId, QString src) override
    {
        auto fetch = on.boardAsset;
        // An empty callback cannot stand for a result here, since a Download is owed, so this
        // fails where createCanvas() simply completes.
        if (!fetch) {
            throw APIError::offline();
        }
        co_return co_await fetch(std::move(boardId), std::move(src));
    }
    void openBoard(const QString &boardId) override { callIfSet(on.openBoard, boardId); }

    // EditorDictation
    QCoro::Task<> start(QString noteId, QString blockId) override
    {
        // Held in the frame across the await, so a test may reset `on.dictation.start` while the
        // start is still pending. stop(), retry() and discard() keep their callbacks alive the
        // same way.
        auto call = on.dictation.start;
        if (call) {
            co_await call(std::move(noteId), std::move(blockId));
        }
    }
    QCoro::Task<> stop(QString noteId, QString blockId) override
    {
        auto call = on.dictation.stop;
        if (call) {
            co_await call(std::move(noteId), std::move(blockId));
        }
    }
    void pause(const QString &noteId, const QString &blockId) override { callIfSet(on.dictation.pause, noteId, blockId); }
    void resume(const QString &noteId, const QString &blockId) override { callIfSet(on.dictation.resume, noteId, blockId); }
    void cancel(const QString &noteId, const QString &blockId) override { callIfSet(on.dictation.cancel, noteId, blockId); }
    QCoro::Task<> retry(QString noteId, QString blockId, std::optional<QString> dictationId) override
    {
        // A missing dictationId is passed on as it is, so the test can tell a retry without an id
        // from one that names a dictation.
        auto call = on.dictation.retry;
        if (call) {
            co_await call(std::move(noteId), std::move(blockId), std::move(dictationId));
        }
    }
    QCoro::Task<> discard(QString noteId, QString blockId, std::optional<QString> dictationId) override
    {
        auto call = on.dictation.discard;
        if (call) {
            co_await call(std::move(noteId), std::move(blockId), std::move(dictationId));
        }
    }
    std::optional<std::pair<QString, QString>> active() const override
    {
        // No callback and a callback that returns nullopt look the same to the host: no active
        // dictation.
        return on.dictation.active ? on.dictation.active() : std::nullopt;
    }
    QStringList undelivered(const QString &noteId) override
    {
        return on.dictation.undelivered ? on.dictation.undelivered(noteId) : QStringList{};
    }

    // EditorHoldVoice
    void startHold(std::function<void(const QString &text, bool final)> onText) override
    {
        // The optional must be tested before its member, because reading through an empty one is
        // undefined. If no callback takes it, `onText` is destroyed at the end of the call and no
        // text ever arrives.
        if (on.voice && on.voice->startHold) {
            on.voice->startHold(std::move(onText));
        }
    }
    void stopHold() override
    {
        if (on.voice && on.voice->stopHold) {
            on.voice->stopHold();
        }
    }
};

} // namespace vx::test
