#pragma once

#include "service/record_enums.h"

#include <QJsonObject>
#include <QString>

#include <optional>

namespace vx {

class Defaults;
class DesktopColorScheme;
struct Note;

// How the editor page styles a sticky. Two themes are equal when all eleven
// fields are; the editor host sends a theme only when it differs from the
// last one.
struct Theme {
    // The defaults key of the author marks switch (a Boolean, true when unset).
    static constexpr auto kShowAuthorMarksKey = "showAuthorMarks";

    // "#RRGGBB": the paper, the text on it, and the accent derived from it.
    QString bg;
    QString fg;
    QString accent;
    EditorFont font = EditorFont::sans;
    TextSize size = TextSize::M;
    bool compactTags = false;
    bool hideDone = false;
    // "light" or "dark": the look of the page's own chrome.
    std::optional<QString> chrome;
    // Always "text".
    QString view = QStringLiteral("text");
    // True when the appearance preference is glass; absent otherwise.
    std::optional<bool> glass;
    // True when the user turned the author marks off; absent otherwise.
    std::optional<bool> hideMarks;

    // The theme of a note, reading the appearance preference and the author
    // marks switch as they are now.
    static Theme forNote(const Note &note, const Defaults &defaults, const DesktopColorScheme &desktop);
    // True when "showAuthorMarks" holds the Boolean false; absent when it is
    // true, missing or of another type.
    static std::optional<bool> defaultHideMarks(const Defaults &defaults);

    // The eight non-optional keys are required; the three optional ones may be
    // missing or null. Throws json::DecodeError.
    static Theme fromJson(const QJsonObject &object);
    QJsonObject toJson() const;

    bool operator==(const Theme &) const = default;
};

} // namespace vx
