#include "notewindow/key_hold.h"
#include "support/slowdown.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace vx {
namespace {

// A window whose filter hands key events to a hold first, as a sticky's does,
// with a focused field standing for the page.
struct HeldWindow : QObject {
    QQmlEngine &engine;
    std::unique_ptr<QQuickWindow> window;
    QQuickItem *field = nullptr;
    KeyHold *hold = nullptr;

    explicit HeldWindow(QQmlEngine &e, int x) : engine(e)
    {
        QQmlComponent component(&engine);
        component.setData(R"(
            import QtQuick
            Window {
                width: 200; height: 80
                TextInput { objectName: "field"; anchors.fill: parent; focus: true }
            })",
                          QUrl());
        window.reset(qobject_cast<QQuickWindow *>(component.create()));
        window->setPosition(x, 0);
        field = window->findChild<QQuickItem *>(QStringLiteral("field"));
        hold = new KeyHold(window.get(), window.get());
        hold->setPageInput([this]() -> QObject * { return field; });
        window->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        return watched == window.get() && hold->take(event);
    }

    QString text() const { return field->property("text").toString(); }

    void type(const QString &letters) const { type(window.get(), letters); }
    static void type(QWindow *into, const QString &letters)
    {
        for (const QChar letter : letters) {
            const auto key = static_cast<Qt::Key>(Qt::Key_A + (letter.toLower().unicode() - 'a'));
            QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier, QString(letter));
            QCoreApplication::sendEvent(into, &down);
            QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier, QString(letter));
            QCoreApplication::sendEvent(into, &up);
        }
    }

    // Shown as a window the desktop does not hand the keyboard to (the test
    // platform hands it to every other window it shows).
    void showWithoutKeyboard() const
    {
        window->setFlag(Qt::ToolTip);
        window->show();
    }

    bool activate() const
    {
        window->show();
        window->requestActivate();
        const bool active = QTest::qWaitForWindowActive(window.get(), vx::test::slower(5000));
        // What the activation queued (a release of held keys) runs now.
        QCoreApplication::processEvents();
        return active;
    }
};

TEST(KeyHold, KeysTypedBeforeThePageStartedArriveInOrderOnceItHas)
{
    QQmlEngine engine;
    HeldWindow sticky(engine, 0);
    ASSERT_TRUE(sticky.activate());

    sticky.type(QStringLiteral("typed"));
    EXPECT_EQ(sticky.text(), "");
    EXPECT_TRUE(sticky.hold->holding());

    sticky.hold->pageStarted();
    EXPECT_EQ(sticky.text(), "typed");
    EXPECT_FALSE(sticky.hold->holding());

    // From then on keys go straight through.
    sticky.type(QStringLiteral("on"));
    EXPECT_EQ(sticky.text(), "typedon");
}

TEST(KeyHold, KeysTypedIntoTheWindowBeforeTheNewStickyIsActiveAreTheNewStickys)
{
    QQmlEngine engine;
    HeldWindow before(engine, 0);
    before.hold->pageStarted();
    ASSERT_TRUE(before.activate());
    before.type(QStringLiteral("ab"));

    HeldWindow fresh(engine, 300);
    fresh.window->show();
    fresh.hold->expectFocus();
    // The desktop still sends the keys to the window that had the keyboard.
    HeldWindow::type(before.window.get(), QStringLiteral("quick"));
    EXPECT_EQ(before.text(), "ab");

    fresh.hold->pageStarted();
    EXPECT_EQ(fresh.text(), "") << "held until the window is active";
    ASSERT_TRUE(fresh.activate());
    EXPECT_EQ(fresh.text(), "quick");

    // Once it is active, keys sent to the other window are no longer its.
    HeldWindow::type(before.window.get(), QStringLiteral("c"));
    EXPECT_EQ(fresh.text(), "quick");
    EXPECT_EQ(fresh.hold->heldCount(), 0);
}

TEST(KeyHold, KeysHeldForAStickyWhoseKeyboardANewerOneTookReachItsPageOnceItStarts)
{
    QQmlEngine engine;
    HeldWindow first(engine, 0);
    first.window->show();
    first.hold->expectFocus();
    ASSERT_TRUE(first.activate());
    first.type(QStringLiteral("one"));

    // Ctrl+N again before the first page has started.
    HeldWindow second(engine, 300);
    second.window->show();
    second.hold->expectFocus();
    HeldWindow::type(first.window.get(), QStringLiteral("two"));
    ASSERT_TRUE(second.activate());
    ASSERT_FALSE(first.window->isActive());
    second.type(QStringLiteral("more"));

    first.hold->pageStarted();
    EXPECT_EQ(first.text(), "one");
    EXPECT_FALSE(first.hold->holding());
    second.hold->pageStarted();
    EXPECT_EQ(second.text(), "twomore");
    EXPECT_EQ(first.text(), "one");
}

// A sticky opened to take the keyboard had it; the person went back to
// another window before its page started. Its page starting takes nothing
// back: what was typed for it reaches its page, what the person types where
// they went stays there.
TEST(KeyHold, AStickyThatHadTheKeyboardLeavesItWhereThePersonTookIt)
{
    QQmlEngine engine;
    HeldWindow before(engine, 0);
    before.hold->pageStarted();
    ASSERT_TRUE(before.activate());

    HeldWindow opened(engine, 300);
    opened.window->show();
    opened.hold->expectFocus();
    ASSERT_TRUE(opened.activate());
    opened.type(QStringLiteral("for"));
    ASSERT_TRUE(before.activate());
    HeldWindow::type(before.window.get(), QStringLiteral("back"));
    EXPECT_EQ(before.text(), "back");

    opened.hold->pageStarted();
    EXPECT_EQ(opened.text(), "for");
    EXPECT_FALSE(opened.hold->holding()) << "it would take the keyboard back";
    EXPECT_TRUE(before.window->isActive());
}

// A sticky shown without the keyboard (opened at launch, or beside the one
// that takes it) leaves it where it is when its page starts.
TEST(KeyHold, AStickyShownWithoutTheKeyboardTakesNoneWhenItsPageStarts)
{
    QQmlEngine engine;
    HeldWindow before(engine, 0);
    before.hold->pageStarted();
    ASSERT_TRUE(before.activate());

    HeldWindow shown(engine, 300);
    shown.showWithoutKeyboard();
    shown.hold->pageStarted();
    EXPECT_FALSE(shown.hold->holding()) << "it would ask for the keyboard";
    QCoreApplication::processEvents();
    EXPECT_TRUE(before.window->isActive());
    HeldWindow::type(before.window.get(), QStringLiteral("on"));
    EXPECT_EQ(before.text(), "on");
}

// A sticky opened to take the keyboard never got it, and the person went to
// another window of the application meanwhile: its page starting takes
// nothing from there. What was typed for it before reaches its page; what
// is typed where the person went stays there.
TEST(KeyHold, AStickyThatNeverHadTheKeyboardLeavesItWhereThePersonWentSince)
{
    QQmlEngine engine;
    HeldWindow before(engine, 0);
    before.hold->pageStarted();
    ASSERT_TRUE(before.activate());
    HeldWindow elsewhere(engine, 600);
    elsewhere.hold->pageStarted();

    HeldWindow opened(engine, 300);
    opened.showWithoutKeyboard();
    opened.hold->expectFocus();
    HeldWindow::type(before.window.get(), QStringLiteral("for"));
    EXPECT_EQ(before.text(), "");
    ASSERT_TRUE(elsewhere.activate());
    HeldWindow::type(elsewhere.window.get(), QStringLiteral("there"));
    EXPECT_EQ(elsewhere.text(), "there");

    opened.hold->pageStarted();
    EXPECT_FALSE(opened.hold->holding()) << "it would take the keyboard from where the person went";
    EXPECT_EQ(opened.text(), "for");
    QCoreApplication::processEvents();
    EXPECT_TRUE(elsewhere.window->isActive());
}

// A busy application hears late of what the desktop did meanwhile: the page
// starting asks the desktop where the keyboard is. On a window brought in
// front of the new sticky since it came up (the person went back to the one
// they were in), it stays there; on the new sticky already, nothing is asked
// and the keys follow once the application hears of it.
TEST(KeyHold, APageStartingGoesByWhereTheDesktopSaysTheKeyboardIs)
{
    QQmlEngine engine;
    HeldWindow before(engine, 0);
    before.hold->pageStarted();
    ASSERT_TRUE(before.activate());

    HeldWindow back(engine, 300);
    back.hold->setKeyboardNow([] { return KeyHold::KeyboardNow::broughtInFront; });
    back.showWithoutKeyboard();
    back.hold->expectFocus();
    HeldWindow::type(before.window.get(), QStringLiteral("for"));
    back.hold->pageStarted();
    EXPECT_FALSE(back.hold->holding()) << "it would take the keyboard from the window brought in front of it";
    EXPECT_EQ(back.text(), "for");
    QCoreApplication::processEvents();
    EXPECT_TRUE(before.window->isActive());

    HeldWindow here(engine, 600);
    here.hold->setKeyboardNow([] { return KeyHold::KeyboardNow::here; });
    here.showWithoutKeyboard();
    here.hold->expectFocus();
    HeldWindow::type(before.window.get(), QStringLiteral("quick"));
    here.hold->pageStarted();
    QCoreApplication::processEvents();
    EXPECT_TRUE(here.hold->holding());
    EXPECT_FALSE(here.window->isActive()) << "it asked for the keyboard it has";
    ASSERT_TRUE(here.activate());
    EXPECT_EQ(here.text(), "quick");
}

TEST(KeyHold, KeysTypedAfterCtrlNBeforeTheNewStickysWindowExistsAreItsFirst)
{
    QQmlEngine engine;
    HeldWindow before(engine, 0);
    before.hold->pageStarted();
    ASSERT_TRUE(before.activate());
    before.type(QStringLiteral("ab"));

    KeyHold::holdForNextSticky();
    HeldWindow::type(before.window.get(), QStringLiteral("quick"));
    EXPECT_EQ(before.text(), "ab");
    EXPECT_EQ(KeyHold::heldForNextSticky(), 10);

    HeldWindow fresh(engine, 300);
    fresh.window->show();
    fresh.hold->expectFocus();
    EXPECT_EQ(KeyHold::heldForNextSticky(), 0);
    HeldWindow::type(before.window.get(), QStringLiteral("ly"));
    fresh.hold->pageStarted();
    ASSERT_TRUE(fresh.activate());
    EXPECT_EQ(fresh.text(), "quickly");
    EXPECT_EQ(before.text(), "ab");
}

TEST(KeyHold, EachCtrlNHoldsWhatFollowsItForItsOwnStickyAndActsAtOnce)
{
    QQmlEngine engine;
    HeldWindow before(engine, 0);
    before.hold->pageStarted();
    ASSERT_TRUE(before.activate());
    KeyHold::setCommands(
        [](const QKeyEvent &key) { return key.key() == Qt::Key_N && key.modifiers() == Qt::ControlModifier; });

    KeyHold::holdForNextSticky();
    HeldWindow::type(before.window.get(), QStringLiteral("one"));
    QKeyEvent command(QEvent::KeyPress, Qt::Key_N, Qt::ControlModifier);
    QCoreApplication::sendEvent(before.window.get(), &command);
    EXPECT_EQ(KeyHold::heldForNextSticky(), 6) << "a command is never held";
    KeyHold::holdForNextSticky();
    HeldWindow::type(before.window.get(), QStringLiteral("two"));

    // Both windows are made only now, the first first.
    HeldWindow first(engine, 300);
    first.window->show();
    first.hold->expectFocus();
    HeldWindow::type(before.window.get(), QStringLiteral("x"));
    HeldWindow second(engine, 600);
    second.window->show();
    second.hold->expectFocus();
    EXPECT_EQ(KeyHold::heldForNextSticky(), 0);
    ASSERT_TRUE(second.activate());
    first.hold->pageStarted();
    second.hold->pageStarted();
    KeyHold::setCommands(nullptr);

    EXPECT_EQ(first.text(), "one");
    EXPECT_EQ(second.text(), "twox");
    EXPECT_EQ(before.text(), "");
}

TEST(KeyHold, KeysTypedIntoAModalWindowShownMeanwhileAreTheModalWindows)
{
    QQmlEngine engine;
    HeldWindow alert(engine, 600);
    alert.hold->drop();
    alert.window->setModality(Qt::ApplicationModal);
    ASSERT_TRUE(alert.activate());
    HeldWindow fresh(engine, 300);
    fresh.window->show();
    fresh.hold->expectFocus();

    HeldWindow::type(alert.window.get(), QStringLiteral("ok"));
    EXPECT_EQ(alert.text(), "ok");
    EXPECT_EQ(fresh.hold->heldCount(), 0);
}

TEST(KeyHold, AReleaseWhosePressWasNotHeldGoesWhereItsPressWent)
{
    QQmlEngine engine;
    HeldWindow sticky(engine, 0);
    QKeyEvent up(QEvent::KeyRelease, Qt::Key_N, Qt::ControlModifier);
    EXPECT_FALSE(sticky.hold->take(&up));
    QKeyEvent down(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
    EXPECT_TRUE(sticky.hold->take(&down));
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
    EXPECT_TRUE(sticky.hold->take(&release));
    EXPECT_EQ(sticky.hold->heldCount(), 2);
}

} // namespace
} // namespace vx
