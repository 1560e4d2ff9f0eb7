#pragma once

#include "platform/key_event.h"

#include <QList>
#include <QSet>

#include <optional>

namespace vx {

// The keys of a hold chord and which of them are down; `apply` feeds it one
// key event and tells when the whole chord went down or stopped being down.
struct ChordState {
    enum class Edge { pressed, released };

    QList<quint16> keys;
    QSet<quint16> down;

    // Every key of a non-empty chord is down.
    bool isComplete() const;

    // Key downs and ups move regular keys (repeats change nothing); a flags
    // change sets each modifier of the chord from the flags, by its side bit
    // when the flags carry side bits, else by the event's key; Caps Lock never
    // counts and Fn follows its flag alone.
    std::optional<Edge> apply(KeyEvent::Type type, quint16 keyCode, quint64 flags, bool isRepeat);
};

} // namespace vx
