/*
 * Delivers a text to a window by one of three routes: a clipboard loan with paste keys, typed
 * keys, or a direct insert into this application's own page. probeTarget() picks the destination,
 * acceptsText() judges whether it can take text, and paste() or pasteInTolvar() delivers. Both
 * clipboard routes hand m_bracket an action that triggers the paste and a test that recognises the
 * right reader, and its answer decides success. Key events go out between PostedKeys::begin() and
 * a delayed end(), and m_giveBackKeys holds the one pending timer that returns lent keys.
 */
#include "speech/text_inserter.h"

#include "platform/logging.h"
#include "speech/hotkey_recording.h"

namespace vx {

// The bracket is built from m_parts, not from the moved-from `parts`, so m_parts must stay
// declared before m_bracket.
TextInserter::TextInserter(Parts parts, Clock &clock)
    : m_parts(std::move(parts)), m_clock(clock),
      m_bracket(std::make_unique<ClipboardBracket>(
          *m_parts.clipboard, clock,
          ClipboardContents{{{kOwnType, QByteArray("")}, {kSecretHintType, QByteArray("secret")}}}))
{
}

TextInserter::~TextInserter()
{
    // The pending timer captures `this`, so it is cancelled here and the lent keys go back at
    // once.
    if (m_giveBackKeys != 0) {
        m_clock.unschedule(m_giveBackKeys);
        m_parts.keys->giveBackKeys();
    }
}

DictationTarget TextInserter::probeTarget() const
{
    const std::optional<ForegroundWindow> front = m_parts.foreground->active();
    // Tested before the keys' availability, because this application's own fields can be filled
    // without posting keys.
    if (!front || front->pid == m_parts.ownPid) {
        return DictationTarget::tolvar();
    }
    if (!m_parts.keys->isAvailable()) {
        return DictationTarget::needsAccessibility();
    }
    return DictationTarget::toApp({front->pid, front->window, front->entry, front->desktop});
}

QCoro::Task<bool> TextInserter::acceptsText(DictationTarget::App target) const
{
    if (!m_parts.foreground->isRunning(target.pid)) {
        co_return false;
    }
    const FocusProbe::Verdict verdict = co_await m_parts.focus->verdict(target.pid);
    // A definite verdict settles it. The checks below are guesses for an undetermined one: the
    // desktop is refused, an unavailable window list counts as acceptance, and otherwise the
    // process needs a window on level 0.
    if (verdict != FocusProbe::Verdict::undetermined) {
        co_return verdict == FocusProbe::Verdict::textField;
    }
    if (target.desktop) {
        co_return false;
    }
    const std::optional<QList<ScreenWindow>> windows = m_parts.windows->onScreen();
    if (!windows) {
        co_return true;
    }
    for (const ScreenWindow &window : *windows) {
        if (window.pid == target.pid && window.level == 0) {
            co_return true;
        }
    }
    co_return false;
}

QCoro::Task<bool> TextInserter::paste(QString text, DictationTarget::App target, bool pressReturn) const
{
    if (text.isEmpty() || !m_parts.keys->isAvailable() || !m_parts.foreground->isRunning(target.pid)) {
        co_return false;
    }
    const std::optional<ForegroundWindow> front = m_parts.foreground->active();
    // A target already in front skips all the waiting. Otherwise it gets up to 600 ms, checked
    // every 15 ms, then 40 ms more to settle, even if it never came forward.
    if (!front || front->pid != target.pid) {
        m_parts.foreground->activate(target.window);
        const Millis until = m_clock.now() + kActivateLimit;
        bool forward = false;
        while (m_clock.now() < until) {
            co_await m_clock.sleep(kActivatePoll);
            const std::optional<ForegroundWindow> now = m_parts.foreground->active();
            if (now && now->pid == target.pid) {
                forward = true;
                break;
            }
        }
        if (!forward) {
            qCCritical(lcVoice) << "Target app never came forward; pasting anyway.";
        }
        co_await m_clock.sleep(kAfterActivate);
    }
    if (target.entry == TextEntry::typing) {
        co_return co_await type(text, pressReturn);
    }
    KeyPoster *keys = m_parts.keys;
    Clock &clock = m_clock;
    // Terminals take Ctrl+V as a key of their own.
    const QList<quint16> modifiers = target.entry == TextEntry::terminalPaste
                                         ? QList<quint16>{kLeftControl, kLeftShift}
                                         : QList<quint16>{kLeftControl};
    // Captures the key poster and the clock rather than `this`, so the action depends on the parts
    // and not on the inserter; post() is static for the same reason.
    std::function<QCoro::Task<bool>()> body = [keys, &clock, modifiers]() -> QCoro::Task<bool> {
        if (!post(*keys, clock, kKeyV, modifiers)) {
            qCCritical(lcVoice) << "Paste failed: could not create key events.";
            co_return false;
        }
        co_return true;
    };
    // A clipboard manager reads the text too, as soon as it is offered: only
    // the target's own reading is the paste.
    ForegroundApp *foreground = m_parts.foreground;
    const quint32 window = target.window;
    std::function<bool(quint32)> isTarget = [foreground, window](quint32 reader) {
        return foreground->sameProgram(reader, window);
    };
    const bool taken = co_await m_bracket->run(text, std::move(body), std::move(isTarget));
    if (!taken) {
        qCCritical(lcVoice) << "Paste failed: the target never read the clipboard.";
        co_return false;
    }
    // The paste keys only ask the target to read the clipboard, and it reads
    // it in its own time: a Return posted before that would come first.
    if (pressReturn) {
        co_await m_clock.sleep(kBeforeReturn);
        post(*keys, m_clock, kKeyReturn, {});
    }
    co_return true;
}

QCoro::Task<bool> TextInserter::type(QString text, bool pressReturn) const
{
    KeyPoster &keys = *m_parts.keys;
    PostedKeys::begin();
    const bool typed = keys.type(text);
    // Scheduled before the result is looked at, so that begin() gets its end() even when typing
    // fails.
    m_clock.schedule(kPostedKeysSettle, [] { PostedKeys::end(); });
    // One wait for the lent keys: a second typing within it keeps them.
    if (m_giveBackKeys != 0) {
        m_clock.unschedule(m_giveBackKeys);
    }
    // Also set when typing failed. Each new typing restarts the full second: one at 0 ms and
    // another at 600 ms give the keys back at 1600 ms.
    m_giveBackKeys = m_clock.schedule(kLentKeysLimit, [this] {
        // Cleared first, so that neither the destructor nor a later typing tries to cancel a timer
        // that has already run.
        m_giveBackKeys = 0;
        m_parts.keys->giveBackKeys();
    });
    if (!typed) {
        qCCritical(lcVoice) << "Typing failed: the keyboard has no key for the text.";
        co_return false;
    }
    if (pressReturn) {
        co_await m_clock.sleep(kBeforeReturn);
        post(keys, m_clock, kKeyReturn, {});
    }
    co_return true;
}

bool TextInserter::post(KeyPoster &keys, Clock &clock, quint16 keyCode, const QList<quint16> &modifiers)
{
    PostedKeys::begin();
    const bool posted = keys.post(keyCode, modifiers);
    clock.schedule(kPostedKeysSettle, [] { PostedKeys::end(); });
    return posted;
}

QCoro::Task<bool> TextInserter::pasteInTolvar(QString text, bool pressReturn) const
{
    if (text.isEmpty()) {
        co_return false;
    }
    // An editor page is a web page: it takes the text through the bridge,
    // not from a paste.
    if (m_parts.insertIntoOwnPage && m_parts.insertIntoOwnPage(text)) {
        if (pressReturn && m_parts.keys->isAvailable()) {
            co_await m_clock.sleep(kBeforeReturn);
            post(*m_parts.keys, m_clock, kKeyReturn, {});
        }
        co_return true;
    }
    std::function<bool(bool)> pasteHere = m_parts.pasteIntoOwnFocus;
    std::function<QCoro::Task<bool>()> body = [pasteHere, pressReturn]() -> QCoro::Task<bool> {
        // Return is left to the callback, which gets pressReturn; an unset callback counts as a
        // paste nobody took.
        co_return pasteHere && pasteHere(pressReturn);
    };
    // The field's reading is told on the next turn of the event loop.
    std::function<bool(quint32)> isHere = [](quint32 reader) { return reader == Clipboard::kOwnReader; };
    const bool taken = co_await m_bracket->run(text, std::move(body), std::move(isHere));
    if (!taken) {
        qCInfo(lcVoice) << "Nothing here took the paste.";
    }
    co_return taken;
}

} // namespace vx
