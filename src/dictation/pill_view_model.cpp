/*
 * Turns the state of one PillSession into what the pill's view binds to, and keeps the timing the
 * session itself lacks. Session signals other than the level lead to follow(), which restarts or
 * drops the dismissal countdown, moves the bubble, updates the hands-free clock and then emits
 * changed() so the bindings read again. What the user does goes the other way: through the
 * session's callbacks to the dictation's owner, or through hide(), and the resulting phase change
 * comes back by the same signals. The countdown and the clock are coroutines stopped by cancel
 * tokens, the bubble's detaching is a scheduled callback, and the three capture this object.
 */
#include "dictation/pill_view_model.h"

#include "ui/symbols.h"
#include "platform/logging.h"
#include "platform/spawn.h"
#include "speech/transcript_items.h"

#include <QClipboard>
#include <QGuiApplication>

#include <algorithm>
#include <cmath>

namespace vx {

namespace {

using Kind = PillSession::Phase::Kind;

// The fallback writer when the constructor is given none. It names the Clipboard mode, so on X11
// the primary selection is left alone.
void writeDesktopClipboard(const QString &text)
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    clipboard->clear(QClipboard::Clipboard);
    clipboard->setText(text, QClipboard::Clipboard);
}

} // namespace

// The session and the clock are held by reference and must outlive this object; the destructor
// still uses the clock.
PillViewModel::PillViewModel(PillSession &session, Clock &clock, std::function<void(const QString &)> writeClipboard,
                             QObject *parent)
    : QObject(parent), m_session(session), m_clock(clock),
      m_writeClipboard(writeClipboard ? std::move(writeClipboard) : writeDesktopClipboard)
{
    // These signals share one signature, so a plain list can connect them to follow(). The level
    // is left out and forwarded directly below, so a moving meter does not re-evaluate the phase,
    // the countdown and the rest of the bindings.
    for (auto signal : {&PillSession::phaseChanged, &PillSession::noticeChanged, &PillSession::lockedChanged,
                        &PillSession::sendingChanged, &PillSession::startedAtChanged}) {
        connect(&m_session, signal, this, &PillViewModel::follow);
    }
    connect(&m_session, &PillSession::levelChanged, this, &PillViewModel::levelChanged);
    // A session may already be in some phase, for which no signal will come, so its state is taken
    // in once here.
    follow();
}

// Cancels what could still run with a dangling `this`. Both coroutines test their token after each
// sleep and return before touching a member, so the tokens must be cancelled while the object
// still exists.
PillViewModel::~PillViewModel()
{
    if (m_countdown) {
        m_countdown->cancel();
    }
    if (m_clockTicks) {
        m_clockTicks->cancel();
    }
    if (m_detachTimer) {
        m_clock.unschedule(m_detachTimer);
    }
}

// `hasText` matters just for serverUnavailable, where it separates a dictation whose text was
// copied from one that did not start. The switch has no default, which lets the compiler warn when
// a new Problem lacks a text; the empty return covers values outside the enum.
QString PillViewModel::header(PillSession::Problem problem, bool hasText)
{
    using Problem = PillSession::Problem;
    switch (problem) {
    case Problem::needsAccessibility:
        return tr("Ative a Acessibilidade para colar nos apps. Copiado.");
    case Problem::noTextField:
        return tr("Sem campo de texto. Copiado.");
    case Problem::serverUnavailable:
        return hasText ? tr("Sem conexão com o Tolvar. O texto foi copiado.")
                       : tr("Sem conexão com o Tolvar. O ditado não começou.");
    case Problem::scribeFailed:
        return tr("O Tolvar não recebeu. O texto foi copiado.");
    case Problem::microphone:
        return tr("Permita o microfone em Ajustes do Sistema.");
    case Problem::noMicrophone:
        return tr("Nenhum microfone disponível. Conecte um e tente de novo.");
    case Problem::pasteRefused:
        return tr("Não deu para colar. O texto foi copiado.");
    case Problem::undoFailed:
        return tr("Não deu para desfazer.");
    case Problem::answered:
        return tr("O Tolvar respondeu.");
    case Problem::queued:
        return tr("Na fila. O Tolvar arquiva quando der.");
    }
    return {};
}

// The session's notice counts while recording; a result words its own reason instead and ignores
// the notice.
std::optional<QString> PillViewModel::headerText(const PillSession &session)
{
    const PillSession::Phase &phase = session.phase();
    switch (phase.kind) {
    case Kind::listening:
    case Kind::transcribing:
        if (session.notice() == PillSession::Notice::needsAccessibility) {
            return tr("Ative a Acessibilidade para colar nos apps");
        }
        return std::nullopt;
    case Kind::result:
        return header(phase.reason, !phase.text.isEmpty());
    default:
        return std::nullopt;
    }
}

// Finalizing carries a text too, but it is not shown. An empty text becomes none rather than an
// empty string, since bubbleShown() tests for presence: a transcription with no words yet must not
// open the bubble.
std::optional<QString> PillViewModel::visibleText(const PillSession::Phase &phase)
{
    QString text;
    if (phase.kind == Kind::transcribing) {
        text = phase.display;
    } else if (phase.kind == Kind::result) {
        text = phase.text;
    }
    if (text.isEmpty()) {
        return std::nullopt;
    }
    return text;
}

bool PillViewModel::bubbleShown(const PillSession &session)
{
    return headerText(session).has_value() || visibleText(session.phase()).has_value()
        || session.phase().kind == Kind::result;
}

// A text 100 high gets a window of 72, is moved up by 28 and fades; one 40 high keeps its 40 with
// no offset or fade. An unmeasured height of 0 still gives a window of 1.
TranscriptWindow PillViewModel::transcriptWindow(double naturalHeight)
{
    const double overflow = std::max(0.0, naturalHeight - kMaxTranscriptHeight);
    return {std::min(kMaxTranscriptHeight, std::max(1.0, naturalHeight)), overflow, overflow > 0};
}

// Minutes do not roll over into hours: 75 seconds give "1:15" and 3600 give "60:00". A missing or
// negative time reads "0:00".
QString PillViewModel::handsFreeClock(std::optional<qint64> elapsedSeconds)
{
    const qint64 elapsed = std::max<qint64>(0, elapsedSeconds.value_or(0));
    return QStringLiteral("%1:%2").arg(elapsed / 60).arg(elapsed % 60, 2, 10, QLatin1Char('0'));
}

// The sine is mapped to the range 0.32 to 1, so a bar never vanishes. A phase step of 0.6 at 6
// radians per second makes each bar trail the one before it by 0.1 s, and a full wave takes about
// 1.05 s.
double PillViewModel::loaderScale(int index, double seconds)
{
    return 0.32 + 0.68 * (0.5 + 0.5 * std::sin(6 * seconds - 0.6 * index));
}

PillViewModel::Stage PillViewModel::stage() const
{
    switch (m_session.phase().kind) {
    case Kind::hidden:
        return Stage::Hidden;
    case Kind::listening:
        return Stage::Listening;
    case Kind::transcribing:
        return Stage::Transcribing;
    case Kind::finalizing:
        return Stage::Finalizing;
    case Kind::result:
        return Stage::Result;
    case Kind::filed:
        return Stage::Filed;
    }
    return Stage::Hidden;
}

QString PillViewModel::transcriptStable() const
{
    const PillSession::Phase &phase = m_session.phase();
    // A result is all final.
    return phase.kind == Kind::transcribing ? phase.stable : visibleText();
}

bool PillViewModel::showsCopy() const
{
    return stage() == Stage::Result && !m_session.phase().text.isEmpty();
}

bool PillViewModel::pillRowShown() const
{
    return recording() || stage() == Stage::Finalizing;
}

bool PillViewModel::recording() const
{
    return stage() == Stage::Listening || stage() == Stage::Transcribing;
}

QString PillViewModel::finalizingText() const
{
    return m_session.isSending() ? tr("Enviando ao Tolvar") : tr("Finalizando");
}

QString PillViewModel::receiptText() const
{
    const PillSession::Filed &receipt = m_session.phase().receipt;
    if (receipt.undone) {
        return tr("Desfeito");
    }
    //: Dictation receipt: where the Tolvar filed it (project · section)
    return tr("No %1").arg(receipt.place);
}

// open() relies on this check before it dereferences noteId, so the test for a value must stay
// here.
bool PillViewModel::showsOpen() const
{
    const PillSession::Filed &receipt = m_session.phase().receipt;
    return receiptShown() && !receipt.undone && receipt.noteId.has_value();
}

bool PillViewModel::showsUndo() const
{
    return receiptShown() && !m_session.phase().receipt.undone;
}

// An undone receipt has neither Open nor Undo, and takes the wider margin where the buttons were.
double PillViewModel::receiptTrailing() const
{
    return m_session.phase().receipt.undone ? 14 : 6;
}

double PillViewModel::phaseResponse() const
{
    return stage() == Stage::Finalizing ? 0.3 : 0.34;
}

double PillViewModel::phaseDamping() const
{
    return stage() == Stage::Finalizing ? 0.9 : 0.86;
}

int PillViewModel::closeMs() const
{
    return kClosingMs;
}

QEasingCurve PillViewModel::closeEasing() const
{
    return closingCurve();
}

QUrl PillViewModel::symbol(const QString &name) const
{
    return QUrl(Symbols::source(name));
}

void PillViewModel::cancel()
{
    // The callback is copied before the call, so the owner may replace or clear the session's one
    // while it runs. The other actions do the same.
    if (const auto callback = m_session.onCancel) {
        callback();
    }
}

void PillViewModel::commit()
{
    if (const auto callback = m_session.onCommit) {
        callback();
    }
}

void PillViewModel::close()
{
    dismiss();
}

void PillViewModel::copy()
{
    if (!showsCopy()) {
        return;
    }
    // The text is a reference into the session's phase, so it must be written before dismiss()
    // changes that phase.
    m_writeClipboard(m_session.phase().text);
    dismiss();
}

void PillViewModel::open()
{
    if (!showsOpen()) {
        return;
    }
    // Copied out first, because the callback may change the phase and with it the receipt this id
    // lives in.
    const QString noteId = *m_session.phase().receipt.noteId;
    if (const auto callback = m_session.onOpen) {
        callback(noteId);
    }
    dismiss();
}

// Unlike open(), this leaves the pill up, so that the outcome can be shown on it.
void PillViewModel::undo()
{
    if (!showsUndo()) {
        return;
    }
    const QString runId = m_session.phase().receipt.runId;
    if (const auto callback = m_session.onUndo) {
        callback(runId);
    }
}

// Emits nothing: countDown() samples the flag at each step.
void PillViewModel::setHovering(bool hovering)
{
    m_hovering = hovering;
}

void PillViewModel::setTranscriptHeight(double height)
{
    if (m_transcriptHeight == height) {
        return;
    }
    m_transcriptHeight = height;
    emit transcriptWindowChanged();
}

void PillViewModel::dismiss()
{
    m_session.hide();
}

// The reason in a result's key is a constant filler. Two results with the same text but different
// reasons thus give equal keys, and a change of reason alone does not restart the countdown. A
// receipt is its own key as a whole.
std::optional<PillSession::Phase> PillViewModel::countdownKey() const
{
    const PillSession::Phase &phase = m_session.phase();
    if (phase.kind == Kind::result) {
        // The result's countdown follows its text only.
        return PillSession::Phase::result(phase.text, PillSession::Problem::needsAccessibility);
    }
    if (phase.kind == Kind::filed) {
        return phase;
    }
    return std::nullopt;
}

void PillViewModel::follow()
{
    const std::optional<PillSession::Phase> key = countdownKey();
    // follow() also runs for lock, notice and sending changes. Comparing keys lets a running
    // countdown go on through those instead of starting over.
    if (key != m_countdownKey) {
        m_countdownKey = key;
        if (m_countdown) {
            m_countdown->cancel();
            m_countdown.reset();
        }
        if (key) {
            const Millis life = key->kind == Kind::result ? kResultLife
                : key->receipt.undone                     ? kUndoneLife
                                                          : kReceiptLife;
            // The token is passed by value into the coroutine, because the source may be reset
            // while the coroutine is still asleep.
            m_countdown = std::make_unique<CancelSource>();
            CancelToken token = m_countdown->token();
            spawn(lcDictation(), "pílula", [this, life, token]() { return countDown(life, token); });
        }
    }

    const bool shown = bubbleShown();
    // Acts just when the bubble appears or goes. A pending detach is dropped first; otherwise a
    // bubble hidden before its callback ran would still be marked detached afterwards.
    if (shown != m_bubbleWasShown) {
        m_bubbleWasShown = shown;
        if (m_detachTimer) {
            m_clock.unschedule(m_detachTimer);
            m_detachTimer = 0;
        }
        setBubbleDetached(false);
        if (shown) {
            // Laid out touching the pill first, then springs away.
            m_detachTimer = m_clock.schedule(0ms, [this] {
                m_detachTimer = 0;
                setBubbleDetached(true);
            });
        }
    }

    updateClock();
    emit changed();
}

void PillViewModel::setBubbleDetached(bool detached)
{
    if (m_bubbleDetached == detached) {
        return;
    }
    m_bubbleDetached = detached;
    emit bubbleDetachedChanged();
}

// Counts time in 100 ms steps, so a result takes 80 steps without the pointer on it. Hovering
// pauses the count and does not reset it: after 3 s, a hover of any length leaves 5 s to go. The
// pointer is sampled at the end of a step, so a shorter hover can pass unnoticed.
QCoro::Task<> PillViewModel::countDown(Millis life, CancelToken token)
{
    // The model cancels this loop before it goes, so `this` holds while the
    // token does.
    Millis elapsed = 0ms;
    while (life > elapsed) {
        co_await m_clock.sleep(kCountStep, token);
        if (token.isCancelled()) {
            co_return;
        }
        if (!m_hovering) {
            elapsed += kCountStep;
        }
    }
    // Key and source are cleared before dismiss(), because hiding the session leads back into
    // follow(). With no key on either side, follow() sees no change and does not try to cancel the
    // countdown that is calling it.
    m_countdownKey.reset();
    m_countdown.reset();
    dismiss();
}

// The clock runs while the dictation is both locked and recording. Being called on each follow(),
// it starts a ticker just when none exists, so two never run together.
void PillViewModel::updateClock()
{
    const bool running = locked() && recording();
    if (!running) {
        if (m_clockTicks) {
            m_clockTicks->cancel();
            m_clockTicks.reset();
        }
        return;
    }
    // The text is set at once rather than at the first tick, or the last dictation's time could
    // stay visible for up to a second.
    const auto since = m_session.startedAt();
    const QString text = handsFreeClock(since ? std::optional<qint64>((m_clock.now() - *since).count() / 1000)
                                              : std::nullopt);
    if (text != m_handsFreeText) {
        m_handsFreeText = text;
        emit handsFreeTextChanged();
    }
    if (!m_clockTicks) {
        m_clockTicks = std::make_unique<CancelSource>();
        CancelToken token = m_clockTicks->token();
        spawn(lcDictation(), "relógio da pílula", [this, token]() { return tickClock(token); });
    }
}

QCoro::Task<> PillViewModel::tickClock(CancelToken token)
{
    while (!token.isCancelled()) {
        // The next whole second since the dictation started.
        const auto since = m_session.startedAt();
        // Sleeping to the next whole second since the start, not for a fixed second, keeps delays
        // from adding up. At 2350 ms, `into` is 350, the sleep is 650 ms and the text becomes
        // "0:03". Exactly on a second the sleep is a full 1000 ms, so the loop does not spin.
        const Millis into = since ? (m_clock.now() - *since) % 1000ms : 0ms;
        co_await m_clock.sleep(1000ms - into, token);
        if (token.isCancelled()) {
            co_return;
        }
        const QString text = handsFreeClock(
            since ? std::optional<qint64>((m_clock.now() - *since).count() / 1000) : std::nullopt);
        if (text != m_handsFreeText) {
            m_handsFreeText = text;
            emit handsFreeTextChanged();
        }
    }
}

} // namespace vx
