#include "application/app_dictation.h"

#include "editor/editor_host.h"
#include "platform/app_config.h"
#include "platform/paths.h"
#include "service/api_client.h"
#include "speech/vocabulary_store.h"
#include "speech/voice_token_provider.h"

namespace vx {

AppDictation::AppDictation(std::shared_ptr<APIClient> api, Defaults &defaults, std::shared_ptr<Clock> clock,
                           const Paths &paths, QList<QSslCertificate> trusted)
    : m_tokens(VoiceTokenProvider::live(*api)), m_vocabulary(std::make_unique<VocabularyStore>(defaults))
{
    m_holdVoice = HoldVoice::standard(*m_tokens, *m_vocabulary, clock, AppConfig::speechURL(), std::move(trusted));
    m_memos = std::make_unique<DictationController>(
        api, [] { return std::make_unique<AudioRecorder>(); }, paths.data(QStringLiteral("dictations")),
        std::move(clock));
}

AppDictation::~AppDictation() = default;

void AppDictation::deliverTo(EditorServices &pages)
{
    m_memos->deliver = [&pages](const QString &noteId, const BridgeIn &message) {
        return postToPages(pages, noteId, message);
    };
}

void AppDictation::activate()
{
    // Hold-a-key dictation is not part of this application yet: no key to
    // listen for.
}

void AppDictation::useUser(const QString &userId)
{
    m_memos->useUser(userId);
}

void AppDictation::reset(SignOutReason reason)
{
    m_memos->reset(reason == SignOutReason::user);
}

QCoro::Task<> AppDictation::finishForQuit(Millis limit)
{
    co_await m_memos->finishForQuit(limit);
}

} // namespace vx
