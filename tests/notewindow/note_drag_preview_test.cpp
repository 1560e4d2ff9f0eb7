/*
 * Checks with a table of note previews that the drag card's title is the first line with text,
 * without its task box or leading spaces, that an empty note gets a fixed title, and that the
 * colour passes through.
 */
#include "notewindow/note_drag_preview.h"

#include <gtest/gtest.h>

namespace vx {
namespace {

TEST(NoteDragPreview, ShowsTheFirstLineOfThePreviewOrSaysTheStickyIsEmpty)
{
    struct Case {
        const char *what;
        QString preview;
        QString title;
    };
    const Case cases[] = {
        {"a heading and a task", "Compras\n[ ] leite", "Compras"},
        {"a task first", "[x] passagens\n[ ] hotel", "passagens"},
        {"blank lines before the text", "\n\n  Viagem", "Viagem"},
        {"nothing", "", "Sticky vazio"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Note note;
        note.color = "green";
        note.preview = c.preview;
        EXPECT_EQ(NoteDragPreview::of(note), (NoteDragPreview{c.title, "green"}));
    }
}

} // namespace
} // namespace vx
