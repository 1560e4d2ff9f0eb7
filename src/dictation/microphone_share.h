#pragma once

#include <functional>

namespace vx {

class DictationCoordinator;
class HoldVoice;

// The microphone between dictation (the in-app hold voice and hold-a-key
// dictation) and another part that holds it for long stretches, the meeting
// copilot: while the other answers that it holds the microphone, a press of
// either is refused and the other is told; the other asks inUse() before it
// takes the microphone. Main thread only.
class MicrophoneShare {
public:
    // Both outlive the share.
    MicrophoneShare(HoldVoice &voice, DictationCoordinator &coordinator);
    ~MicrophoneShare();
    MicrophoneShare(const MicrophoneShare &) = delete;
    MicrophoneShare &operator=(const MicrophoneShare &) = delete;

    // `holds` is asked at every press; `refused` runs when a press was
    // refused. Empty functions end the sharing.
    void shareWith(std::function<bool()> holds, std::function<void()> refused);

    // A hold is held or still collecting its final text, or a key dictation
    // is running or closing.
    bool inUse() const;

private:
    HoldVoice &m_voice;
    DictationCoordinator &m_coordinator;
};

} // namespace vx
