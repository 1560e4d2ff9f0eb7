// A button of the sticky's capsule in a real window: it takes its width from
// what it shows, keeps that centred, and gets there without a binding loop.

#include "support/log_capture.h"
#include "support/slowdown.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <gtest/gtest.h>

#include <memory>

// Refers to the statically linked QML module so that the linker keeps it. The macro has to stand
// outside any namespace.
Q_IMPORT_QML_PLUGIN(Vellumix_NoteWindowPlugin)

namespace vx {
namespace {

TEST(CapsuleButton, IsAsWideAsWhatItShowsAndKeepsItCentredWithoutABindingLoop)
{
    const struct {
        const char *name;
        const char *properties;
        // A lower bound, not the exact width. A single mark needs at least 24, while three faces
        // with a "+4" must reach 32, so a button of fixed width 24 would fail.
        double minimumWidth;
    } cases[] = {
        {"symbol", R"(symbol: "ellipsis")", 24},
        {"swatch", R"(swatch: "#FFE680")", 24},
        {"faces", R"(faces: [{initials: "AL", colorHex: "#5B8DEF", inkHex: "#FFFFFF"},
                             {initials: "BR", colorHex: "#C27BDB", inkHex: "#FFFFFF"},
                             {initials: "CS", colorHex: "#E07B53", inkHex: "#FFFFFF"}]
                     facesMore: "+4")",
         24 + 8},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Starts before the engine exists, so warnings given while the component is being created
        // are caught too.
        test::LogCapture log;
        QQmlEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        QQmlComponent component(&engine);
        // The properties of the case are spliced into the button's body. The alias on the window
        // is how the button is reached from C++ below.
        component.setData(QByteArray(R"(
import QtQuick
import Vellumix.NoteWindow
Window {
    width: 200
    height: 80
    visible: true
    property alias button: button
    CapsuleButton { id: button; x: 10; y: 10; )") + c.properties + " }\n}\n",
                          QUrl(QStringLiteral("qrc:/capsule_button_test.qml")));
        // Declared after the engine and the component, so the window is destroyed before both.
        std::unique_ptr<QObject> made(component.create());
        auto *window = qobject_cast<QQuickWindow *>(made.get());
        ASSERT_NE(window, nullptr) << component.errorString().toStdString();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window, vx::test::slower(5000)));
        auto *button = qobject_cast<QQuickItem *>(window->property("button").value<QObject *>());
        ASSERT_NE(button, nullptr);
        auto *content = qobject_cast<QQuickItem *>(button->property("contentItem").value<QObject *>());
        ASSERT_NE(content, nullptr);
        ASSERT_FALSE(content->childItems().isEmpty());
        QQuickItem *marks = content->childItems().first();

        EXPECT_GE(button->width(), c.minimumWidth);
        EXPECT_GE(button->width(), marks->width());
        // The marks' rectangle is brought into the button's coordinates so that both centres can
        // be compared; half a pixel is left for rounding.
        const QRectF shown = marks->mapRectToItem(button, QRectF(0, 0, marks->width(), marks->height()));
        EXPECT_NEAR(shown.center().x(), button->width() / 2, 0.5);
        // Checked last, so it covers creation, showing and the reads above.
        EXPECT_FALSE(log.contains(QStringLiteral("Binding loop"))) << log.lines().join(QLatin1Char('\n')).toStdString();
    }
}

} // namespace
} // namespace vx
