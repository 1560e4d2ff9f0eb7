// The pop-up button in a real window: its box and its open list take their
// colours from the theme in light and in dark, and the box is as wide as its
// longest choice.

#include "style/app_appearance.h"
#include "style/desktop_color_scheme.h"
#include "support/wait_until.h"

#include <QFontMetricsF>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <gtest/gtest.h>

#include <memory>

// Builds a real window from the inline scene and inspects the button through Qt properties, since
// its parts are held here as plain QObjects. A test calls show with a scheme, reads the
// background, contentItem and popup of the box, and compares them with ThemeColors or with font
// metrics; close takes the scene down again. The plugin imports reference the statically linked
// QML modules, so that the linker keeps them and the scene can import their types.
Q_IMPORT_QML_PLUGIN(Vellumix_StylePlugin)
Q_IMPORT_QML_PLUGIN(Vellumix_UiPlugin)

namespace vx {
namespace {

// The alias lets C++ reach the button as a property of the window. The choices differ greatly in
// length, so a width taken from the shown choice would not pass for one taken from the longest.
const QByteArray kScene = R"(
import QtQuick
import Vellumix.Ui

Window {
    width: 480
    height: 320
    visible: true
    property alias box: box
    PopUpButton {
        id: box
        x: 20
        y: 20
        model: ["Sim", "Uma escolha bem mais longa que as outras"]
    }
}
)";

// A null object gives an invalid QColor, so a missing part fails the comparison with a theme
// colour instead of crashing the test.
QColor colorOf(const QObject *object)
{
    return object ? object->property("color").value<QColor>() : QColor();
}

QObject *objectProperty(const QObject *object, const char *name)
{
    return object ? object->property(name).value<QObject *>() : nullptr;
}

// The box in a window of its own, over an appearance forced to one scheme.
class PopUpButtonTest : public ::testing::Test {
protected:
    // The forced appearance is shared before the scene is created, so QML that reads the shared
    // appearance while loading already gets the wanted scheme. Returns void because the ASSERT
    // macros need it.
    void show(ColorScheme scheme)
    {
        appearance.setForcedScheme(scheme);
        AppAppearance::setShared(&appearance);
        engine = std::make_unique<QQmlEngine>();
        engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
        QQmlComponent component(engine.get());
        component.setData(kScene, QUrl(QStringLiteral("qrc:/pop_up_button_test.qml")));
        window.reset(qobject_cast<QQuickWindow *>(component.create()));
        ASSERT_NE(window, nullptr) << component.errorString().toStdString();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get(), vx::test::slower(5000)));
        box = objectProperty(window.get(), "box");
        ASSERT_NE(box, nullptr);
    }

    void TearDown() override { close(); }

    // The window goes before the engine its QML objects run on, and the appearance is withdrawn
    // once neither is left. Calling it twice is harmless, as when a test closes and TearDown
    // follows: resetting an empty pointer does nothing.
    void close()
    {
        window.reset();
        engine.reset();
        AppAppearance::setShared(nullptr);
    }

    qreal paddings() const { return box->property("leftPadding").toReal() + box->property("rightPadding").toReal(); }

    DesktopColorScheme desktop{ColorScheme::Light};
    AppAppearance appearance{desktop};
    std::unique_ptr<QQmlEngine> engine;
    std::unique_ptr<QQuickWindow> window;
    // Belongs to the window's scene, so it may be used only between show and close.
    QObject *box = nullptr;
};

TEST_F(PopUpButtonTest, BoxAndOpenListAreDrawnInTheThemesColours)
{
    for (const ColorScheme scheme : {ColorScheme::Light, ColorScheme::Dark}) {
        SCOPED_TRACE(scheme == ColorScheme::Dark ? "dark" : "light");
        show(scheme);
        const ThemeColors colors = ThemeColors::resolved(scheme);

        EXPECT_EQ(colorOf(objectProperty(box, "background")), colors.fill);
        EXPECT_EQ(colorOf(objectProperty(box, "contentItem")), colors.textPrimary);

        QObject *popup = objectProperty(box, "popup");
        ASSERT_NE(popup, nullptr);
        QMetaObject::invokeMethod(popup, "open");
        // The popup may animate open, so the call alone does not mean that it is fully shown.
        ASSERT_TRUE(test::waitUntil([popup] { return popup->property("opened").toBool(); }));
        EXPECT_EQ(colorOf(objectProperty(popup, "background")), colors.surfaceRaised);
        auto *list = qobject_cast<QQuickItem *>(objectProperty(popup, "contentItem"));
        ASSERT_NE(list, nullptr);
        auto *rows = qobject_cast<QQuickItem *>(objectProperty(list, "contentItem"));
        ASSERT_NE(rows, nullptr);
        // Collected afresh on every call, because rows appear while the test waits. Children
        // without a contentItem are not rows and are left out.
        const auto labels = [rows] {
            QList<QObject *> found;
            for (QQuickItem *row : rows->childItems()) {
                if (QObject *label = objectProperty(row, "contentItem")) {
                    found << label;
                }
            }
            return found;
        };
        // The list lays its rows out as it takes its height.
        ASSERT_TRUE(test::waitUntil([&labels] { return labels().size() == 2; })) << labels().size() << " rows";
        for (QObject *label : labels()) {
            EXPECT_EQ(colorOf(label), colors.textPrimary) << label->property("text").toString().toStdString();
        }
        // The next show replaces the engine first, which must not happen while the old window
        // still lives on it.
        close();
    }
}

TEST_F(PopUpButtonTest, BoxIsAsWideAsItsLongestChoiceWhicheverIsShown)
{
    show(ColorScheme::Light);
    auto *item = qobject_cast<QQuickItem *>(box);
    ASSERT_NE(item, nullptr);
    const QFontMetricsF metrics(box->property("font").value<QFont>());
    const auto label = [this] { return objectProperty(box, "contentItem"); };

    const qreal longest = metrics.horizontalAdvance(QStringLiteral("Uma escolha bem mais longa que as outras"));
    EXPECT_GE(item->implicitWidth(), longest + paddings());
    const qreal width = item->width();
    for (const int index : {1, 0}) {
        box->setProperty("currentIndex", index);
        EXPECT_EQ(item->width(), width) << "showing choice " << index;
        EXPECT_FALSE(label()->property("truncated").toBool()) << "showing choice " << index;
    }

    // Other choices: the box follows the new longest one, wider or narrower.
    const struct {
        const char *name;
        QStringList choices;
    } cases[] = {
        {"longer", {QStringLiteral("Curta"), QStringLiteral("Uma escolha ainda mais longa do que a mais longa de antes")}},
        {"shorter", {QStringLiteral("Sim"), QStringLiteral("Não")}},
    };
    for (const auto &c : cases) {
        box->setProperty("model", c.choices);
        box->setProperty("currentIndex", 1);
        qreal widest = 0;
        for (const QString &choice : c.choices) {
            widest = std::max(widest, metrics.horizontalAdvance(choice));
        }
        EXPECT_GE(item->implicitWidth(), widest + paddings()) << c.name;
        // The lower bound alone would pass a box that kept its old, larger width. This one allows
        // 2 beyond the text and paddings, or 96 in total where the choices need less, as short
        // ones like "Sim" may.
        EXPECT_LE(item->implicitWidth(), std::max(widest + paddings() + 2, 96.0)) << c.name;
        EXPECT_FALSE(label()->property("truncated").toBool()) << c.name;
    }
}

} // namespace
} // namespace vx
