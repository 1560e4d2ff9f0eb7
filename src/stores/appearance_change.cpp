/*
 * Applies one appearance change to a note by visiting the variant, converting fonts and sizes to
 * their stored values.
 */
#include "stores/appearance_change.h"

namespace vx {

namespace {
// Joins several lambdas into one visitor; an alternative without a matching lambda fails to
// compile.
template <class... Ts>
struct Overloaded : Ts... {
    using Ts::operator()...;
};
} // namespace

void AppearanceChange::applyTo(Note &note) const
{
    std::visit(Overloaded{
                   [&](const Color &c) { note.color = c.key; },
                   [&](const Font &f) { note.font = rawValue(f.font); },
                   [&](const Size &s) { note.fontSize = pointSize(s.size); },
                   [&](const Translucent &t) { note.translucent = t.on; },
                   [&](const Temporary &t) {
                       // The zone is overwritten when switching off too, even with none.
                       note.temporary = t.on;
                       note.resetTz = t.timeZone;
                   },
                   [&](const CompactTags &c) { note.compactTags = c.on; },
                   [&](const HideDone &h) { note.hideDone = h.on; },
               },
               change);
}

} // namespace vx
