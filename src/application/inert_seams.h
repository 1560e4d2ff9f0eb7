/*
 * Implements the application's ports with fixed answers and empty actions, so the application
 * model can call them without checking whether a subsystem exists. No class here keeps state: an
 * action changes no later answer, and the callbacks a port declares are never called. Coroutines
 * ignore their arguments and finish at once, so awaiting one never holds up a sign-out or a quit.
 */
#pragma once

#include "application/app_seams.h"
#include "application/status_area_port.h"

// Stand-ins that do nothing, for the seams whose subsystem is not plugged in.
namespace vx::inert {

// The answers agree that no window exists: nothing can be shown, nothing is visible and no note
// has the focus. Opening a board or the main window leaves them as they are.
class WindowManager : public WindowManagerPort {
public:
    void observe() override {}
    void stopObserving() override {}
    void sync() override {}
    void closeAll() override {}
    // The co_return makes this a coroutine that yields a finished task; an empty body would return
    // no task at all.
    QCoro::Task<> allClosed() override { co_return; }
    void showMain(std::optional<TabItem>) override {}
    void openBoard(const QString &, std::optional<QString>, bool) override {}
    void openInMain(const TabItem &, bool) override {}
    bool canShowMain() const override { return false; }
    bool canShowBoards() const override { return false; }
    bool hasMainWindow() const override { return false; }
    bool mainWindowShowsSomething() const override { return false; }
    void syncMainWindow() override {}
    bool hasSavedTabs() const override { return false; }
    // Ignores the time limit, as there is no board to wait for.
    QCoro::Task<> flushBoards(Millis) override { co_return; }
    bool hasStickyWindow(const QString &) const override { return false; }
    std::optional<StickyShape> stickyShape(const QString &) const override { return std::nullopt; }
    void post(const QString &, const BridgeIn &) override {}
    void openPopover(const QString &, Popover) override {}
    void clearSpreadOrigin(const QString &) override {}
    void focus(const QString &, bool) override {}
    void addHint(Hint, const QString &) override {}
    std::optional<QString> keyNoteID() const override { return std::nullopt; }
    std::optional<QString> lastKeyNoteID() const override { return std::nullopt; }
    bool hasVisibleWindow() const override { return false; }
    void retryEditors() override {}
    // False whatever the arguments, so the caller learns that nothing took the upload.
    bool deliverUpload(const QString &, const QString &, const QString &) override { return false; }
    void installPaletteShortcut() override {}
    std::optional<Rect> windowFrame(const QString &) const override { return std::nullopt; }
    void fileAway(const QString &, const Rect &, const Rect &) override {}
    void comeBack(const QString &, const Rect &) override {}
    void activate() override {}
    void showProjectTree() override {}
    void showTolvarSettings() override {}
};

// Showing the sign-in opens nothing, so hasOnboardingWindow stays false even straight after
// showSignIn.
class SignIn : public SignInPort {
public:
    void showSignIn() override {}
    bool hasOnboardingWindow() const override { return false; }
    void signedIn() override {}
    void signedOut() override {}
    bool notesLoaded(bool) override { return false; }
};

// A wipe completes without removing anything, and its caller cannot tell this from a real one.
class WebData : public WebDataPort {
public:
    QCoro::Task<> wipe(QStringList) override { co_return; }
    void useUser(const QString &) override {}
};

// onArrived and onChanged may be set but are never called, and the pending list stays empty even
// after load or apply.
class Invites : public InvitesPort {
public:
    QCoro::Task<> load() override { co_return; }
    void apply(const NoteEvent &) override {}
    // Completes without throwing, which a caller of the port takes as an answer the service
    // accepted.
    QCoro::Task<> answer(PendingInvite, bool) override { co_return; }
    void reset() override {}
    QList<PendingInvite> pending() const override { return {}; }
    // Null is an answer the port allows where no list is shown, so callers must check before using
    // the model.
    QAbstractItemModel *rows() override { return nullptr; }
};

// No approval ever becomes pending here, so onArrived, onDecision and onChanged stay silent.
class Approvals : public ApprovalsPort {
public:
    QCoro::Task<> load() override { co_return; }
    void apply(const NoteEvent &) override {}
    void reset() override {}
    void installNotifier() override {}
    void notify(const AgentApproval &) override {}
    void withdraw(const QString &) override {}
    // Refused for an approval and a rejection alike. takeFailure then has no message, so the
    // caller gets the outcome without a text to show.
    QCoro::Task<ApprovalOutcome> decide(QString, bool) override { co_return ApprovalOutcome::refused; }
    std::optional<QString> takeFailure() override { return std::nullopt; }
    QList<AgentApproval> pending() const override { return {}; }
};

class AIPrefs : public AIPrefsPort {
public:
    void reset() override {}
};

// The state is fixed, so load and reset leave it at applied.
class Migration : public MigrationPort {
public:
    QCoro::Task<> load() override { co_return; }
    // Nothing to offer while no migration is plugged in.
    State state() const override { return State::applied; }
    bool hasError() const override { return true; }
    void openReview() override {}
    bool reviewShown() const override { return false; }
    void reset() override {}
};

// With no hold key and no memos, activate starts nothing and reset treats every sign-out reason
// the same.
class Dictation : public DictationPort {
public:
    void activate() override {}
    void useUser(const QString &) override {}
    void reset(SignOutReason) override {}
    QCoro::Task<> finishForQuit(Millis) override { co_return; }
};

// Available is false and isOff is true together: there is no copilot, and no conversation for a
// caller to stop or wait for. A start leaves both unchanged.
class Copilot : public CopilotPort {
public:
    void wire() override {}
    void reset(SignOutReason) override {}
    void useUser(const QString &) override {}
    bool available() const override { return false; }
    bool isOff() const override { return true; }
    void start(std::optional<QString>, std::optional<QString>) override {}
    void stop() override {}
    void close() override {}
    QCoro::Task<> finishForQuit(Millis) override { co_return; }
};

// Callers can ask available before offering a meeting; openMeeting itself does nothing and reports
// nothing.
class Meeting : public MeetingPort {
public:
    bool available() const override { return false; }
    void openMeeting(const MeetTarget &) override {}
    void closeAll() override {}
};

} // namespace vx::inert
