#pragma once

#include "platform/clipboard_bracket.h"
#include "platform/clock.h"
#include "platform/focus_probe.h"
#include "platform/foreground_app.h"
#include "platform/screen_windows.h"

#include <QString>

#include <QCoro/QCoroTask>

#include <functional>

namespace vx {

// Where the text of a dictation goes, decided when the key goes down.
struct DictationTarget {
    enum class Kind { app, tolvar, needsAccessibility };

    // Another application's window, in front when the dictation began.
    struct App {
        qint64 pid = 0;
        quint32 window = 0;
        TextEntry entry = TextEntry::paste;
        bool desktop = false;

        // One application is one process.
        bool operator==(const App &other) const { return pid == other.pid; }
    };

    Kind kind = Kind::tolvar;
    App app;

    static DictationTarget tolvar() { return {Kind::tolvar, {}}; }
    static DictationTarget needsAccessibility() { return {Kind::needsAccessibility, {}}; }
    static DictationTarget toApp(App app) { return {Kind::app, app}; }

    bool operator==(const DictationTarget &other) const
    {
        return kind == other.kind && (kind != Kind::app || app == other.app);
    }
};

// Puts dictated text where the user was typing: into another application's
// focused field by lending it the clipboard and pressing its paste keys (or,
// where keys paste no clipboard, typing it key by key), or into this
// application's own focused field or editor page. Main thread only.
class TextInserter {
public:
    // How long a target brought forward may take to come to the front, how
    // often that is checked, and the pauses around the keys.
    static constexpr Millis kActivateLimit = 600ms;
    static constexpr Millis kActivatePoll = 15ms;
    static constexpr Millis kAfterActivate = 40ms;
    static constexpr Millis kBeforeReturn = 60ms;
    // The keys we post reach the hold-key watcher like a person's (the paste
    // keys hold Control, a hold key itself): it looks away this long after
    // each post.
    static constexpr Millis kPostedKeysSettle = 300ms;
    // Key codes lent to typed characters go back after this long, once the
    // target has read the keys.
    static constexpr Millis kLentKeysLimit = 1s;

    // Key codes of the keys pressed.
    static constexpr quint16 kKeyV = 9;
    static constexpr quint16 kKeyReturn = 36;
    static constexpr quint16 kLeftShift = 56;
    static constexpr quint16 kLeftControl = 59;

    // The marker format offered beside a dictated text, and the one that
    // asks clipboard managers to keep it out of their history.
    static inline const QString kOwnType = QStringLiteral("application/x-vellumix-dictation");
    static inline const QString kSecretHintType = QStringLiteral("x-kde-passwordManagerHint");

    struct Parts {
        ForegroundApp *foreground = nullptr;
        FocusProbe *focus = nullptr;
        KeyPoster *keys = nullptr;
        Clipboard *clipboard = nullptr;
        ScreenWindowLister *windows = nullptr;
        // Pastes into this application's focused element (and presses
        // Return when asked); false when nothing there took it.
        std::function<bool(bool pressReturn)> pasteIntoOwnFocus;
        // Puts the text at the caret of this application's editor page that
        // has the keyboard; false when no page has it.
        std::function<bool(const QString &text)> insertIntoOwnPage;
        qint64 ownPid = 0;
    };

    // Every part must outlive the inserter and its pending clipboard loans.
    TextInserter(Parts parts, Clock &clock);
    ~TextInserter();
    TextInserter(const TextInserter &) = delete;
    TextInserter &operator=(const TextInserter &) = delete;

    DictationTarget probeTarget() const;
    QCoro::Task<bool> acceptsText(DictationTarget::App target) const;
    // True once the target took the text: it read the clipboard lent to it,
    // or (typed) every key was posted.
    QCoro::Task<bool> paste(QString text, DictationTarget::App target, bool pressReturn) const;
    QCoro::Task<bool> pasteInTolvar(QString text, bool pressReturn) const;

private:
    // Posts keys while the hold-key watcher looks away.
    static bool post(KeyPoster &keys, Clock &clock, quint16 keyCode, const QList<quint16> &modifiers);
    QCoro::Task<bool> type(QString text, bool pressReturn) const;

    Parts m_parts;
    Clock &m_clock;
    std::unique_ptr<ClipboardBracket> m_bracket;
    mutable int m_giveBackKeys = 0;
};

} // namespace vx
