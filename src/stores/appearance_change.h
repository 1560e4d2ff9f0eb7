#pragma once

#include "service/note.h"
#include "service/record_enums.h"

#include <QString>

#include <optional>
#include <variant>

namespace vx {

// One change of a note's appearance, as the colour, font, size and toggle
// controls make it.
struct AppearanceChange {
    struct Color {
        QString key;
        bool operator==(const Color &) const = default;
    };
    struct Font {
        EditorFont font;
        bool operator==(const Font &) const = default;
    };
    struct Size {
        TextSize size;
        bool operator==(const Size &) const = default;
    };
    struct Translucent {
        bool on;
        bool operator==(const Translucent &) const = default;
    };
    // The time zone in effect when the toggle was switched, either way.
    struct Temporary {
        bool on;
        std::optional<QString> timeZone;
        bool operator==(const Temporary &) const = default;
    };
    struct CompactTags {
        bool on;
        bool operator==(const CompactTags &) const = default;
    };
    struct HideDone {
        bool on;
        bool operator==(const HideDone &) const = default;
    };

    std::variant<Color, Font, Size, Translucent, Temporary, CompactTags, HideDone> change;

    // Sets the field or fields the change names; nothing else, not the stamp.
    void applyTo(Note &note) const;

    bool operator==(const AppearanceChange &) const = default;
};

} // namespace vx
