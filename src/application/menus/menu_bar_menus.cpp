/*
 * Turns a snapshot of the menu state and a set of operations into plain lists of menu items,
 * without creating any widget. applicationMenus builds the titled menus of a menu bar and takes
 * its note menu from noteMenu; mainWindowMenu folds those same menus into one list of submenus and
 * adds an entry to quit. Titles, check marks and enabled flags are settled while the lists are
 * built, so a change of state shows only once they are built again. The closures made here copy
 * what they need, because they run long after the state and actions passed in may have gone.
 */
#include "application/menus/menu_bar_menus.h"

#include "style/app_shortcuts.h"
#include "style/palette.h"

#include <QCoreApplication>

namespace vx {

using AppShortcuts::Command;

namespace {

// The action bound to `arguments`, or nothing when the operation is not there.
template <typename Function, typename... Arguments>
std::function<void()> bound(const Function &function, Arguments... arguments)
{
    // An empty operation has to be caught here: wrapped in the lambda below it would look callable
    // and throw std::bad_function_call when chosen.
    if (!function) {
        return {};
    }
    // Everything is captured by value, so the item acts on the note, font or size known when the
    // menu was built, even if the focus has moved since. For example, bound(actions.setFont, id,
    // font) gives a closure that calls setFont(id, font).
    return [function, arguments...] { function(arguments...); };
}

// Keeps the action (so the shortcut still names it) but switches it off.
MenuItem disabledUnless(bool condition, MenuItem item)
{
    // Both flags must hold, so a true condition does not switch on an item that was built
    // disabled.
    item.enabled = item.enabled && condition;
    return item;
}

// The switch has no default and ends in Q_UNREACHABLE, so a new EditorFont value needs its own
// case here; reaching the end is undefined behaviour.
QString fontTitle(EditorFont font)
{
    switch (font) {
    case EditorFont::sans:
        return QStringLiteral("SF Pro");
    case EditorFont::serif:
        return QStringLiteral("New York");
    case EditorFont::mono:
        return QStringLiteral("SF Mono");
    }
    Q_UNREACHABLE();
}

// Descends into the children as well, so the entries inside a submenu are off along with the
// submenu itself.
void disableAll(QList<MenuItem> &items)
{
    for (MenuItem &item : items) {
        item.enabled = false;
        disableAll(item.children);
    }
}

} // namespace

// Offers one check item for each preference, with the mark on the one equal to the current
// appearance. The item's key joins a fixed prefix to the raw value, which keeps it independent of
// the translated label.
MenuItem appearanceMenu(const MenuState &state, const MenuActions &actions)
{
    QList<MenuItem> choices;
    for (AppearancePreference preference : AppearancePreference::allCases()) {
        choices.append(MenuItem::check(QStringLiteral("appearance.") + preference.rawValue(), preference.label(),
                                       state.appearance == preference, bound(actions.chooseAppearance, preference)));
    }
    return MenuItem::submenu(QStringLiteral("appearance"), QCoreApplication::translate("Menus", "Aparência"), choices);
}

// While no check is possible the item stays in its place, greyed, so the menu keeps its layout.
MenuItem checkForUpdatesItem(const MenuState &state, const MenuActions &actions)
{
    return disabledUnless(state.canCheckForUpdates, MenuItem::action(QStringLiteral("checkForUpdates"),
                                                                     QCoreApplication::translate("Menus", "Verificar atualizações…"),
                                                                     actions.checkForUpdates));
}

// Gives a header line, not something to choose, or nothing at all. Without connections or without
// an agent there is no line; an offline agent always gets one; an online agent gets one only if
// the caller asks for it through showsOnline. With online true and showsOnline false the result is
// therefore empty.
std::optional<MenuItem> executorStatusLine(const MenuState &state, bool showsOnline)
{
    if (!state.connections || !state.connections->agent) {
        return std::nullopt;
    }
    if (state.connections->agent->online) {
        if (!showsOnline) {
            return std::nullopt;
        }
        return MenuItem::header(QStringLiteral("executorStatus"), QCoreApplication::translate("Menus", "Tolvar: online"));
    }
    return MenuItem::header(QStringLiteral("executorStatus"), QCoreApplication::translate("Menus", "Tolvar: offline"));
}

// Builds the menu for the focused note. Without one it still builds every item, using an empty id
// and unchecked marks, and switches them all off at the end, so the menu has the same shape in
// both cases.
QList<MenuItem> noteMenu(const MenuState &state, const MenuActions &actions)
{
    // Points into the caller's state and is used only during this call; the closures keep a copy
    // of the id instead.
    const Note *note = state.focused ? &state.focused->note : nullptr;
    const QString id = note ? note->id : QString();
    // A note may have no layout, which counts as neither floating nor collapsed.
    const bool floating = note && note->layout && note->layout->floating;
    const bool collapsed = note && note->layout && note->layout->collapsed;
    // Only picks the title of the last item: owners delete the note, others leave it. With no note
    // the owner's wording stands. Both titles run the same deleteNote operation.
    const bool owner = !note || note->role == QLatin1String("owner");
    const std::optional<ListSort> sort = state.focused ? state.focused->listSort : std::nullopt;
    // Counts only when the note has a window, since the fade belongs to the window.
    const bool crossfading = state.focused && state.focused->hasWindow && state.focused->crossfading;

    // The two marks are independent, so both can be set at once; with no sort known, neither is.
    QList<MenuItem> sortItems{
        MenuItem::check(QStringLiteral("sortStatus"), QCoreApplication::translate("Menus", "Por status"), sort && sort->status,
                        bound(actions.sortList, id, QStringLiteral("status"))),
        MenuItem::check(QStringLiteral("sortPerson"), QCoreApplication::translate("Menus", "Por pessoa"), sort && sort->person,
                        bound(actions.sortList, id, QStringLiteral("person"))),
    };

    // A window still cross-fading from the last collapse ignores the next one.
    std::function<void()> collapse = crossfading ? std::function<void()>([] {}) : bound(actions.toggleCollapse, id);

    QList<MenuItem> colorItems;
    for (const PaletteColor &color : Palette::all()) {
        std::function<void()> choose;
        // Left empty when colours can't be set, as bound does for a missing operation. It is
        // written out here because choosing a colour may take two calls.
        if (actions.setColor) {
            const bool hasWindow = state.focused && state.focused->hasWindow;
            // Copies the whole set of actions, since both operations are needed later. Whether the
            // note has a window is the answer from building time, not from the moment of choosing.
            choose = [actions, id, key = color.key, hasWindow] {
                if (hasWindow && actions.clearSpreadOrigin) {
                    // Goes before setColor, so the earlier spread origin is already cleared when
                    // the new colour is set.
                    actions.clearSpreadOrigin(id);
                }
                actions.setColor(id, key);
            };
        }
        // The key comes from the palette's own key and the title from its name, so renaming a
        // colour leaves the item's identity alone.
        colorItems.append(MenuItem::action(QStringLiteral("color.") + color.key, color.name, choose));
    }
    colorItems.append(MenuItem::separator());
    colorItems.append(MenuItem::action(QStringLiteral("openPalette"), QCoreApplication::translate("Menus", "Abrir a paleta"), bound(actions.openPalette, id)));

    QList<MenuItem> fontItems;
    for (EditorFont font : {EditorFont::sans, EditorFont::serif, EditorFont::mono}) {
        fontItems.append(MenuItem::action(QStringLiteral("font.") + rawValue(font), fontTitle(font),
                                          bound(actions.setFont, id, font)));
    }
    QList<MenuItem> sizeItems;
    for (TextSize size : {TextSize::S, TextSize::M, TextSize::L}) {
        sizeItems.append(MenuItem::action(QStringLiteral("size.") + rawValue(size), label(size),
                                          bound(actions.setSize, id, size)));
    }

    // The toggles carry only the note's id and not the wanted value, so the operation itself has
    // to work out the new state. The check marks merely show what the note held at building time.
    QList<MenuItem> items{
        MenuItem::check(QStringLiteral("floating"), QCoreApplication::translate("Menus", "Flutuar por cima"), floating, bound(actions.toggleFloating, id),
                        AppShortcuts::keys(Command::toggleFloating)),
        MenuItem::check(QStringLiteral("translucent"), QCoreApplication::translate("Menus", "Translúcida"), note && note->translucent,
                        bound(actions.toggleTranslucent, id), AppShortcuts::keys(Command::toggleTranslucent)),
        MenuItem::check(QStringLiteral("temporary"), QCoreApplication::translate("Menus", "Sticky temporário"), note && note->temporary,
                        bound(actions.toggleTemporary, id)),
        MenuItem::check(QStringLiteral("compactTags"), QCoreApplication::translate("Menus", "Tags recolhidas"), note && note->compactTags,
                        bound(actions.toggleCompactTags, id)),
        MenuItem::check(QStringLiteral("hideDone"), QCoreApplication::translate("Menus", "Ocultar concluídas"), note && note->hideDone,
                        bound(actions.toggleHideDone, id)),
        MenuItem::submenu(QStringLiteral("sortList"), QCoreApplication::translate("Menus", "Ordenar lista"), sortItems),
        MenuItem::action(QStringLiteral("collapse"), collapsed ? QCoreApplication::translate("Menus", "Expandir") : QCoreApplication::translate("Menus", "Recolher"), collapse,
                         AppShortcuts::keys(Command::toggleCollapse)),
        MenuItem::action(QStringLiteral("share"), QCoreApplication::translate("Menus", "Compartilhar…"), bound(actions.share, id),
                         AppShortcuts::keys(Command::share)),
        MenuItem::action(QStringLiteral("openInMain"), QCoreApplication::translate("Menus", "Abrir na janela principal"),
                         bound(actions.openInMainWindow, id)),
        MenuItem::separator(),
        MenuItem::submenu(QStringLiteral("color"), QCoreApplication::translate("Menus", "Cor"), colorItems),
        MenuItem::submenu(QStringLiteral("font"), QCoreApplication::translate("Menus", "Fonte"), fontItems),
        MenuItem::submenu(QStringLiteral("size"), QCoreApplication::translate("Menus", "Tamanho do texto"), sizeItems),
        MenuItem::separator(),
        MenuItem::action(QStringLiteral("delete"), owner ? QCoreApplication::translate("Menus", "Apagar sticky") : QCoreApplication::translate("Menus", "Sair do sticky"),
                         bound(actions.deleteNote, id), AppShortcuts::keys(Command::deleteNote)),
    };
    // Must come after the list is complete, as it reaches only the items already in it.
    if (!note) {
        disableAll(items);
    }
    return items;
}

// Builds the menus in the order they appear in the bar. Being signed out has two effects: entries
// that depend on the account's data, such as the status line, are left out, while fixed commands
// such as signing out stay in place but disabled.
QList<MenuBarMenu> applicationMenus(const MenuState &state, const MenuActions &actions)
{
    const bool signedIn = state.signedIn;

    QList<MenuItem> application{checkForUpdatesItem(state, actions), MenuItem::separator(),
                                appearanceMenu(state, actions)};
    if (signedIn) {
        // The order of this list is the order in the menu. A hook is asked again at every building
        // and may return nothing, which leaves its menu out; an unset hook is skipped.
        for (const auto &hook : {actions.aiMenu, actions.voiceMenu}) {
            if (hook) {
                if (std::optional<MenuItem> menu = hook()) {
                    application.append(*menu);
                }
            }
        }
        // Passing true makes this menu show the online state too, not just the offline one.
        if (std::optional<MenuItem> line = executorStatusLine(state, true)) {
            application.append(*line);
        }
        if (actions.approvalsEntry) {
            if (std::optional<MenuItem> entry = actions.approvalsEntry()) {
                application.append(*entry);
            }
        }
    }
    // Added outside the signed-in block, so it remains the last item either way.
    application.append(disabledUnless(signedIn, MenuItem::action(QStringLiteral("signOut"), QCoreApplication::translate("Menus", "Sair da conta"),
                                                                 actions.signOut)));

    // The entries for a new note and a new board carry no sign-in condition, unlike the others in
    // this menu.
    const QList<MenuItem> file{
        MenuItem::action(QStringLiteral("newNote"), QCoreApplication::translate("Menus", "Novo sticky"), actions.newNote,
                         AppShortcuts::keys(Command::newNote)),
        MenuItem::action(QStringLiteral("newBoard"), QCoreApplication::translate("Menus", "Novo Board"), actions.newBoard, AppShortcuts::newBoard()),
        disabledUnless(signedIn, MenuItem::action(QStringLiteral("newProject"), QCoreApplication::translate("Menus", "Novo projeto"), actions.newProject)),
        disabledUnless(signedIn, MenuItem::action(QStringLiteral("newMeeting"), QCoreApplication::translate("Menus", "Nova reunião"), actions.newMeeting)),
        MenuItem::separator(),
        disabledUnless(signedIn, MenuItem::action(QStringLiteral("open"), QCoreApplication::translate("Menus", "Abrir…"), actions.showPalette,
                                                  AppShortcuts::keys(Command::open))),
        disabledUnless(signedIn, MenuItem::action(QStringLiteral("mainWindow"), QCoreApplication::translate("Menus", "Janela principal"),
                                                  actions.showHome, AppShortcuts::keys(Command::mainWindow))),
        disabledUnless(signedIn,
                       MenuItem::action(QStringLiteral("teamMap"), QCoreApplication::translate("Menus", "Mapa da equipe"), actions.openMainBoard)),
    };

    QList<MenuItem> edit{
        disabledUnless(state.undoableDelete.has_value(),
                       MenuItem::action(QStringLiteral("undoDelete"), QCoreApplication::translate("Menus", "Desfazer apagar sticky"), actions.undoDelete,
                                        AppShortcuts::keys(Command::undoDelete))),
    };
    // Also offered by the status icon; here for a desktop without a tray.
    if (signedIn && state.hasLastDictation) {
        // Appended only when there is something to copy, whereas the undo entry above stays
        // visible and is greyed when no deletion can be undone.
        edit.append(MenuItem::action(QStringLiteral("copyLastDictation"),
                                     QCoreApplication::translate("StatusMenu", "Copiar último ditado"),
                                     actions.copyLastDictation));
    }

    // The two page toggles read the focused note again when chosen: it may
    // have gone since the menu was evaluated.
    const auto onFocused = [&actions](const MenuActions::OnNote &operation) -> std::function<void()> {
        // Both parts are required: the operation, and a way to ask which note has the focus when
        // the item is chosen.
        if (!operation || !actions.focusedNoteId) {
            return {};
        }
        // Copies the operation and the lookup, because the reference to actions held by the outer
        // lambda is good only during this call. If no note has the focus by then, choosing the
        // item does nothing.
        return [operation, current = actions.focusedNoteId] {
            if (std::optional<QString> id = current()) {
                operation(*id);
            }
        };
    };
    const bool focused = state.focused.has_value();
    // The two page toggles need a focused note, while the author marks are one setting for the
    // whole application and stay available. That item is bound to the opposite of the current
    // value: with marks shown it passes false. The menu must be rebuilt after a change, or
    // choosing it again would pass the same value.
    const QList<MenuItem> view{
        disabledUnless(focused, MenuItem::action(QStringLiteral("toggleSections"), QCoreApplication::translate("Menus", "Mostrar seções"),
                                                 onFocused(actions.toggleSections),
                                                 AppShortcuts::keys(Command::toggleSections))),
        disabledUnless(focused, MenuItem::action(QStringLiteral("toggleAuthorship"), QCoreApplication::translate("Menus", "Mostrar autoria"),
                                                 onFocused(actions.toggleAuthorship),
                                                 AppShortcuts::keys(Command::toggleAuthorship))),
        MenuItem::check(QStringLiteral("showMarks"), QCoreApplication::translate("Menus", "Mostrar quem escreveu"), state.showAuthorMarks,
                        bound(actions.setShowAuthorMarks, !state.showAuthorMarks)),
    };

    const QList<MenuItem> help{
        MenuItem::action(QStringLiteral("shortcuts"), QCoreApplication::translate("Menus", "Atalhos de teclado"), actions.showShortcuts,
                         AppShortcuts::keys(Command::shortcuts)),
    };

    // Each entry is a key, a title and its items. The keys stay the same in every language and
    // become the submenu keys in mainWindowMenu.
    return {
        {QStringLiteral("application"), QStringLiteral("Vellumix"), application},
        {QStringLiteral("file"), QCoreApplication::translate("Menus", "Arquivo"), file},
        {QStringLiteral("edit"), QCoreApplication::translate("Menus", "Editar"), edit},
        {QStringLiteral("view"), QCoreApplication::translate("Menus", "Visualizar"), view},
        {QStringLiteral("note"), QCoreApplication::translate("Menus", "Nota"), noteMenu(state, actions)},
        {QStringLiteral("help"), QCoreApplication::translate("Menus", "Ajuda"), help},
    };
}

// Gives the same content as the menu bar, one level deeper: what was a menu of the bar becomes a
// submenu, so an entry added to applicationMenus appears here too.
QList<MenuItem> mainWindowMenu(const MenuState &state, const MenuActions &actions)
{
    QList<MenuItem> items;
    for (const MenuBarMenu &menu : applicationMenus(state, actions)) {
        items.append(MenuItem::submenu(menu.key, menu.title, menu.items));
    }
    items.append(MenuItem::separator());
    // Belongs to this list alone; the menus from applicationMenus have no entry to quit. It
    // carries no sign-in condition.
    items.append(MenuItem::action(QStringLiteral("quit"), QCoreApplication::translate("Menus", "Encerrar"), actions.quit));
    return items;
}

} // namespace vx
