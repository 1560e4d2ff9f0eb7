/*
 * Pins how Theme::forNote combines a note, the stored defaults and the desktop's color scheme into
 * one Theme, and how that Theme passes through JSON. The note supplies the paper, the font, the
 * size and its own flags; the defaults supply the appearance and the author marks; the desktop
 * decides between light and dark when the appearance names neither. The tests build their own
 * in-memory defaults, so no setting carries over from one to another.
 */
#include "editor/theme.h"

#include "platform/json.h"
#include "service/note.h"
#include "style/desktop_color_scheme.h"
#include "support/memory_defaults.h"

#include <gtest/gtest.h>

#include <vector>

using namespace vx;

namespace {

// Fills in the fields the tests vary, with a fixed id and role. Flags such as hideDone stay at
// Note's defaults, so a test sets them on the returned note.
Note note(const QString &color, const QString &font, qint64 fontSize)
{
    Note note;
    note.id = QStringLiteral("n1");
    note.color = color;
    note.font = font;
    note.fontSize = fontSize;
    note.role = QStringLiteral("owner");
    return note;
}

} // namespace

TEST(Theme, FromANoteOnYellowPaperInALightDesktop)
{
    test::MemoryDefaults defaults;
    DesktopColorScheme desktop(ColorScheme::Light);
    Note yellow = note("yellow", "system", 14);
    yellow.hideDone = true;

    const Theme theme = Theme::forNote(yellow, defaults, desktop);

    // Fields not set here keep Theme's defaults, so comparing whole values also fails if forNote
    // fills in one of them, such as glass or hideMarks.
    Theme expected;
    expected.bg = QStringLiteral("#FFE680");
    expected.fg = QStringLiteral("#1D1D1F");
    expected.accent = QStringLiteral("#8C7207");
    expected.font = EditorFont::sans;
    expected.size = TextSize::M;
    expected.hideDone = true;
    expected.chrome = QStringLiteral("light");
    EXPECT_EQ(theme, expected);
}

TEST(Theme, FromAGraphiteNoteUnderGlassWithAuthorMarksOff)
{
    test::MemoryDefaults defaults;
    // Glass says nothing about light or dark, so chrome has to come from the dark desktop while
    // the glass flag is set beside it.
    defaults.setString(QStringLiteral("appearance"), QStringLiteral("glass"));
    defaults.setBool(QStringLiteral("showAuthorMarks"), false);
    DesktopColorScheme desktop(ColorScheme::Dark);
    Note graphite = note("graphite", "mono", 18);
    graphite.compactTags = true;

    const Theme theme = Theme::forNote(graphite, defaults, desktop);

    EXPECT_EQ(theme.bg, "#1E1E21");
    EXPECT_EQ(theme.fg, "#FFFFFF");
    EXPECT_EQ(theme.accent, "#8C8C94");
    EXPECT_EQ(theme.font, EditorFont::mono);
    EXPECT_EQ(theme.size, TextSize::L);
    EXPECT_TRUE(theme.compactTags);
    EXPECT_EQ(theme.chrome, "dark");
    EXPECT_EQ(theme.view, "text");
    EXPECT_EQ(theme.glass, true);
    EXPECT_EQ(theme.hideMarks, true);
}

TEST(Theme, FontAndSizeRules)
{
    struct Case {
        const char *font;
        qint64 points;
        EditorFont expectedFont;
        TextSize expectedSize;
    };
    // Font names match exactly: Serif with a capital falls back to sans, as an empty name does.
    // The sizes probe the edges: 13 is still S, 14 and 16 are M, 17 is L, and a size of 0 gives S.
    const std::vector<Case> cases{
        {"system", 13, EditorFont::sans, TextSize::S}, {"serif", 14, EditorFont::serif, TextSize::M},
        {"mono", 16, EditorFont::mono, TextSize::M},   {"Serif", 17, EditorFont::sans, TextSize::L},
        {"", 18, EditorFont::sans, TextSize::L},       {"sans", 0, EditorFont::sans, TextSize::S},
    };
    test::MemoryDefaults defaults;
    DesktopColorScheme desktop;
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.font) + " " + std::to_string(c.points));
        const Theme theme = Theme::forNote(note("blue", c.font, c.points), defaults, desktop);
        EXPECT_EQ(theme.font, c.expectedFont);
        EXPECT_EQ(theme.size, c.expectedSize);
    }
}

TEST(Theme, AppearanceAndAuthorMarksAreReadAtEachCall)
{
    // A null appearance or an empty showAuthorMarks means the key is not stored. An empty glass or
    // hideMarks expects the theme's field to be unset, which is not the same as false.
    struct Case {
        const char *appearance;
        std::optional<QJsonValue> showAuthorMarks;
        ColorScheme desktop;
        const char *chrome;
        std::optional<bool> glass;
        std::optional<bool> hideMarks;
    };
    // Of these stored values only the boolean false hides the marks; the string "false" and the
    // number 0 leave hideMarks unset. Dark with a capital is not recognised, so the light desktop
    // decides.
    const std::vector<Case> cases{
        {nullptr, std::nullopt, ColorScheme::Light, "light", std::nullopt, std::nullopt},
        {"system", QJsonValue(true), ColorScheme::Dark, "dark", std::nullopt, std::nullopt},
        {"light", QJsonValue(false), ColorScheme::Dark, "light", std::nullopt, true},
        {"dark", QJsonValue(QStringLiteral("false")), ColorScheme::Light, "dark", std::nullopt, std::nullopt},
        {"glass", QJsonValue(0), ColorScheme::Light, "light", true, std::nullopt},
        {"Dark", std::nullopt, ColorScheme::Light, "light", std::nullopt, std::nullopt},
    };
    const Note yellow = note("yellow", "system", 15);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.appearance ? c.appearance : "(none)");
        test::MemoryDefaults defaults;
        if (c.appearance) {
            defaults.setString(QStringLiteral("appearance"), QString::fromLatin1(c.appearance));
        }
        if (c.showAuthorMarks) {
            defaults.setValue(QStringLiteral("showAuthorMarks"), *c.showAuthorMarks);
        }
        DesktopColorScheme desktop(c.desktop);
        const Theme theme = Theme::forNote(yellow, defaults, desktop);
        EXPECT_EQ(theme.chrome, QString::fromLatin1(c.chrome));
        EXPECT_EQ(theme.glass, c.glass);
        EXPECT_EQ(theme.hideMarks, c.hideMarks);
    }
}

TEST(Theme, ThemesDifferingOnlyInHideMarksDiffer)
{
    test::MemoryDefaults defaults;
    DesktopColorScheme desktop;
    const Note yellow = note("yellow", "system", 15);
    const Theme before = Theme::forNote(yellow, defaults, desktop);
    // The store changes between two calls with the same arguments, so a setting cached by the
    // first call would make both themes equal.
    defaults.setBool(QStringLiteral("showAuthorMarks"), false);
    const Theme after = Theme::forNote(yellow, defaults, desktop);
    EXPECT_NE(before, after);
    EXPECT_EQ(after.hideMarks, true);
}

TEST(Theme, ReadsBackWhatItWrites)
{
    test::MemoryDefaults defaults;
    defaults.setString(QStringLiteral("appearance"), QStringLiteral("glass"));
    defaults.setBool(QStringLiteral("showAuthorMarks"), false);
    DesktopColorScheme desktop;
    const Theme theme = Theme::forNote(note("pink", "serif", 13), defaults, desktop);
    EXPECT_EQ(Theme::fromJson(theme.toJson()), theme);

    QJsonObject nulls = theme.toJson();
    nulls.insert(QStringLiteral("chrome"), QJsonValue::Null);
    nulls.insert(QStringLiteral("glass"), QJsonValue::Null);
    nulls.remove(QStringLiteral("hideMarks"));
    const Theme read = Theme::fromJson(nulls);
    // The || asks whether each optional holds a value, so a value of false would fail here too. A
    // null and a removed key both have to read as unset.
    EXPECT_FALSE(read.chrome || read.glass || read.hideMarks);

    QJsonObject missing = theme.toJson();
    missing.remove(QStringLiteral("view"));
    EXPECT_THROW(Theme::fromJson(missing), json::DecodeError);
    QJsonObject badFont = theme.toJson();
    // As a note's font, system is turned into sans by forNote; as a font name in a theme's JSON it
    // is an error.
    badFont.insert(QStringLiteral("font"), QStringLiteral("system"));
    EXPECT_THROW(Theme::fromJson(badFont), json::DecodeError);
}
