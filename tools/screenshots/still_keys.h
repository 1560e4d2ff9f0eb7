#pragma once

// Hot keys for pictures: every combination is taken and no key is listened
// to, so the pictures show the settings, not the desktop.

#include "copilot/global_hot_key.h"
#include "platform/local_key_monitor.h"

#include <QObject>

#include <memory>

namespace vx::shots {

class AcceptingRegistrar final : public HotKeyRegistering {
    class Held final : public HotKeyRegistration {
    public:
        void unregister() override {}
    };

public:
    std::unique_ptr<HotKeyRegistration> registerCombo(const HotKeyCombo &, std::function<void()>) override
    {
        return std::make_unique<Held>();
    }
};

inline std::unique_ptr<QObject> noMonitor(KeyEventHandler)
{
    return std::make_unique<QObject>();
}

} // namespace vx::shots
