// The buttons of the control library in a real window: what assistive
// technology reads from each (journeys find buttons by role and name), who
// takes the keyboard, and a disabled button that stays inert and dimmed.

#include "style/app_appearance.h"
#include "style/desktop_color_scheme.h"
#include "support/wait_until.h"

#include <QAccessible>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <gtest/gtest.h>

#include <memory>

// Refers to the statically linked QML plugins, which the linker could otherwise drop, leaving the
// scene's imports unresolved.
Q_IMPORT_QML_PLUGIN(Vellumix_StylePlugin)
Q_IMPORT_QML_PLUGIN(Vellumix_UiPlugin)

namespace vx {
namespace {

// Tests find the buttons by `objectName`. Only `keyed` sets a focus policy here, and only
// `stripOff` is disabled; the tests compare these with their plain neighbours.
const QByteArray kScene = R"(
import QtQuick
import Vellumix.Ui

Window {
    width: 480
    height: 200
    visible: true
    Row {
        x: 10
        y: 10
        spacing: 10
        LabelButton { objectName: "label"; text: "Desfazer" }
        IconButton { objectName: "icon"; symbol: "xmark"; label: "Fechar"; implicitWidth: 28; implicitHeight: 28 }
        StripButton { objectName: "strip"; symbol: "sidebar.left"; label: "Barra lateral" }
        StripButton { objectName: "stripOff"; symbol: "plus"; label: "Nova"; enabled: false }
        LabelButton { objectName: "keyed"; text: "Salvar"; focusPolicy: Qt.StrongFocus }
    }
}
)";

// Builds the scene afresh for each test, in a real exposed window. A failed assertion in SetUp()
// keeps the test body from running, so the tests can use `window` without checking it.
class ButtonsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Set before any QML object exists and withdrawn only after they are gone, since the
        // shared pointer refers to a member of this fixture.
        AppAppearance::setShared(&appearance);
        engine = std::make_unique<QQmlEngine>();
        engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
        QQmlComponent component(engine.get());
        component.setData(kScene, QUrl(QStringLiteral("qrc:/buttons_test.qml")));
        // Null both when the QML fails to compile and when its root is not a window; the message
        // below carries the component's errors.
        window.reset(qobject_cast<QQuickWindow *>(component.create()));
        ASSERT_NE(window, nullptr) << component.errorString().toStdString();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get(), vx::test::slower(5000)));
    }

    void TearDown() override
    {
        // The window goes before the engine that its QML objects run in.
        window.reset();
        engine.reset();
        AppAppearance::setShared(nullptr);
    }

    QQuickItem *button(const char *name) const
    {
        return window->findChild<QQuickItem *>(QString::fromLatin1(name));
    }

    QPoint centreOf(QQuickItem *item) const
    {
        // QTest::mouseClick() takes window coordinates, hence the mapping out of the item's own.
        // The 28 by 28 icon has its centre at 14, 14 locally; in the row at y 10 that becomes y
        // 24.
        return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
    }

    // Declared before `appearance`, which is constructed from it; members are built in this order
    // and destroyed in reverse.
    DesktopColorScheme desktop{ColorScheme::Light};
    AppAppearance appearance{desktop};
    std::unique_ptr<QQmlEngine> engine;
    std::unique_ptr<QQuickWindow> window;
};

TEST_F(ButtonsTest, EachShapeIsReadAsAButtonNamedByItsTextOrLabel)
{
    struct Case {
        const char *object;
        QAccessible::Role role;
        QString name;
    };
    // A LabelButton is named by its `text`, the symbol buttons by their `label` and not by the
    // symbol: `xmark` is read as "Fechar". The disabled button must keep its name too.
    const Case cases[] = {
        {"label", QAccessible::Button, QStringLiteral("Desfazer")},
        {"icon", QAccessible::Button, QStringLiteral("Fechar")},
        {"strip", QAccessible::Button, QStringLiteral("Barra lateral")},
        {"stripOff", QAccessible::Button, QStringLiteral("Nova")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.object);
        QQuickItem *item = button(c.object);
        ASSERT_NE(item, nullptr);
        // The accessibility framework owns the interface; it must not be deleted here.
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(item);
        ASSERT_NE(accessible, nullptr);
        EXPECT_EQ(accessible->role(), c.role);
        EXPECT_EQ(accessible->text(QAccessible::Name), c.name);
    }
}

TEST_F(ButtonsTest, AClickLeavesTheKeyboardWhereItWasUnlessTheButtonTakesIt)
{
    QQuickItem *keyed = button("keyed");
    QQuickItem *plain = button("label");
    ASSERT_NE(keyed, nullptr);
    ASSERT_NE(plain, nullptr);
    // Connected by signature, because the pointers are plain QQuickItem, which has no clicked()
    // signal of its own; it is looked up in the QML type at run time.
    QSignalSpy keyedClicks(keyed, SIGNAL(clicked()));
    QSignalSpy plainClicks(plain, SIGNAL(clicked()));

    // This click comes first to give `keyed` the focus; without it the second click would have no
    // focus to leave in place.
    QTest::mouseClick(window.get(), Qt::LeftButton, {}, centreOf(keyed));
    ASSERT_TRUE(test::waitUntil([&] { return keyedClicks.count() == 1; }));
    EXPECT_TRUE(keyed->hasActiveFocus());

    QTest::mouseClick(window.get(), Qt::LeftButton, {}, centreOf(plain));
    // Focus is checked only once the click has been handled, or the checks below could pass too
    // early.
    ASSERT_TRUE(test::waitUntil([&] { return plainClicks.count() == 1; }));
    EXPECT_FALSE(plain->hasActiveFocus());
    EXPECT_TRUE(keyed->hasActiveFocus());

    // The focused one answers the space bar; the other never saw the key.
    QTest::keyClick(window.get(), Qt::Key_Space);
    // Two in all: one from the mouse, one from the key.
    ASSERT_TRUE(test::waitUntil([&] { return keyedClicks.count() == 2; }));
    EXPECT_EQ(plainClicks.count(), 1);
}

TEST_F(ButtonsTest, ADisabledButtonIsDimmedAndIgnoresTheClick)
{
    QQuickItem *off = button("stripOff");
    QQuickItem *on = button("strip");
    ASSERT_NE(off, nullptr);
    ASSERT_NE(on, nullptr);
    QSignalSpy clicks(off, SIGNAL(clicked()));

    QTest::mouseClick(window.get(), Qt::LeftButton, {}, centreOf(off));
    QSignalSpy other(on, SIGNAL(clicked()));
    // An ignored click gives no signal to wait for. A second click on an enabled button marks the
    // point by which the first has been dealt with, so a count of 0 is then a result and not just
    // an early look.
    QTest::mouseClick(window.get(), Qt::LeftButton, {}, centreOf(on));
    ASSERT_TRUE(test::waitUntil([&] { return other.count() == 1; }));
    EXPECT_EQ(clicks.count(), 0);
    EXPECT_DOUBLE_EQ(off->opacity(), 0.4);
}

} // namespace
} // namespace vx
