/*
 * Holds what the pill shows for one dictation and limits how it may change. show() starts in
 * listening, apply() moves through transcribing to finalizing as text arrives, and settle(),
 * filed() or hide() set the closing phase. The setters signal real changes only and signal each
 * property by itself, so the order of calls decides what a handler sees.
 */
#include "dictation/pill_session.h"

namespace vx {

PillSession::Phase PillSession::Phase::transcribing(QString display, QString stable)
{
    Phase phase{Kind::transcribing};
    phase.display = std::move(display);
    phase.stable = std::move(stable);
    return phase;
}

PillSession::Phase PillSession::Phase::finalizing(QString text)
{
    Phase phase{Kind::finalizing};
    phase.text = std::move(text);
    return phase;
}

PillSession::Phase PillSession::Phase::result(QString text, Problem reason)
{
    Phase phase{Kind::result};
    phase.text = std::move(text);
    phase.reason = reason;
    return phase;
}

PillSession::Phase PillSession::Phase::filed(Filed receipt)
{
    Phase phase{Kind::filed};
    phase.receipt = std::move(receipt);
    return phase;
}

// Compares just the fields that the kind uses. setPhase() relies on this to stay silent when
// nothing shown has changed.
bool PillSession::Phase::operator==(const Phase &other) const
{
    if (kind != other.kind) {
        return false;
    }
    switch (kind) {
    case Kind::hidden:
    case Kind::listening:
        return true;
    case Kind::transcribing:
        return display == other.display && stable == other.stable;
    case Kind::finalizing:
        return text == other.text;
    case Kind::result:
        return text == other.text && reason == other.reason;
    case Kind::filed:
        return receipt == other.receipt;
    }
    return true;
}

PillSession::PillSession(Clock &clock, QObject *parent) : QObject(parent), m_clock(clock) {}

void PillSession::setPhase(const Phase &phase)
{
    if (m_phase == phase) {
        return;
    }
    m_phase = phase;
    emit phaseChanged();
}

void PillSession::setLevel(float level)
{
    if (m_level == level) {
        return;
    }
    m_level = level;
    emit levelChanged();
}

void PillSession::setNotice(Notice notice)
{
    if (m_notice == notice) {
        return;
    }
    m_notice = notice;
    emit noticeChanged();
}

void PillSession::setLocked(bool locked)
{
    if (m_locked == locked) {
        return;
    }
    m_locked = locked;
    emit lockedChanged();
}

void PillSession::setSending(bool sending)
{
    if (m_sending == sending) {
        return;
    }
    m_sending = sending;
    emit sendingChanged();
}

void PillSession::setStartedAt(std::optional<Millis> at)
{
    if (m_startedAt == at) {
        return;
    }
    m_startedAt = at;
    emit startedAtChanged();
}

namespace {

bool recording(const PillSession::Phase &phase)
{
    using Kind = PillSession::Phase::Kind;
    return phase.kind == Kind::listening || phase.kind == Kind::transcribing;
}

} // namespace

// The phase comes last, so a handler of phaseChanged finds the start time, level and notice of the
// new hold in place.
void PillSession::show(Notice notice)
{
    setStartedAt(m_clock.now());
    setLevel(0);
    setSending(false);
    setNotice(notice);
    setLocked(false);
    setPhase(Phase::listening());
}

void PillSession::updateLevel(float level)
{
    // A level that arrives after recording ended must not move the meter again.
    if (recording(m_phase)) {
        setLevel(level);
    }
}

void PillSession::apply(const AggregatedUpdate &update)
{
    using Kind = Phase::Kind;
    if (m_phase.kind == Kind::finalizing) {
        // Late text may still replace what is shown while finalizing, but an empty update does not
        // wipe it.
        if (!update.displayText.isEmpty()) {
            setPhase(Phase::finalizing(update.displayText));
        }
        return;
    }
    // Updates that arrive once the pill is hidden or shows an outcome are dropped, so they cannot
    // bring back an old dictation.
    if (!recording(m_phase)) {
        return;
    }
    if (update.didFinalize) {
        // Settled text is preferred: with display "hello wor" and stable "hello", the pill
        // finalizes "hello". The display text is used only if nothing has settled.
        setPhase(Phase::finalizing(update.stableText.isEmpty() ? update.displayText : update.stableText));
    } else if (!update.displayText.isEmpty()) {
        setPhase(Phase::transcribing(update.displayText, update.stableText));
    } else if (m_phase.kind == Kind::transcribing && !m_phase.stable.isEmpty()) {
        // The tentative tail is dropped; the settled text stays.
        const QString stable = m_phase.stable;
        // After stable "hello" and display "hello wor", an empty update leaves "hello" as both.
        setPhase(Phase::transcribing(stable, stable));
    } else {
        setPhase(Phase::listening());
    }
}

void PillSession::lock()
{
    if (recording(m_phase)) {
        setLocked(true);
    }
}

// Keeps the text shown so far, provisional tail included, until a later update or finish()
// replaces it. Phases other than listening and transcribing stay as they are.
void PillSession::beginFinalizing()
{
    setLevel(0);
    setLocked(false);
    if (m_phase.kind == Phase::Kind::transcribing) {
        setPhase(Phase::finalizing(m_phase.display));
    } else if (m_phase.kind == Phase::Kind::listening) {
        setPhase(Phase::finalizing(QString()));
    }
}

void PillSession::finish(const QString &text)
{
    // Milliseconds since show(), or 0 if no start time is set.
    const qint64 elapsed = m_startedAt ? (m_clock.now() - *m_startedAt).count() : 0;
    setLevel(0);
    setSending(false);
    // Set before the callback, because beginSending() works only in finalizing and the owner may
    // call it from there.
    setPhase(Phase::finalizing(text));
    if (onResult) {
        // The owner may replace its callbacks while it handles the result.
        const auto callback = onResult;
        callback(text, elapsed);
    }
}

void PillSession::beginSending()
{
    if (m_phase.kind == Phase::Kind::finalizing) {
        setSending(true);
    }
}

// Without a problem the pill is hidden and the text is not used; with one, the text stays on show
// beside the reason.
void PillSession::settle(std::optional<Problem> problem, const QString &text)
{
    setSending(false);
    if (!problem) {
        hide();
        return;
    }
    setLocked(false);
    setLevel(0);
    setPhase(Phase::result(text, *problem));
}

void PillSession::filed(const Filed &receipt)
{
    setSending(false);
    setLocked(false);
    setLevel(0);
    setPhase(Phase::filed(receipt));
}

void PillSession::hide()
{
    // The phase goes first, so the panel takes the window away before the other values are reset.
    setPhase(Phase::hidden());
    setLevel(0);
    setNotice(Notice::none);
    setLocked(false);
    setSending(false);
    setStartedAt(std::nullopt);
}

} // namespace vx
