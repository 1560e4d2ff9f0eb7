/*
 * Feeds printed setting values to the parser and expects the text between the single quotes, or no
 * value where the output is empty, unquoted, an error message or has a quote inside.
 */
#include "platform/title_bar_setting.h"

#include <gtest/gtest.h>

namespace vx {
namespace {

TEST(TitleBarSetting, ReadsTheStringGSettingsPrints)
{
    // The trailing newline is optional.
    const struct {
        const char *output;
        std::optional<QString> value;
    } cases[] = {
        {"'minimize'\n", QStringLiteral("minimize")},
        {"'toggle-maximize'\n", QStringLiteral("toggle-maximize")},
        {"'none'", QStringLiteral("none")},
        {"", std::nullopt},
        {"''\n", std::nullopt},
        {"No such schema “org.gnome.desktop.wm.preferences”\n", std::nullopt},
        {"minimize\n", std::nullopt},
        {"'it's'\n", std::nullopt},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(TitleBarSetting::parseValue(QByteArray(c.output)), c.value) << c.output;
    }
}

} // namespace
} // namespace vx
