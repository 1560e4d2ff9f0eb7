#include "platform/local_key_monitor.h"

#include "platform/key_characters.h"
#include "platform/key_codes.h"
#include "platform/key_event_source.h"

#include <QCoreApplication>
#include <QKeyEvent>

#include <algorithm>
#include <array>

namespace vx {

namespace {

constexpr quint16 kCapsLock = 57;

// The X server's modifier state bits of each modifier family.
constexpr std::array<std::pair<quint32, quint64>, 4> kStateFamilies{{
    {0x01, ModifierFlag::shift},
    {0x04, ModifierFlag::control},
    {0x08, ModifierFlag::option},
    {0x40, ModifierFlag::command},
}};
constexpr quint32 kStateLock = 0x02;
constexpr std::array<quint16, 8> kSidedModifiers{54, 55, 56, 58, 59, 60, 61, 62};

// The flags while `keyCode` goes down (or up): the families the X server
// reports held before the event, each with the side bits of its keys the
// probe finds down, then the event's own key.
quint64 flagsAround(quint32 state, quint16 keyCode, bool pressed, const KeyStateProbe *probe)
{
    quint64 flags = (state & kStateLock) ? ModifierFlag::capsLock : 0;
    for (const auto &[stateBit, family] : kStateFamilies) {
        if (!(state & stateBit)) {
            continue;
        }
        flags |= family;
        for (const quint16 key : kSidedModifiers) {
            const auto info = modifierKeyInfo(key);
            if (info->flag == family && key != keyCode && probe && probe->isDown(key).value_or(false)) {
                flags |= info->deviceBit;
            }
        }
    }
    if (const auto own = modifierKeyInfo(keyCode)) {
        if (pressed) {
            flags |= own->flag | own->deviceBit;
        } else {
            flags &= ~own->deviceBit;
            if (!(flags & own->deviceMask)) {
                flags &= ~own->flag;
            }
        }
    }
    return flags;
}

bool isPrintable(const QString &text)
{
    return !text.isEmpty() &&
           std::none_of(text.begin(), text.end(), [](QChar c) { return c.category() == QChar::Other_Control; });
}

} // namespace

LocalKeyMonitor::LocalKeyMonitor(int kinds, KeyEventHandler handler, bool holdsShortcuts, const KeyStateProbe *probe,
                                 const KeyCharacters *characters, QObject *parent)
    : QObject(parent), m_kinds(kinds), m_holdsShortcuts(holdsShortcuts), m_handler(std::move(handler)),
      m_probe(probe), m_characters(characters)
{
    QCoreApplication::instance()->installEventFilter(this);
}

LocalKeyMonitor::~LocalKeyMonitor()
{
    if (QCoreApplication::instance()) {
        QCoreApplication::instance()->removeEventFilter(this);
    }
}

LocalKeyMonitorFactory LocalKeyMonitor::factory(int kinds, bool holdsShortcuts, const KeyStateProbe *probe,
                                                const KeyCharacters *characters)
{
    return [=](KeyEventHandler handler) -> std::unique_ptr<QObject> {
        return std::make_unique<LocalKeyMonitor>(kinds, std::move(handler), holdsShortcuts, probe, characters);
    };
}

std::optional<KeyEvent> LocalKeyMonitor::translate(const QKeyEvent &event, const KeyStateProbe *probe,
                                                   const KeyCharacters *characters)
{
    if (event.nativeScanCode() > 0xFF) {
        return std::nullopt;
    }
    const auto keyCode = KeyCodes::fromX11(quint8(event.nativeScanCode()));
    if (!keyCode) {
        return std::nullopt;
    }
    const bool pressed = event.type() == QEvent::KeyPress;
    KeyEvent result;
    result.keyCode = *keyCode;
    result.flags = flagsAround(event.nativeModifiers(), *keyCode, pressed, probe);
    if (modifierKeyInfo(*keyCode) || *keyCode == kCapsLock) {
        result.type = KeyEvent::Type::flagsChanged;
        return result;
    }
    result.type = pressed ? KeyEvent::Type::keyDown : KeyEvent::Type::keyUp;
    result.isRepeat = pressed && event.isAutoRepeat();
    if (characters) {
        result.characters = characters->character(*keyCode);
    } else if (isPrintable(event.text())) {
        result.characters = event.text();
    }
    return result;
}

bool LocalKeyMonitor::eventFilter(QObject *watched, QEvent *event)
{
    // A shortcut is offered to the focused item before its key is pressed.
    if (event->type() == QEvent::ShortcutOverride && m_holdsShortcuts) {
        event->accept();
        return true;
    }
    // A key event reaches its window first, then the focused item: it is
    // looked at once, at the window.
    if (!watched->isWindowType()) {
        return false;
    }
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease) {
        return false;
    }
    const auto translated = translate(*static_cast<QKeyEvent *>(event), m_probe, m_characters);
    if (!translated) {
        return false;
    }
    const int kind = translated->type == KeyEvent::Type::keyDown ? keyDowns
                     : translated->type == KeyEvent::Type::keyUp ? keyUps
                                                                  : flagsChanges;
    return (m_kinds & kind) && m_handler(*translated);
}

} // namespace vx
