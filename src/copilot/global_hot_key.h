#pragma once

#include "copilot/hot_key_combo.h"

#include <QHash>

#include <functional>
#include <memory>

namespace vx {

class HotKeyRegistrar;

// One hot key held with the desktop. Giving it back forgets its action;
// destroying the object alone does not give it back.
class HotKeyRegistration {
public:
    virtual ~HotKeyRegistration() = default;
    virtual void unregister() = 0;
};

// Registers hot keys; none when the desktop refuses.
class HotKeyRegistering {
public:
    virtual ~HotKeyRegistering() = default;
    virtual std::unique_ptr<HotKeyRegistration> registerCombo(const HotKeyCombo &combo,
                                                              std::function<void()> action) = 0;
};

// The application's registry of hot keys over the desktop's grabs: each
// registration takes a new id (never reused, even when refused) and a press
// of that id runs its action. Main thread only.
class GlobalHotKeys final : public HotKeyRegistering {
public:
    // `registrar` must outlive this object.
    explicit GlobalHotKeys(HotKeyRegistrar &registrar);
    ~GlobalHotKeys() override;

    std::unique_ptr<HotKeyRegistration> registerCombo(const HotKeyCombo &combo, std::function<void()> action) override;

    // A press of `id`: its action, if it still has one.
    void pressed(quint32 id);

private:
    class Registration;

    HotKeyRegistrar &m_registrar;
    std::shared_ptr<QHash<quint32, std::function<void()>>> m_actions;
    quint32 m_nextId = 1;
};

} // namespace vx
