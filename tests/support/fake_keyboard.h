/*
 * Plays key events and key state to code that normally gets them from the desktop. The event
 * source passes send() straight to the handler given to start(), on the caller's thread, while the
 * probe answers from two sets. They share no state: sending a key-down event does not add the key
 * to `down`.
 */
#pragma once

#include "platform/key_event_source.h"

#include <QSet>

namespace vx::test {

// The desktop's keyboard as a test plays it: events are handed to whoever
// listens, and the physical keys down are whatever the test says.
class FakeKeyEventSource final : public KeyEventSource {
public:
    bool isAvailable() const override { return available; }
    bool start(std::function<void(const KeyEvent &)> handler) override
    {
        // The handler is stored and the start counted even when `available` is false; the return
        // value is what tells the caller.
        m_handler = std::move(handler);
        ++starts;
        return available;
    }
    void stop() override { m_handler = nullptr; }

    bool isListening() const { return static_cast<bool>(m_handler); }
    void send(const KeyEvent &event) const
    {
        // Events sent before start() or after stop() are dropped, not queued.
        if (m_handler) {
            m_handler(event);
        }
    }

    bool available = true;
    int starts = 0;

private:
    std::function<void(const KeyEvent &)> m_handler;
};

class FakeKeyStateProbe final : public KeyStateProbe {
public:
    std::optional<bool> isDown(quint16 keyCode) const override
    {
        // `unknown` wins over `down`: a key in both sets reports nullopt, not true.
        if (unknown.contains(keyCode)) {
            return std::nullopt;
        }
        return down.contains(keyCode);
    }

    QSet<quint16> down;
    QSet<quint16> unknown;
};

// Key events by their parts.
inline KeyEvent flagsChanged(quint16 keyCode, quint64 flags)
{
    return {KeyEvent::Type::flagsChanged, keyCode, flags, false, std::nullopt};
}
// With just a key code this is a first press without flags or characters; pass isRepeat for the
// repeats of a held key.
inline KeyEvent keyDown(quint16 keyCode, quint64 flags = 0, bool isRepeat = false,
                        std::optional<QString> characters = std::nullopt)
{
    return {KeyEvent::Type::keyDown, keyCode, flags, isRepeat, std::move(characters)};
}
inline KeyEvent keyUp(quint16 keyCode, quint64 flags = 0)
{
    return {KeyEvent::Type::keyUp, keyCode, flags, false, std::nullopt};
}

} // namespace vx::test
