/*
 * Checks the fixed table of keyboard shortcuts, the model that puts the copilot's section ahead of
 * it, and the window that lists them. The table tests read the fixed sections directly and look
 * rows up by their Portuguese titles. The window tests drive a controller over in-memory defaults:
 * they show, close and show the window again, send it key events, and read back the frame it
 * stored. The fixture holds the QML engine, the defaults and the appearance that each of those
 * tests builds its model or controller from.
 */
#include "onboarding/shortcuts_sections.h"
#include "onboarding/shortcuts_window_controller.h"
#include "style/app_appearance.h"
#include "style/app_shortcuts.h"
#include "style/desktop_color_scheme.h"
#include "support/memory_defaults.h"

#include <QJsonArray>
#include <QKeyEvent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtQml/qqmlextensionplugin.h>

#include <gtest/gtest.h>

// Refers to the static QML plugin by its class, so that the linker keeps it and its types are
// registered; without this the engine could not load a module that exists only inside the binary.
Q_IMPORT_QML_PLUGIN(Vellumix_OnboardingPlugin)

namespace vx {
namespace {

using AppShortcuts::Command;

// Looks a row up by exact section title and action. A miss records a failure but does not stop the
// test: the empty string goes back to the caller, whose own comparison then fails too and shows
// which row it wanted.
QString keysFor(const QList<ShortcutSection> &sections, const QString &section, const QString &action)
{
    for (const ShortcutSection &entry : sections) {
        if (entry.title != section) {
            continue;
        }
        for (const ShortcutRow &row : entry.rows) {
            if (row.action == action) {
                return row.keys;
            }
        }
    }
    ADD_FAILURE() << "no row " << action.toStdString() << " in " << section.toStdString();
    return {};
}

TEST(ShortcutsSections, FixedSectionsInOrder)
{
    const QList<ShortcutSection> &sections = ShortcutsSections::fixed();
    QStringList titles;
    QList<qsizetype> sizes;
    for (const ShortcutSection &section : sections) {
        titles << section.title;
        sizes << section.rows.size();
    }
    // Titles and sizes are pinned apart, so a row added to one section means changing its number
    // here; the table holds 14 + 8 + 11 + 7 + 7 = 47 rows.
    EXPECT_EQ(titles, (QStringList{"Stickies", "Janela principal", "Texto", "Inserir", "Digitando no começo da linha"}));
    EXPECT_EQ(sizes, (QList<qsizetype>{14, 8, 11, 7, 7}));
}

TEST(ShortcutsSections, StickyRowsShowTheKeysTheMenusUse)
{
    const QList<ShortcutSection> &sections = ShortcutsSections::fixed();
    // Twelve of the 14 sticky rows, each paired with its command, so the text shown is compared
    // with what AppShortcuts gives and not with a literal. A key changed there passes as long as
    // the row follows it.
    const QList<std::pair<Command, const char *>> cases{
        {Command::newNote, "Novo sticky"},
        {Command::newBoard, "Novo Board"},
        {Command::open, "Abrir sticky, Board, projeto ou ação"},
        {Command::mainWindow, "Janela principal"},
        {Command::toggleCollapse, "Recolher ou expandir"},
        {Command::toggleFloating, "Flutuar por cima"},
        {Command::toggleTranslucent, "Translúcida"},
        {Command::toggleSections, "Mostrar seções"},
        {Command::toggleAuthorship, "Mostrar autoria"},
        {Command::share, "Compartilhar"},
        {Command::deleteNote, "Apagar sticky"},
        {Command::undoDelete, "Desfazer apagar sticky"},
    };
    for (const auto &[command, action] : cases) {
        EXPECT_EQ(keysFor(sections, "Stickies", action), AppShortcuts::text(AppShortcuts::keys(command))) << action;
    }
    // The desktops' own combinations are replaced, and the window says so.
    EXPECT_EQ(keysFor(sections, "Stickies", "Translúcida"), "Ctrl+Shift+T");
    EXPECT_EQ(keysFor(sections, "Stickies", "Apagar sticky"), "Ctrl+Shift+Backspace");
    EXPECT_EQ(keysFor(sections, "Janela principal", "Voltar e avançar na aba"), "Alt+Left  Alt+Right");
    EXPECT_EQ(keysFor(sections, "Janela principal", "Ir para a aba"), "Alt+1 … Alt+9");
    EXPECT_EQ(keysFor(sections, "Texto", "Código"), "Ctrl+`");
    EXPECT_EQ(keysFor(sections, "Digitando no começo da linha", "Bloco de código"), "```");
    for (const ShortcutSection &section : sections) {
        for (const ShortcutRow &row : section.rows) {
            // A row can hold two combinations, as "Alt+Left  Alt+Right" does, so the taken ones
            // are searched for as substrings.
            for (const char *taken : {"Ctrl+Alt+T", "Ctrl+Alt+Backspace", "Ctrl+Alt+Left", "Ctrl+Alt+Right"}) {
                EXPECT_FALSE(row.keys.contains(QLatin1String(taken))) << row.action.toStdString();
            }
        }
    }
}

// Members are built in this order and destroyed in reverse: appearance takes desktop and must stay
// below it. Controllers and models are locals of the tests, so they go before anything here does.
struct ShortcutsWindowTest : ::testing::Test {
    QQmlEngine engine;
    test::MemoryDefaults defaults;
    DesktopColorScheme desktop;
    AppAppearance appearance{desktop};

    ShortcutsWindowTest() { engine.addImportPath(QStringLiteral("qrc:/qt/qml")); }
};

TEST_F(ShortcutsWindowTest, CopilotSectionComesFirstAndFollowsItsBindings)
{
    ShortcutsModel::CopilotLabels labels;
    // The model gets a function, not a copy of the labels, so the change made further down is seen
    // through the captured reference. labels comes first because it has to outlive the model.
    ShortcutsModel model(appearance, [&labels] { return labels; });
    QList<ShortcutSection> sections = model.sections();
    // The five fixed sections and the copilot's one.
    ASSERT_EQ(sections.size(), 6);
    EXPECT_EQ(sections.first(), ShortcutsSections::copilot(std::nullopt, std::nullopt));
    EXPECT_EQ(sections.first().title, "Copiloto");
    EXPECT_EQ(sections.first().rows.first().keys, "Sem atalho");

    int changes = 0;
    QObject::connect(&model, &ShortcutsModel::sectionsChanged, [&changes] { ++changes; });
    // Only the toggle gets a key, so the first row changes and the last stays "Sem atalho".
    // Assigning to labels tells the model nothing; copilotChanged() is the step that makes it emit
    // sectionsChanged.
    labels.toggle = QStringLiteral("Ctrl+Alt+Space");
    model.copilotChanged();
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(model.sections().first().rows.first().keys, "Ctrl+Alt+Space");
    EXPECT_EQ(model.sections().first().rows.last().keys, "Sem atalho");

    // An empty function leaves the copilot's section out altogether, rather than listing it
    // without keys.
    ShortcutsModel without(appearance, {});
    EXPECT_EQ(without.sections().first().title, "Stickies");
}

TEST_F(ShortcutsWindowTest, ListsTheTableAndComesBackAfterClosing)
{
    ShortcutsWindowController controller(engine, appearance, defaults, {});
    controller.show();
    QQuickWindow *window = controller.window();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->title(), "Atalhos de teclado");
    EXPECT_EQ(window->size(), ShortcutsWindowController::kSize);
    EXPECT_EQ(window->minimumSize(), ShortcutsWindowController::kMinimumSize);

    // The lookup goes by objectName, so the list in the QML must keep this name.
    auto *list = window->findChild<QQuickItem *>("shortcutsList");
    ASSERT_NE(list, nullptr);
    // One item for each section, not for each row: 5, and not 47.
    EXPECT_EQ(list->property("count").toInt(), ShortcutsSections::fixed().size());

    window->close();
    EXPECT_FALSE(window->isVisible());
    controller.show();
    // Closing only hides the window, and the next show() brings the same object back instead of
    // building another.
    EXPECT_EQ(controller.window(), window);
    EXPECT_TRUE(window->isVisible());
}

TEST_F(ShortcutsWindowTest, EscapeAndCtrlWCloseItAndOtherKeysDoNot)
{
    ShortcutsWindowController controller(engine, appearance, defaults, {});
    // The modifiers have to match exactly: W without Ctrl, or Escape with Shift, leaves the window
    // open.
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        bool closes;
    } cases[] = {
        {Qt::Key_Escape, Qt::NoModifier, true},
        {Qt::Key_W, Qt::ControlModifier, true},
        {Qt::Key_W, Qt::NoModifier, false},
        {Qt::Key_Escape, Qt::ShiftModifier, false},
        {Qt::Key_Q, Qt::ControlModifier, false},
    };
    for (const auto &c : cases) {
        // Brings the window back after a case that closed it, so that each case starts visible and
        // the result belongs to its own key.
        controller.show();
        QQuickWindow *window = controller.window();
        ASSERT_NE(window, nullptr);
        QKeyEvent press(QEvent::KeyPress, c.key, c.modifiers);
        // Delivered synchronously and straight to the window, so the result can be read on the
        // next line and does not depend on which window has the focus.
        QCoreApplication::sendEvent(window, &press);
        EXPECT_EQ(window->isVisible(), !c.closes) << QKeySequence(c.key | c.modifiers).toString().toStdString();
    }
}

TEST_F(ShortcutsWindowTest, FrameIsSavedAndASavedFrameWinsOverTheCentredOne)
{
    const QRect available(0, 0, 1600, 1000);
    const QRect centred = ShortcutsWindowController::initialFrame(std::nullopt, available);
    EXPECT_EQ(centred.size(), ShortcutsWindowController::kSize);
    EXPECT_EQ(centred.center(), available.center());
    // A saved size below the minimum is raised to it, here from 200 by 100 to 320 by 300, while
    // the saved position stays.
    EXPECT_EQ(ShortcutsWindowController::initialFrame(QRect(10, 20, 200, 100), available), QRect(10, 20, 320, 300));

    // The frame is stored as x, y, width, height.
    defaults.setValue("windowFrame.Shortcuts", QJsonArray{40, 50, 500, 600});
    {
        ShortcutsWindowController controller(engine, appearance, defaults, {});
        controller.show();
        EXPECT_EQ(controller.window()->geometry(), QRect(40, 50, 500, 600));
        controller.window()->setGeometry(QRect(70, 80, 400, 420));
        // Lets pending move and resize events be handled before the scope ends and takes the
        // controller with it.
        QCoreApplication::processEvents();
    }
    // A missing key turns into a null value, whose array is empty, so it fails the comparison
    // instead of reading an empty optional.
    EXPECT_EQ(defaults.value("windowFrame.Shortcuts").value_or(QJsonValue()).toArray(), (QJsonArray{70, 80, 400, 420}));
}

} // namespace
} // namespace vx
