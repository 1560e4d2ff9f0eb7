/*
 * Checks isValidImageKey against a table of whole keys, where a valid prefix or suffix is not
 * enough.
 */
#include "service/image_key.h"

#include <gtest/gtest.h>

using namespace vx;

TEST(ImageKey, WholeKeyMustMatch)
{
    // Mixed-case digits show that the UUID accepts either case, while the ".PNG" row shows that
    // the extension does not.
    const QString uuid = QStringLiteral("0a1b2c3d-4E5F-6789-abcd-EF0123456789");
    struct Case {
        QString key;
        bool valid;
    };
    // The second segment takes 1 to 64 characters, hence the rows with 64, 65 and none. The
    // trailing newline row matters because a regular expression's "$" can match just before a
    // final newline.
    const Case cases[] = {
        {"u/user_1/" + uuid + ".png", true},
        {"u/A-z_9/" + uuid + ".jpeg", true},
        {"u/" + QString(64, QLatin1Char('a')) + "/" + uuid + ".webp", true},
        {"u/x/" + uuid + ".shared.pdf", true},
        {"u/x/" + uuid + ".heic", true},
        {"u/x/" + uuid + ".mov", true},
        {"u/" + QString(65, QLatin1Char('a')) + "/" + uuid + ".png", false},
        {"u//" + uuid + ".png", false},
        {"u/a.b/" + uuid + ".png", false},
        {"u/\u00e9/" + uuid + ".png", false},
        {"u/x/" + uuid + ".PNG", false},
        {"u/x/" + uuid + ".svg", false},
        {"u/x/" + uuid + ".png\n", false},
        {"u/x/" + uuid + ".png/", false},
        {"/u/x/" + uuid + ".png", false},
        {"U/x/" + uuid + ".png", false},
        {"u/x/" + uuid.left(35) + ".png", false},
        {"u/x/0a1b2c3d4e5f6789abcdef0123456789.png", false},
        {"u/x/0a1b2c3d-4e5f-6789-abcd-ef012345678g.png", false},
        {"u/x/../" + uuid + ".png", false},
        {"https://cdn/u/x/" + uuid + ".png", false},
        {"", false},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(isValidImageKey(c.key), c.valid) << c.key.toStdString();
    }
}
