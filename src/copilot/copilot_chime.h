#pragma once

#include <memory>

class QSoundEffect;

namespace vx {

// The short sound of a conversation filed into its sticky: our own WAV
// through the desktop's sound output; silent when there is none.
class CopilotChime {
public:
    CopilotChime();
    ~CopilotChime();
    CopilotChime(const CopilotChime &) = delete;
    CopilotChime &operator=(const CopilotChime &) = delete;

    void play();

private:
    std::unique_ptr<QSoundEffect> m_effect;
};

} // namespace vx
