#include "copilot/copilot_chime.h"

#include <QSoundEffect>
#include <QUrl>

namespace vx {

CopilotChime::CopilotChime() = default;
CopilotChime::~CopilotChime() = default;

void CopilotChime::play()
{
    // Made on first use: building the effect opens the sound output.
    if (!m_effect) {
        m_effect = std::make_unique<QSoundEffect>();
        m_effect->setSource(QUrl(QStringLiteral("qrc:/copilot/chime.wav")));
        m_effect->setVolume(0.6F);
    }
    m_effect->play();
}

} // namespace vx
