/*
 * Gives the item menus a real notes store to read and a log in place of the operations they run. A
 * test adds notes and folders, changes them through the returned references, then calls commit()
 * to bring them into the store. Operations just add a line to calls: after "deleteNote a" the note
 * is still in the store, so a test checks the request and not its effect.
 */
#pragma once

#include "formatting/recent_colors.h"
#include "mainwindow/item_menu_host.h"
#include "mainwindow/main_window_model.h"
#include "service/note_event.h"
#include "stores/notes_store.h"
#include "support/memory_defaults.h"

#include <QSet>
#include <QStringList>

namespace vx::test {

// The store, the model and the application as the item menus, the
// navigation row and the header see them: a real notes store filled by
// hand, and every operation written down ("renameFolder p Novo").
class FakeItemHost final : public ItemMenuHost, public ItemMenuControls, public NoteActions {
public:
    // Keeps a reference, so the model must outlive this host.
    explicit FakeItemHost(MainWindowModel &model) : m_model(model) {}

    NotesStore notes{NotesStore::Services{}, Clock::live(), std::nullopt};
    MemoryDefaults colorDefaults;
    // Mutable because recentColors() is const but hands out a reference that can be changed.
    // Declared after colorDefaults, which it is built from.
    mutable RecentColors recents{colorDefaults};
    QSet<QString> mainBoards;
    // Empty means that nobody is signed in.
    std::optional<QString> me;
    bool sharing = false;
    QStringList calls;

    // A board or sticky in the store.
    Note &addNote(const QString &id, NoteKind kind = NoteKind::note, const QString &role = QStringLiteral("owner"))
    {
        // The note waits in m_notes and is not in the store until commit(). Adding the same id
        // again replaces the whole note, along with any changes made through the earlier
        // reference.
        Note note;
        note.id = id;
        note.kind = kind;
        note.role = role;
        note.color = QStringLiteral("yellow");
        note.preview = QStringLiteral("Nota ") + id;
        note.updatedAt = 1;
        m_notes.insert(id, note);
        return m_notes[id];
    }
    // Works as addNote does: the folder can be changed through the reference, and the store sees
    // it at the next commit().
    Folder &addFolder(const QString &id, const QString &name, const QString &role = QStringLiteral("owner"))
    {
        Folder folder;
        folder.id = id;
        folder.name = name;
        folder.role = role;
        folder.updatedAt = 1;
        m_folders.insert(id, folder);
        return m_folders[id];
    }
    // Puts what was added (and changed since) into the store.
    void commit()
    {
        // Folders go first, so that no note reaches the store ahead of a folder added with it.
        for (const Folder &folder : m_folders) {
            notes.apply(NoteEvent{NoteEvent::FolderUpsert{folder}});
        }
        for (Note note : m_notes) {
            // Stamps a copy, overriding any updatedAt the test has set. Notes go in by order of
            // id: with a and b, the first commit gives 2 and 3 and the next one 4 and 5, so a note
            // committed again is newer than before.
            note.updatedAt = ++m_stamp;
            notes.apply(NoteEvent{NoteEvent::Upsert{note}});
        }
    }

    ItemMenuControls &menuControls() override { return *this; }
    NoteActions &noteActions() override { return *this; }
    const NotesStore &store() const override { return notes; }
    MainWindowModel &model() override { return m_model; }
    bool isMainBoard(const QString &id) const override { return mainBoards.contains(id); }
    std::optional<QString> signedInUserId() const override { return me; }
    bool sharingAvailable() const override { return sharing; }
    RecentColors &recentColors() const override { return recents; }
    void openInNewTab(const TabItem &item) override { calls << "openInNewTab " + item.dragString(); }
    void showInActiveTab(const TabItem &item) override { calls << "showInActiveTab " + item.dragString(); }
    void showBoardView(BoardView view) override
    {
        // Any view other than map is written as "graph".
        calls << QStringLiteral("showBoardView %1").arg(view == BoardView::map ? "map" : "graph");
    }
    void runBoardCommand(BoardCommand command) override
    {
        // Written as a number, so expected strings depend on the enum's values.
        calls << QStringLiteral("runBoardCommand %1").arg(static_cast<int>(command));
    }
    void toggleAuthorship() override { calls << QStringLiteral("toggleAuthorship"); }
    void openLoose(const QString &id) override { calls << "openLoose " + id; }
    void renameFolder(const QString &id, const QString &name) override { calls << "renameFolder " + id + " " + name; }
    void renameNote(const QString &id, const QString &title) override { calls << "renameNote " + id + " " + title; }
    void setColor(const QString &id, const QString &color, bool live) override
    {
        calls << "setColor " + id + " " + color + (live ? " live" : "");
    }
    void moveNote(const QString &id, const std::optional<QString> &folder) override
    {
        // A dash stands for no folder, as in "moveNote a -".
        calls << "moveNote " + id + " " + folder.value_or(QStringLiteral("-"));
    }
    void deleteNote(const QString &id) override { calls << "deleteNote " + id; }
    void deleteFolder(const QString &id) override { calls << "deleteFolder " + id; }
    void copyText(const QString &text) override { calls << "copyText " + text; }

private:
    MainWindowModel &m_model;
    QMap<QString, Note> m_notes;
    QMap<QString, Folder> m_folders;
    qint64 m_stamp = 1;
};

} // namespace vx::test
