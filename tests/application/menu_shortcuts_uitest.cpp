/*
 * Drives the menu shortcuts, the rendered status menu and the rendered menu bar with real Qt
 * windows, menus and key events. Keys go to a small frameless window with a focused text field,
 * and the tests check both which action ran and what reached the field. The rendering tests look
 * up actions and submenus by object name, which is the item's key. Most tests use recorded actions
 * and a hand-made MenuState; the last one wires the menus to the application model and counts the
 * stickies made.
 */
#include "app_fixture.h"
#include "application/menus/menu_bar_menus.h"
#include "application/menus/menu_wiring.h"
#include "application/menus/application_menus.h"
#include "application/menus/menu_renderer.h"
#include "application/menus/menu_shortcuts.h"
#include "application/status_item.h"
#include "application/menus/status_menu.h"
#include "application/updater.h"
#include "style/app_appearance.h"
#include "support/fake_http_transport.h"
#include "menu_fixture.h"

#include <QMenu>
#include <QMenuBar>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QKeyEvent>

#include <gtest/gtest.h>

namespace vx {
namespace {

using test::RecordedActions;

// A borderless window with a focused text field, as a sticky's editor is.
struct FocusedWindow {
    // Declared before the window so that it is destroyed after it: the window's QML objects need
    // their engine while they go.
    QQmlEngine engine;
    std::unique_ptr<QQuickWindow> window;
    QQuickItem *field = nullptr;

    FocusedWindow()
    {
        QQmlComponent component(&engine);
        component.setData(R"(
            import QtQuick
            Window {
                width: 200; height: 120; visible: true
                flags: Qt.FramelessWindowHint
                TextInput { objectName: "field"; anchors.fill: parent; focus: true }
            })",
                          QUrl());
        // Null when the QML fails to load or its root is no window. A constructor cannot use
        // ASSERT, so the failure is only recorded here, and each test checks window before it
        // presses a key; field stays null in that case.
        window.reset(qobject_cast<QQuickWindow *>(component.create()));
        if (!window) {
            ADD_FAILURE() << component.errorString().toStdString();
            return;
        }
        // Activation is only a request to the platform; the pending events are handled before the
        // field is used.
        window->requestActivate();
        QCoreApplication::processEvents();
        field = window->findChild<QQuickItem *>("field");
    }

    QString text() const { return field->property("text").toString(); }

    // Whether the focused field claims a key before its press, as Qt asks
    // before looking for shortcuts.
    bool wantsForItself(Qt::Key key, Qt::KeyboardModifiers modifiers)
    {
        QKeyEvent question(QEvent::ShortcutOverride, key, modifiers);
        // Starts out ignored, so an accepted event afterwards means that something claimed the
        // key.
        question.ignore();
        QCoreApplication::sendEvent(field, &question);
        return question.isAccepted();
    }

    // A key pressed and released in the window, as the desktop delivers it.
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers, const QString &text = {})
    {
        // Sent to the window, not to the field, so the key takes the window's own way to the
        // focused item and a shortcut can take it before. sendEvent returns after delivery, so the
        // effects can be checked right away.
        QKeyEvent down(QEvent::KeyPress, key, modifiers, text);
        QCoreApplication::sendEvent(window.get(), &down);
        QKeyEvent up(QEvent::KeyRelease, key, modifiers, text);
        QCoreApplication::sendEvent(window.get(), &up);
    }
};

TEST(MenuShortcuts, WorkFromABorderlessWindowAndTakeDisabledOnesToo)
{
    RecordedActions recorded;
    MenuState state;
    state.signedIn = true;
    // The function reads state by reference: changes to signedIn or undoableDelete further down
    // take effect without installing the shortcuts again.
    MenuShortcuts shortcuts([&] { return applicationMenus(state, recorded.actions); });
    shortcuts.install();
    FocusedWindow sticky;
    ASSERT_TRUE(sticky.window);

    sticky.press(Qt::Key_N, Qt::ControlModifier);
    EXPECT_EQ(recorded.calls, QStringList{"newNote()"});

    // No undoable delete: the item is disabled, its key does nothing and
    // never reaches the field.
    sticky.press(Qt::Key_Z, Qt::ControlModifier | Qt::AltModifier, QStringLiteral("z"));
    EXPECT_EQ(recorded.calls.size(), 1);
    EXPECT_EQ(sticky.text(), "");
    // With a delete to undo, the same key now runs its action, which makes two recorded calls.
    state.undoableDelete = "n1";
    sticky.press(Qt::Key_Z, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(recorded.calls.last(), "undoDelete()");

    // Plain typing is never taken, even where a letter names an item.
    sticky.press(Qt::Key_N, Qt::NoModifier, "n");
    sticky.press(Qt::Key_O, Qt::NoModifier, "o");
    EXPECT_EQ(sticky.text(), "no");
    EXPECT_EQ(recorded.calls.size(), 2);

    // Signed out, "Abrir…" is disabled; Ctrl+K still never reaches the field,
    // where it would cut the rest of the line: neither its press nor the
    // question before it whether the field wants the key for itself.
    state.signedIn = false;
    // Moves the cursor before "no". At the end of the line there would be nothing to cut, and the
    // text would stay "no" even if Ctrl+K had reached the field.
    sticky.press(Qt::Key_Home, Qt::NoModifier);
    sticky.press(Qt::Key_K, Qt::ControlModifier);
    EXPECT_EQ(sticky.text(), "no");
    EXPECT_EQ(recorded.calls.size(), 2);
    EXPECT_FALSE(sticky.wantsForItself(Qt::Key_K, Qt::ControlModifier));
    // The counterpart to the line above: the field does answer the question for its own keys, so
    // the refusal of Ctrl+K does not come from a question that got no answer at all.
    EXPECT_TRUE(sticky.wantsForItself(Qt::Key_A, Qt::ControlModifier)) << "select all stays the field's";
}

TEST(MenuShortcuts, CtrlKOpensThePaletteWithCtrlAloneWhateverCapsLock)
{
    RecordedActions recorded;
    MenuState state;
    state.signedIn = true;
    MenuShortcuts shortcuts([&] { return applicationMenus(state, recorded.actions); });
    shortcuts.install();
    FocusedWindow sticky;
    ASSERT_TRUE(sticky.window);

    const struct {
        const char *name;
        Qt::KeyboardModifiers modifiers;
        // The text that comes with the key. K is the eleventh letter, so Ctrl+K gives control
        // character 11, "\v"; the Caps Lock row carries "K" instead and must open the palette all
        // the same.
        const char *text;
        bool opens;
    } cases[] = {
        {"Ctrl+K", Qt::ControlModifier, "\v", true},
        {"Ctrl+K with Caps Lock on", Qt::ControlModifier, "K", true},
        {"Ctrl+K on the keypad flag", Qt::ControlModifier | Qt::KeypadModifier, "\v", true},
        {"Ctrl+Shift+K", Qt::ControlModifier | Qt::ShiftModifier, "\v", false},
        {"Ctrl+Alt+K", Qt::ControlModifier | Qt::AltModifier, "\v", false},
        {"Ctrl+Super+K", Qt::ControlModifier | Qt::MetaModifier, "\v", false},
        {"plain k", Qt::NoModifier, "k", false},
    };
    for (const auto &c : cases) {
        // Emptied for each row, so the count below is 1 or 0 for that row alone.
        recorded.calls.clear();
        sticky.press(Qt::Key_K, c.modifiers, QString::fromLatin1(c.text));
        EXPECT_EQ(recorded.calls.count("showPalette()"), c.opens ? 1 : 0) << c.name;
    }
}

TEST(StatusMenuRendering, NewStickyFromTheRenderedMenu)
{
    RecordedActions recorded;
    MenuState state;
    state.signedIn = true;
    QMenu menu;
    renderMenu(menu, statusMenu(state, recorded.actions));

    auto *newNote = menu.findChild<QAction *>("newNote");
    ASSERT_NE(newNote, nullptr);
    EXPECT_EQ(newNote->text(), "Novo sticky");
    EXPECT_EQ(newNote->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_N));
    newNote->trigger();
    // Delivers queued calls without running a whole event loop, so that an action run through the
    // queue is recorded before the check.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    EXPECT_EQ(recorded.calls, QStringList{"newNote()"});

    auto *tolvar = menu.findChild<QMenu *>("tolvar");
    ASSERT_NE(tolvar, nullptr);
    // Searched inside the submenu, which also shows that the item sits there and not at the top
    // level.
    auto *dark = tolvar->findChild<QAction *>("appearance.dark");
    ASSERT_NE(dark, nullptr);
    EXPECT_TRUE(dark->isCheckable());
    EXPECT_FALSE(dark->isChecked());
    auto *update = tolvar->findChild<QAction *>("checkForUpdates");
    ASSERT_NE(update, nullptr);
    EXPECT_FALSE(update->isEnabled());
}

// A "&" in a project's name is shown, not taken for a shortcut letter.
TEST(StatusMenuRendering, AnAmpersandInANameStaysVisible)
{
    RecordedActions recorded;
    MenuState state;
    state.signedIn = true;
    Folder project;
    project.id = QStringLiteral("p1");
    project.name = QStringLiteral("P&D");
    state.folders = {project};
    QMenu menu;
    renderMenu(menu, statusMenu(state, recorded.actions));

    auto *shown = menu.findChild<QMenu *>("project.p1");
    ASSERT_NE(shown, nullptr);
    // With no icon text set, Qt derives it from the action's text and strips the shortcut marks. A
    // raw "P&D" would come out as "PD"; only the escaped "P&&D" gives "P&D".
    EXPECT_EQ(shown->menuAction()->iconText(), QStringLiteral("P&D"));
    auto *newNote = menu.findChild<QAction *>("newNote");
    ASSERT_NE(newNote, nullptr);
    EXPECT_EQ(newNote->iconText(), QStringLiteral("Novo sticky"));
}

TEST(MenuBarRendering, TopMenusInOrderAndTheNoteMenuDisabledWithoutAFocusedSticky)
{
    RecordedActions recorded;
    MenuState state;
    state.signedIn = true;
    QMenuBar bar;
    renderMenuBar(bar, applicationMenus(state, recorded.actions));
    QStringList titles;
    for (QAction *action : bar.actions()) {
        titles << action->text();
    }
    EXPECT_EQ(titles, (QStringList{"Vellumix", "Arquivo", "Editar", "Visualizar", "Nota", "Ajuda"}));
    auto *note = bar.findChild<QMenu *>("note");
    ASSERT_NE(note, nullptr);
    for (QAction *action : note->actions()) {
        // Separators are left out because they may count as enabled although nobody can choose
        // them.
        EXPECT_FALSE(action->isEnabled() && !action->isSeparator()) << action->text().toStdString();
    }
    auto *undo = bar.findChild<QAction *>("undoDelete");
    ASSERT_NE(undo, nullptr);
    EXPECT_FALSE(undo->isEnabled());
    // A disabled item keeps its key, which is what lets the shortcuts take a key whose item can do
    // nothing at the moment.
    EXPECT_EQ(undo->shortcut(), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_Z));
}

// The running application's wiring: the model behind the menus.
struct StickyShortcuts : test::AppFixture {
    // Declared before appearance, which is built from it.
    DesktopColorScheme desktop;
    AppAppearance appearance{desktop};
    // Uses a fake transport in place of the network, and a callback that ignores the URL it is
    // given.
    Updater updater{std::make_shared<test::FakeHttpTransport>(), nullptr, [](const QUrl &) {}, {QUrl(), 0, false}};
};

TEST_F(StickyShortcuts, CtrlNFromAFocusedStickyAndTheStatusMenuCreateStickies)
{
    make(QStringLiteral("tok-ana"));
    ApplicationMenus menus(*defaults, appearance, updater);
    wireMenus(menus, *model);
    // Asks the menus for state and actions again on each call, so a key acts on the model as it is
    // then. The menus are declared before the shortcuts and the status item, and so outlive both.
    MenuShortcuts shortcuts([&menus] { return applicationMenus(menus.state(), menus.actions()); });
    shortcuts.install();
    StatusItem status(menus, [] { return false; });

    FocusedWindow sticky;
    ASSERT_TRUE(sticky.window);
    sticky.press(Qt::Key_N, Qt::ControlModifier);
    ASSERT_EQ(model->store().visible().size(), 1);
    const QString first = model->store().visible().first().id;
    // Counts exact entries in the trail: one key press spawns the new sticky once and focuses it
    // once.
    EXPECT_EQ(test::count(trail, "hint:spawn:" + first), 1u);
    EXPECT_EQ(test::count(trail, "hint:focus:" + first), 1u);

    auto *newNote = status.menu().findChild<QAction *>("newNote");
    ASSERT_NE(newNote, nullptr);
    newNote->trigger();
    // The sticky from the status menu may be made by a queued call, so the queue is emptied before
    // the store is counted: one sticky from the key and one from the menu make two.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    EXPECT_EQ(model->store().visible().size(), 2);
    EXPECT_EQ(status.accessibleName(), "Tolvar");
    EXPECT_FALSE(status.pending());
}

} // namespace
} // namespace vx
