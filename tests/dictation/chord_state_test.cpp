/*
 * Feeds hand-written key events to a ChordState and compares the edge each call to apply returns
 * with the expected one. A case gives the key codes of the chord and a list of events that share
 * one ChordState, so every expectation rests on the events before it. Pressed is expected on the
 * event that completes the chord, released on the one that breaks it, and nullopt for the rest.
 */
#include "dictation/chord_state.h"

#include <gtest/gtest.h>

namespace vx {
namespace {

using Type = KeyEvent::Type;
using Edge = ChordState::Edge;

struct Step {
    Type type;
    quint16 keyCode;
    quint64 flags;
    bool isRepeat;
    // Empty when the event must cause no change of the chord as a whole, even if one of its keys
    // went down.
    std::optional<Edge> edge;
};

TEST(ChordStateTest, EdgesFollowTheWholeChord)
{
    struct Case {
        const char *name;
        QList<quint16> keys;
        QList<Step> steps;
    };
    // The two masks tell no side. The cases add 0x01 or 0x2000 for the left or right Control, and
    // 0x20 or 0x40 for the Alt keys 58 and 61. In the AltGr case the last flags still hold alt |
    // 0x20, yet the chord is released because 0x40 is gone.
    constexpr quint64 ctrl = 0x40000;
    constexpr quint64 alt = 0x80000;
    const Case cases[] = {
        {"left Control by its side bit",
         {59},
         {{Type::flagsChanged, 59, ctrl | 0x01, false, Edge::pressed}, {Type::flagsChanged, 59, 0, false, Edge::released}}},
        {"right Control does not hold left Control", {59}, {{Type::flagsChanged, 62, ctrl | 0x2000, false, std::nullopt}}},
        {"Control without side bits counts for the event's own key only",
         {59},
         {{Type::flagsChanged, 62, ctrl, false, std::nullopt}, {Type::flagsChanged, 59, ctrl, false, Edge::pressed},
          {Type::flagsChanged, 62, ctrl, false, std::nullopt}}},
        {"AltGr needs its own side bit",
         {61},
         {{Type::flagsChanged, 58, alt | 0x20, false, std::nullopt},
          {Type::flagsChanged, 61, alt | 0x20 | 0x40, false, Edge::pressed},
          {Type::flagsChanged, 61, alt | 0x20, false, Edge::released}}},
        {"Fn follows its flag alone",
         {63},
         {{Type::flagsChanged, 0, 0x800000, false, Edge::pressed}, {Type::flagsChanged, 0, 0, false, Edge::released}}},
        {"Control then space",
         {59, 49},
         {{Type::flagsChanged, 59, ctrl | 0x01, false, std::nullopt}, {Type::keyDown, 49, ctrl | 0x01, false, Edge::pressed},
          {Type::keyDown, 49, ctrl | 0x01, true, std::nullopt}, {Type::keyUp, 49, ctrl | 0x01, false, Edge::released}}},
        {"space then Control",
         {59, 49},
         {{Type::keyDown, 49, 0, false, std::nullopt}, {Type::flagsChanged, 59, ctrl | 0x01, false, Edge::pressed},
          {Type::flagsChanged, 59, 0, false, Edge::released}}},
        {"a repeat never presses",
         {59, 49},
         {{Type::flagsChanged, 59, ctrl | 0x01, false, std::nullopt}, {Type::keyDown, 49, ctrl | 0x01, true, std::nullopt}}},
        {"other keys change nothing",
         {59, 49},
         {{Type::flagsChanged, 59, ctrl | 0x01, false, std::nullopt}, {Type::keyDown, 40, ctrl | 0x01, false, std::nullopt},
          {Type::keyDown, 59, ctrl | 0x01, false, std::nullopt}}},
        {"modifiers only",
         {59, 58},
         {{Type::flagsChanged, 59, ctrl | 0x01, false, std::nullopt},
          {Type::flagsChanged, 58, ctrl | 0x01 | alt | 0x20, false, Edge::pressed},
          {Type::flagsChanged, 59, alt | 0x20, false, Edge::released}}},
    };
    for (const Case &c : cases) {
        // A new state for each case, so keys left held by one case cannot complete the chord of
        // the next.
        ChordState chord{c.keys, {}};
        int index = 0;
        for (const Step &step : c.steps) {
            // A failed expectation does not end the loop, so the message names the case and the
            // step, counted from 0.
            EXPECT_EQ(chord.apply(step.type, step.keyCode, step.flags, step.isRepeat), step.edge)
                << c.name << ", step " << index;
            ++index;
        }
    }
}

} // namespace
} // namespace vx
