/*
 * Builds the status menu and draws its icon from one captured state. Signed out, the menu is
 * reduced to signing in, the application submenu and quitting; signed in, it adds note commands,
 * an attention block and the most recently active projects. Most commands pass through
 * `ifAvailable` and `appendIf`, which drop an item without a trigger instead of showing it
 * disabled. Nothing here keeps state between calls, so the menu and the icon must be produced
 * again when their inputs change.
 */
#include "application/menus/status_menu.h"

#include "sharing/invite_notifier.h"
#include "application/menus/menu_bar_menus.h"
#include "style/app_shortcuts.h"

#include <QCoreApplication>
#include <QHash>
#include <QPainter>

#include <algorithm>

namespace vx {

namespace {

void appendIf(QList<MenuItem> &items, std::optional<MenuItem> item)
{
    if (item) {
        items.append(std::move(*item));
    }
}

std::optional<MenuItem> ifAvailable(MenuItem item)
{
    if (!item.trigger) {
        return std::nullopt;
    }
    return item;
}

} // namespace

// Being signed in is required, so invites or approvals left over in the state do not mark the icon
// after signing out.
bool statusPending(const MenuState &state)
{
    return state.signedIn && (!state.invites.isEmpty() || state.pendingApprovals > 0);
}

// Counts invites only: with approvals waiting but no invite, the icon is marked as pending and the
// name is still the plain one.
QString statusAccessibleName(const MenuState &state)
{
    if (state.signedIn && !state.invites.isEmpty()) {
        return QCoreApplication::translate("StatusMenu", "Tolvar, %n convites", "Menu bar icon with pending invites", int(state.invites.size()));
    }
    return QStringLiteral("Tolvar");
}

// Ranks projects by their latest activity, which is the newer of the folder's own update and its
// newest listed note. A folder updated at 50 with a note from 80 ranks as 80, ahead of a folder
// updated at 70 without notes. Of seven folders the top five are returned.
QList<Folder> MenuBarProjects::recent(const QList<Folder> &folders, const QList<Note> &notes)
{
    QHash<QString, qint64> newest;
    for (const Note &note : notes) {
        if (note.folderId) {
            // `operator[]` inserts 0 the first time a folder is seen, so its first note needs no
            // special case.
            qint64 &value = newest[*note.folderId];
            value = std::max(value, note.contentUpdatedAt);
        }
    }
    struct Ranked {
        qint64 activity;
        Folder folder;
    };
    QList<Ranked> ranked;
    for (const Folder &folder : folders) {
        ranked.append({std::max(newest.value(folder.id, 0), folder.updatedAt), folder});
    }
    std::stable_sort(ranked.begin(), ranked.end(), [](const Ranked &a, const Ranked &b) {
        // Newest first, with equal activity settled by ascending id, so that projects do not swap
        // places between two evaluations of the same data.
        if (a.activity != b.activity) {
            return a.activity > b.activity;
        }
        return a.folder.id < b.folder.id;
    });
    constexpr qsizetype kListed = 5;
    QList<Folder> result;
    for (const Ranked &entry : ranked) {
        if (result.size() == kListed) {
            break;
        }
        result.append(entry.folder);
    }
    return result;
}

MenuItem tolvarSubmenu(const MenuState &state, const MenuActions &actions)
{
    QList<MenuItem> items{appearanceMenu(state, actions)};
    // Two separate absences are handled: the contributor may not be set, which must be tested
    // because calling an empty function throws, and it may return no menu, which `appendIf` skips.
    if (state.signedIn && actions.aiMenu) {
        appendIf(items, actions.aiMenu());
    }
    if (state.signedIn && actions.voiceMenu) {
        appendIf(items, actions.voiceMenu());
    }
    if (state.signedIn) {
        appendIf(items, ifAvailable(MenuItem::action(QStringLiteral("shortcuts"), QCoreApplication::translate("StatusMenu", "Atalhos de teclado"),
                                                     actions.showShortcuts)));
    }
    // Appended without `ifAvailable`, so this item stays in the submenu signed in or out, disabled
    // when no check may start.
    items.append(checkForUpdatesItem(state, actions));
    if (state.signedIn) {
        items.append(MenuItem::separator());
        appendIf(items, ifAvailable(MenuItem::action(QStringLiteral("signOut"), QCoreApplication::translate("StatusMenu", "Sair da conta"), actions.signOut)));
    }
    return MenuItem::submenu(QStringLiteral("tolvar"), QStringLiteral("Tolvar"), items);
}

QList<MenuItem> statusMenu(const MenuState &state, const MenuActions &actions)
{
    // Built once because both the signed-out and the signed-in menu end with it.
    const std::optional<MenuItem> quit =
        ifAvailable(MenuItem::action(QStringLiteral("quit"), QCoreApplication::translate("StatusMenu", "Encerrar o Tolvar"), actions.quit));

    QList<MenuItem> items;
    if (!state.signedIn) {
        appendIf(items, ifAvailable(MenuItem::action(QStringLiteral("signIn"), QCoreApplication::translate("StatusMenu", "Entrar…"), actions.showSignIn)));
        items.append(MenuItem::separator());
        items.append(tolvarSubmenu(state, actions));
        appendIf(items, quit);
        return items;
    }

    appendIf(items, ifAvailable(MenuItem::action(QStringLiteral("newNote"), QCoreApplication::translate("StatusMenu", "Novo sticky"), actions.newNote,
                                                 AppShortcuts::keys(AppShortcuts::Command::newNote))));
    if (state.hasLastDictation) {
        appendIf(items, ifAvailable(MenuItem::action(QStringLiteral("copyLastDictation"), QCoreApplication::translate("StatusMenu", "Copiar último ditado"),
                                                     actions.copyLastDictation)));
    }
    items.append(MenuItem::separator());

    // The attention block: invitations, the executor's status, approvals.
    const bool offline = state.connections && state.connections->agent && !state.connections->agent->online;
    // An executor whose state is unknown does not count as offline: the connections and their
    // agent must both be present. Without an offline executor, an invite or an approval, the whole
    // block is left out, including its closing separator.
    if (offline || !state.invites.isEmpty() || state.pendingApprovals > 0) {
        if (!state.invites.isEmpty()) {
            items.append(MenuItem::header(QStringLiteral("invites"), QCoreApplication::translate("StatusMenu", "Convites")));
            for (const PendingInvite &invite : state.invites) {
                QList<MenuItem> answers;
                if (actions.answerInvite) {
                    answers = {
                        MenuItem::action(QStringLiteral("accept"), QCoreApplication::translate("StatusMenu", "Aceitar"),
                                         [answer = actions.answerInvite, invite] { answer(invite, true); }),
                        MenuItem::action(QStringLiteral("decline"), QCoreApplication::translate("StatusMenu", "Recusar"),
                                         [answer = actions.answerInvite, invite] { answer(invite, false); }),
                    };
                }
                // With no way to answer, the invite is still listed, as a submenu without entries.
                // The id in the key tells invites apart; the keys "accept" and "decline" repeat in
                // each of them, so a search for those must start from one invite's children.
                items.append(MenuItem::submenu(QStringLiteral("invite.") + invite.id, InviteNotifier::body(invite), answers));
            }
        }
        // Passing false leaves out the online line, so only a known offline executor adds a line
        // here.
        appendIf(items, executorStatusLine(state, false));
        if (state.pendingApprovals > 0 && actions.approvalsEntry) {
            appendIf(items, actions.approvalsEntry());
        }
        items.append(MenuItem::separator());
    }

    if (!state.folders.isEmpty()) {
        items.append(MenuItem::header(QStringLiteral("projects"), QCoreApplication::translate("StatusMenu", "Projetos")));
        for (const Folder &project : MenuBarProjects::recent(state.folders, state.visibleNotes)) {
            QList<MenuItem> entries;
            std::function<void()> open;
            // A project whose mother note is in the store opens that note directly. One without
            // such a note, or whose note is not held, goes through `openProjectSticky`. If the
            // note is held but `openNote` is empty, the other route is not tried and "Abrir" is
            // left out.
            if (project.motherNoteId && state.storedNoteIds.contains(*project.motherNoteId)) {
                if (actions.openNote) {
                    // Copies the actions and the id, because the rendered item can be chosen after
                    // this function's arguments and the loop's project are gone. Activation comes
                    // after the request to open.
                    open = [actions, id = *project.motherNoteId] {
                        actions.openNote(id);
                        if (actions.activate) {
                            actions.activate();
                        }
                    };
                }
            } else if (actions.openProjectSticky) {
                open = [actions, id = project.id] {
                    actions.openProjectSticky(id);
                    if (actions.activate) {
                        actions.activate();
                    }
                };
            }
            appendIf(entries, ifAvailable(MenuItem::action(QStringLiteral("open"), QCoreApplication::translate("StatusMenu", "Abrir"), open)));
            if (actions.newProjectSticky) {
                entries.append(MenuItem::action(QStringLiteral("newStickyHere"), QCoreApplication::translate("StatusMenu", "Novo sticky aqui"),
                                                [create = actions.newProjectSticky, id = project.id] { create(id); }));
            }
            items.append(MenuItem::submenu(QStringLiteral("project.") + project.id, project.name, entries));
        }
        appendIf(items, ifAvailable(MenuItem::action(QStringLiteral("allProjects"), QCoreApplication::translate("StatusMenu", "Todos os projetos…"),
                                                     actions.showAllProjects)));
    }

    items.append(MenuItem::separator());
    appendIf(items, ifAvailable(MenuItem::action(QStringLiteral("mainWindow"), QCoreApplication::translate("StatusMenu", "Janela principal"), actions.showHome)));
    items.append(tolvarSubmenu(state, actions));
    appendIf(items, quit);
    return items;
}

// Draws a ring, and when something is pending, a dot at its upper right. Only the ink depends on
// `dark`; the background stays transparent.
QImage MenuBarGlyph::image(bool pending, bool dark, qreal scale)
{
    const int pixels = qRound(kSize * scale);
    QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    // Set before the painter is created, so that drawing uses logical units: at scale 2 the image
    // has twice `kSize` pixels per side, and the coordinates below stay the same.
    image.setDevicePixelRatio(scale);

    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // The drawing's coordinates have their origin at the bottom-left, y up.
    painter.translate(0, kSize);
    // Together with the translation this maps y to `kSize` - y. The translation must come first;
    // in the other order the drawing would land outside the image.
    painter.scale(1, -1);
    const QColor ink = dark ? Qt::white : Qt::black;

    painter.setPen(QPen(ink, 1.8));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(QRectF(3, 3, 12, 12));

    if (pending) {
        painter.setPen(Qt::NoPen);
        // Erases a disc from the ring before the dot is drawn. Both are centred at 14.5, with
        // radii 4.4 and 3, which leaves a transparent gap of 1.4 around the dot. The brush colour
        // has no effect in this mode, and the normal mode must be restored before the dot, or it
        // would erase as well.
        painter.setCompositionMode(QPainter::CompositionMode_Clear);
        painter.setBrush(Qt::black);
        painter.drawEllipse(QRectF(10.1, 10.1, 8.8, 8.8));
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        painter.setBrush(ink);
        painter.drawEllipse(QRectF(11.5, 11.5, 6, 6));
    }
    return image;
}

} // namespace vx
