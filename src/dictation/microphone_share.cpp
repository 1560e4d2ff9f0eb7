/*
 * Gives the hold voice and the dictation coordinator the same two callbacks, and answers for both
 * whether the microphone is in use.
 */
#include "dictation/microphone_share.h"

#include "dictation/dictation_coordinator.h"
#include "dictation/hold_voice.h"

namespace vx {

MicrophoneShare::MicrophoneShare(HoldVoice &voice, DictationCoordinator &coordinator)
    : m_voice(voice), m_coordinator(coordinator)
{
}

MicrophoneShare::~MicrophoneShare()
{
    // Both parts outlive the share, so the callbacks must not stay behind in them.
    shareWith({}, {});
}

void MicrophoneShare::shareWith(std::function<bool()> holds, std::function<void()> refused)
{
    m_voice.micBusy = holds;
    m_voice.onMicRefused = refused;
    m_coordinator.micBusy = std::move(holds);
    m_coordinator.onMicRefused = std::move(refused);
}

bool MicrophoneShare::inUse() const
{
    return m_voice.isBusy() || m_coordinator.isRunning() || m_coordinator.isClosing();
}

} // namespace vx
