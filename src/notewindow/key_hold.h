#pragma once

#include <QObject>
#include <QPointer>
#include <QSet>

#include <functional>
#include <memory>
#include <vector>

class QEvent;
class QKeyEvent;
class QWindow;

namespace vx {

// Keeps the keys a person types into a sticky before its page can take them,
// and hands them to the window, in their order, once the page has started and
// the window has the keyboard. Until the window it expects to take the
// keyboard has it, the keys typed into the application's other windows are
// this window's too: they were typed for the new sticky. Once a newer sticky
// expects the keyboard, what follows is the newer one's; the keys this one
// holds still go to its page as soon as the page has started, straight to
// the page's input when the window no longer has the keyboard. A sticky
// shown without the keyboard, or one the person left for another window
// before it ever had it, never takes the keyboard when its page starts.
class KeyHold : public QObject {
    Q_OBJECT
public:
    explicit KeyHold(QWindow *window, QObject *parent = nullptr);
    ~KeyHold() override;

    // Takes a key event delivered to the window while keys are held; true
    // when it was taken (it comes back later).
    bool take(QEvent *event);
    // The page has started and can take keys; they go to it once the window
    // is active as well.
    void pageStarted();
    // The window was shown to take the keyboard: the keys typed meanwhile
    // into the application's other windows are held for it.
    void expectFocus();
    // Forgets everything held and lets every key through (the window goes).
    void drop();
    // A new sticky that takes the keyboard is on its way (Ctrl+N): from now
    // on the keys typed into the application's windows are held for it, and
    // the next window that expects the keyboard takes them over, before
    // anything typed into it. Each Ctrl+N holds for a sticky of its own.
    static void holdForNextSticky();
    // Keys held for the stickies asked for whose windows do not exist yet.
    static qsizetype heldForNextSticky();
    // The window of the oldest sticky asked for could not be made: what was
    // held for it is let go.
    static void dropHeldForNextSticky();
    // The keys that are the application's commands (its menus' shortcuts):
    // never held, they act as they are typed.
    static void setCommands(std::function<bool(const QKeyEvent &)> isCommand);
    // Where the page takes keys without the window having the keyboard;
    // nothing while it has no such place yet.
    void setPageInput(std::function<QObject *()> input) { m_pageInput = std::move(input); }

    // Where the keyboard is by the desktop's own account, which an
    // application busy starting a page hears of late: on this window
    // already, or on a window brought in front of this one since it showed
    // (none of the stickies still coming up), or not known.
    enum class KeyboardNow { unknown, here, broughtInFront };
    void setKeyboardNow(std::function<KeyboardNow()> now) { m_keyboardNow = std::move(now); }
    // The window numbered `id` (its winId) is a sticky's shown to take the
    // keyboard whose page has yet to take it.
    static bool isComingStickyWindow(quint64 id);

    bool holding() const { return m_holding; }
    // Holds keys for `window`, a sticky's shown to take the keyboard whose
    // page has yet to take them.
    bool isHoldingFor(const QObject *window) const;
    qsizetype heldCount() const { return static_cast<qsizetype>(m_held.size()); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void adoptHeldForNextSticky();
    bool hold(const QKeyEvent &event);
    void stopCatching();
    void releaseIfDue();
    void supersede();
    void focusMoved(QWindow *to);

    QPointer<QWindow> m_window;
    std::vector<std::unique_ptr<QKeyEvent>> m_held;
    // Keys whose press was held: their release is held too.
    QSet<quint32> m_down;
    bool m_holding = true;
    bool m_started = false;
    bool m_catching = false;
    // A newer sticky expects the keyboard: keys typed from then on are its.
    bool m_superseded = false;
    // It has had the keyboard since it was made: where the keyboard goes
    // next, away from stickies still coming up, the person took it.
    bool m_hadKeyboard = false;
    // It was shown to take the keyboard (expectFocus). A sticky shown
    // without it never takes it when its page starts.
    bool m_askedForKeyboard = false;
    // The window that had the keyboard when it asked for it, and whether the
    // keyboard went on from there, before this one ever had it, to another
    // window that is no sticky still coming up: the person went there.
    QPointer<QWindow> m_keyboardWhenAsked;
    bool m_personWentElsewhere = false;
    std::function<QObject *()> m_pageInput;
    std::function<KeyboardNow()> m_keyboardNow;
};

} // namespace vx
