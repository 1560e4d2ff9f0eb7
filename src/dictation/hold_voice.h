#pragma once

#include "editor/editor_services.h"
#include "platform/clock.h"
#include "speech/dictation_engine.h"

#include <QList>
#include <QSslCertificate>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>

namespace vx {

class VocabularyStore;
class VoiceTokenProvider;

// Press-and-hold voice inside the application's own pages: while a control is
// held its own recognition engine streams the live text to whoever started
// the hold, and the release hands back exactly one final, cleaned-up text.
// Start and finish strictly alternate on the one engine: a new hold's engine
// starts only once the previous hold finished. Main thread only.
class HoldVoice final : public EditorHoldVoice {
public:
    using OnText = std::function<void(const QString &text, bool final)>;
    using Polish = std::function<QString(const QString &text)>;

    HoldVoice(std::shared_ptr<DictationEngine> engine, Polish polish);
    ~HoldVoice() override;
    HoldVoice(const HoldVoice &) = delete;
    HoldVoice &operator=(const HoldVoice &) = delete;

    // The application's capture: an engine of its own over the shared key
    // provider and vocabulary, final texts corrected and respelled with the
    // vocabulary's terms of that moment. Both must outlive it.
    static std::unique_ptr<HoldVoice> standard(VoiceTokenProvider &tokens, VocabularyStore &vocabulary,
                                               std::shared_ptr<Clock> clock, QUrl endpoint,
                                               QList<QSslCertificate> extraCAs = {});

    // Asked at every press; a busy microphone answers the press at once with
    // an empty final text and calls onMicRefused.
    std::function<bool()> micBusy;
    std::function<void()> onMicRefused;

    // Live texts (stable then provisional) with final false, then once the
    // final text with final true. Returns at once.
    void startHold(OnText onText) override;
    // Ends the current hold, if any; its final text follows.
    void stopHold() override;

    // A hold is held, or a released one has not handed back its final text.
    bool isBusy() const { return m_current != nullptr || m_collecting > 0; }

private:
    struct Hold;
    struct Started;
    struct Finished;

    std::shared_ptr<DictationEngine> m_engine;
    Polish m_polish;
    std::shared_ptr<Hold> m_current;
    std::shared_ptr<Started> m_starting;
    std::shared_ptr<Finished> m_finishing;
    int m_collecting = 0;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace vx
