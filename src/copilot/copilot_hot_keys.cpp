/*
 * Keeps each slot's combination, action and desktop registration in step, and stores the
 * combination in the defaults. activate() attaches an action and registers it; set() checks a new
 * combination for conflicts, registers or tries it, and saves it. beginRecording() releases what
 * is registered, and end() registers again from the combinations and actions held by then. While a
 * recording runs, activate() and set() update those maps without keeping a registration, and end()
 * catches up.
 */
#include "copilot/copilot_hot_keys.h"

#include "platform/defaults.h"
#include "platform/logging.h"
#include "speech/hotkey_recording.h"
#include "speech/key_label.h"
#include "style/app_shortcuts.h"

#include <QJsonObject>

#include <algorithm>

namespace vx {

namespace {

const QString kKeyCode = QStringLiteral("keyCode");
const QString kModifiers = QStringLiteral("modifiers");

// F1 to F20, which may be used alone or with Shift.
const QSet<quint32> &functionKeys()
{
    static const QSet<quint32> keys{122, 120, 99, 118, 96, 97, 98, 100, 101, 109,
                                    103, 111, 105, 107, 113, 106, 64, 79, 80, 90};
    return keys;
}

std::optional<quint32> storedNumber(const QJsonValue &value)
{
    if (!value.isDouble()) {
        return std::nullopt;
    }
    const double number = value.toDouble();
    // The range is tested before the cast, because converting a double that does not fit the
    // integer type is undefined. 8.5 is cut to 8, which no longer equals it, so fractions are
    // refused; so are -1 and 4294967296.
    if (number < 0 || number > 4294967295.0 || number != double(qint64(number))) {
        return std::nullopt;
    }
    return quint32(qint64(number));
}

// The Qt key of a key code for comparing with the application's shortcuts:
// named keys by their code, the rest by the character they type.
std::optional<int> qtKey(quint16 keyCode, const std::optional<QString> &character)
{
    switch (keyCode) {
    case 36: return Qt::Key_Return;
    case 48: return Qt::Key_Tab;
    case 49: return Qt::Key_Space;
    case 51: return Qt::Key_Backspace;
    case 53: return Qt::Key_Escape;
    case 76: return Qt::Key_Enter;
    case 115: return Qt::Key_Home;
    case 116: return Qt::Key_PageUp;
    case 117: return Qt::Key_Delete;
    case 119: return Qt::Key_End;
    case 121: return Qt::Key_PageDown;
    case 123: return Qt::Key_Left;
    case 124: return Qt::Key_Right;
    case 125: return Qt::Key_Down;
    case 126: return Qt::Key_Up;
    default: break;
    }
    // The character from the lookup comes first, the fixed key name only when the lookup gives
    // nothing. Text that is not a single character gives no key, and usedByMenu() then finds no
    // conflict.
    const QString text = character && !character->isEmpty() ? *character : KeyLabel::asciiKeyName(keyCode).value_or(QString());
    if (text.size() != 1) {
        return std::nullopt;
    }
    // Qt numbers the Latin letter keys by their upper-case character: "c" becomes "C", 67, which
    // is Qt::Key_C.
    return int(text.toUpper().at(0).unicode());
}

} // namespace

void CopilotHotKeys::Recording::finish()
{
    // The pointer turns null when the owner is destroyed, and finishing a recording that outlived
    // it then does nothing.
    if (m_owner) {
        m_owner->end(this);
    }
}

QString CopilotHotKeys::defaultsKey(Slot slot)
{
    // These strings name the stored settings: with a changed one, read() finds nothing and falls
    // back to the default combination.
    return slot == Slot::toggle ? QStringLiteral("copilot.hotkey.toggle") : QStringLiteral("copilot.hotkey.hide");
}

HotKeyCombo CopilotHotKeys::defaultCombo(Slot slot)
{
    return slot == Slot::toggle ? HotKeyCombo{8, HotKeyCombo::kOption | HotKeyCombo::kShift}
                                : HotKeyCombo{42, HotKeyCombo::kOption | HotKeyCombo::kShift};
}

CopilotHotKeys::CopilotHotKeys(Defaults &defaults, HotKeyRegistering &registrar, KeyCharacterLookup keyCharacter,
                               QObject *parent)
    : QObject(parent), m_defaults(defaults), m_registrar(registrar), m_keyCharacter(std::move(keyCharacter))
{
    for (const Slot slot : kSlots) {
        m_combos[slot] = read(slot);
    }
}

CopilotHotKeys::~CopilotHotKeys()
{
    for (auto &[slot, registration] : m_live) {
        registration->unregister();
    }
    // Balances the begin() of beginRecording(). Unlike end(), it registers nothing again.
    if (m_recording) {
        HotkeyRecording::end();
    }
}

std::optional<HotKeyCombo> CopilotHotKeys::combo(Slot slot) const
{
    const auto found = m_combos.find(slot);
    return found == m_combos.end() ? std::nullopt : found->second;
}

std::optional<QString> CopilotHotKeys::label(Slot slot) const
{
    const auto current = combo(slot);
    return current ? std::optional<QString>(current->label(m_keyCharacter)) : std::nullopt;
}

std::optional<HotKeyCombo> CopilotHotKeys::read(Slot slot) const
{
    const auto stored = m_defaults.value(defaultsKey(slot));
    // Nothing stored means no choice was ever saved, and only that gives the default. The empty
    // object that save() writes for a cleared slot has no numbers and gives none, and so does a
    // damaged value.
    if (!stored) {
        return defaultCombo(slot);
    }
    if (!stored->isObject()) {
        return std::nullopt;
    }
    const QJsonObject object = stored->toObject();
    const auto keyCode = storedNumber(object.value(kKeyCode));
    const auto modifiers = storedNumber(object.value(kModifiers));
    // A key code outside the keyboard's 16 bits names no key.
    if (!keyCode || !modifiers || *keyCode > 0xFFFF) {
        return std::nullopt;
    }
    return HotKeyCombo{*keyCode, *modifiers & HotKeyCombo::kMask};
}

void CopilotHotKeys::save(const std::optional<HotKeyCombo> &combo, Slot slot)
{
    // A cleared slot is stored as an empty object instead of being removed: without a stored
    // value, the next start would bring the default back.
    QJsonObject object;
    if (combo) {
        object.insert(kKeyCode, qint64(combo->keyCode));
        object.insert(kModifiers, qint64(combo->modifiers));
    }
    m_defaults.setValue(defaultsKey(slot), object);
}

std::optional<HotKeyProblem> CopilotHotKeys::problem(const HotKeyCombo &combo, Slot slot) const
{
    constexpr quint32 kRealModifiers = HotKeyCombo::kCommand | HotKeyCombo::kOption | HotKeyCombo::kControl;
    // Shift alone does not count, since Shift with a letter is ordinary typing. Key code 8 with
    // only Shift gives needsModifier, while key code 96 with no modifier passes as a function key.
    if (!(combo.modifiers & kRealModifiers) && !functionKeys().contains(combo.keyCode)) {
        return HotKeyProblem::needsModifier;
    }
    const Slot other = slot == Slot::toggle ? Slot::hide : Slot::toggle;
    // The other slot's combination counts even while that slot has no action and is not
    // registered.
    if (this->combo(other) == combo) {
        return HotKeyProblem::sameAsOther;
    }
    if (usedByMenu(combo)) {
        return HotKeyProblem::usedByMenu;
    }
    return std::nullopt;
}

bool CopilotHotKeys::usedByMenu(const HotKeyCombo &combo) const
{
    const auto code = quint16(combo.keyCode);
    const auto key = qtKey(code, m_keyCharacter ? m_keyCharacter(code) : std::nullopt);
    if (!key) {
        return false;
    }
    Qt::KeyboardModifiers modifiers;
    modifiers.setFlag(Qt::ControlModifier, combo.modifiers & HotKeyCombo::kControl);
    modifiers.setFlag(Qt::AltModifier, combo.modifiers & HotKeyCombo::kOption);
    modifiers.setFlag(Qt::ShiftModifier, combo.modifiers & HotKeyCombo::kShift);
    modifiers.setFlag(Qt::MetaModifier, combo.modifiers & HotKeyCombo::kCommand);
    const QKeyCombination wanted(modifiers, Qt::Key(*key));
    const QList<QKeySequence> bound = AppShortcuts::bound();
    // Only shortcuts of one key press can clash. A sequence of two or more is passed over, even if
    // its first press matches.
    return std::any_of(bound.begin(), bound.end(),
                       [&wanted](const QKeySequence &sequence) { return sequence.count() == 1 && sequence[0] == wanted; });
}

void CopilotHotKeys::giveBack(Slot slot)
{
    if (const auto found = m_live.find(slot); found != m_live.end()) {
        found->second->unregister();
        m_live.erase(found);
    }
}

void CopilotHotKeys::setRefused(Slot slot, bool refused)
{
    // insert() and erase() tell whether the set really changed, so setting the same state twice
    // emits nothing.
    const bool changed = refused ? m_refused.insert(slot).second : m_refused.erase(slot) > 0;
    if (changed) {
        emit refusedChanged();
    }
}

std::optional<HotKeyProblem> CopilotHotKeys::activate(Slot slot, std::function<void()> action)
{
    // The action is kept even when the registration is refused or put off, because set() and end()
    // take it from here later.
    m_actions[slot] = std::move(action);
    giveBack(slot);
    const auto current = combo(slot);
    // Nothing may be registered during a recording, so the slot waits for end(). A slot without a
    // combination has nothing to register, which is not reported as a problem.
    if (m_recording || !current) {
        setRefused(slot, false);
        return std::nullopt;
    }
    auto registration = m_registrar.registerCombo(*current, m_actions[slot]);
    if (!registration) {
        qCWarning(lcCopilotHotkeys, "%s is held by another program: %s", slot == Slot::toggle ? "toggle" : "hide",
                  qPrintable(current->label(m_keyCharacter)));
        setRefused(slot, true);
        return HotKeyProblem::takenByOtherApp;
    }
    m_live[slot] = std::move(registration);
    setRefused(slot, false);
    return std::nullopt;
}

void CopilotHotKeys::deactivate(Slot slot)
{
    // The combination stays in m_combos and in the defaults, so a later activate() uses it again.
    m_actions.erase(slot);
    giveBack(slot);
    setRefused(slot, false);
}

void CopilotHotKeys::deactivateAll()
{
    for (const Slot slot : kSlots) {
        deactivate(slot);
    }
}

std::optional<HotKeyProblem> CopilotHotKeys::set(const std::optional<HotKeyCombo> &newCombo, Slot slot)
{
    const auto current = combo(slot);
    // An unchanged combination returns before the checks, with no registration, no saving and no
    // signal.
    if (newCombo == current) {
        return std::nullopt;
    }
    if (newCombo) {
        if (const auto conflict = problem(*newCombo, slot)) {
            return conflict;
        }
    }
    const auto action = m_actions.find(slot);
    // With an action and no recording, the change goes live at once. The old registration is
    // released only after the new one succeeded, so a refusal leaves the old hot key working.
    // Clearing a slot passes through without a new registration and just gives the old one back.
    if (action != m_actions.end() && !m_recording) {
        std::unique_ptr<HotKeyRegistration> registration;
        if (newCombo) {
            registration = m_registrar.registerCombo(*newCombo, action->second);
            if (!registration) {
                return HotKeyProblem::takenByOtherApp;
            }
        }
        giveBack(slot);
        if (registration) {
            m_live[slot] = std::move(registration);
        }
        setRefused(slot, false);
    } else if (newCombo) {
        // Only tried now: registered for real at the next activation or when
        // the recording ends.
        auto trial = m_registrar.registerCombo(*newCombo, [] {});
        if (!trial) {
            return HotKeyProblem::takenByOtherApp;
        }
        trial->unregister();
    }
    // Reached only when nothing refused the change. It is stored before the signal, so listeners
    // that call combo() get the new value.
    m_combos[slot] = newCombo;
    save(newCombo, slot);
    emit combosChanged();
    return std::nullopt;
}

std::shared_ptr<CopilotHotKeys::Recording> CopilotHotKeys::beginRecording(std::function<void()> onCancel)
{
    if (m_recording) {
        // The member is emptied before the callback runs, so a finish() called from there finds no
        // current recording in end() and registers nothing. The slots are already released and
        // HotkeyRecording::begin() is still in force, so neither step is repeated for the new
        // recording.
        const auto replaced = std::exchange(m_recording, nullptr);
        if (replaced->m_onCancel) {
            const auto cancel = replaced->m_onCancel;
            cancel();
        }
    } else {
        for (const Slot slot : kSlots) {
            giveBack(slot);
        }
        HotkeyRecording::begin();
    }
    m_recording = std::make_shared<Recording>(this, std::move(onCancel));
    return m_recording;
}

void CopilotHotKeys::end(const Recording *recording)
{
    // A replaced or already finished recording no longer matches, so a late or second finish()
    // cannot end the suspension that belongs to the current one.
    if (!m_recording || m_recording.get() != recording) {
        return;
    }
    // Drops the owner's reference while finish() of that same recording may be running, so a
    // caller must hold its own shared_ptr across the call.
    m_recording.reset();
    HotkeyRecording::end();
    for (const Slot slot : kSlots) {
        // Actions and combinations are looked up now, not remembered from the start, so whatever
        // activate(), deactivate() or set() changed during the recording takes effect here.
        const auto action = m_actions.find(slot);
        const auto current = combo(slot);
        if (action == m_actions.end() || !current) {
            continue;
        }
        if (auto registration = m_registrar.registerCombo(*current, action->second)) {
            m_live[slot] = std::move(registration);
            setRefused(slot, false);
        } else {
            qCCritical(lcCopilotHotkeys, "re-register after recording refused: %s",
                       slot == Slot::toggle ? "toggle" : "hide");
            setRefused(slot, true);
        }
    }
}

} // namespace vx
