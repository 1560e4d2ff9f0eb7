/*
 * Lets menu tests run actions that only write down their calls, and read the built menus by key. A
 * test passes the recorder's actions to a menu builder, chooses an item or presses its key, then
 * compares the recorded calls as text. The lambdas write into the recorder itself, so it has to
 * stay alive and in place for as long as an action may run.
 */
#pragma once

#include "application/menus/menu_item.h"
#include "application/menus/menu_state.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace vx::test {

// Menu actions that record each call as "name(arguments)".
struct RecordedActions {
    QStringList calls;
    // Read anew at each call of focusedNoteId, so a test can change the focus after handing the
    // actions over; empty means no focused note.
    std::optional<QString> focusedNow;
    MenuActions actions;

    RecordedActions()
    {
        // Captures this, not the list: a copy of actions still writes into this recorder's calls.
        // The name is kept as a bare pointer, which holds because the names passed in are string
        // literals.
        auto plain = [this](const char *name) { return [this, name] { calls << QString::fromLatin1(name) + "()"; }; };
        auto onNote = [this](const char *name) {
            return [this, name](const QString &id) { calls << QString::fromLatin1(name) + "(" + id + ")"; };
        };
        // For actions with a value beside the id: sortList on "n1" with "x" is recorded as
        // "sortList(n1,x)".
        auto onNoteWith = [this](const char *name) {
            return [this, name](const QString &id, const QString &value) {
                calls << QString::fromLatin1(name) + "(" + id + "," + value + ")";
            };
        };
        MenuActions &a = actions;
        a.newNote = plain("newNote");
        a.newBoard = plain("newBoard");
        a.newProject = plain("newProject");
        a.newMeeting = plain("newMeeting");
        a.showPalette = plain("showPalette");
        a.showHome = plain("showHome");
        a.openMainBoard = plain("openMainBoard");
        a.undoDelete = plain("undoDelete");
        a.showShortcuts = plain("showShortcuts");
        a.signOut = plain("signOut");
        a.showSignIn = plain("showSignIn");
        a.quit = plain("quit");
        a.showAllProjects = plain("showAllProjects");
        a.activate = plain("activate");
        a.checkForUpdates = plain("checkForUpdates");
        a.copyLastDictation = plain("copyLastDictation");
        // The bool is formatted as a number, so showing the marks is recorded as
        // "setShowAuthorMarks(1)" and hiding them as "setShowAuthorMarks(0)".
        a.setShowAuthorMarks = [this](bool show) { calls << QStringLiteral("setShowAuthorMarks(%1)").arg(show); };
        a.chooseAppearance = [this](AppearancePreference p) { calls << "chooseAppearance(" + p.rawValue() + ")"; };
        a.focusedNoteId = [this] { return focusedNow; };
        a.toggleSections = onNote("toggleSections");
        a.toggleAuthorship = onNote("toggleAuthorship");
        a.toggleFloating = onNote("toggleFloating");
        a.toggleTranslucent = onNote("toggleTranslucent");
        a.toggleTemporary = onNote("toggleTemporary");
        a.toggleCompactTags = onNote("toggleCompactTags");
        a.toggleHideDone = onNote("toggleHideDone");
        a.toggleCollapse = onNote("toggleCollapse");
        a.share = onNote("share");
        a.openInMainWindow = onNote("openInMainWindow");
        a.openPalette = onNote("openPalette");
        a.deleteNote = onNote("deleteNote");
        a.clearSpreadOrigin = onNote("clearSpreadOrigin");
        a.sortList = onNoteWith("sortList");
        a.setColor = onNoteWith("setColor");
        a.setFont = [this](const QString &id, EditorFont font) {
            // The enum goes in as its integer value, so an expected text depends on the order of
            // the enumerators.
            calls << QStringLiteral("setFont(%1,%2)").arg(id).arg(int(font));
        };
        a.setSize = [this](const QString &id, TextSize size) {
            calls << QStringLiteral("setSize(%1,%2)").arg(id).arg(int(size));
        };
        a.answerInvite = [this](const PendingInvite &invite, bool accept) {
            calls << QStringLiteral("answerInvite(%1,%2)").arg(invite.id).arg(accept);
        };
        a.openNote = onNote("openNote");
        a.openProjectSticky = onNote("openProjectSticky");
        a.newProjectSticky = onNote("newProjectSticky");
    }
};

// The keys of the items, separators as "-", submenus as "key[children]".
inline QStringList outline(const QList<MenuItem> &items)
{
    QStringList out;
    // Submenus recurse, so nesting shows in the text: a submenu "a" holding "b", a separator and
    // "c" becomes the single entry "a[b - c]".
    for (const MenuItem &item : items) {
        switch (item.kind) {
        case MenuItem::Kind::separator:
            out << QStringLiteral("-");
            break;
        case MenuItem::Kind::submenu:
            out << item.key + "[" + outline(item.children).join(QLatin1Char(' ')) + "]";
            break;
        default:
            out << item.key;
        }
    }
    return out;
}

// The result refers into the list passed in. With a temporary list, use it within the same
// expression or copy the item.
inline const MenuItem &item(const QList<MenuItem> &items, const QString &key)
{
    const MenuItem *found = findMenuItem(items, key);
    if (!found) {
        ADD_FAILURE() << "no item " << key.toStdString();
        // Static, so the reference stays valid after a missing key: the test is marked failed but
        // runs on with a default item.
        static const MenuItem none;
        return none;
    }
    return *found;
}

inline Note note(const QString &id, const QString &role = QStringLiteral("owner"))
{
    Note n;
    n.id = id;
    n.role = role;
    return n;
}

} // namespace vx::test
