#include "copilot/copilot_chime.h"

#include <QSoundEffect>
#include <QUrl>

#include <memory>

namespace vx {

std::function<void()> copilotChime()
{
    // Made on first use: building the effect opens the sound output.
    auto effect = std::make_shared<std::unique_ptr<QSoundEffect>>();
    return [effect] {
        if (!*effect) {
            *effect = std::make_unique<QSoundEffect>();
            (*effect)->setSource(QUrl(QStringLiteral("qrc:/copilot/chime.wav")));
            (*effect)->setVolume(0.6F);
        }
        (*effect)->play();
    };
}

} // namespace vx
