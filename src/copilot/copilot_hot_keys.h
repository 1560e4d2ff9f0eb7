#pragma once

#include "copilot/global_hot_key.h"
#include "copilot/hot_key_combo.h"

#include <QObject>
#include <QPointer>

#include <array>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>

namespace vx {

class Defaults;

// Why a hot key was not taken.
enum class HotKeyProblem { needsModifier, sameAsOther, usedByMenu, takenByOtherApp };

// The copilot's two hot keys, which work whichever application is in front:
// `toggle` starts, stops or closes a conversation, `hide` shows or hides the
// panel while the copilot is open. For each slot it keeps the combination the
// user chose (in the defaults), the action the application attached and the
// registration held with the desktop. A slot is registered only while it has
// an action and a combination and no recording runs. Main thread only.
class CopilotHotKeys : public QObject {
    Q_OBJECT
public:
    enum class Slot { toggle, hide };
    static constexpr std::array<Slot, 2> kSlots{Slot::toggle, Slot::hide};

    // A capture of a new combination in progress; while the current one
    // lasts, no slot is registered. Compared by identity.
    class Recording {
    public:
        Recording(CopilotHotKeys *owner, std::function<void()> onCancel)
            : m_owner(owner), m_onCancel(std::move(onCancel))
        {
        }
        // Ends this recording, if it is still the current one.
        void finish();

    private:
        friend class CopilotHotKeys;
        QPointer<CopilotHotKeys> m_owner;
        std::function<void()> m_onCancel;
    };

    static QString defaultsKey(Slot slot);
    // Alt+Shift+C for toggle; Alt+Shift+\ for hide (Ctrl+\ is the main
    // window's list).
    static HotKeyCombo defaultCombo(Slot slot);

    // Reads both slots; registers nothing until an action is attached.
    // `defaults` and `registrar` must outlive this object.
    CopilotHotKeys(Defaults &defaults, HotKeyRegistering &registrar, KeyCharacterLookup keyCharacter,
                   QObject *parent = nullptr);
    ~CopilotHotKeys() override;

    std::optional<HotKeyCombo> combo(Slot slot) const;
    // The slot's combination as it reads ("Alt+Shift+C"); none without one.
    std::optional<QString> label(Slot slot) const;
    const KeyCharacterLookup &keyCharacter() const { return m_keyCharacter; }
    bool isLive(Slot slot) const { return m_live.count(slot) > 0; }
    // The slot has an action and a combination, yet the desktop refused it
    // the last time it was registered (another program holds it): it does
    // nothing until it is registered again.
    bool isRefused(Slot slot) const { return m_refused.count(slot) > 0; }
    bool isRecording() const { return m_recording != nullptr; }

    // Attaches the action and registers the slot's combination; answers
    // `takenByOtherApp` when the desktop refuses it.
    std::optional<HotKeyProblem> activate(Slot slot, std::function<void()> action);
    void deactivate(Slot slot);
    void deactivateAll();

    // Changes (or, with none, clears) the slot's combination after the
    // conflict checks, registering the new one before the old one is given
    // back; stores it. A refusal changes nothing.
    std::optional<HotKeyProblem> set(const std::optional<HotKeyCombo> &combo, Slot slot);

    // Suspends every registration until the recording ends. A recording
    // already in progress is replaced: its onCancel runs and nothing is
    // registered again.
    std::shared_ptr<Recording> beginRecording(std::function<void()> onCancel);
    void end(const Recording *recording);

signals:
    void combosChanged();
    // A slot came to be refused, or stopped being so.
    void refusedChanged();

private:
    std::optional<HotKeyCombo> read(Slot slot) const;
    void save(const std::optional<HotKeyCombo> &combo, Slot slot);
    std::optional<HotKeyProblem> problem(const HotKeyCombo &combo, Slot slot) const;
    bool usedByMenu(const HotKeyCombo &combo) const;
    void giveBack(Slot slot);
    void setRefused(Slot slot, bool refused);

    Defaults &m_defaults;
    HotKeyRegistering &m_registrar;
    KeyCharacterLookup m_keyCharacter;
    std::map<Slot, std::optional<HotKeyCombo>> m_combos;
    std::map<Slot, std::function<void()>> m_actions;
    std::map<Slot, std::unique_ptr<HotKeyRegistration>> m_live;
    std::set<Slot> m_refused;
    std::shared_ptr<Recording> m_recording;
};

} // namespace vx
