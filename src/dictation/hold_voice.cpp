/*
 * Runs hold-to-talk sessions on one shared engine and hands each caller live text followed by a
 * single final text. startHold and stopHold return at once and leave the work to spawned
 * coroutines, which are put in order by two shared records: a finish waits for its own start to
 * settle, and a start waits for the finish before it. Thus a quick release and a new press never
 * overlap on the engine.
 */
#include "dictation/hold_voice.h"

#include "platform/error.h"
#include "platform/logging.h"
#include "platform/spawn.h"
#include "platform/wait_list.h"
#include "speech/spoken_corrections.h"
#include "speech/vocabulary_store.h"
#include "speech/voice_engine.h"

#include <optional>

namespace vx {

struct HoldVoice::Hold {
    // Taken out when the final text is handed over: one final text per hold.
    OnText onText;
};

// The engine start of one hold: whether it went live, once known.
struct HoldVoice::Started {
    // Empty while the start is under way, then true when live or false when it failed.
    std::optional<bool> live;
    WaitList waiters;
};

// The finish of one released hold.
struct HoldVoice::Finished {
    bool done = false;
    WaitList waiters;
};

HoldVoice::HoldVoice(std::shared_ptr<DictationEngine> engine, Polish polish)
    : m_engine(std::move(engine)), m_polish(std::move(polish))
{
}

HoldVoice::~HoldVoice()
{
    *m_alive = false;
}

std::unique_ptr<HoldVoice> HoldVoice::standard(VoiceTokenProvider &tokens, VocabularyStore &vocabulary,
                                               std::shared_ptr<Clock> clock, QUrl endpoint,
                                               QList<QSslCertificate> extraCAs)
{
    std::shared_ptr<DictationEngine> engine =
        VoiceEngine::standard(tokens, vocabulary, std::move(clock), std::move(endpoint), std::move(extraCAs));
    // Spoken corrections go first, so the vocabulary respelling works on the corrected text. The
    // store is held by reference and must outlive the voice.
    Polish polish = [&vocabulary](const QString &text) {
        return VocabularyStore::respell(SpokenCorrections::apply(text), vocabulary.terms());
    };
    return std::make_unique<HoldVoice>(std::move(engine), std::move(polish));
}

void HoldVoice::startHold(OnText onText)
{
    if (m_current) {
        stopHold();
    }
    // A refused hold still gets its final call, with empty text, so the caller is not left
    // waiting.
    if (micBusy && micBusy()) {
        onText(QString(), true);
        if (onMicRefused) {
            onMicRefused();
        }
        return;
    }
    auto hold = std::make_shared<Hold>(Hold{std::move(onText)});
    auto started = std::make_shared<Started>();
    m_current = hold;
    m_starting = started;
    spawn(lcVoice(), "hold start",
          [this, alive = m_alive, previous = m_finishing, engine = m_engine, hold, started]() -> QCoro::Task<> {
              // The loop checks again after each wake; a finish already done passes straight
              // through without waiting.
              if (previous) {
                  while (!previous->done) {
                      co_await previous->waiters.wait();
                  }
              }
              bool live = true;
              try {
                  DictationEngine::UpdateHandler onUpdate = [hold](const LiveTranscript &transcript) {
                      // Updates that arrive after the final text find the callback gone and are
                      // dropped.
                      if (hold->onText) {
                          hold->onText(transcript.stable + transcript.provisional, false);
                      }
                  };
                  co_await engine->start(false, std::move(onUpdate));
              } catch (const Error &) {
                  live = false;
              }
              if (!live) {
                  // The hold may have been released, or replaced by a newer one, while the engine
                  // was starting; only its own record is cleared. This comes before the callback,
                  // so a startHold made from there does not find the failed hold still current.
                  if (*alive && m_current == hold) {
                      m_current.reset();
                      m_starting.reset();
                  }
                  // Emptied before the call, so neither a nested call nor the finishing coroutine
                  // can deliver a second final text.
                  if (const OnText taken = std::exchange(hold->onText, nullptr)) {
                      taken(QString(), true);
                  }
              }
              started->live = live;
              started->waiters.wakeAll();
          });
}

void HoldVoice::stopHold()
{
    if (!m_current) {
        return;
    }
    const auto hold = std::exchange(m_current, nullptr);
    const auto started = std::exchange(m_starting, nullptr);
    ++m_collecting;
    auto finished = std::make_shared<Finished>();
    // The next startHold picks this up as the finish to wait for.
    m_finishing = finished;
    spawn(lcVoice(), "hold finish",
          [this, alive = m_alive, started, engine = m_engine, polish = m_polish, hold,
           finished]() -> QCoro::Task<> {
              LiveTranscript transcript;
              if (started) {
                  // A release can come before the engine is live; finishing waits until the start
                  // has settled, and after a failed one the engine is not asked to finish.
                  while (!started->live) {
                      co_await started->waiters.wait();
                  }
                  if (*started->live) {
                      transcript = co_await engine->finish();
                  }
              }
              const QString committed = transcript.committed();
              const QString text = committed.isEmpty() ? QString() : polish(committed);
              if (const OnText taken = std::exchange(hold->onText, nullptr)) {
                  taken(text, true);
              }
              // Checked after the callback, since the object may be gone by then; the waiters
              // below are woken either way.
              if (*alive) {
                  --m_collecting;
              }
              finished->done = true;
              finished->waiters.wakeAll();
          });
}

} // namespace vx
