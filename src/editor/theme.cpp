/*
 * Builds the value set that styles a note's editor page and converts it to and from JSON. Colours
 * derive from the note's paper, the text size from its point size, and chrome, glass and mark
 * hiding from the preferences read at that moment. The result is a plain value, so a later
 * preference change shows only in a newly built theme.
 */
#include "editor/theme.h"

#include "platform/defaults.h"
#include "platform/json.h"
#include "service/note.h"
#include "style/appearance_preference.h"
#include "style/palette.h"

namespace vx {

namespace {

// Font sizes below this are small; from it up to kLargeFrom - 1 medium.
constexpr qint64 kMediumFrom = 14;
constexpr qint64 kLargeFrom = 17;

// Each limit belongs to the larger size: 13 gives S, 14 and 16 give M, 17 gives L.
TextSize sizeFor(qint64 points)
{
    if (points < kMediumFrom) {
        return TextSize::S;
    }
    return points < kLargeFrom ? TextSize::M : TextSize::L;
}

} // namespace

Theme Theme::forNote(const Note &note, const Defaults &defaults, const DesktopColorScheme &desktop)
{
    Theme theme;
    // The background comes first because the text and accent colours are computed from it.
    theme.bg = Palette::hex(note.color);
    theme.fg = Palette::textColor(theme.bg);
    theme.accent = Palette::accent(theme.bg);
    // A note made here says "system" until the user picks a font.
    theme.font = editorFontFromRaw(note.font).value_or(EditorFont::sans);
    theme.size = sizeFor(note.fontSize);
    theme.compactTags = note.compactTags;
    theme.hideDone = note.hideDone;
    theme.chrome = AppearancePreference::resolvedChrome(defaults, desktop);
    // Otherwise glass stays absent instead of false: the two compare as different themes.
    if (AppearancePreference::current(defaults) == AppearancePreference::Glass) {
        theme.glass = true;
    }
    theme.hideMarks = defaultHideMarks(defaults);
    return theme;
}

std::optional<bool> Theme::defaultHideMarks(const Defaults &defaults)
{
    // Compared with false, not negated, so that an unset key doesn't hide the marks.
    if (defaults.boolValue(QString::fromLatin1(kShowAuthorMarksKey)) == false) {
        return true;
    }
    return std::nullopt;
}

// A bad required key throws, so no half-filled theme is returned.
Theme Theme::fromJson(const QJsonObject &object)
{
    Theme theme;
    theme.bg = json::required<QString>(object, "bg");
    theme.fg = json::required<QString>(object, "fg");
    theme.accent = json::required<QString>(object, "accent");
    theme.font = json::required<EditorFont>(object, "font");
    theme.size = json::required<TextSize>(object, "size");
    theme.compactTags = json::required<bool>(object, "compactTags");
    theme.hideDone = json::required<bool>(object, "hideDone");
    theme.chrome = json::optional<QString>(object, "chrome");
    theme.view = json::required<QString>(object, "view");
    theme.glass = json::optional<bool>(object, "glass");
    theme.hideMarks = json::optional<bool>(object, "hideMarks");
    return theme;
}

// Uses the same eleven keys as fromJson; a new field needs both.
QJsonObject Theme::toJson() const
{
    QJsonObject object;
    json::put(object, "bg", bg);
    json::put(object, "fg", fg);
    json::put(object, "accent", accent);
    json::put(object, "font", font);
    json::put(object, "size", size);
    json::put(object, "compactTags", compactTags);
    json::put(object, "hideDone", hideDone);
    json::put(object, "chrome", chrome);
    json::put(object, "view", view);
    json::put(object, "glass", glass);
    json::put(object, "hideMarks", hideMarks);
    return object;
}

} // namespace vx
