/*
 * Checks the symbol table both ways: the names listed in the test must be known to Symbols, and
 * the names Symbols knows must lead to images that load, while an unknown name gives an empty
 * source.
 */
#include "ui/symbols.h"

#include <QImage>
#include <QUrl>

#include <gtest/gtest.h>

namespace vx {
namespace {

TEST(Symbols, EveryNamedSymbolIsABundledDrawingThatLoads)
{
    const QStringList used{"person.crop.circle.badge.plus", "pin", "pin.fill", "chevron.up", "signature", "ellipsis",
                           "sidebar.left", "sidebar.right", "house", "chevron.down", "plus", "folder",
                           "rectangle.3.group", "plus.square.dashed", "exclamationmark.triangle", "lock",
                           "line.3.horizontal", "window.minimize", "window.maximize", "window.restore",
                           "window.close", "xmark", "chevron.left", "chevron.right"};
    for (const auto &name : used) {
        EXPECT_TRUE(Symbols::names().contains(name)) << name.toStdString();
    }
    for (const auto &name : Symbols::names()) {
        const QUrl url(Symbols::source(name));
        ASSERT_EQ(url.scheme(), "qrc") << name.toStdString();
        // QImage opens resources by a path with a leading colon, not by URL, so qrc:/a/pin has to
        // become :/a/pin.
        const QImage image(QLatin1Char(':') + url.path());
        EXPECT_FALSE(image.isNull()) << name.toStdString() << " " << url.path().toStdString();
    }
    EXPECT_EQ(Symbols::source("no.such.symbol"), "");
}

} // namespace
} // namespace vx
