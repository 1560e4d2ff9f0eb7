#pragma once

#include "application/dictation_port.h"
#include "dictation/dictation_controller.h"
#include "dictation/hold_voice.h"

#include <QList>
#include <QSslCertificate>

#include <memory>

namespace vx {

class APIClient;
class Defaults;
class EditorServices;
class VocabularyStore;
class VoiceTokenProvider;
struct Paths;

// Voice in the running application: the voice memos of note blocks, kept
// per user under the data directory's "dictations", and the in-app hold
// voice, whose speech key provider and vocabulary hold-a-key dictation
// shares.
class AppDictation final : public DictationPort {
public:
    // `api` and `defaults` outlive this; `trusted` are the extra CAs of the
    // speech service's socket.
    AppDictation(std::shared_ptr<APIClient> api, Defaults &defaults, std::shared_ptr<Clock> clock, const Paths &paths,
                 QList<QSslCertificate> trusted);
    ~AppDictation() override;

    DictationController &memos() { return *m_memos; }
    HoldVoice &holdVoice() { return *m_holdVoice; }
    VoiceTokenProvider &tokens() { return *m_tokens; }
    VocabularyStore &vocabulary() { return *m_vocabulary; }

    // Memo statuses and levels go to every started page of their note in
    // `pages` (sticky windows and tabs alike), which outlives this.
    void deliverTo(EditorServices &pages);

    void activate() override;
    void useUser(const QString &userId) override;
    void reset(SignOutReason reason) override;
    QCoro::Task<> finishForQuit(Millis limit) override;

private:
    std::unique_ptr<VoiceTokenProvider> m_tokens;
    std::unique_ptr<VocabularyStore> m_vocabulary;
    std::unique_ptr<HoldVoice> m_holdVoice;
    std::unique_ptr<DictationController> m_memos;
};

} // namespace vx
