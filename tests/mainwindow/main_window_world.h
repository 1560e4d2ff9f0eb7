/*
 * Wires a controller for tests so that one clock, one service and one store lie under everything
 * built here. A test seeds notes and folders, may call load(), then calls make() and drives or
 * reads the controller. make() has to come before model(), tabs(), showTabs(), tabId() and
 * shown(), since these go through the controller pointer.
 */
#pragma once

#include "../stores/fake_service.h"
#include "main_window_fakes.h"
#include "mainwindow/main_window_controller.h"
#include "support/manual_clock.h"
#include "support/memory_defaults.h"
#include "support/run_task.h"

namespace vx::test {

// A main window controller over a real notes store (on an in-memory
// service), fake hosts and a fake window, on virtual time.
struct World {
    std::shared_ptr<test::ManualClock> clock = std::make_shared<test::ManualClock>();
    std::shared_ptr<FakeService> service = std::make_shared<FakeService>(clock);
    // One fake fills the three service roles. Members are built in declaration order, so clock and
    // service must stay above the store, and store and defaults above the app.
    NotesStore store{NotesStore::Services{service, service, service}, clock, std::nullopt};
    test::MemoryDefaults defaults;
    std::shared_ptr<FakeApp> app = std::make_shared<FakeApp>(store, defaults);
    std::shared_ptr<FakeHosts> hosts = std::make_shared<FakeHosts>(clock);
    std::shared_ptr<WindowRecord> window = std::make_shared<WindowRecord>();
    std::unique_ptr<MainWindowController> controller;

    MainWindowController &make()
    {
        // The factory captures this, so the World must stay at its address while the controller
        // lives.
        controller = std::make_unique<MainWindowController>(
            app, defaults, clock, hosts,
            [this](MainWindowController &) { return std::make_unique<FakeWindow>(window); });
        return *controller;
    }
    MainWindowModel &model() { return controller->model(); }
    const MainTabs &tabs() { return controller->model().tabs(); }
    QStringList &log() { return *hosts->log; }

    Note note(const QString &id, NoteKind kind = NoteKind::note, std::optional<QString> folder = std::nullopt)
    {
        Note note = FakeService::serviceNote(id, 1000);
        note.kind = kind;
        note.folderId = std::move(folder);
        return note;
    }
    // In the service and in the store.
    void seed(const Note &note)
    {
        service->noteRecords.insert(note.id, note);
        store.apply(NoteEvent{NoteEvent::Upsert{note}});
    }
    void seedFolder(const QString &id, const QString &name, std::optional<QString> mother = std::nullopt)
    {
        Folder folder;
        folder.id = id;
        folder.name = name;
        folder.role = QStringLiteral("owner");
        folder.motherNoteId = mother;
        // Follows from an id being given; whether that note was seeded is not checked.
        folder.motherReadable = mother.has_value();
        folder.updatedAt = 1;
        service->folderRecords.insert(id, folder);
        store.apply(NoteEvent{NoteEvent::FolderUpsert{folder}});
    }
    void load() { test::start(store.load()); }
    // Tabs showing these histories (each at its last entry); the first active.
    void showTabs(const QList<QList<TabItem>> &histories)
    {
        MainTabs list;
        // A default MainTabs already holds a tab, which would otherwise precede the requested
        // ones.
        list.tabs.clear();
        for (const QList<TabItem> &history : histories) {
            MainTab tab = MainTab::fresh();
            for (const TabItem &item : history) {
                tab.navigate(item);
            }
            list.tabs.append(tab);
        }
        // first() needs at least one history in the argument.
        list.activeId = list.tabs.first().id;
        model().setTabs(list);
    }
    QUuid tabId(int index) { return tabs().tabs.at(index).id; }
    bool shown(const TabItem &item)
    {
        // Searches whole histories, so an item the tab has since navigated away from still counts.
        for (const MainTab &tab : tabs().tabs) {
            if (tab.history.contains(item)) {
                return true;
            }
        }
        return false;
    }
};


} // namespace vx::test
